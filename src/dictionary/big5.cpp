#include "dictionary/big5.h"

#include "dictionary/charcode.h"
#include "platform/ansitext.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace big5 {

QString bigfiveText(quint16 code) { return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper(); }

quint16 codeOf(QChar ch)
{
    bool ok = false;
    const QByteArray bytes = platform::toBig5(QString(ch), &ok);
    if (!ok || bytes.size() != 2 || !isLeadByte(uchar(bytes[0])) || !isTrailByte(uchar(bytes[1])))
        return 0;
    return quint16((uchar(bytes[0]) << 8) | uchar(bytes[1]));
}

QString teckenText(QByteArrayView headword)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(headword.size() * 2);
    for (char c : headword) {
        const uchar b = uchar(c);
        if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x7E) || b >= 0xA1) {
            out.append(QLatin1Char(digits[b >> 4]));
            out.append(QLatin1Char(digits[b & 15]));
        }
    }
    return out;
}

bool Table::load(const QString &file)
{
    static QAtomicInt counter;
    m_codes.clear();
    if (!QFileInfo(file).isFile())
        return false;
    const QString name = QStringLiteral("qor-big5-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            ok = q.exec(QStringLiteral("SELECT bigfive, unicode FROM Tabell1"));
            while (ok && q.next()) {
                bool hexOk = false;
                const uint code = q.value(0).toString().trimmed().toUInt(&hexOk, 16);
                const auto ch = charcode::character(q.value(1).toString());
                if (hexOk && code > 0 && code <= 0xFFFF && ch && !ch->isNull())
                    m_codes.insert(quint16(code), *ch);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        m_codes.clear();
    return ok;
}

} // namespace big5
