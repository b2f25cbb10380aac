#pragma once
// Small databases and pictures for the main-window tests.
#include "testfolder.h"

#include <QColor>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

// Creates an SQLite file with table "Tabell1" of the given fields and rows.
inline bool makeDatabase(const QString &path, const QStringList &fields, const QList<QStringList> &rows = {})
{
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            QStringList cols;
            for (const QString &f : fields)
                cols << f + QStringLiteral(" TEXT");
            db.transaction(); // one write for all rows
            ok = q.exec(QStringLiteral("CREATE TABLE Tabell1 (%1)").arg(cols.join(QStringLiteral(", "))));
            for (const QStringList &row : rows) {
                QStringList marks(row.size(), QStringLiteral("?"));
                q.prepare(QStringLiteral("INSERT INTO Tabell1 VALUES (%1)").arg(marks.join(QStringLiteral(","))));
                for (const QString &v : row)
                    q.addBindValue(v);
                ok = ok && q.exec();
            }
            ok = db.commit() && ok;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The three databases a main window opens, each with one record.
inline bool makeProgramDatabases(const TestProgramFolder &folder, const QString &wordMarker = QStringLiteral("zhong1"))
{
    return makeDatabase(folder.file(QStringLiteral("kinesiskBIG5kod.db")),
                        {QStringLiteral("tecken"), QStringLiteral("teckenkoder"), QStringLiteral("pinyin"),
                         QStringLiteral("translation1")},
                        {{QStringLiteral("A4A4"), QStringLiteral("&H4E2D"), wordMarker, QStringLiteral("middle")}})
        && makeDatabase(folder.file(QStringLiteral("BIG5.db")),
                        {QStringLiteral("bigfive"), QStringLiteral("unicode"), QStringLiteral("big5")})
        && makeDatabase(folder.file(QStringLiteral("Qordata.db")),
                        {QStringLiteral("teckenkod"), QStringLiteral("kinesisktradikal"), QStringLiteral("pinyin1")});
}

// A tile whose top-left pixel is red and every other pixel blue.
inline QImage markedTile(int w, int h)
{
    QImage tile(w, h, QImage::Format_RGB32);
    tile.fill(QColor(Qt::blue));
    tile.setPixelColor(0, 0, QColor(Qt::red));
    return tile;
}
