#include "dictionary/dictionaryupdate.h"

#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Makes the temporary copy of the template next to the output. Empty on
// failure, with the reason in `error`.
QString copyTemplate(const QString &templateFile, const QString &outputFile, QString *error)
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

Result run(const Options &options, const Progress &progress, const std::atomic<bool> *cancel)
{
    // The dictionary file, whole.
    QFile file(options.cedictFile);
    if (options.cedictFile.isEmpty() || !QFileInfo(options.cedictFile).isFile() || !file.open(QIODevice::ReadOnly))
        return failure(Result::Status::UnreadableFile,
                       QStringLiteral("Could not read the dictionary file \"%1\"%2. The word database was not changed.")
                           .arg(nativePath(options.cedictFile),
                                file.errorString().isEmpty() || QFileInfo(options.cedictFile).isDir()
                                    ? QString()
                                    : QStringLiteral(": ") + file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(Result::Status::UnreadableFile,
                       QStringLiteral("Could not read the dictionary file \"%1\": %2. The word database was not changed.")
                           .arg(nativePath(options.cedictFile), file.errorString()));
    file.close();

    if (!QFileInfo(options.templateFile).isFile())
        return failure(Result::Status::MissingTemplate,
                       QStringLiteral("The empty word database \"%1\" is missing, so the word database was not updated.")
                           .arg(nativePath(options.templateFile)));

    Result result;
    big5::Table table;
    result.big5Table = table.load(options.big5File);

    QString error;
    const QString temp = copyTemplate(options.templateFile, options.outputFile, &error);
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
