#include "dictionary/cedictline.h"

#include "dictionary/big5.h"
#include "dictionary/charcode.h"
#include "dictionary/worddatabase.h"
#include "platform/ansitext.h"

namespace cedict {

QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.sliced(start, i - start);
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << bytes.sliced(start);
    return lines;
}

LineReader::LineReader(const big5::Table &table) : m_table(table) {}

QString LineReader::decode(QByteArrayView bytes, bool *damaged)
{
    // A fresh decoder for every piece: a reused one may keep the error of an
    // earlier line even after resetState(), marking every later line damaged.
    QStringDecoder decoder(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0xFFFD)))
        *damaged = true;
    return text;
}

std::optional<Entry> LineReader::read(QByteArrayView line)
{
    // Blank lines and comment lines hold no entry.
    qsizetype firstByte = 0;
    while (firstByte < line.size() && (line[firstByte] == ' ' || line[firstByte] == '\t'))
        ++firstByte;
    if (firstByte == line.size() || line[firstByte] == '#')
        return std::nullopt;

    Entry e;
    // Headword: Big5 characters up to the first "[" or "/" that is a
    // character of its own.
    qsizetype end = 0;
    const qsizetype n = line.size();
    while (end < n) {
        const uchar b = uchar(line[end]);
        if (b < 0x80) {
            if (b == '[' || b == '/')
                break;
            if (b != ' ' && b != '\t')
                e.teckenkoder += charcode::CharCode(QChar(b));
            ++end;
        } else if (big5::isLeadByte(b) && end + 1 < n && big5::isTrailByte(uchar(line[end + 1]))) {
            const quint16 code = quint16((b << 8) | uchar(line[end + 1]));
            QChar ch = m_table.character(code);
            if (ch.isNull()) {
                const QString own = decode(line.sliced(end, 2), &e.damaged);
                ch = own.size() == 1 ? own[0] : QChar(0xFFFD);
            }
            e.teckenkoder += charcode::CharCode(ch);
            end += 2;
        } else {
            // A byte that starts no Big5 character.
            e.damaged = true;
            e.teckenkoder += charcode::CharCode(QChar(0xFFFD));
            ++end;
        }
    }
    e.tecken = big5::teckenText(line.first(end));

    // Pinyin and glosses: the rest of the line, decoded as a whole.
    const QString rest = decode(line.sliced(end), &e.damaged);
    QString glosses;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close >= 0) {
            e.pinyin = rest.mid(1, close - 1).trimmed();
            glosses = rest.mid(close + 1);
        } else {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            e.pinyin = rest.mid(1, slash < 0 ? -1 : slash - 1).trimmed();
            glosses = slash < 0 ? QString() : rest.mid(slash);
            e.malformed = true;
        }
    } else {
        glosses = rest;
        e.malformed = true;
    }
    for (const QString &part : glosses.split(QLatin1Char('/'))) {
        const QString gloss = part.trimmed();
        if (gloss.isEmpty())
            continue;
        if (e.translations.size() == worddb::kTranslations)
            break;
        e.translations << gloss;
    }
    if (e.translations.isEmpty())
        e.malformed = true;
    return e;
}

} // namespace cedict
