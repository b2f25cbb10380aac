/*
 * Finds character records by code in an index held in memory, then moves the view to the found
 * row. prepare() starts reading the index on a worker thread; ensureIndex() waits for that result
 * at the first look-up and installs it. The index belongs to one connection name, so after the
 * view is bound to another the next look-up reads again. The worker uses only its own database
 * handle and copied arguments, never the object's members.
 */
#include "characters/characterdatabase.h"

#include "characters/logging.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "platform/sqlconnection.h"

#include <QtConcurrent/QtConcurrentRun>
#include <sqlite3.h>

#include <algorithm>

QString CharacterDatabase::file() { return platform::programFile(kFile); }

CharacterDatabase::CharacterDatabase(platform::DataView *view, QObject *parent) : QObject(parent), m_view(view) {}

CharacterDatabase *CharacterDatabase::forView(platform::DataView *view)
{
    if (!view)
        return nullptr;
    // The object is a child of its view: a second call finds the first call's object, and deleting
    // the view deletes it too.
    if (auto *db = view->findChild<CharacterDatabase *>(QString(), Qt::FindDirectChildrenOnly))
        return db;
    return new CharacterDatabase(view, view);
}

CharacterDatabase::~CharacterDatabase()
{
    // No read may go on after the object is gone, for instance while the program ends.
    if (m_reading)
        m_pending.waitForFinished();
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
    // The order by rowid is the table order that the stable sort below relies on.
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
        using Slot = CharacterDatabase::Index::Slot;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 1) == SQLITE_NULL)
                continue;
            const QString code = text(1).toUpper(), simplified = text(2), radical = text(3);
            // The slot is stored before its text is appended, so the current size is its start. A
            // first record with lengths 4, 1 and 1 starts at 0, and the next one at 6.
            out.entries.push_back(Slot{sqlite3_column_int64(stmt, 0), quint32(out.text.size()), quint32(code.size()),
                                     quint32(simplified.size()), quint32(radical.size())});
            out.text += code;
            out.text += simplified;
            out.text += radical;
        }
        // A read that stops on an error leaves ok false, and the part already read is thrown away
        // below.
        out.ok = rc == SQLITE_DONE;
        // Sorted by code, records of one code in table order: the first
        // record of a code wins.
        const auto byCode = [&out](const Slot &a, const Slot &b) { return out.code(a) < out.code(b); };
        std::stable_sort(out.entries.begin(), out.entries.end(), byCode);
        // Codes B, A, B at rowids 1, 2, 3 are sorted to A2, B1, B3 and end as A2, B1. The text of
        // a dropped slot stays in out.text, so the other offsets remain right.
        out.entries.erase(std::unique(out.entries.begin(), out.entries.end(),
                                    [&out](const Slot &a, const Slot &b) { return out.code(a) == out.code(b); }),
                        out.entries.end());
        out.entries.shrink_to_fit();
        out.text.squeeze();
    }
    if (!out.ok) {
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
        out.entries = {};
        out.text.clear();
        qCWarning(characters::lcCharacters) << "cannot read the character index of" << file << ":" << out.error;
    }
    // Comes after sqlite3_errmsg() has been read, since this call can change the connection's
    // message; a null statement is accepted.
    sqlite3_finalize(stmt);
    return out;
}

} // namespace

std::optional<CharacterDatabase::Entry> CharacterDatabase::Index::find(QStringView upperCode) const
{
    const auto it = std::lower_bound(entries.begin(), entries.end(), upperCode,
                                     [this](const Slot &s, QStringView c) { return code(s) < c; });
    // lower_bound gives the first code not below the wanted one, which may be a different code.
    if (it == entries.end() || code(*it) != upperCode)
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(it->at + it->codeLength);
    return Entry{it->rowid, rest.left(it->simplifiedLength).toString(),
                 rest.mid(it->simplifiedLength, it->radicalLength).toString()};
}

void CharacterDatabase::prepare()
{
    if (!m_view || !m_view->isBound() || m_indexedConnection == m_view->connectionName() || m_reading)
        return;
    // The program never writes or replaces this database, so the file at the
    // view's path is the file the view reads.
    m_pendingConnection = m_view->connectionName();
    // File and table names are copied into the worker, so the view may be bound anew while it
    // reads.
    m_pending = QtConcurrent::run(readIndex, m_view->fileName(), m_view->tableName());
    m_reading = true;
}

bool CharacterDatabase::ensureIndex()
{
    if (!m_view || !m_view->isBound())
        return false;
    if (m_indexedConnection == m_view->connectionName())
        return true;
    // A read begun for an earlier connection is waited out and its result dropped; prepare()
    // refuses to start while m_reading is set.
    if (!m_reading || m_pendingConnection != m_view->connectionName()) {
        if (m_reading)
            m_pending.waitForFinished();
        m_reading = false;
        prepare();
        if (!m_reading)
            return false;
    }
    // The first look-up waits for the read that prepare() started.
    Index built = m_pending.takeResult();
    // takeResult() has used up the future. With both fields reset, a failed read is tried again at
    // the next look-up.
    m_pending = {};
    m_reading = false;
    if (!built.ok) {
        m_error = built.error.isEmpty() ? QStringLiteral("the character index could not be read") : built.error;
        return false;
    }
    m_error.clear();
    m_index = std::move(built);
    m_indexedConnection = m_pendingConnection;
    return true;
}

std::optional<CharacterDatabase::Entry> CharacterDatabase::lookUp(const QString &code)
{
    // No value means either an unknown code or an unreadable index; m_error is set only by the
    // second.
    if (!ensureIndex())
        return std::nullopt;
    return m_index.find(code.toUpper());
}

bool CharacterDatabase::moveTo(const Entry &entry) { return m_view && m_view->moveTo(entry.rowid); }

bool CharacterDatabase::findCode(const QString &code)
{
    // Set first, so each early return leaves it true, also when the index could not be read.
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
