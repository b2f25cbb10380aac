#include "dictionary/dictionaryupdate.h"

#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "dictionary/logging.h"
#include "platform/dataview.h"
#include "platform/files.h"
#include "platform/filestamp.h"
#include "platform/lines.h"
#include "platform/programfolder.h"
#include "platform/sqlconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace dictupdate {

namespace {

Result failure(Result::Status status, const QString &message)
{
    Result r;
    r.status = status;
    r.message = message;
    return r;
}

QString nativePath(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// The largest empty word database taken as the template; the real one is a
// few kilobytes.
constexpr qint64 kTemplateFileLimit = 64 * 1024 * 1024;

// The lines of a file read a piece at a time, split as platform::splitLines
// splits them (CR LF, LF or CR; an empty tail is no line), so that memory
// holds a piece of the file and the line being read, never the whole file.
class LineStream
{
public:
    explicit LineStream(QFile &file) : m_file(file) {}
    // The next line, valid until the next call; false at the end of the
    // file or when it cannot be read (error() then says why).
    bool next(QByteArrayView &line)
    {
        for (;;) {
            const QByteArrayView read(m_buffer);
            const char *d = read.data();
            const qsizetype n = read.size();
            const qsizetype i = platform::lineEnd(read, m_pos);
            // A CR at the end of the piece read so far may have its LF in the next one.
            if (i < n && (m_end || !platform::mayBeHalfLineEnd(read, i))) {
                line = QByteArrayView(d + m_pos, i - m_pos);
                m_pos = platform::nextLineStart(read, i);
                return true;
            }
            if (m_end) {
                if (m_pos >= n)
                    return false;
                line = QByteArrayView(d + m_pos, n - m_pos);
                m_pos = n;
                return true;
            }
            m_done += m_pos;
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            const qsizetype had = m_buffer.size();
            m_buffer.resize(had + kPiece);
            const qint64 got = m_file.read(m_buffer.data() + had, kPiece);
            if (got < 0) {
                m_error = m_file.errorString();
                return false;
            }
            m_buffer.resize(had + qsizetype(got));
            m_end = got == 0;
        }
    }
    // Bytes of the file handed out as lines so far (roughly).
    qint64 done() const { return m_done + m_pos; }
    QString error() const { return m_error; }

private:
    static constexpr qsizetype kPiece = 1 << 20;
    QFile &m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_done = 0;
    bool m_end = false;
    QString m_error;
};

// The update writes its rows through SQLite's own interface: many times
// faster than through Qt's for a whole dictionary.
struct Database
{
    platform::SqliteHandle handle;
    sqlite3 *db = nullptr;
    bool open(const QString &file)
    {
        const bool ok = handle.open(file, platform::Access::ReadWrite);
        db = handle.get();
        return ok;
    }
    QString error() const { return handle.error(); }
    bool exec(const QString &sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// The word table of the template and its word fields, found without regard
// to case; empty when it has no such table with every field.
QStringList wordColumns(sqlite3 *db, QString &table)
{
    sqlite3_stmt *st = nullptr;
    QStringList tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &t : tables)
        if (t.compare(worddb::kTable, Qt::CaseInsensitive) == 0)
            table = t;
    if (table.isEmpty())
        return {};
    QStringList present;
    const QByteArray info = QStringLiteral("PRAGMA table_info(%1)").arg(platform::quoteIdentifier(table)).toUtf8();
    if (sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    QStringList columns;
    for (const QString &wanted : worddb::fieldNames())
        for (const QString &p : present)
            if (p.compare(wanted, Qt::CaseInsensitive) == 0)
                columns << p;
    return columns.size() == worddb::fieldNames().size() ? columns : QStringList();
}

// The names and statements of the indexes the template declares on a table
// (those SQLite makes itself for constraints have no statement and stay).
QList<QPair<QString, QByteArray>> declaredIndexes(sqlite3 *db, const QString &table)
{
    QList<QPair<QString, QByteArray>> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ?1",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                        QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
    }
    sqlite3_finalize(st);
    return out;
}

// How filling the temporary database ended: Ready, or the status of the
// failure (a template without the word table, a stop, a file that could not
// be read to its end, a file whose lines are mostly not dictionary entries,
// a failed write) with its reason.
struct FillOutcome
{
    Result::Status status = Result::Status::Ready;
    QString reason;
    bool ok() const { return status == Result::Status::Ready; }
};

FillOutcome fillFailed(Result::Status status, const QString &reason) { return FillOutcome{status, reason}; }

// Fills the temporary database from the dictionary file, reading it line by line.
FillOutcome fill(const QString &dbFile, QFile &file, const big5::Table &table, const Progress &progress,
                 const std::atomic<bool> *cancel, Result &result)
{
    using Status = Result::Status;
    Database d;
    if (!d.open(dbFile))
        return fillFailed(Status::WriteFailed, d.error());
    QString tableName;
    const QStringList columns = wordColumns(d.db, tableName);
    if (columns.isEmpty())
        return fillFailed(Status::BadTemplate, QStringLiteral("no table %1 with the word fields").arg(worddb::kTable));
    // The file is a private copy until it is complete: no journal needed.
    d.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    d.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    const QString quotedTable = platform::quoteIdentifier(tableName);
    if (!d.exec(QStringLiteral("BEGIN")) || !d.exec(QStringLiteral("DELETE FROM %1").arg(quotedTable))
        || !d.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable)))
        return fillFailed(Status::WriteFailed, d.error());
    // An index kept up to date row by row while the rows arrive costs more
    // per row the larger it grows (each row lands at a random place in it);
    // made once over all the rows it is one sort. The template's indexes are
    // dropped here and made again, as they were declared, before the commit.
    const QList<QPair<QString, QByteArray>> indexes = declaredIndexes(d.db, tableName);
    for (const auto &index : indexes)
        if (!d.exec(QStringLiteral("DROP INDEX %1").arg(platform::quoteIdentifier(index.first))))
            return fillFailed(Status::WriteFailed, d.error());
    QStringList quoted, marks;
    for (const QString &c : columns) {
        quoted << platform::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedTable, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(d.db, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
        return fillFailed(Status::WriteFailed, d.error());

    FillOutcome outcome;
    int unreadableEntries = 0; // entries with damaged characters or without pinyin or gloss
    cedict::LineReader reader(table);
    cedict::EntryText e;
    LineStream lines(file);
    const qint64 fileSize = file.size();
    auto bind = [&](int column, cedict::EntryText::Piece p) {
        // An empty field is no value.
        if (p.size == 0)
            sqlite3_bind_null(insert, column);
        else
            sqlite3_bind_text(insert, column, e.buffer.data() + p.at, int(p.size), SQLITE_STATIC);
    };
    QByteArrayView line;
    for (qint64 i = 0; lines.next(line); ++i) {
        if ((i & 1023) == 0) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                outcome = fillFailed(Status::Cancelled, QStringLiteral("stopped"));
                break;
            }
            if (progress)
                progress(lines.done(), fileSize);
        }
        if (!reader.read(line, e)) {
            ++result.skippedLines;
            continue;
        }
        result.damagedLines += e.damaged ? 1 : 0;
        result.malformedLines += e.malformed ? 1 : 0;
        unreadableEntries += e.damaged || e.malformed ? 1 : 0;
        bind(1, e.tecken);
        bind(2, e.teckenkoder);
        bind(3, e.pinyin);
        for (int t = 0; t < worddb::kTranslations; ++t)
            bind(4 + t, t < e.translationCount ? e.translations[size_t(t)] : cedict::EntryText::Piece{});
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            outcome = fillFailed(Status::WriteFailed, d.error());
            break;
        }
        ++result.entries;
    }
    sqlite3_finalize(insert);
    if (outcome.ok() && !lines.error().isEmpty())
        outcome = fillFailed(Status::UnreadableFile, lines.error());
    // A file that is no CEDICT file in Big5 (another encoding, or no
    // dictionary at all) must not replace the dictionary.
    if (outcome.ok() && (result.entries == 0 || unreadableEntries * 2 > result.entries))
        outcome = fillFailed(Status::NotDictionary,
                             result.entries == 0 ? QStringLiteral("it holds no dictionary entries")
                                                 : QStringLiteral("%1 of its %2 entries could not be read")
                                                       .arg(unreadableEntries)
                                                       .arg(result.entries));
    // The sort that makes an index may use a few helper threads.
    if (outcome.ok() && !indexes.isEmpty())
        d.exec(QStringLiteral("PRAGMA threads = 4"));
    for (const auto &index : indexes)
        if (outcome.ok() && sqlite3_exec(d.db, index.second.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            outcome = fillFailed(Status::WriteFailed, d.error());
    if (outcome.ok() && !d.exec(QStringLiteral("COMMIT")))
        outcome = fillFailed(Status::WriteFailed, d.error());
    if (!outcome.ok())
        d.exec(QStringLiteral("ROLLBACK"));
    else if (progress)
        progress(fileSize, fileSize);
    return outcome;
}

// The first line of a mark of a database written whole; the second is the
// database's stamp.
constexpr char kCompleteMarkHead[] = "Qorlexikon word database written whole";
// A mark is two short lines.
constexpr qint64 kCompleteMarkLimit = 4096;

QByteArray completeMark(const platform::FileStamp &stamp)
{
    const QByteArray line = stamp.text();
    return line.isEmpty() ? QByteArray() : QByteArray(kCompleteMarkHead) + '\n' + line + '\n';
}

// Records that the database was just written whole and put in place. A mark
// that cannot be written costs the next start only time (it checks every
// page instead): the update stands.
void markWrittenWhole(const QString &database)
{
    const QByteArray mark = completeMark(platform::stampOf(database));
    const platform::FileResult written =
        mark.isEmpty() ? platform::FileResult{} : platform::writeFileWhole(completeMarkFile(database), mark);
    if (mark.isEmpty() || !written.ok())
        qCWarning(dictionary::lcDictionary).noquote()
            << "no mark that" << database
            << "was written whole:" << (mark.isEmpty() ? QStringLiteral("no stamp") : written.reason());
}

// Whether the mark beside the database says that it is, unchanged, the file
// the update wrote whole.
bool markedWrittenWhole(const QString &database)
{
    const QByteArray expected = completeMark(platform::stampOf(database));
    if (expected.isEmpty())
        return false;
    const platform::FileContents mark = platform::readRegularFile(completeMarkFile(database), kCompleteMarkLimit);
    return mark.result.ok() && mark.bytes == expected;
}

} // namespace

Options programFolderOptions(const QString &cedictFile)
{
    Options o;
    o.cedictFile = cedictFile;
    o.templateFile = platform::programFile(worddb::kTemplateFile);
    o.big5File = platform::programFile(worddb::kBig5File);
    o.outputFile = platform::programFile(worddb::kRebuiltFile);
    return o;
}

QString completeMarkFile(const QString &database)
{
    const QFileInfo info(database);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".complete");
}

QString checkRebuiltDatabase(const QString &file, bool *checkedEveryPage)
{
    if (checkedEveryPage)
        *checkedEveryPage = false;
    if (!QFileInfo(file).isFile())
        return QStringLiteral("it is not a file");
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("it cannot be read (%1)").arg(f.errorString());
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("it is not a database");
    }
    platform::SqlConnection connection;
    if (!connection.open(file, QStringLiteral("dictcheck")))
        return QStringLiteral("it cannot be opened (%1)").arg(connection.error());
    const QSqlDatabase db = connection.database();
    QString problem;
    // The update's own file, unchanged since it was written whole, needs no
    // look at every page; any other file does.
    if (!markedWrittenWhole(file)) {
        if (checkedEveryPage)
            *checkedEveryPage = true;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
            problem = QStringLiteral("it is damaged (%1)").arg(q.lastError().databaseText());
        else if (q.value(0).toString() != QLatin1String("ok"))
            problem = QStringLiteral("it is damaged (%1)").arg(q.value(0).toString());
    }
    QString tableName;
    if (problem.isEmpty()) {
        for (const QString &t : db.tables())
            if (t.compare(worddb::kTable, Qt::CaseInsensitive) == 0)
                tableName = t;
        if (tableName.isEmpty())
            problem = QStringLiteral("it has no table %1").arg(worddb::kTable);
    }
    if (problem.isEmpty()) {
        const QSqlRecord rec = db.record(tableName);
        QStringList absent;
        for (const QString &wanted : worddb::fieldNames()) {
            bool found = false;
            for (int i = 0; i < rec.count() && !found; ++i)
                found = rec.fieldName(i).compare(wanted, Qt::CaseInsensitive) == 0;
            if (!found)
                absent << wanted;
        }
        if (!absent.isEmpty())
            problem = QStringLiteral("its table %1 lacks the fields %2")
                          .arg(worddb::kTable, absent.join(QStringLiteral(", ")));
    }
    if (problem.isEmpty()) {
        QSqlQuery first(db);
        if (!first.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(platform::quoteIdentifier(tableName))))
            problem = QStringLiteral("its records cannot be read (%1)").arg(first.lastError().text());
        else if (!first.next())
            problem = QStringLiteral("it holds no records");
    }
    return problem;
}

Result run(const Options &options, const Progress &progress, const std::atomic<bool> *cancel)
{
    // The dictionary file, read piece by piece below. Only a regular file is
    // opened (a named pipe or a device would block or never end), and one
    // that a dictionary could be: many times the size of the whole CEDICT is not.
    constexpr qint64 kDictionaryFileLimit = 256 * 1024 * 1024;
    auto unreadable = [&](const QString &reason) {
        return failure(Result::Status::UnreadableFile,
                       QStringLiteral("Could not read the dictionary file \"%1\": %2. The word database was not "
                                      "changed.")
                           .arg(nativePath(options.cedictFile), reason));
    };
    if (options.cedictFile.isEmpty())
        return unreadable(QStringLiteral("no file was given"));
    QFile file;
    const platform::FileResult opened = platform::openRegularFile(options.cedictFile, kDictionaryFileLimit, file);
    if (!opened.ok())
        return unreadable(opened.reason());

    if (!QFileInfo(options.templateFile).isFile())
        return failure(Result::Status::MissingTemplate,
                       QStringLiteral("The empty word database \"%1\" is missing, so the word database was not updated.")
                           .arg(nativePath(options.templateFile)));

    Result result;
    big5::Table table;
    result.big5Table = table.load(options.big5File);

    // The template is copied next to the output, as a temporary file that
    // stays locked while the update runs (so that the start of another
    // program leaves it alone).
    auto notWritten = [&](const platform::FileResult &why) {
        return failure(Result::Status::WriteFailed,
                       QStringLiteral("Could not write the new word database \"%1\": %2. The word database was not updated.")
                           .arg(nativePath(options.outputFile), why.reason()));
    };
    const platform::FileContents empty = platform::readRegularFile(options.templateFile, kTemplateFileLimit);
    if (!empty.result.ok())
        return notWritten(empty.result);
    const platform::TemporaryFile copy(options.outputFile, empty.bytes);
    if (!copy.result().ok())
        return notWritten(copy.result());
    const QString &temp = copy.path();

    FillOutcome filled = fill(temp, file, table, progress, cancel, result);
    if (filled.ok()) {
        const platform::FileResult replaced = platform::replaceFile(temp, QFileInfo(options.outputFile).absoluteFilePath());
        if (!replaced.ok())
            filled = fillFailed(Result::Status::WriteFailed, replaced.reason());
    }
    if (filled.ok()) {
        markWrittenWhole(options.outputFile);
        // The word index of the new database is kept beside it, so that no
        // start has to read it from the database. Without it a start reads
        // it, as it would anyway: the update stands.
        const QString kept = platform::DataView::keepTextIndex(options.outputFile, worddb::kTable,
                                                               wordsearch::searchedFields());
        if (!kept.isEmpty())
            qCWarning(dictionary::lcDictionary).noquote() << "the word index of" << options.outputFile << "is not kept beside it:"
                                              << kept;
    }
    if (!filled.ok()) {
        QFile::remove(temp);
        const QString &reason = filled.reason;
        switch (filled.status) {
        case Result::Status::Cancelled:
            return failure(Result::Status::Cancelled,
                           QStringLiteral("The update was stopped. The word database was not changed."));
        case Result::Status::UnreadableFile:
            return unreadable(reason);
        case Result::Status::NotDictionary:
            return failure(Result::Status::NotDictionary,
                           QStringLiteral("\"%1\" is not a CEDICT file in Big5: %2. The word database was not changed.")
                               .arg(nativePath(options.cedictFile), reason));
        case Result::Status::BadTemplate:
            return failure(Result::Status::BadTemplate,
                           QStringLiteral("The empty word database \"%1\" is damaged (%2), so the word database was "
                                          "not updated.")
                               .arg(nativePath(options.templateFile), reason));
        default:
            break;
        }
        return failure(Result::Status::WriteFailed,
                       QStringLiteral("Could not write the new word database \"%1\": %2. The word database was not "
                                      "updated.")
                           .arg(nativePath(options.outputFile), reason));
    }
    return result;
}

} // namespace dictupdate
