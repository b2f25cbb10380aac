#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
class QSqlQuery;

namespace platform {

// What a find came to. An error (no open table, an unknown field, a failed
// query) is never "no match": callers tell the user.
enum class FindOutcome { Found, NoMatch, Error };

// How a database file is opened: only read (a write fails), read and
// written (the file must be there), or made when it is not there yet.
enum class Access { ReadOnly, ReadWrite, Create };

class PreparedFind;

// One Qt SQL connection of its own (a name no other connection has) to one
// SQLite file. Opening checks that the file is there (a regular file) and is
// a database and says why not in error(), which the caller logs in its own
// category and shows as a failure; the connection, with every statement it
// keeps, is removed when this object closes or goes. Each connection holds
// the matching function that criterionCondition() relies on.
class SqlConnection
{
public:
    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // `purpose` goes into the connection's name (what it serves, for logs).
    [[nodiscard]] bool open(const QString &file, const QString &purpose, Access access = Access::ReadOnly);
    void close();

    bool isOpen() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString fileName() const { return m_file; }
    QString error() const { return m_error; }
    // An invalid database while closed.
    QSqlDatabase database() const;
    // SQLite's own handle of the connection (null while closed).
    sqlite3 *handle() const { return m_handle; }

    // The statement for this SQL text, prepared on first use and kept while
    // the connection is open. A statement that cannot be prepared answers
    // every run with FindOutcome::Error.
    PreparedFind &statement(const QString &sql);

private:
    QString m_name;
    QString m_file;
    QString m_error;
    sqlite3 *m_handle = nullptr;
    QHash<QString, std::shared_ptr<PreparedFind>> m_statements;
};

// A statement prepared once and run again with new values, always bound as
// parameters. A run reads the rows it wants and then lets go of the
// statement, so that no read stays open between runs. A failure is told by
// the outcome and error(); the caller logs it.
class PreparedFind
{
public:
    // Receives each row in turn; returning false stops the run there.
    using RowReader = std::function<bool(const QSqlQuery &)>;

    PreparedFind(const QSqlDatabase &db, const QString &sql);
    ~PreparedFind();
    PreparedFind(const PreparedFind &) = delete;
    PreparedFind &operator=(const PreparedFind &) = delete;

    bool isPrepared() const { return m_prepared; }
    // Found when at least one row came, NoMatch when none did, Error when
    // the statement could not be prepared or run (error() says why).
    FindOutcome run(const QVariantList &values, const RowReader &row);
    // Only the first row.
    FindOutcome first(const QVariantList &values, const std::function<void(const QSqlQuery &)> &row);
    QString error() const { return m_error; }
    // SQLite's code for the last failure (SQLITE_INTERRUPT for a run that a
    // progress handler ended, for one); 0 after a run that did not fail.
    int errorCode() const { return m_errorCode; }

private:
    std::unique_ptr<QSqlQuery> m_query;
    QString m_file; // for messages
    bool m_prepared = false;
    int m_errorCode = 0;
    QString m_error;
};

// A handle of SQLite's own interface on one file, for code that streams
// many rows through it; one thread uses it at a time. Closed when it goes.
class SqliteHandle
{
public:
    SqliteHandle() = default;
    ~SqliteHandle();
    SqliteHandle(SqliteHandle &&other) noexcept;
    SqliteHandle &operator=(SqliteHandle &&other) noexcept;
    SqliteHandle(const SqliteHandle &) = delete;
    SqliteHandle &operator=(const SqliteHandle &) = delete;

    // Access::Create is not taken here: the file must be there.
    [[nodiscard]] bool open(const QString &file, Access access = Access::ReadOnly);
    void close();
    sqlite3 *get() const { return m_db; }
    // The handle's last error, or why it could not be opened.
    QString error() const;

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
};

} // namespace platform
