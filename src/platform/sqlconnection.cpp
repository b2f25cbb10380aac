#include "platform/sqlconnection.h"


#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <sqlite3.h>

namespace platform {

namespace {

QAtomicInt gConnectionCounter;

// The literal of one statement, decoded once and kept by SQLite for every
// row (auxiliary data of a constant argument).
struct Pattern
{
    QString literal;
    QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

// qor_ilike(value, literal, anyBefore, anyAfter): the "like" of a literal
// with optional wildcards around it, ignoring letter case for all of
// Unicode. The literal is a blob of UTF-16 code units.
void ilikeFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *pattern = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        pattern = new Pattern;
        const int bytes = sqlite3_value_bytes(argv[1]);
        const auto *units = static_cast<const char16_t *>(sqlite3_value_blob(argv[1]));
        // Taken as it is: QString::fromUtf16 would drop a leading byte order mark.
        if (units)
            pattern->literal = QString(reinterpret_cast<const QChar *>(units), bytes / 2);
        sqlite3_set_auxdata(ctx, 1, pattern, [](void *p) { delete static_cast<Pattern *>(p); });
        // SQLite may have dropped it at once; then it is asked for again.
        pattern = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const char *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QString &literal = pattern->literal;
    // A value has at most as many UTF-16 code units as UTF-8 bytes, and
    // letter case never changes the number of code units.
    if (literal.size() > size) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const QString value = pattern->decoder.decode(QByteArrayView(bytes, size));
    const bool before = sqlite3_value_int(argv[2]) != 0;
    const bool after = sqlite3_value_int(argv[3]) != 0;
    bool match;
    if (before && after)
        match = value.contains(literal, Qt::CaseInsensitive);
    else if (before)
        match = value.endsWith(literal, Qt::CaseInsensitive);
    else if (after)
        match = value.startsWith(literal, Qt::CaseInsensitive);
    else
        match = value.compare(literal, Qt::CaseInsensitive) == 0;
    sqlite3_result_int(ctx, match ? 1 : 0);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

bool registerFunctions(sqlite3 *h)
{
    return h
           && sqlite3_create_function(h, "qor_ilike", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ilikeFunction,
                                      nullptr, nullptr)
                  == SQLITE_OK;
}

// Why a file that must be there cannot be opened; empty when it can be tried.
QString fileProblem(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("file not found");
    // Only a regular file is opened: a named pipe would block.
    if (!info.isFile())
        return QStringLiteral("not a file");
    return QString();
}

} // namespace

SqlConnection::~SqlConnection() { close(); }

bool SqlConnection::open(const QString &file, const QString &purpose, Access access)
{
    close();
    m_file = file;
    m_error = access == Access::Create ? QString() : fileProblem(file);
    const QString name = QStringLiteral("qor-%1-%2").arg(purpose).arg(gConnectionCounter.fetchAndAddRelaxed(1));
    if (m_error.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (access == Access::ReadOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            m_error = db.lastError().text();
        } else {
            // SQLite reads nothing at opening: a file that is no database
            // shows itself at the first read.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")))
                m_error = probe.lastError().text();
            m_handle = handleOf(db);
            if (m_error.isEmpty() && !registerFunctions(m_handle))
                m_error = QStringLiteral("the matching function cannot be added");
        }
        if (!m_error.isEmpty()) {
            m_handle = nullptr;
            db.close();
        }
    }
    if (!m_error.isEmpty()) {
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_name = name;
    return true;
}

void SqlConnection::close()
{
    // Every statement goes before its connection.
    m_statements.clear();
    m_handle = nullptr;
    if (m_name.isEmpty())
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

QSqlDatabase SqlConnection::database() const
{
    return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
}

PreparedFind &SqlConnection::statement(const QString &sql)
{
    std::shared_ptr<PreparedFind> &s = m_statements[sql];
    if (!s)
        s = std::make_shared<PreparedFind>(database(), sql);
    return *s;
}

PreparedFind::PreparedFind(const QSqlDatabase &db, const QString &sql)
    : m_query(std::make_unique<QSqlQuery>(db)), m_file(db.databaseName())
{
    m_query->setForwardOnly(true);
    m_prepared = db.isOpen() && m_query->prepare(sql);
    if (!m_prepared)
        m_error = db.isOpen() ? m_query->lastError().text() : QStringLiteral("no open database");
}

PreparedFind::~PreparedFind() = default;

FindOutcome PreparedFind::run(const QVariantList &values, const RowReader &row)
{
    if (!m_prepared)
        return FindOutcome::Error;
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i));
    m_errorCode = 0;
    if (!m_query->exec()) {
        m_error = m_query->lastError().text();
        m_errorCode = m_query->lastError().nativeErrorCode().toInt();
        return FindOutcome::Error;
    }
    bool any = false;
    while (m_query->next()) {
        any = true;
        if (!row(*m_query))
            break;
    }
    // A step that failed half way is no end of the rows.
    const bool failed = m_query->lastError().isValid();
    if (failed) {
        m_error = m_query->lastError().text();
        m_errorCode = m_query->lastError().nativeErrorCode().toInt();
    }
    m_query->finish();
    if (failed)
        return FindOutcome::Error;
    m_error.clear();
    return any ? FindOutcome::Found : FindOutcome::NoMatch;
}

FindOutcome PreparedFind::first(const QVariantList &values, const std::function<void(const QSqlQuery &)> &row)
{
    return run(values, [&row](const QSqlQuery &q) {
        row(q);
        return false;
    });
}

SqliteHandle::~SqliteHandle() { close(); }

SqliteHandle::SqliteHandle(SqliteHandle &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_openError(std::move(other.m_openError))
{
}

SqliteHandle &SqliteHandle::operator=(SqliteHandle &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_openError = std::move(other.m_openError);
    }
    return *this;
}

bool SqliteHandle::open(const QString &file, Access access)
{
    close();
    m_openError = fileProblem(file);
    if (!m_openError.isEmpty())
        return false;
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr) == SQLITE_OK)
        return true;
    m_openError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    close();
    return false;
}

void SqliteHandle::close()
{
    sqlite3_close(m_db);
    m_db = nullptr;
}

QString SqliteHandle::error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_openError; }

} // namespace platform
