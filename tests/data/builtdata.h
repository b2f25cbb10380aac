#pragma once
// The generated data in the built program folder, for the tests that check it.
#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace builtdata {

inline QString programFile(const QString &name)
{
    return QDir(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR")).filePath(name);
}

// One read-only connection per database file.
inline QSqlDatabase database(const QString &name)
{
    const QString connection = QStringLiteral("builtdata_") + name;
    if (QSqlDatabase::contains(connection))
        return QSqlDatabase::database(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(programFile(name));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    db.open();
    return db;
}

} // namespace builtdata
