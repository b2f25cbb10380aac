/*
 * Builds a SQLite database in a ".part" file and swaps it in for the target at the end. The calls
 * go in order: open(), then exec() for the schema, prepareInsert() and addRow() per table, and
 * commit() last. All rows share the one transaction that open() starts, and the methods find their
 * connection by its name in Qt's registry. A failed SQL step leaves its message in m_error.
 */
#include "sqlitefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "platform/files.h"

bool sameContents(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // A missing target counts as different, so a first build goes on to the replacement.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// The UUID keeps connection names distinct, since Qt's registry is shared by the whole process.
SqliteFile::SqliteFile(const QString &target)
    : m_target(target),
      m_temp(target + QStringLiteral(".part")),
      m_connection(QStringLiteral("qordatagen-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SqliteFile::~SqliteFile()
{
    // The query must go before its connection is removed.
    delete m_insert;
    m_insert = nullptr;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    if (!m_done)
        QFile::remove(m_temp);
}

bool SqliteFile::open()
{
    QDir().mkpath(QFileInfo(m_target).absolutePath());
    // A leftover from an interrupted run would bring its old tables along.
    QFile::remove(m_temp);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_temp);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return exec(QStringLiteral("PRAGMA journal_mode=OFF")) && exec(QStringLiteral("PRAGMA synchronous=OFF"))
        && db.transaction();
}

bool SqliteFile::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(sql)) {
        m_error = sql + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    return true;
}

bool SqliteFile::prepareInsert(const QString &table, const QStringList &fields)
{
    delete m_insert;
    m_insert = new QSqlQuery(QSqlDatabase::database(m_connection));
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    // Table t with fields a and b gives INSERT INTO "t" ("a", "b") VALUES (?, ?).
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                            .arg(table, fields.join(QStringLiteral("\", \"")), marks.join(QStringLiteral(", ")));
    if (!m_insert->prepare(sql)) {
        m_error = m_insert->lastError().text();
        return false;
    }
    return true;
}

bool SqliteFile::addRow(const QVariantList &values)
{
    if (!m_insert)
        return false;
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, values.at(i));
    if (!m_insert->exec()) {
        m_error = m_insert->lastError().text();
        return false;
    }
    return true;
}

bool SqliteFile::commit()
{
    delete m_insert;
    m_insert = nullptr;
    {
        // The inner scope ends this handle before removeDatabase(), which requires that none is
        // left in use.
        QSqlDatabase db = QSqlDatabase::database(m_connection);
        if (!db.commit()) {
            m_error = db.lastError().text();
            return false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    // An unchanged result leaves the target untouched, so that the build
    // does not redo the steps that read it.
    if (sameContents(m_temp, m_target)) {
        QFile::remove(m_temp);
        m_done = true;
        return true;
    }
    // On failure m_done stays false, so the destructor removes the temporary file.
    if (const platform::FileResult replaced = platform::replaceFile(m_temp, m_target); !replaced.ok()) {
        m_error = QStringLiteral("cannot put %1 in place of %2: %3").arg(m_temp, m_target, replaced.reason());
        return false;
    }
    m_done = true;
    return true;
}
