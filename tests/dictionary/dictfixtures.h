#pragma once
// Small word databases, Big5 tables and CEDICT files for the dictionary tests.
#include "databasefile.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fixtures {

// A CEDICT file (Big5, CR LF) of `count` entries of 中文, each with
// `glosses` and a last gloss of its own, "entry N".
inline QByteArray numberedEntries(int count, const QByteArray &glosses = "/Chinese/")
{
    QByteArray file;
    for (int i = 0; i < count; ++i)
        file +=
            QByteArray::fromHex("A4A4A4E5") + " [zhong1 wen2] " + glosses + "entry " + QByteArray::number(i) + "/\r\n";
    return file;
}

// A Big5 table with the given rows (bigfive, character).
inline bool makeBig5Table(const QString &file, const QList<QPair<QString, QChar>> &rows)
{
    return exec(file, [&](QSqlQuery &q) {
        bool ok = q.exec(QStringLiteral("CREATE TABLE Tabell1 (bigfive TEXT, unicode TEXT, big5 TEXT)"));
        for (const auto &[code, ch] : rows) {
            q.prepare(QStringLiteral("INSERT INTO Tabell1 VALUES (?, ?, ?)"));
            q.addBindValue(code);
            q.addBindValue(QStringLiteral("&H%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            q.addBindValue(QString(ch));
            ok = ok && q.exec();
        }
        return ok;
    });
}

// One word record: tecken, teckenkoder, pinyin, translation1..10; kNull
// stands for a null field.
using Record = QStringList;
inline const QString kNull = QStringLiteral("<null>");

// A record; empty texts given here stand for null fields.
inline Record record(const QString &tecken, const QString &codes, const QString &pinyin, const QStringList &glosses)
{
    auto field = [](const QString &s) { return s.isEmpty() ? kNull : s; };
    Record r{field(tecken), field(codes), field(pinyin)};
    for (int i = 0; i < 10; ++i)
        r << (i < glosses.size() ? field(glosses[i]) : kNull);
    return r;
}

// A word database (the template's table) holding these records in order.
inline bool makeWordDatabase(const QString &file, const QList<Record> &records)
{
    if (!worddb::createEmpty(file))
        return false;
    return exec(file, [&](QSqlQuery &q) {
        bool ok = true;
        for (const Record &r : records) {
            q.prepare(QStringLiteral("INSERT INTO Tabell1 (tecken, teckenkoder, pinyin, translation1, translation2, "
                                     "translation3, translation4, translation5, translation6, translation7, "
                                     "translation8, translation9, translation10) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            for (int i = 0; i < 13; ++i)
                q.addBindValue(i < r.size() && r[i] != kNull ? QVariant(r[i]) : QVariant(QMetaType::fromType<QString>()));
            ok = ok && q.exec();
        }
        return ok;
    });
}

// Every record of a word database, in table order.
inline QList<Record> readWordDatabase(const QString &file)
{
    QList<Record> out;
    exec(file, [&](QSqlQuery &q) {
        if (!q.exec(QStringLiteral("SELECT tecken, teckenkoder, pinyin, translation1, translation2, translation3, "
                                   "translation4, translation5, translation6, translation7, translation8, "
                                   "translation9, translation10 FROM Tabell1 ORDER BY rowid")))
            return false;
        while (q.next()) {
            Record r;
            for (int i = 0; i < 13; ++i)
                r << (q.value(i).isNull() ? kNull : q.value(i).toString());
            out << r;
        }
        return true;
    });
    return out;
}

} // namespace fixtures
