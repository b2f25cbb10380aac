#pragma once
// Writing one SQLite file of the program folder: everything goes into a
// temporary file beside the target, which replaces the target by rename only
// when it is complete. A reader never sees a half-written database.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// True when both files exist and hold the same bytes.
bool sameContents(const QString &a, const QString &b);

class SqliteFile
{
public:
    explicit SqliteFile(const QString &target);
    ~SqliteFile(); // drops the temporary file unless commit() succeeded

    bool open();
    // Runs one statement without parameters; false (with error()) on failure.
    bool exec(const QString &sql);
    // Prepares "INSERT INTO table (fields...) VALUES (?...)" for addRow().
    bool prepareInsert(const QString &table, const QStringList &fields);
    bool addRow(const QVariantList &values);
    // Ends the transaction, closes the file and renames it into place
    // (leaving the target as it is when the new file is the same).
    bool commit();

    QString error() const { return m_error; }

private:
    QString m_target;
    QString m_temp;
    QString m_connection;
    QSqlQuery *m_insert = nullptr;
    QString m_error;
    bool m_done = false;
};
