#include "dictionary/dictionaryupdate.h"

#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "platform/files.h"
#include "platform/programfolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// The temporary files of an update: the output's name, ".", six letters or digits.
QRegularExpression temporaryName(const QString &outputFile)
{
    return QRegularExpression(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(QFileInfo(outputFile).fileName())));
}

// While an update fills its temporary file it holds a lock on it, so that
// the clean-up at start (of this or another running program) leaves it alone.
class TemporaryLock
{
public:
    TemporaryLock() = default;
    TemporaryLock(const TemporaryLock &) = delete;
    TemporaryLock &operator=(const TemporaryLock &) = delete;
    ~TemporaryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Takes the lock through a descriptor of its own on the open file.
    void take(int fd)
    {
        m_fd = ::dup(fd);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

// Makes the temporary copy of the template next to the output. Empty on
// failure, with the reason in `error`.
QString copyTemplate(const QString &templateFile, const QString &outputFile, QString *error, TemporaryLock &lock)
{
    QFile source(templateFile);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return QString();
    }
    const QByteArray bytes = source.readAll();
    QTemporaryFile temp(QFileInfo(outputFile).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        *error = temp.errorString();
        return QString();
    }
    const QString name = temp.fileName();
    lock.take(temp.handle());
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        *error = temp.errorString();
        temp.close();
        QFile::remove(name);
        return QString();
    }
    temp.close();
    // A temporary file is private to its owner; the database gets the
    // template's permissions instead.
    QFile::setPermissions(name, source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return name;
}

bool syncFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return ::fsync(f.handle()) == 0;
}

// Fills the temporary database. Returns an empty text on success, else
// the reason; `badTemplate` tells a template without the word table, and
// `notDictionary` a file whose lines are mostly not dictionary entries.
QString fill(const QString &dbFile, const QList<QByteArrayView> &lines, qint64 fileSize, const big5::Table &table,
             const Progress &progress, const std::atomic<bool> *cancel, Result &result, bool *badTemplate,
             bool *cancelled, bool *notDictionary)
{
    static QAtomicInt counter;
    const QString connection = QStringLiteral("qor-dictupdate-%1").arg(counter.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dbFile);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // The table and its fields, matched without regard to case.
            QString tableName;
            for (const QString &t : db.tables())
                if (t.compare(worddb::kTable, Qt::CaseInsensitive) == 0)
                    tableName = t;
            QStringList columns;
            if (!tableName.isEmpty()) {
                const QSqlRecord rec = db.record(tableName);
                for (const QString &wanted : worddb::fieldNames()) {
                    for (int i = 0; i < rec.count(); ++i)
                        if (rec.fieldName(i).compare(wanted, Qt::CaseInsensitive) == 0)
                            columns << rec.fieldName(i);
                }
            }
            if (columns.size() != worddb::fieldNames().size()) {
                *badTemplate = true;
                error = QStringLiteral("no table %1 with the word fields").arg(worddb::kTable);
            } else {
                QSqlQuery q(db);
                // The file is a private copy until it is complete: no journal needed.
                q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
                q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
                bool ok = db.transaction();
                const QString quotedTable = platform::quoteIdentifier(tableName);
                ok = ok && q.exec(QStringLiteral("DELETE FROM %1").arg(quotedTable));
                ok = ok && q.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable));
                QStringList quoted, marks;
                for (const QString &c : columns) {
                    quoted << platform::quoteIdentifier(c);
                    marks << QStringLiteral("?");
                }
                QSqlQuery insert(db);
                ok = ok && insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(quotedTable, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                if (!ok)
                    error = (insert.lastError().isValid() ? insert.lastError() : q.lastError()).text();

                int unreadable = 0; // entries with damaged characters or without pinyin or gloss
                const QVariant null{QMetaType::fromType<QString>()};
                auto text = [&](const QString &s) { return s.isEmpty() ? null : QVariant(s); };
                cedict::LineReader reader(table);
                const char *base = lines.isEmpty() ? nullptr : lines.first().data();
                for (qsizetype i = 0; ok && i < lines.size(); ++i) {
                    if ((i & 1023) == 0) {
                        if (cancel && cancel->load(std::memory_order_relaxed)) {
                            *cancelled = true;
                            ok = false;
                            break;
                        }
                        if (progress)
                            progress(lines[i].data() - base, fileSize);
                    }
                    const std::optional<cedict::Entry> e = reader.read(lines[i]);
                    if (!e) {
                        ++result.skippedLines;
                        continue;
                    }
                    result.damagedLines += e->damaged ? 1 : 0;
                    result.malformedLines += e->malformed ? 1 : 0;
                    unreadable += e->damaged || e->malformed ? 1 : 0;
                    insert.bindValue(0, text(e->tecken));
                    insert.bindValue(1, text(e->teckenkoder));
                    insert.bindValue(2, text(e->pinyin));
                    for (int t = 0; t < worddb::kTranslations; ++t)
                        insert.bindValue(3 + t, t < e->translations.size() ? text(e->translations[t]) : null);
                    if (!insert.exec()) {
                        error = insert.lastError().text();
                        ok = false;
                        break;
                    }
                    ++result.entries;
                }
                // A file that is no CEDICT file in Big5 (another encoding, or
                // no dictionary at all) must not replace the dictionary.
                if (ok && (result.entries == 0 || unreadable * 2 > result.entries)) {
                    *notDictionary = true;
                    error = result.entries == 0
                                ? QStringLiteral("it holds no dictionary entries")
                                : QStringLiteral("%1 of its %2 entries could not be read").arg(unreadable).arg(result.entries);
                    ok = false;
                }
                if (ok && !db.commit()) {
                    error = db.lastError().text();
                    ok = false;
                }
                if (!ok)
                    db.rollback();
                if (ok && progress)
                    progress(fileSize, fileSize);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (*cancelled && error.isEmpty())
        error = QStringLiteral("stopped");
    return error;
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

QString checkRebuiltDatabase(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return QStringLiteral("it is not a file");
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("it cannot be read (%1)").arg(f.errorString());
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("it is not a database");
    }
    static QAtomicInt counter;
    const QString connection = QStringLiteral("qor-dictcheck-%1").arg(counter.fetchAndAddRelaxed(1));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("it cannot be opened (%1)").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
                problem = QStringLiteral("it is damaged (%1)").arg(q.lastError().databaseText());
            else if (q.value(0).toString() != QLatin1String("ok"))
                problem = QStringLiteral("it is damaged (%1)").arg(q.value(0).toString());
            q.finish();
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
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

QStringList removeStaleTemporaryFiles(const QString &outputFile)
{
    QStringList removed;
    const QFileInfo output(outputFile);
    const QRegularExpression pattern = temporaryName(outputFile);
    const QDir folder = output.absoluteDir();
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(info.fileName()).hasMatch() || !info.isFile() || info.isSymLink())
            continue;
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // An update that still runs holds the lock: its file is not stale.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            removed << info.fileName();
        ::close(fd);
    }
    return removed;
}

Result run(const Options &options, const Progress &progress, const std::atomic<bool> *cancel)
{
    // The dictionary file, whole. Only a regular file is opened (a named
    // pipe or a device would block or never end), and one that a dictionary
    // could be: many times the size of the whole CEDICT is not.
    constexpr qint64 kDictionaryFileLimit = 64 * 1024 * 1024;
    auto unreadable = [&](const QString &reason) {
        return failure(Result::Status::UnreadableFile,
                       QStringLiteral("Could not read the dictionary file \"%1\": %2. The word database was not "
                                      "changed.")
                           .arg(nativePath(options.cedictFile), reason));
    };
    if (options.cedictFile.isEmpty())
        return unreadable(QStringLiteral("no file was given"));
    const platform::FileContents read = platform::readRegularFile(options.cedictFile, kDictionaryFileLimit);
    using Problem = platform::FileResult::Problem;
    switch (read.result.problem) {
    case Problem::None:
        break;
    case Problem::Missing:
        return unreadable(QStringLiteral("the file was not found"));
    case Problem::NotRegular:
        return unreadable(read.result.kind == platform::FileKind::Folder ? QStringLiteral("it is a folder, not a file")
                                                                         : QStringLiteral("it is not a regular file"));
    case Problem::TooLarge:
        return unreadable(read.result.reason());
    case Problem::Failed:
        return unreadable(QStringLiteral("the file cannot be read (%1)").arg(read.result.reason()));
    }
    const QByteArray &bytes = read.bytes;

    if (!QFileInfo(options.templateFile).isFile())
        return failure(Result::Status::MissingTemplate,
                       QStringLiteral("The empty word database \"%1\" is missing, so the word database was not updated.")
                           .arg(nativePath(options.templateFile)));

    Result result;
    big5::Table table;
    result.big5Table = table.load(options.big5File);

    QString error;
    TemporaryLock lock;
    const QString temp = copyTemplate(options.templateFile, options.outputFile, &error, lock);
    if (temp.isEmpty())
        return failure(Result::Status::WriteFailed,
                       QStringLiteral("Could not write the new word database \"%1\": %2. The word database was not updated.")
                           .arg(nativePath(options.outputFile), error));

    bool badTemplate = false, cancelled = false, notDictionary = false;
    const QList<QByteArrayView> lines = cedict::splitLines(bytes);
    error = fill(temp, lines, bytes.size(), table, progress, cancel, result, &badTemplate, &cancelled, &notDictionary);
    if (error.isEmpty() && !syncFile(temp))
        error = QStringLiteral("the file could not be saved to disk");
    if (error.isEmpty() && std::rename(QFile::encodeName(temp).constData(),
                                       QFile::encodeName(QFileInfo(options.outputFile).absoluteFilePath()).constData())
                               != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (!error.isEmpty()) {
        QFile::remove(temp);
        if (cancelled)
            return failure(Result::Status::Cancelled,
                           QStringLiteral("The update was stopped. The word database was not changed."));
        if (notDictionary)
            return failure(Result::Status::NotDictionary,
                           QStringLiteral("\"%1\" is not a CEDICT file in Big5: %2. The word database was not changed.")
                               .arg(nativePath(options.cedictFile), error));
        if (badTemplate)
            return failure(Result::Status::BadTemplate,
                           QStringLiteral("The empty word database \"%1\" is damaged (%2), so the word database was "
                                          "not updated.")
                               .arg(nativePath(options.templateFile), error));
        return failure(Result::Status::WriteFailed,
                       QStringLiteral("Could not write the new word database \"%1\": %2. The word database was not "
                                      "updated.")
                           .arg(nativePath(options.outputFile), error));
    }
    return result;
}

} // namespace dictupdate
