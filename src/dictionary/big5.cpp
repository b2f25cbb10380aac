/*
 * Turns characters into Big5 codes, writes codes and raw bytes as hex text, and loads a table from
 * Big5 code to character out of a database. codeOf() relies on the platform's converter, while
 * Table::load() takes its pairs from the rows of the file. A load first empties the table and, if
 * opening or reading fails, leaves it empty.
 */
#include "dictionary/big5.h"

#include "dictionary/charcode.h"
#include "dictionary/logging.h"
#include "platform/ansitext.h"
#include "platform/sqlconnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace big5 {

QString bigfiveText(quint16 code) { return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper(); }

quint16 codeOf(QChar ch)
{
    bool ok = false;
    const QByteArray bytes = platform::toBig5(QString(ch), &ok);
    // A character that does not convert to a two-byte code, such as an ASCII letter, gives 0,
    // which therefore means "no code".
    if (!ok || bytes.size() != 2 || !isLeadByte(uchar(bytes[0])) || !isTrailByte(uchar(bytes[1])))
        return 0;
    // The lead byte goes on top: A4 and 40 give A440.
    return quint16((uchar(bytes[0]) << 8) | uchar(bytes[1]));
}

QString teckenText(QByteArrayView headword)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(headword.size() * 2);
    for (char c : headword) {
        const uchar b = uchar(c);
        // Control bytes, the blank, the digits 0 to 9 and bytes 7F to A0 are left out; the bytes
        // A4 40 give "A440".
        if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x7E) || b >= 0xA1) {
            out.append(QLatin1Char(digits[b >> 4]));
            out.append(QLatin1Char(digits[b & 15]));
        }
    }
    return out;
}

bool Table::load(const QString &file)
{
    m_codes.clear();
    platform::SqlConnection db;
    if (!db.open(file, QStringLiteral("big5"))) {
        qCWarning(dictionary::lcDictionary) << "cannot open the Big5 table" << file << ":" << db.error();
        return false;
    }
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    bool ok = q.exec(QStringLiteral("SELECT bigfive, unicode FROM Tabell1"));
    while (ok && q.next()) {
        bool hexOk = false;
        const uint code = q.value(0).toString().trimmed().toUInt(&hexOk, 16);
        const auto ch = charcode::character(q.value(1).toString());
        // A row with unreadable hex, a code of 0 or above FFFF, or no character is passed over
        // without making the load fail.
        if (hexOk && code > 0 && code <= 0xFFFF && ch && !ch->isNull())
            m_codes.insert(quint16(code), *ch);
    }
    // A read that failed half way is no whole table.
    if (ok && q.lastError().isValid())
        ok = false;
    if (!ok) {
        qCWarning(dictionary::lcDictionary) << "cannot read the Big5 table" << file << ":" << q.lastError().text();
        m_codes.clear();
    }
    return ok;
}

} // namespace big5
