#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace big5 {
class Table;
}

namespace cedict {

// One line of a CEDICT file in Big5, as it goes into the word database:
//   headword [pin1 yin1] /gloss 1/gloss 2/.../
struct Entry
{
    QString tecken;       // hex digits of the headword's bytes (empty: none)
    QString teckenkoder;  // CharCodeString of the headword
    QString pinyin;       // the text between "[" and "]", without blanks at its ends
    QStringList translations; // the non-empty glosses in file order, at most ten
    bool damaged = false;   // bytes that are no Big5 character (shown as U+FFFD)
    bool malformed = false; // no "[pinyin]" or no gloss
};

// An entry as UTF-8 text, as the update binds it: each field a piece of one
// buffer that the reader reuses from line to line. An empty piece is a field
// without a value.
struct EntryText
{
    struct Piece
    {
        size_t at = 0, size = 0;
    };
    std::string buffer;
    Piece tecken, teckenkoder, pinyin;
    std::array<Piece, 10> translations{};
    int translationCount = 0;
    bool damaged = false;
    bool malformed = false;
    std::string_view view(Piece p) const { return std::string_view(buffer).substr(p.at, p.size); }
};

// Reads lines the way the dictionary update stores them. The line is read
// character by character in Big5, so a trail byte 0x5B or 0x2F never
// counts as "[" or "/". The headword ends at the first "[" or "/"; its
// characters get their codes from the Big5 table, and a character that
// the table lacks (or that is no two-byte Big5 character) gets its own
// code. Every field is kept whole.
//
// A reader remembers how each two-byte code decodes, and reads a line whose
// pinyin and glosses are ASCII, or ASCII and well-formed Big5 characters,
// without decoding it as a whole; `shortcuts` false decodes every line whole
// (the same entries, more slowly).
class LineReader
{
public:
    explicit LineReader(const big5::Table &table, bool shortcuts = true);
    // nullopt for a line that holds no entry: blank, or starting with "#".
    std::optional<Entry> read(QByteArrayView line);
    // The same as UTF-8 text; false for a line that holds no entry.
    bool read(QByteArrayView line, EntryText &out);

private:
    struct Decoded
    {
        char16_t ch = 0;
        quint8 state = 0; // 0 not decoded yet, 1 one character, 2 damaged, 3 no one character
    };
    QString decode(QByteArrayView bytes, bool *damaged);
    const Decoded &decodePair(quint16 code);
    bool decodeRest(QByteArrayView rest, QString &text, bool *damaged);
    const big5::Table &m_table;
    bool m_shortcuts;
    std::vector<Decoded> m_pairs; // by two-byte code
};

} // namespace cedict
