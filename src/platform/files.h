#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/uilanguage.h"

// Every file the program reads on a user's word or writes goes through
// here. Reading takes only a regular file within a size limit, never
// blocking on a named pipe or a device. Writing checks each step (write,
// flush to disk, close, rename) and gives up on any failure with the old
// file left exactly as it was; nothing is ever written over a folder, a
// named pipe, a device or a socket.
namespace platform {

// What a name stands for, where it is not a regular file.
enum class FileKind { Regular, Folder, Pipe, Device, Socket, BrokenLink, Other };

// The outcome of a checked read or write.
struct FileResult
{
    enum class Problem {
        None,
        Missing,    // no such file (reading, appending to a missing folder)
        NotRegular, // `kind` says what it is instead; it is neither read nor written over
        TooLarge,   // `size` is over `limit`
        Failed,     // the system refused a step; `error` is its errno
    };
    Problem problem = Problem::None;
    FileKind kind = FileKind::Regular;
    int error = 0;
    qint64 size = 0;
    qint64 limit = 0;

    bool ok() const { return problem == Problem::None; }
    // The reason in a few words of a window's language (English for logs):
    // "No space left on device", "it is a named pipe, not a regular file";
    // they fit after "could not be saved: ".
    QString reason(UiLanguage language = UiLanguage::English) const;
};

// What a failed step of reading or writing a file (`error`, an errno) says
// in a few words of a window's language (English for logs): the one table of
// such reasons, for every file the program reads or writes ("No space left on
// device", "disken är full"); FileResult::reason uses it.
QString systemErrorText(int error, UiLanguage language = UiLanguage::English);

// A size in megabytes as a window shows it ("16 MB", "134,5 MB" in Swedish),
// rounded up to a tenth.
QString megabytes(qint64 bytes, UiLanguage language = UiLanguage::English);

struct FileContents
{
    QByteArray bytes;
    FileResult result;
};

// Reads a whole regular file of at most `limit` bytes.
FileContents readRegularFile(const QString &path, qint64 limit);

// Opens a regular file of at most `limit` bytes for reading piece by piece,
// with the same checks; `file` is left closed when it is refused.
FileResult openRegularFile(const QString &path, qint64 limit, QFile &file);

// What a name stands for now (following a link); Regular also for a name
// that does not exist.
FileKind fileKind(const QString &path);

enum class WriteMode {
    Replace,          // the file is replaced whole, or left as it was
    ReplaceOrInPlace, // as Replace; where the folder does not let a new file be made beside
                      // an existing writable file, that file is written in place (each step
                      // checked, the old bytes put back on a failure)
    CreateNew,        // a new file only: a name already taken by anything (a file, a folder, a
                      // link, also one that points nowhere, or a file made meanwhile) is never
                      // touched or followed, and the write fails with EEXIST
};

// Writes `bytes` as the whole content of `path`: into a new file beside it,
// flushed to disk and then renamed over the old one (or, for CreateNew, onto
// the free name only). A link is followed, but never by CreateNew; a replaced
// file keeps its permissions, a new one gets the usual ones. On any failure
// the new file is removed and the name stays as it was. The new file,
// ".<name>.qor-" and six letters or digits, is locked while it is written;
// the first write of a run into a folder removes what writes that were
// killed left there (see removeStaleTemporaryFiles).
FileResult writeFileWhole(const QString &path, const QByteArray &bytes, WriteMode mode = WriteMode::Replace);

// Puts a complete file that was written beside `target` by other means (a
// database written through SQLite) in place of `target`: flushed to disk,
// renamed over it in one step, the folder flushed. Only a regular file
// replaces, and only a regular file (or nothing) is replaced. On a failure
// `target` stays exactly as it was and `complete` is left for the caller
// to keep or remove.
FileResult replaceFile(const QString &complete, const QString &target);

// A new file beside `target` for content written by other means (a database
// filled through SQLite), to be put in place with replaceFile. It is named
// and locked as writeFileWhole's new files are, so that one rule tells the
// file of a write that still runs from one that a killed program left
// (removeStaleTemporaryFiles): while this object lives, no start of another
// program removes the file.
class TemporaryFile
{
public:
    // Makes the file holding `bytes`, flushed to disk, with the permissions
    // of a new file. On a failure nothing is left behind and path() is empty.
    TemporaryFile(const QString &target, const QByteArray &bytes);
    // Ends the lock; the file stays, for the caller to put in place or remove.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const FileResult &result() const { return m_result; }
    const QString &path() const { return m_path; }

private:
    FileResult m_result;
    QString m_path;
    int m_lock = -1;
};

// Writes the whole content of a file piece by piece, as writeFileWhole
// writes it whole (WriteMode::Replace): the pieces go into a new file beside
// `path`, named and locked as its new files are, and commit() flushes it to
// disk and renames it over `path` in one step. A failed step, or an object
// that ends without commit(), removes the new file, and `path` stays exactly
// as it was. After a failure every further call does nothing and result()
// tells the first failure.
class FileWriter
{
public:
    explicit FileWriter(const QString &path);
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // False once any step has failed.
    bool write(const char *data, qint64 size);
    // Puts the file written so far in place of `path`.
    FileResult commit();
    const FileResult &result() const { return m_result; }

private:
    void giveUp();

    FileResult m_result;
    QByteArray m_target, m_folder, m_temp;
    int m_fd = -1;
    int m_lock = -1;
    bool m_committed = false;
};

// Adds `bytes` to the end of a regular file (made when missing). On a
// failure the file is cut back to its old length, so it never ends in a
// part of the new bytes.
FileResult appendToFile(const QString &path, const QByteArray &bytes);

// Removes from `folder` the new files of writes that never ended (the
// program was killed during the write): only files named as writeFileWhole
// and TemporaryFile name them, of this user, locked by no write that still
// runs, and a minute old. Returns the names removed.
QStringList removeStaleTemporaryFiles(const QString &folder);

// A seam for tests: the next checked write fails at `step` with `error`
// (an errno), as a full disk or a broken device would make it fail.
enum class WriteStep { Create, Write, Sync, Close, Rename };
void failNextWriteForTesting(WriteStep step, int error);
// A seam for tests: `action` runs when the next write reaches `step` (before
// the step), as a kill -9 or another program could come in there.
void atNextWriteStepForTesting(WriteStep step, std::function<void()> action);

} // namespace platform
