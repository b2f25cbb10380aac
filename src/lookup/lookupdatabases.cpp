/*
 * Reads the word and character databases through Qt SQL and hands back plain records. Before
 * querying, the look-ups call open(), which connects to both files and prepares four statements;
 * later calls reuse them, and a failed query makes the next open() start afresh. Character results
 * are kept in two caches per object, while substring searches walk an in-memory index shared
 * across the process and fall back to one SQL query. readTraditionalForms() stands apart: it is
 * static and works on a connection of its own.
 */
#include "lookup/lookupdatabases.h"

#include "dictionary/charcode.h"
#include "lookup/logging.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "platform/textindex.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QFile>
#include <QSqlDatabase>

#include <sqlite3.h>
#include <QSqlError>
#include <QSqlQuery>

namespace lookup {

namespace {

// Qt registers connections by name for the whole process, so two objects must not use the same
// name. The counter gives qor-lookup-0, qor-lookup-1 and so on; relaxed order is enough because
// only uniqueness matters.
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("qor-lookup-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A NULL column becomes an empty text, so lists built from columns keep their length and
// positions.
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// wordFrom() reads these by position: 0 rowid, 1 teckenkoder, 2 pinyin, 3 to 12 the translations.
// A change of order or number here must be made there too.
const QString kWordColumns = QStringLiteral("rowid, teckenkoder, pinyin, translation1, translation2, translation3, "
                                            "translation4, translation5, translation6, translation7, translation8, "
                                            "translation9, translation10");
// character() reads these by position: 0 to 4 the single fields, 5 to 14 the meanings.
const QString kCharColumns = QStringLiteral("teckenkod, nummer, forenklaform, traditionellform, pinyin1, meaning1, "
                                            "meaning2, meaning3, meaning4, meaning5, meaning6, meaning7, meaning8, "
                                            "meaning9, meaning10");
const QString kCodesField = QStringLiteral("teckenkoder");

// The query must already stand on a row and must have selected kWordColumns.
WordRecord wordFrom(const QSqlQuery &q)
{
    WordRecord w;
    w.rowid = q.value(0).toLongLong();
    w.teckenkoder = textOf(q.value(1));
    w.pinyin = textOf(q.value(2));
    // Empty translations are appended too, so translation1 is at index 0 and translation10 at
    // index 9 whatever the row leaves out.
    for (int i = 0; i < 10; ++i)
        w.translations << textOf(q.value(3 + i));
    return w;
}

// The in-memory copies of `teckenkoder`, one per word database file, kept
// while the file is unchanged and shared by every window.
struct IndexCache
{
    // Guards entries, and is held while an index is built, so a second caller waits for that copy
    // instead of making another.
    QMutex mutex;
    struct Entry
    {
        // Size and modification time of the file when the copy was made; a difference in either
        // makes the copy stale.
        qint64 size = -1;
        QDateTime modified;
        // Shared ownership lets an object go on using the copy it holds after this entry has been
        // given a newer one.
        std::shared_ptr<const platform::TextIndex> index;
    };
    QHash<QString, Entry> entries;
};

IndexCache &indexCache()
{
    static IndexCache cache;
    return cache;
}

// Returns the cached index while size and modification time still match, otherwise builds it anew.
// The result is null when the file cannot be opened; since a null index never counts as a hit, the
// next call tries again.
std::shared_ptr<const platform::TextIndex> wordIndexFor(const QString &file)
{
    const QFileInfo info(file);
    IndexCache &cache = indexCache();
    QMutexLocker lock(&cache.mutex);
    // Creates an empty entry for a new path. The reference stays valid because the lock, held to
    // the end, keeps others from inserting into the hash.
    IndexCache::Entry &e = cache.entries[info.absoluteFilePath()];
    if (e.index && e.size == info.size() && e.modified == info.lastModified())
        return e.index;
    QElapsedTimer t;
    t.start();
    // The index is built over a raw SQLite handle of its own, apart from the Qt connections.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        e.index = platform::TextIndex::build(db, QStringLiteral("Tabell1"), {kCodesField});
    else
        e.index.reset();
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths; closing
    // a null handle does nothing.
    sqlite3_close(db);
    e.size = info.size();
    e.modified = info.lastModified();
    qCDebug(lcLookup) << "codes of" << file << "held in memory in" << t.elapsed() << "ms";
    return e.index;
}

} // namespace

// Only settles the two paths; no file is touched until open() runs, so a missing file shows up
// there and not here.
LookupDatabases::LookupDatabases(const QString &wordFile, const QString &characterFile)
    : m_wordFile(wordFile.isEmpty() ? platform::programFile(QStringLiteral("kinesiskBIG5kod.db")) : wordFile)
    , m_charFile(characterFile.isEmpty() ? platform::programFile(QStringLiteral("Qordata.db")) : characterFile)
{
}

LookupDatabases::~LookupDatabases() { closeAll(); }

void LookupDatabases::closeAll()
{
    // The prepared queries go first: Qt requires that no query still uses a connection when it is
    // removed.
    m_charByCode.reset();
    m_charByNumber.reset();
    m_wordExact.reset();
    m_wordByRowid.reset();
    for (QString *c : {&m_wordConnection, &m_charConnection}) {
        if (c->isEmpty())
            continue;
        // The false keeps Qt from reopening the connection just to close it. The temporary is gone
        // at the end of this statement, before removeDatabase() runs.
        QSqlDatabase::database(*c, false).close();
        QSqlDatabase::removeDatabase(*c);
        // An empty name is the mark for "not open" that open() and openOne() test.
        c->clear();
    }
}

// Makes a reusable query on an open connection. On failure it only fills m_error; open() then does
// the logging, the closing and the setting of m_failed.
bool LookupDatabases::prepare(std::unique_ptr<QSqlQuery> &q, const QString &connection, const QString &sql)
{
    q = std::make_unique<QSqlQuery>(QSqlDatabase::database(connection, false));
    // Rows are read once from first to last, so Qt need not keep earlier ones.
    q->setForwardOnly(true);
    if (q->prepare(sql))
        return true;
    m_error = QStringLiteral("cannot read ") + QSqlDatabase::database(connection, false).databaseName()
              + QStringLiteral(": ") + q->lastError().text();
    return false;
}

// Opens one file read-only and stores the connection name only after a probe query has worked, so
// a name that is not empty stands for a readable file. A connection already open is left as it is.
bool LookupDatabases::openOne(const QString &file, QString &connection, const QString &probeField)
{
    if (!connection.isEmpty())
        return true;
    // Checked first so that a missing file gets its own message instead of a general SQLite one.
    if (!QFileInfo(file).isFile()) {
        m_error = QStringLiteral("missing: ") + file;
        return false;
    }
    const QString name = newConnectionName();
    bool ok = false;
    {
        // The inner block ends the life of db and probe before removeDatabase() below, which needs
        // the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // SQLite may open a file without reading its content, so success of open() proves
            // little. The probe shows that the table and field can be read; an empty table passes
            // as well.
            QSqlQuery probe(db);
            ok = probe.exec(QStringLiteral("SELECT %1 FROM Tabell1 LIMIT 1").arg(platform::quoteIdentifier(probeField)));
            if (!ok)
                m_error = QStringLiteral("cannot read ") + file + QStringLiteral(": ") + probe.lastError().text();
        } else {
            m_error = QStringLiteral("cannot open ") + file + QStringLiteral(": ") + db.lastError().text();
        }
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    connection = name;
    return true;
}

bool LookupDatabases::open()
{
    // After a failed query m_failed is set, so this shortcut is skipped and both files are opened
    // again.
    if (!m_failed && !m_wordConnection.isEmpty() && !m_charConnection.isEmpty())
        return true;
    closeAll();
    m_error.clear();
    m_failed = false;
    // Cached records, including remembered misses, belong to the earlier connections and are
    // dropped with them.
    m_codeCache.clear();
    m_numberCache.clear();
    QString byCode, byNumber, exact;
    QVariantList unused;
    // Only the SQL text of each condition is wanted here. The sample values "x" and 0 end up in
    // the discarded list; the look-ups bind the real value at position 0, so each condition has to
    // hold exactly one placeholder.
    platform::criterionCondition(QStringLiteral("teckenkod"), platform::Criterion::equals("teckenkod", QString("x")),
                                 byCode, unused);
    platform::criterionCondition(QStringLiteral("nummer"), platform::Criterion::equals("nummer", 0), byNumber, unused);
    platform::criterionCondition(kCodesField, platform::Criterion::equals(kCodesField, QString("x")), exact, unused);
    // The chain stops at the first failure, so m_error describes that step. Each file must be open
    // before statements are prepared on it.
    const bool ok =
        openOne(m_wordFile, m_wordConnection, kCodesField)
        && openOne(m_charFile, m_charConnection, QStringLiteral("teckenkod"))
        && prepare(m_charByCode, m_charConnection,
                   QStringLiteral("SELECT %1 FROM Tabell1 WHERE %2 ORDER BY rowid LIMIT 1").arg(kCharColumns, byCode))
        && prepare(m_charByNumber, m_charConnection,
                   QStringLiteral("SELECT %1 FROM Tabell1 WHERE %2 ORDER BY rowid LIMIT 1").arg(kCharColumns, byNumber))
        && prepare(m_wordExact, m_wordConnection,
                   QStringLiteral("SELECT %1 FROM Tabell1 WHERE %2 ORDER BY rowid LIMIT 1").arg(kWordColumns, exact))
        && prepare(m_wordByRowid, m_wordConnection,
                   QStringLiteral("SELECT %1 FROM Tabell1 WHERE rowid = ?").arg(kWordColumns));
    if (!ok) {
        qCWarning(lcLookup) << m_error;
        // Leaves nothing half open; closeAll() does not touch m_error, so the reason stays
        // readable.
        closeAll();
        m_failed = true;
    }
    return ok;
}

// Records a query failure. Connections stay as they are until the next open(), which sees m_failed
// and starts over.
void LookupDatabases::fail(const QString &what)
{
    m_failed = true;
    m_error = what;
    qCWarning(lcLookup) << what;
}

// Runs either prepared character query. No row and a failed query both give nullopt; m_failed
// tells them apart.
std::optional<CharacterRecord> LookupDatabases::character(QSqlQuery &q, const QVariant &value)
{
    q.bindValue(0, value);
    if (!q.exec()) {
        fail(QStringLiteral("cannot read ") + m_charFile + QStringLiteral(": ") + q.lastError().text());
        return std::nullopt;
    }
    std::optional<CharacterRecord> out;
    if (q.next()) {
        CharacterRecord r;
        r.teckenkod = textOf(q.value(0));
        r.nummer = q.value(1).toInt();
        r.forenklaform = textOf(q.value(2));
        r.traditionellform = textOf(q.value(3));
        r.pinyin1 = textOf(q.value(4));
        for (int i = 0; i < 10; ++i)
            r.meanings << textOf(q.value(5 + i));
        out = r;
    }
    // Releases the statement after the values have been copied out, so it holds no read on the
    // file and can be bound again.
    q.finish();
    return out;
}

std::optional<CharacterRecord> LookupDatabases::characterByCode(const QString &charCode)
{
    if (charCode.isEmpty() || !open())
        return std::nullopt;
    // Codes that differ only in letter case share one cache entry; the query itself gets the code
    // as passed in.
    const QString key = charCode.toUpper();
    if (const auto it = m_codeCache.constFind(key); it != m_codeCache.constEnd())
        return *it;
    const auto r = character(*m_charByCode, charCode);
    // open() has just succeeded, so m_failed can only come from this query. A miss is cached as
    // nullopt, but a failure is not, so that it can be retried.
    if (!m_failed)
        m_codeCache.insert(key, r);
    return r;
}

std::optional<CharacterRecord> LookupDatabases::characterByNumber(int nummer)
{
    if (!open())
        return std::nullopt;
    if (const auto it = m_numberCache.constFind(nummer); it != m_numberCache.constEnd())
        return *it;
    const auto r = character(*m_charByNumber, nummer);
    if (!m_failed)
        m_numberCache.insert(nummer, r);
    return r;
}

std::optional<WordRecord> LookupDatabases::wordExact(const QString &key)
{
    if (key.isEmpty() || !open())
        return std::nullopt;
    return firstWord(*m_wordExact, key);
}

// Needs a successful open() beforehand, since it uses the prepared statement without checking;
// wordsContaining() sees to that.
std::optional<WordRecord> LookupDatabases::wordAt(qint64 rowid)
{
    return firstWord(*m_wordByRowid, rowid);
}

// The first record a prepared word query gives for its one value.
std::optional<WordRecord> LookupDatabases::firstWord(QSqlQuery &q, const QVariant &value)
{
    q.bindValue(0, value);
    if (!q.exec()) {
        fail(QStringLiteral("cannot read ") + m_wordFile + QStringLiteral(": ") + q.lastError().text());
        return std::nullopt;
    }
    std::optional<WordRecord> out;
    if (q.next())
        out = wordFrom(q);
    q.finish();
    return out;
}

// Fetches the shared copy again on each call, so a word file changed on disk is noticed at the
// next search.
bool LookupDatabases::prepareWordIndex()
{
    if (!open())
        return false;
    m_wordIndex = wordIndexFor(m_wordFile);
    return m_wordIndex && m_wordIndex->covers(kCodesField);
}

QList<WordRecord> LookupDatabases::wordsContaining(const QString &key, qint64 afterRowId, int limit)
{
    QList<WordRecord> out;
    if (key.isEmpty() || !open())
        return out;
    const platform::Criterion c = platform::Criterion::contains(kCodesField, key);
    if (m_indexEnabled && prepareWordIndex()) {
        qint64 after = afterRowId;
        // Each pass finds the next matching rowid after the last one. With afterRowId 10, matches
        // at 12, 15 and 20 and limit 2, it takes 12 and 15 and stops. A limit of 0 never enters
        // the loop and returns an empty list below.
        while (limit < 0 || out.size() < limit) {
            const auto next = m_wordIndex->find(c, after);
            if (!next)
                break; // the copy cannot answer this key: ask the database
            // A negative rowid means that no further match exists, so the list is complete.
            if (*next < 0)
                return out;
            const auto w = wordAt(*next);
            // The row is gone or the query failed; what was found so far is returned, and failed()
            // reports the second case.
            if (!w)
                return out;
            out << *w;
            after = *next;
        }
        if (limit >= 0 && out.size() >= limit)
            return out;
        // The query below starts again from afterRowId, so words already taken would otherwise
        // appear twice.
        out.clear();
    }
    // One query from the given entry on.
    QString condition;
    QVariantList params;
    platform::criterionCondition(kCodesField, c, condition, params);
    QSqlQuery q(QSqlDatabase::database(m_wordConnection, false));
    q.setForwardOnly(true);
    // The limit clause is left out when limit is negative; 5 gives " LIMIT 5".
    q.prepare(QStringLiteral("SELECT %1 FROM Tabell1 WHERE rowid > ? AND %2 ORDER BY rowid%3")
                  .arg(kWordColumns, condition, limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()));
    // Values are bound in the order of their placeholders: the rowid first, then those of the
    // condition.
    q.addBindValue(afterRowId);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        fail(QStringLiteral("cannot read ") + m_wordFile + QStringLiteral(": ") + q.lastError().text());
        return out;
    }
    while (q.next())
        out << wordFrom(q);
    return out;
}

QHash<char32_t, QList<char32_t>> LookupDatabases::readTraditionalForms(const QString &characterFile, QString *error)
{
    QHash<char32_t, QList<char32_t>> forms;
    if (!QFileInfo(characterFile).isFile()) {
        if (error)
            *error = QStringLiteral("missing: ") + characterFile;
        return forms;
    }
    const QString name = newConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(characterFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const bool open = db.open();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // When opening failed the query is not run, and the message below takes its text from the
        // connection instead.
        if (!open
            || !q.exec(QStringLiteral("SELECT teckenkod, forenklaform, traditionellform FROM Tabell1 "
                                      "WHERE forenklaform <> '' OR traditionellform <> '' ORDER BY rowid"))) {
            const QString why = open ? q.lastError().text() : db.lastError().text();
            if (error)
                *error = QStringLiteral("cannot read ") + characterFile + QStringLiteral(": ") + why;
            qCWarning(lcLookup) << "cannot read the traditional forms of" << characterFile << why;
        } else {
            // A character's own traditional form; the first row that names one wins.
            QHash<char32_t, char32_t> usual;
            QList<std::pair<char32_t, char32_t>> others; // simplified, traditional
            while (q.next()) {
                const auto ch = charcode::character(textOf(q.value(0)));
                const auto simplified = charcode::character(textOf(q.value(1)));
                const auto traditional = charcode::character(textOf(q.value(2)));
                if (!ch)
                    continue;
                if (traditional && !usual.contains(ch->unicode()))
                    usual.insert(ch->unicode(), traditional->unicode());
                // The same relation seen from the other side: this row's character is a
                // traditional form of the simplified one it names.
                if (simplified)
                    others.append({simplified->unicode(), ch->unicode()});
            }
            // Own forms go in before the others so that they head each list. If A names B as its
            // traditional form, and B and C both name A as their simplified form, A gets B, C; the
            // second B is dropped.
            for (auto it = usual.cbegin(); it != usual.cend(); ++it)
                forms[it.key()].append(it.value());
            for (const auto &[simplified, traditional] : others) {
                QList<char32_t> &list = forms[simplified];
                if (!list.contains(traditional))
                    list.append(traditional);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return forms;
}

} // namespace lookup
