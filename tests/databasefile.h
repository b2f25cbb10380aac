#pragma once
// Statements run on a database file outside the code under test: to make a
// fixture, or to change a file behind a view's back; and damage done to a
// database file after it was written.
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace fixtures {

// Runs statements on a database file (created when missing), in one
// transaction; false when the file cannot be opened or `work` fails.
inline bool exec(const QString &file, const std::function<bool(QSqlQuery &)> &work)
{
    static int counter = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            db.transaction();
            ok = work(q);
            ok = db.commit() && ok;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Runs one statement on a database file.
inline bool exec(const QString &file, const QString &statement)
{
    return exec(file, [&](QSqlQuery &q) { return q.exec(statement); });
}

// Cuts a file to half its size.
inline bool cutToHalf(const QString &file) { return QFile::resize(file, QFileInfo(file).size() / 2); }

// Overwrites two pages of 4 KB in the middle of a file with "Z": a database
// large enough keeps its first page whole.
inline bool overwritePagesInTheMiddle(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.seek(f.size() / 2 / 4096 * 4096) && f.write(QByteArray(8192, 'Z')) == 8192;
}

} // namespace fixtures
