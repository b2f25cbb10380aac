#include "characters/characterdatabase.h"

#include "characters/logging.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "platform/sqlconnection.h"

#include <sqlite3.h>

QString CharacterDatabase::file() { return platform::programFile(kFile); }

CharacterDatabase::CharacterDatabase(platform::DataView *view, QObject *parent) : QObject(parent), m_view(view) {}

CharacterDatabase *CharacterDatabase::forView(platform::DataView *view)
{
    if (!view)
        return nullptr;
    if (auto *db = view->findChild<CharacterDatabase *>(QString(), Qt::FindDirectChildrenOnly))
        return db;
    return new CharacterDatabase(view, view);
}

CharacterDatabase::~CharacterDatabase()
{
    if (m_pending.valid())
        m_pending.wait();
}

namespace {

// The index read through a read-only handle of its own: the first record
// of each code, in table order.
CharacterDatabase::Index readIndex(const QString &file, const QString &table)
{
    CharacterDatabase::Index out;
    platform::SqliteHandle handle;
    if (!handle.open(file)) {
        out.error = handle.error();
        qCWarning(characters::lcCharacters) << "cannot open" << file << ":" << out.error;
        return out;
    }
    sqlite3 *db = handle.get();
    using platform::quoteIdentifier;
    const QByteArray sql = QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 ORDER BY rowid")
                               .arg(quoteIdentifier(QLatin1String(CharacterDatabase::kCode)),
                                    quoteIdentifier(QLatin1String(CharacterDatabase::kSimplified)),
                                    quoteIdentifier(QLatin1String(CharacterDatabase::kRadical)), quoteIdentifier(table))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK) {
        auto text = [stmt](int i) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
        };
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 1) == SQLITE_NULL)
                continue;
            // The first record of a code wins.
            const QString key = text(1).toUpper();
            if (!out.first.contains(key))
                out.first.insert(key, CharacterDatabase::Entry{sqlite3_column_int64(stmt, 0), text(2), text(3)});
        }
        out.ok = rc == SQLITE_DONE;
    }
    if (!out.ok) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
        out.first.clear();
        qCWarning(characters::lcCharacters) << "cannot read the character index of" << file << ":" << out.error;
    }
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

void CharacterDatabase::prepare()
{
    if (!m_view || !m_view->isBound() || m_indexedConnection == m_view->connectionName() || m_pending.valid())
        return;
    // The program never writes or replaces this database, so the file at the
    // view's path is the file the view reads.
    m_pendingConnection = m_view->connectionName();
    m_pending = std::async(std::launch::async, readIndex, m_view->fileName(), m_view->tableName());
}

bool CharacterDatabase::ensureIndex()
{
    if (!m_view || !m_view->isBound())
        return false;
    if (m_indexedConnection == m_view->connectionName())
        return true;
    if (!m_pending.valid() || m_pendingConnection != m_view->connectionName()) {
        if (m_pending.valid())
            m_pending.wait();
        m_pending = {};
        prepare();
    }
    Index built = m_pending.get();
    if (!built.ok) {
        m_error = built.error.isEmpty() ? QStringLiteral("the character index could not be read") : built.error;
        return false;
    }
    m_error.clear();
    m_first = std::move(built.first);
    m_indexedConnection = m_pendingConnection;
    return true;
}

std::optional<CharacterDatabase::Entry> CharacterDatabase::lookUp(const QString &code)
{
    if (!ensureIndex())
        return std::nullopt;
    const auto it = m_first.constFind(code.toUpper());
    if (it == m_first.constEnd())
        return std::nullopt;
    return it.value();
}

bool CharacterDatabase::moveTo(const Entry &entry) { return m_view && m_view->moveTo(entry.rowid); }

bool CharacterDatabase::findCode(const QString &code)
{
    m_noMatch = true;
    const auto entry = lookUp(code);
    if (!entry || !moveTo(*entry))
        return false;
    m_noMatch = false;
    return true;
}

QString CharacterDatabase::text(const char *field) const
{
    return m_view ? m_view->text(QLatin1String(field)) : QString();
}
