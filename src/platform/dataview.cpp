#include "platform/dataview.h"

#include "platform/filestamp.h"
#include "platform/logging.h"
#include "platform/sqlconnection.h"
#include "platform/textindex.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

// Read-only handles on the file a view opened, for the workers that read
// the text index (one thread per handle). One build at a time uses them.
struct ReadHandle
{
    std::vector<SqliteHandle> handles;
    std::vector<sqlite3 *> dbs; // the handles' own
    std::mutex busy;
};

// What a build of the text index shares with its view: the newest index
// it made, whether it has ended, and the view's word to stop.
struct IndexBuild
{
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<const TextIndex> latest;
    bool finished = false;
    std::atomic<bool> cancel{false};
    DataView *owner = nullptr; // told of each step; null until a view takes a read-ahead
    bool fromFile = false;     // the index was read from its file, not from the database
};

namespace {

// Plain ASCII without NUL: SQLite's own LIKE and NOCASE handle such a text
// exactly (they stop at a NUL and know no letter case beyond A-Z).
bool isPlainAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return false;
    return true;
}

QString escapeLike(const QString &literal)
{
    QString out;
    out.reserve(literal.size() + 4);
    for (QChar c : literal) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// The literal as its UTF-16 code units, passed as a blob so that neither a
// NUL nor a leading byte order mark is lost on the way into SQLite.
QByteArray literalBytes(const QString &literal)
{
    return QByteArray(reinterpret_cast<const char *>(literal.utf16()), literal.size() * qsizetype(sizeof(char16_t)));
}

// The folder that keeps text indexes between runs (empty: none).
QString &indexFolder()
{
    static QString folder;
    return folder;
}

// The key that says what a kept text index was read from: the very file as
// it was (device, inode, size, time, change counter), the table and the
// fields. Renaming the file keeps it; any other change of the file does not.
QByteArray indexKey(const FileStamp &stamp, const QString &table, const QStringList &fields)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << quint64(stamp.device) << quint64(stamp.inode) << qint64(stamp.size) << stamp.modified
        << stamp.changeCounter << table.toLower() << fields;
    return key;
}

// Where a database's text index may be kept: beside the database (written
// with it by whoever wrote the database) and in the folder of kept indexes
// (written by a run that had to read the index itself), and the key that
// says what it was read from. None for a file whose changes its stamp
// cannot tell.
struct IndexFile
{
    QString beside; // read only
    QString path;   // read, and written after a build; empty without a folder of kept indexes
    QByteArray key;
    qint64 limit = 0; // bytes: an index is about as large as the text it holds
    bool any() const { return !beside.isEmpty() || !path.isEmpty(); }
};

IndexFile indexFileFor(const QString &file, const FileStamp &stamp, const QString &table, const QStringList &fields)
{
    if (!stamp.valid || stamp.journalled)
        return {};
    const QString absolute = QFileInfo(file).absoluteFilePath();
    IndexFile f;
    f.beside = DataView::keptTextIndexFile(absolute);
    if (!indexFolder().isEmpty())
        f.path = indexFolder() + QLatin1Char('/')
                 + QString::fromLatin1(QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex())
                 + QStringLiteral(".index");
    f.key = indexKey(stamp, table, fields);
    f.limit = 4 * qint64(stamp.size) + (qint64(1) << 20);
    return f;
}

// The read handles for an index build on a file, opened now.
std::shared_ptr<ReadHandle> openReadHandles(const QString &file)
{
    auto reader = std::make_shared<ReadHandle>();
    const QString path = QFileInfo(file).absoluteFilePath();
    const int handles = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    for (int i = 0; i < handles; ++i) {
        SqliteHandle h;
        if (!h.open(path))
            return nullptr;
        reader->dbs.push_back(h.get());
        reader->handles.push_back(std::move(h));
    }
    return reader;
}

// Index builds started before a view opened their file (DataView::readAhead),
// until a view takes them; the application object owns them and lets them
// end before it goes.
struct ReadAhead
{
    QString path; // absolute
    FileStamp stamp;
    QString table;
    QStringList fields;
    std::shared_ptr<ReadHandle> reader;
    std::shared_ptr<IndexBuild> build;
    QFuture<void> running; // the build on the pool
};

class ReadAheads : public QObject
{
public:
    // The application's registry; created when asked for with `make`.
    static ReadAheads *instance(bool make)
    {
        static QPointer<ReadAheads> registry;
        if (!registry && make && QCoreApplication::instance())
            registry = new ReadAheads(QCoreApplication::instance());
        return registry;
    }
    ~ReadAheads() override
    {
        for (ReadAhead &r : waiting) {
            stop(r);
            retired.push_back(r.running);
        }
        for (QFuture<void> &f : retired)
            f.waitForFinished();
    }
    static void stop(ReadAhead &r)
    {
        const std::lock_guard<std::mutex> lock(r.build->mutex);
        r.build->cancel.store(true);
    }
    std::vector<ReadAhead> waiting;
    std::vector<QFuture<void>> retired; // stopped, perhaps still ending

private:
    using QObject::QObject;
};

// The field as the table declares it, whatever the letter case of `name`;
// empty when the table has no such field.
QString declaredField(const QStringList &fields, const QString &name)
{
    for (const QString &f : fields)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

} // namespace


QString quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void criterionCondition(const QString &column, const Criterion &c, QString &sql, QVariantList &params)
{
    const bool textValue = c.value.typeId() == QMetaType::QString;
    const QString literal = c.value.toString();
    if (c.op == Criterion::Op::Equal) {
        if (textValue && !isPlainAscii(literal)) {
            sql = QStringLiteral("qor_ilike(%1, ?, 0, 0)").arg(column);
            params << literalBytes(literal);
        } else {
            sql = textValue ? QStringLiteral("%1 = ? COLLATE NOCASE").arg(column) : QStringLiteral("%1 = ?").arg(column);
            params << c.value;
        }
        return;
    }
    if (isPlainAscii(literal)) {
        sql = QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
        params << (c.anyBefore ? QStringLiteral("%") : QString()) + escapeLike(literal)
                      + (c.anyAfter ? QStringLiteral("%") : QString());
    } else {
        sql = QStringLiteral("qor_ilike(%1, ?, ?, ?)").arg(column);
        params << literalBytes(literal) << int(c.anyBefore) << int(c.anyAfter);
    }
}

Criterion Criterion::equals(const QString &field, const QVariant &value)
{
    return {.field = field, .op = Op::Equal, .value = value};
}

Criterion Criterion::contains(const QString &field, const QString &text)
{
    return {.field = field, .op = Op::Like, .value = text, .anyBefore = true, .anyAfter = true};
}

Criterion Criterion::startsWith(const QString &field, const QString &text)
{
    return {.field = field, .op = Op::Like, .value = text, .anyAfter = true};
}

DataView::DataView(QObject *parent) : QObject(parent) {}

DataView::~DataView()
{
    close();
    m_indexBuild.waitForFinished();
}

bool DataView::open(const QString &file, const QString &table)
{
    close();
    m_file = file;
    m_table = table;
    // The file as it is now; the view's connection and the index's handle
    // open it one after the other, and both must have reached this file.
    const FileStamp before = stampOf(file);
    auto db = std::make_unique<SqlConnection>();
    if (!db->open(file, QStringLiteral("dataview"), Access::ReadWrite)) {
        m_error = db->error();
        qCWarning(lcPlatform) << "cannot open" << file << ":" << m_error;
        return false;
    }
    {
        QSqlQuery q(db->database());
        // The table name is matched against the file's own list of tables.
        bool ok = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        QString actual;
        while (ok && q.next())
            if (q.value(0).toString().compare(table, Qt::CaseInsensitive) == 0)
                actual = q.value(0).toString();
        ok = ok && !actual.isEmpty();
        QStringList fields;
        if (ok) {
            m_table = actual;
            const QSqlRecord rec = db->database().record(actual);
            for (int i = 0; i < rec.count(); ++i)
                fields << rec.fieldName(i);
            ok = !fields.isEmpty();
        }
        if (!ok) {
            m_error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no table %1").arg(table);
            qCWarning(lcPlatform) << "cannot open" << file << ":" << m_error;
            return false;
        }
        m_fields = fields;
    }
    m_db = std::move(db);
    m_error.clear();

    // The index reads its runs of records on a few threads, each through
    // its own handle, all opened now beside the view's connection.
    m_stamp = std::make_shared<FileStamp>(before);
    std::shared_ptr<ReadHandle> reader = openReadHandles(file);
    if (reader && stampOf(file).sameFile(before))
        m_reader = std::move(reader);
    else
        qCInfo(lcPlatform) << file << "changed while it was opened; its finds go to the database only";
    if (!m_indexFields.isEmpty())
        startIndexBuild();
    return true;
}

void DataView::close()
{
    dropIndex();
    m_reader.reset();
    if (!m_db)
        return;
    m_db.reset();
    m_fields.clear();
    m_current.clear();
    m_rowid = -1;
}

bool DataView::findFirst(const Criterion &c) { return find(c, -1); }

bool DataView::findNext(const Criterion &c) { return find(c, m_rowid); }

bool DataView::fail(const QString &error)
{
    m_lastFind = FindOutcome::Error;
    m_error = error;
    qCWarning(lcPlatform) << "find in" << m_file << "failed:" << error;
    return false;
}

bool DataView::find(const Criterion &c, qint64 afterRowId)
{
    m_noMatch = true;
    if (!isBound())
        return fail(QStringLiteral("no open table"));
    const QString field = declaredField(m_fields, c.field);
    if (field.isEmpty())
        return fail(QStringLiteral("no field %1 in %2").arg(c.field, m_table));

    // While the index of this field is still being read, the database gets
    // a short time for the find (enough for a record near the start); a
    // find that needs longer (most of the table) waits for the index, which
    // is sooner ready than a scan of the table would be.
    takeBuiltIndex();
    bool budgeted = false;
    if (!m_index && m_build && c.value.typeId() == QMetaType::QString)
        for (const QString &f : m_indexFields)
            budgeted = budgeted || f.compare(field, Qt::CaseInsensitive) == 0;

    qint64 rowid = -1;
    std::optional<qint64> fromIndex = m_index ? m_index->find(c, afterRowId) : std::nullopt;
    bool interrupted = false;
    if (!fromIndex && !sqlFind(field, c, afterRowId, budgeted, rowid, interrupted))
        return fail(m_error);
    if (interrupted) {
        waitForTextIndex();
        fromIndex = m_index ? m_index->find(c, afterRowId) : std::nullopt;
        if (!fromIndex && !sqlFind(field, c, afterRowId, false, rowid, interrupted))
            return fail(m_error);
    }
    if (fromIndex)
        rowid = *fromIndex;
    if (rowid < 0) {
        m_lastFind = FindOutcome::NoMatch;
        return false;
    }
    if (!load(rowid))
        return fail(m_error);
    m_noMatch = false;
    m_lastFind = FindOutcome::Found;
    return true;
}

namespace {

// The progress handler of a find with a time budget: ends the query once
// the time is up.
int budgetExpired(void *deadline) { return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0; }

constexpr int kFindBudgetMs = 15;

} // namespace

bool DataView::sqlFind(const QString &field, const Criterion &c, qint64 afterRowId, bool budgeted, qint64 &rowid,
                       bool &interrupted)
{
    rowid = -1;
    interrupted = false;
    QString condition;
    QVariantList params;
    criterionCondition(quoteIdentifier(field), c, condition, params);
    // The few texts a table's finds come to are each prepared once.
    PreparedFind &find = m_db->statement(QStringLiteral("SELECT rowid FROM %1 WHERE %2 AND rowid > ? ORDER BY rowid LIMIT 1")
                                             .arg(quoteIdentifier(m_table), condition));
    params << afterRowId;
    sqlite3 *handle = m_db->handle();
    QDeadlineTimer deadline(kFindBudgetMs);
    if (budgeted && handle)
        sqlite3_progress_handler(handle, 1000, budgetExpired, &deadline);
    const FindOutcome outcome = find.first(params, [&rowid](const QSqlQuery &q) { rowid = q.value(0).toLongLong(); });
    if (budgeted && handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    if (outcome == FindOutcome::Error) {
        if (budgeted && find.errorCode() == SQLITE_INTERRUPT) {
            interrupted = true;
            return true;
        }
        m_error = find.error();
        return false;
    }
    return true;
}

FindOutcome DataView::moveFirst()
{
    if (!isBound()) {
        m_error = QStringLiteral("no database is open");
        return FindOutcome::Error;
    }
    QSqlQuery q(m_db->database());
    if (!q.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(quoteIdentifier(m_table)))) {
        m_error = q.lastError().text();
        qCWarning(lcPlatform) << "cannot move to the first record of" << m_file << ":" << m_error;
        return FindOutcome::Error;
    }
    if (!q.next()) {
        if (q.lastError().isValid()) {
            m_error = q.lastError().text();
            qCWarning(lcPlatform) << "cannot move to the first record of" << m_file << ":" << m_error;
            return FindOutcome::Error;
        }
        return FindOutcome::NoMatch;
    }
    if (!load(q.value(0).toLongLong())) {
        qCWarning(lcPlatform) << "cannot read the first record of" << m_file << ":" << m_error;
        return FindOutcome::Error;
    }
    return FindOutcome::Found;
}

bool DataView::moveTo(qint64 rowid) { return isBound() && load(rowid); }

bool DataView::load(qint64 rowid)
{
    // One prepared query serves every load of the open table.
    PreparedFind &loader = m_db->statement(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteIdentifier(m_table)));
    QSqlRecord rec;
    const FindOutcome outcome = loader.first({rowid}, [&rec](const QSqlQuery &q) { rec = q.record(); });
    if (outcome != FindOutcome::Found) {
        m_error = outcome == FindOutcome::Error ? loader.error() : QStringLiteral("no record %1").arg(rowid);
        return false;
    }
    m_current.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_current.insert(rec.fieldName(i).toLower(), rec.value(i));
    m_rowid = rowid;
    return true;
}

QVariant DataView::value(const QString &field) const { return m_current.value(field.toLower()); }

QString DataView::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

std::optional<qint64> DataView::recordCount()
{
    if (!isBound()) {
        m_error = QStringLiteral("no database is open");
        return std::nullopt;
    }
    QSqlQuery q(m_db->database());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(m_table))) || !q.next()) {
        m_error = q.lastError().text();
        qCWarning(lcPlatform) << "cannot count the records of" << m_file << ":" << m_error;
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

bool DataView::refuseWrite(const QString &reason)
{
    m_error = reason;
    qCWarning(lcPlatform) << "cannot write to" << m_file << ":" << reason;
    return false;
}

QString DataView::unknownField(const QVariantHash &values) const
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (declaredField(m_fields, it.key()).isEmpty())
            return it.key();
    return QString();
}

bool DataView::addNew(const QVariantHash &values)
{
    if (!isBound())
        return refuseWrite(QStringLiteral("no database is open"));
    if (values.isEmpty())
        return refuseWrite(QStringLiteral("a record needs at least one field"));
    if (const QString unknown = unknownField(values); !unknown.isEmpty())
        return refuseWrite(QStringLiteral("the table %1 has no field %2").arg(m_table, unknown));
    dropIndex();
    QStringList columns, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        params << it.value();
    }
    QSqlQuery q(m_db->database());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(m_table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        return refuseWrite(q.lastError().text());
    return load(q.lastInsertId().toLongLong());
}

bool DataView::update(const QVariantHash &values)
{
    if (!isBound())
        return refuseWrite(QStringLiteral("no database is open"));
    if (!hasCurrent())
        return refuseWrite(QStringLiteral("there is no current record to change"));
    if (values.isEmpty())
        return refuseWrite(QStringLiteral("no field to change was given"));
    if (const QString unknown = unknownField(values); !unknown.isEmpty())
        return refuseWrite(QStringLiteral("the table %1 has no field %2").arg(m_table, unknown));
    dropIndex();
    QStringList sets;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets << quoteIdentifier(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    QSqlQuery q(m_db->database());
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteIdentifier(m_table), sets.join(QLatin1Char(','))));
    for (const QVariant &p : params)
        q.addBindValue(p);
    q.addBindValue(m_rowid);
    if (!q.exec())
        return refuseWrite(q.lastError().text());
    return load(m_rowid);
}

void DataView::setIndexedFields(const QStringList &fields)
{
    if (fields == m_indexFields)
        return;
    m_indexFields = fields;
    dropIndex();
    if (isBound() && !fields.isEmpty())
        startIndexBuild();
}

void DataView::dropIndex()
{
    ++m_indexGeneration;
    m_index.reset();
    if (m_build) {
        // Under the lock, so that the build tells this view nothing more.
        const std::lock_guard<std::mutex> lock(m_build->mutex);
        m_build->cancel.store(true);
        m_build->owner = nullptr;
    }
    m_build.reset();
}

void DataView::adoptIndex(const std::shared_ptr<const TextIndex> &index)
{
    if (!index || index == m_index)
        return;
    const bool first = !m_index;
    m_index = index;
    if (first)
        emit textIndexReady();
}

void DataView::takeBuiltIndex()
{
    if (!m_build)
        return;
    std::shared_ptr<const TextIndex> latest;
    {
        const std::lock_guard<std::mutex> lock(m_build->mutex);
        latest = m_build->latest;
        m_fromFile = m_build->fromFile;
    }
    adoptIndex(latest);
}

QFuture<void> DataView::startBuild(const std::shared_ptr<ReadHandle> &reader, const QString &table,
                                    const QStringList &fields, const std::shared_ptr<IndexBuild> &build,
                                    const QString &besidePath, const QString &indexPath, const QByteArray &indexKey,
                                    qint64 indexLimit)
{
    // The index comes in two steps: first its text (finds scan it), then its
    // lists. Each step is handed over as soon as it is made; a find takes the
    // newest one itself, and the view that owns the build is told.
    auto publish = [build](const std::shared_ptr<const TextIndex> &index) {
        const std::lock_guard<std::mutex> lock(build->mutex);
        if (build->cancel.load() || !index)
            return;
        build->latest = index;
        build->changed.notify_all();
        if (build->owner)
            QMetaObject::invokeMethod(build->owner, &DataView::takeBuiltIndex, Qt::QueuedConnection);
    };
    return QtConcurrent::run([reader, table, fields, build, publish, besidePath, indexPath, indexKey, indexLimit] {
        // The index kept beside this very file by whoever wrote it, or kept
        // from an earlier run, or read now (and kept for the next run).
        std::shared_ptr<const TextIndex> full =
            besidePath.isEmpty() ? nullptr : TextIndex::load(besidePath, indexKey, indexLimit);
        if (!full && !indexPath.isEmpty())
            full = TextIndex::load(indexPath, indexKey, indexLimit);
        if (full) {
            const std::lock_guard<std::mutex> lock(build->mutex);
            build->fromFile = true;
        } else {
            {
                // An earlier build on these handles was told to stop; it lets go soon.
                const std::lock_guard<std::mutex> lock(reader->busy);
                full = TextIndex::build(reader->dbs, table, fields, &build->cancel, TextIndex::kSegmentSpan, publish);
            }
            if (full && !indexPath.isEmpty() && !build->cancel.load()
                && (!QDir().mkpath(QFileInfo(indexPath).absolutePath()) || !full->save(indexPath, indexKey)))
                qCInfo(lcPlatform) << "the text index could not be kept in" << indexPath;
        }
        publish(full);
        const std::lock_guard<std::mutex> lock(build->mutex);
        build->finished = true;
        build->changed.notify_all();
    });
}

void DataView::watchBuild(const QFuture<void> &build, quint64 generation)
{
    m_indexBuild = build;
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        buildEnded(generation);
    });
    watcher->setFuture(build);
}

void DataView::readAhead(const QString &file, const QString &table, const QStringList &fields)
{
    ReadAheads *registry = ReadAheads::instance(true);
    if (!registry || fields.isEmpty())
        return;
    ReadAhead r;
    r.path = QFileInfo(file).absoluteFilePath();
    r.stamp = stampOf(r.path);
    if (!r.stamp.valid)
        return;
    r.reader = openReadHandles(r.path);
    if (!r.reader || !stampOf(r.path).unchanged(r.stamp))
        return;
    r.table = table;
    r.fields = fields;
    r.build = std::make_shared<IndexBuild>();
    const IndexFile kept = indexFileFor(r.path, r.stamp, table, fields);
    r.running = startBuild(r.reader, table, fields, r.build, kept.beside, kept.path, kept.key, kept.limit);
    registry->waiting.push_back(std::move(r));
}

void DataView::waitForReadAheads()
{
    if (ReadAheads *registry = ReadAheads::instance(false))
        for (ReadAhead &r : registry->waiting)
            r.running.waitForFinished();
}

bool DataView::takeReadAhead()
{
    ReadAheads *registry = ReadAheads::instance(false);
    if (!registry)
        return false;
    const QString path = QFileInfo(m_file).absoluteFilePath();
    bool taken = false;
    for (auto it = registry->waiting.begin(); it != registry->waiting.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        // Read from this very file as the view found it, or of no use.
        if (!taken && m_stamp && it->stamp.unchanged(*m_stamp) && it->table.compare(m_table, Qt::CaseInsensitive) == 0
            && it->fields == m_indexFields) {
            taken = true;
            m_fromReadAhead = true;
            m_reader = it->reader;
            m_build = it->build;
            {
                const std::lock_guard<std::mutex> lock(m_build->mutex);
                m_build->owner = this;
            }
            // A build that has ended is told as ended (queued, as always);
            // one still running hands over what it has made so far.
            watchBuild(it->running, m_indexGeneration);
            if (!it->running.isFinished())
                QMetaObject::invokeMethod(this, &DataView::takeBuiltIndex, Qt::QueuedConnection);
        } else {
            ReadAheads::stop(*it);
            registry->retired.push_back(it->running);
        }
        it = registry->waiting.erase(it);
    }
    return taken;
}

void DataView::buildEnded(quint64 generation)
{
    if (m_indexGeneration != generation || !m_build)
        return;
    takeBuiltIndex();
    m_build.reset();
    if (!m_index)
        qCWarning(lcPlatform) << "no text index for" << m_file << "; finds go to the database";
}

void DataView::setTextIndexFolder(const QString &folder) { indexFolder() = folder; }

QString DataView::keptTextIndexFile(const QString &file)
{
    const QFileInfo info(file);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".index");
}

QString DataView::keepTextIndex(const QString &file, const QString &table, const QStringList &fields)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    const FileStamp stamp = stampOf(path);
    if (!stamp.valid)
        return QStringLiteral("the database is no regular file");
    if (stamp.journalled)
        return QStringLiteral("the database has a write-ahead log");
    const std::shared_ptr<ReadHandle> reader = openReadHandles(path);
    if (!reader)
        return QStringLiteral("the database cannot be opened");
    // Written as it is read, a few runs of records at a time; put in place
    // only when read from the file as it was when the key was taken.
    bool changed = false;
    const std::lock_guard<std::mutex> lock(reader->busy);
    const QString written = TextIndex::buildIntoFile(reader->dbs, table, fields, keptTextIndexFile(path),
                                                     indexKey(stamp, table, fields), [&] {
                                                         changed = !stampOf(path).unchanged(stamp);
                                                         return !changed;
                                                     });
    if (changed)
        return QStringLiteral("the database changed while its index was read");
    return written;
}

void DataView::startIndexBuild()
{
    dropIndex();
    m_fromReadAhead = false;
    m_fromFile = false;
    if (takeReadAhead())
        return;
    if (!m_reader)
        return;
    const quint64 generation = m_indexGeneration;
    m_build = std::make_shared<IndexBuild>();
    m_build->owner = this;
    const IndexFile kept = m_stamp ? indexFileFor(m_file, *m_stamp, m_table, m_indexFields) : IndexFile();
    watchBuild(startBuild(m_reader, m_table, m_indexFields, m_build, kept.beside, kept.path, kept.key, kept.limit),
               generation);
}

bool DataView::waitForTextIndex()
{
    if (m_build) {
        std::unique_lock<std::mutex> lock(m_build->mutex);
        m_build->changed.wait(lock, [this] { return m_build->latest || m_build->finished; });
    }
    takeBuiltIndex();
    return m_index != nullptr;
}

} // namespace platform
