#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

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

// Splits a file's bytes into lines at CR LF, LF or CR. The last line needs
// no line end; an empty tail after the last line end is no line.
QList<QByteArrayView> splitLines(QByteArrayView bytes);

// Reads lines the way the dictionary update stores them. The line is read
// character by character in Big5, so a trail byte 0x5B or 0x2F never
// counts as "[" or "/". The headword ends at the first "[" or "/"; its
// characters get their codes from the Big5 table, and a character that
// the table lacks (or that is no two-byte Big5 character) gets its own
// code. Every field is kept whole.
class LineReader
{
public:
    explicit LineReader(const big5::Table &table);
    // nullopt for a line that holds no entry: blank, or starting with "#".
    std::optional<Entry> read(QByteArrayView line);

private:
    QString decode(QByteArrayView bytes, bool *damaged);
    const big5::Table &m_table;
};

} // namespace cedict
