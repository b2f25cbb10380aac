/*
 * Turns one Big5 line into the fields of a word database row. The headword is walked byte by byte,
 * each character becoming a CharCode through the table or, failing that, its own decoding. The
 * rest of the line is then split on one of two routes, as raw bytes when it is all ASCII and as a
 * QString otherwise; both must cut it alike. The results go into one buffer as offsets, which stay
 * right when the buffer grows, and the Entry form of read() copies them out. Reading fills the
 * reader's pair cache, so threads must not share a reader.
 */
#include "dictionary/cedictline.h"

#include "dictionary/big5.h"
#include "dictionary/charcode.h"
#include "dictionary/worddatabase.h"
#include "platform/ansitext.h"

namespace cedict {

// The table is held by reference and must outlive the reader. With shortcuts there is one slot for
// each 16-bit code, so a code is its own index; without them there are no slots, and decodePair()
// must not be called.
LineReader::LineReader(const big5::Table &table, bool shortcuts)
    : m_table(table), m_shortcuts(shortcuts), m_pairs(shortcuts ? 0x10000 : 0)
{
}

QString LineReader::decode(QByteArrayView bytes, bool *damaged)
{
    // A fresh decoder for every piece: a reused one may keep the error of an
    // earlier line even after resetState(), marking every later line damaged.
    QStringDecoder decoder(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The flag is raised here but never lowered, so one flag can gather the damage of several
    // calls.
    if (decoder.hasError() || text.contains(QChar(0xFFFD)))
        *damaged = true;
    return text;
}

const LineReader::Decoded &LineReader::decodePair(quint16 code)
{
    // The vector is never resized after construction, so the returned reference stays valid.
    Decoded &d = m_pairs[code];
    if (d.state == 0) {
        const char pair[2] = {char(code >> 8), char(code & 0xFF)};
        bool damaged = false;
        const QString own = decode(QByteArrayView(pair, 2), &damaged);
        d.ch = own.size() == 1 ? own[0].unicode() : char16_t(0xFFFD);
        // Damage is tested before length: a damaged pair gets state 2 even when it decodes to a
        // single character.
        d.state = damaged ? 2 : own.size() != 1 ? 3 : 1;
    }
    return d;
}

// The pinyin and glosses as one text. Decoding ASCII and two-byte Big5
// characters one at a time gives what decoding them together gives; any
// other byte has the whole piece decoded at once.
bool LineReader::decodeRest(QByteArrayView rest, QString &text, bool *damaged)
{
    text.clear();
    if (m_shortcuts) {
        text.reserve(rest.size());
        const qsizetype n = rest.size();
        bool whole = true;
        for (qsizetype i = 0; i < n && whole; ++i) {
            const uchar b = uchar(rest[i]);
            if (b < 0x80) {
                text.append(QChar(b));
            } else if (big5::isLeadByte(b) && b != 0xFF && i + 1 < n && big5::isTrailByte(uchar(rest[i + 1]))) {
                const Decoded &d = decodePair(quint16((b << 8) | uchar(rest[i + 1])));
                // A pair that is not one clean character ends the loop. The text built so far is
                // then replaced by the decoding of the whole piece, which also decides about
                // damage.
                whole = d.state == 1;
                text.append(QChar(d.ch));
                // Steps over the trail byte, so that 0x5D in that place is not taken for an ASCII
                // "]".
                ++i;
            } else {
                whole = false;
            }
        }
        if (whole)
            return true;
    }
    text = decode(rest, damaged);
    return true;
}

namespace {

// Blanks as QString::trimmed() knows them in ASCII.
inline bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmedAscii(std::string_view s)
{
    while (!s.empty() && isAsciiSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isAsciiSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

void appendCharCode(std::string &out, char16_t ch)
{
    const std::array<char, charcode::kLength> code = charcode::codeBytes(ch);
    out.append(code.data(), code.size());
}

} // namespace

bool LineReader::read(QByteArrayView line, EntryText &e)
{
    // Blank lines and comment lines hold no entry.
    qsizetype firstByte = 0;
    while (firstByte < line.size() && (line[firstByte] == ' ' || line[firstByte] == '\t'))
        ++firstByte;
    // Returns before the output is touched, so it still holds the previous line's entry.
    if (firstByte == line.size() || line[firstByte] == '#')
        return false;

    e.buffer.clear();
    // Only the count is reset: pieces at or past it may still hold offsets of an earlier line and
    // must not be read.
    e.translationCount = 0;
    e.damaged = e.malformed = false;
    std::string &buf = e.buffer;
    // Headword: Big5 characters up to the first "[" or "/" that is a
    // character of its own.
    e.teckenkoder.at = 0;
    qsizetype end = 0;
    const qsizetype n = line.size();
    while (end < n) {
        const uchar b = uchar(line[end]);
        if (b < 0x80) {
            if (b == '[' || b == '/')
                break;
            // Blanks get no code but do not end the headword either.
            if (b != ' ' && b != '\t')
                appendCharCode(buf, b);
            ++end;
        } else if (big5::isLeadByte(b) && end + 1 < n && big5::isTrailByte(uchar(line[end + 1]))) {
            const quint16 code = quint16((b << 8) | uchar(line[end + 1]));
            QChar ch = m_table.character(code);
            if (ch.isNull()) {
                if (m_shortcuts) {
                    const Decoded &d = decodePair(code);
                    ch = QChar(d.ch);
                    // State 3 gives U+FFFD without marking damage, just as the branch without
                    // shortcuts does.
                    e.damaged = e.damaged || d.state == 2;
                } else {
                    const QString own = decode(line.sliced(end, 2), &e.damaged);
                    ch = own.size() == 1 ? own[0] : QChar(0xFFFD);
                }
            }
            appendCharCode(buf, ch.unicode());
            end += 2;
        } else {
            // A byte that starts no Big5 character.
            e.damaged = true;
            // Only one byte is passed over, so the next is judged afresh: in A4 2F the A4 becomes
            // U+FFFD and the "/" still ends the headword.
            appendCharCode(buf, 0xFFFD);
            ++end;
        }
    }
    e.teckenkoder.size = buf.size();
    // The codes start at offset 0, so their end is where this field begins: after a two-character
    // headword, at 12.
    e.tecken.at = buf.size();
    const QByteArray tecken = big5::teckenText(line.first(end)).toLatin1();
    buf.append(tecken.constData(), size_t(tecken.size()));
    e.tecken.size = buf.size() - e.tecken.at;

    // Pinyin and glosses: the rest of the line, as one text.
    const QByteArrayView restBytes = line.sliced(end);
    bool ascii = m_shortcuts;
    for (qsizetype i = 0; i < restBytes.size() && ascii; ++i)
        ascii = uchar(restBytes[i]) < 0x80;
    // The offset is taken before the append. A piece must not point into the buffer itself, which
    // may move as it grows.
    auto add = [&buf](std::string_view piece) {
        EntryText::Piece p{buf.size(), piece.size()};
        buf.append(piece);
        return p;
    };
    if (ascii) {
        // ASCII decodes to itself: the same steps on the bytes.
        const std::string_view rest(restBytes.data(), size_t(restBytes.size()));
        std::string_view glosses;
        if (!rest.empty() && rest.front() == '[') {
            const size_t close = rest.find(']');
            if (close != std::string_view::npos) {
                // In "[zhong1 guo2] /China/" the "]" is at 12, so 11 characters from index 1 are
                // the pinyin.
                e.pinyin = add(trimmedAscii(rest.substr(1, close - 1)));
                glosses = rest.substr(close + 1);
            } else {
                const size_t slash = rest.find('/');
                // Without "]" the pinyin runs to the first "/", or to the end: "[a1 /b/" gives
                // "a1" and leaves "/b/" as glosses.
                e.pinyin = add(trimmedAscii(rest.substr(1, slash == std::string_view::npos ? slash : slash - 1)));
                glosses = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
                e.malformed = true;
            }
        } else {
            // The headword loop stops only at "[", "/" or the end, so the rest is empty or starts
            // with "/". The pinyin must be cleared because the caller reuses the entry.
            e.pinyin = {};
            glosses = rest;
            e.malformed = true;
        }
        while (true) {
            const size_t slash = glosses.find('/');
            const std::string_view gloss = trimmedAscii(glosses.substr(0, slash));
            if (!gloss.empty()) {
                // Tested only for a non-empty gloss; further ones are dropped without marking the
                // entry malformed.
                if (e.translationCount == worddb::kTranslations)
                    break;
                e.translations[size_t(e.translationCount++)] = add(gloss);
            }
            if (slash == std::string_view::npos)
                break;
            glosses.remove_prefix(slash + 1);
        }
    } else {
        QString rest;
        decodeRest(restBytes, rest, &e.damaged);
        QString glosses;
        QString pinyin;
        if (rest.startsWith(QLatin1Char('['))) {
            const qsizetype close = rest.indexOf(QLatin1Char(']'));
            if (close >= 0) {
                pinyin = rest.mid(1, close - 1).trimmed();
                glosses = rest.mid(close + 1);
            } else {
                const qsizetype slash = rest.indexOf(QLatin1Char('/'));
                pinyin = rest.mid(1, slash < 0 ? -1 : slash - 1).trimmed();
                glosses = slash < 0 ? QString() : rest.mid(slash);
                e.malformed = true;
            }
        } else {
            glosses = rest;
            e.malformed = true;
        }
        const QByteArray p = pinyin.toUtf8();
        e.pinyin = add(std::string_view(p.constData(), size_t(p.size())));
        for (const QString &part : glosses.split(QLatin1Char('/'))) {
            // Unlike the ASCII trimming, this also strips wide blanks such as U+3000.
            const QString gloss = part.trimmed();
            if (gloss.isEmpty())
                continue;
            if (e.translationCount == worddb::kTranslations)
                break;
            const QByteArray g = gloss.toUtf8();
            e.translations[size_t(e.translationCount++)] = add(std::string_view(g.constData(), size_t(g.size())));
        }
    }
    // Catches a line such as "[a1]" with nothing after it, whose brackets alone look well formed.
    if (e.translationCount == 0)
        e.malformed = true;
    return true;
}

std::optional<Entry> LineReader::read(QByteArrayView line)
{
    // The pieces refer to this local buffer, so each is copied into a QString before returning.
    EntryText t;
    if (!read(line, t))
        return std::nullopt;
    auto text = [&t](EntryText::Piece p) {
        const std::string_view v = t.view(p);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    };
    Entry e;
    e.tecken = text(t.tecken);
    e.teckenkoder = text(t.teckenkoder);
    e.pinyin = text(t.pinyin);
    for (int i = 0; i < t.translationCount; ++i)
        e.translations << text(t.translations[size_t(i)]);
    e.damaged = t.damaged;
    e.malformed = t.malformed;
    return e;
}

} // namespace cedict
