#pragma once
// Statements run on a database file outside the code under test: to make a
// fixture, or to change a file behind a view's back.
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

} // namespace fixtures
