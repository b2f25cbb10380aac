#pragma once
// A small character database with every field of "Tabell1" of Qordata.db,
// for the reading lists and the radical and stroke searches.
#include "platform/dataview.h"
#include "testfolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantHash>

namespace fixture {

inline QStringList qordataFields()
{
    QStringList f{"teckenkod", "nummer", "forenklaform", "traditionellform", "kinesisktradikal", "summa", "pinyin1"};
    for (int i = 1; i <= 10; ++i)
        f << QStringLiteral("meaning%1").arg(i);
    f << "kantonesiska1" << "kantonesiska2" << "kantonesiska3" << "Koreanska1" << "Koreanska2" << "Koreanska3"
      << "japanskkun1" << "japanskkun2" << "japanskkun3" << "japanskon1" << "japanskon3";
    return f;
}

// Writes the records, in this order, into a new file. A field a record does
// not name is NULL.
inline bool writeQordata(const QString &file, const QList<QVariantHash> &records)
{
    bool ok;
    const QString name = QStringLiteral("qordata-fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        QStringList columns;
        for (const QString &f : qordataFields())
            columns << f + ((f == "nummer" || f == "summa") ? " INTEGER" : " TEXT");
        ok = ok && q.exec("CREATE TABLE Tabell1 (" + columns.join(", ") + ")");
        ok = ok && db.transaction();
        for (const QVariantHash &r : records) {
            QStringList names, marks;
            for (auto it = r.begin(); it != r.end(); ++it) {
                names << '"' + it.key() + '"';
                marks << "?";
            }
            q.prepare("INSERT INTO Tabell1 (" + names.join(',') + ") VALUES (" + marks.join(',') + ")");
            for (auto it = r.begin(); it != r.end(); ++it)
                q.addBindValue(it.value());
            ok = ok && q.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A record of one character: its code, radical text, strokes, pinyin and meanings.
inline QVariantHash character(const QString &code, const QString &radical, int strokes, const QString &pinyin,
                              const QStringList &meanings)
{
    QVariantHash r{{"teckenkod", code}, {"kinesisktradikal", radical}, {"summa", strokes}, {"pinyin1", pinyin}};
    for (int i = 0; i < meanings.size(); ++i)
        r.insert(QStringLiteral("meaning%1").arg(i + 1), meanings[i]);
    return r;
}

// A throw-away program folder whose Qordata.db holds the records, and a view
// open on that file.
class QordataFolder
{
public:
    // False when the file could not be written or the view not opened.
    bool write(const QList<QVariantHash> &records)
    {
        const QString file = folder.file(QStringLiteral("Qordata.db"));
        return writeQordata(file, records) && view.open(file);
    }
    TestProgramFolder folder;
    platform::DataView view;
};

} // namespace fixture
