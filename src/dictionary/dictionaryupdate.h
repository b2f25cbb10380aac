#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Rebuilding the word database from a CEDICT file in Big5.
//
// The template is copied to a temporary file next to the output (named and
// locked as the file layer's own, platform::TemporaryFile), filled in
// one transaction (an empty first record, then one record per entry in file
// order), synced and renamed over the output; then a mark beside it records
// that this very file was written whole (completeMarkFile), and the word
// index of the new database is kept beside it too
// (platform::DataView::keptTextIndexFile), so that no start has to check
// every page of it or read its index. Whatever goes wrong, the output is either
// the complete new database or what it was before; the
// live word database is never written here (the main window swaps a
// rebuilt file in when it opens). A file without entries, or whose entries
// are mostly unreadable (not Big5, not CEDICT lines), is refused.
namespace dictupdate {

struct Options
{
    QString cedictFile;   // the chosen CEDICT file
    QString templateFile; // the empty word database
    QString big5File;     // the Big5 table
    QString outputFile;   // the rebuilt word database
};

// The program folder's files, for a chosen CEDICT file: the template
// "empty/kinesiskBIG5kod1.db", "BIG5.db" and the output "kinesiskBIG5kod1.db".
Options programFolderOptions(const QString &cedictFile);

struct Result
{
    enum class Status { Ready, Cancelled, UnreadableFile, NotDictionary, MissingTemplate, BadTemplate, WriteFailed };
    Status status = Status::Ready;
    QString message;     // for the user; empty when Ready
    int entries = 0;     // records written after the empty first one
    int skippedLines = 0;   // blank lines and "#" lines
    int damagedLines = 0;   // lines with bytes that are no Big5 character
    int malformedLines = 0; // lines without "[pinyin]" or without a gloss
    bool big5Table = false; // the Big5 table was read (else codes come from decoding alone)
    bool ok() const { return status == Status::Ready; }
};

// Progress: bytes of the file read so far and its size. Called now and then
// on the thread that runs the update.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The file beside a database in which the update records that it wrote
// that very database whole ("kinesiskBIG5kod1.db" has "kinesiskBIG5kod1.complete"):
// the database's stamp (platform::FileStamp) as the update left it.
QString completeMarkFile(const QString &database);

// Checks a rebuilt word database before it may replace the live one: it must
// be a database that holds the word table with every word field and at
// least its first record, and be whole: either it is still the very file
// the update wrote whole and marked (completeMarkFile, its stamp unchanged),
// or, for any other file, it passes SQLite's integrity check of every page.
// So the check of the update's own file takes the same short time whatever
// the size of the dictionary. Empty when it may go in place, else the reason
// for the user; `checkedEveryPage` tells whether the integrity check ran.
QString checkRebuiltDatabase(const QString &file, bool *checkedEveryPage = nullptr);

// Runs the update on the calling thread (it opens its own connections, so
// any thread will do). Setting `cancel` stops it soon, leaving the output
// as it was.
[[nodiscard]] Result run(const Options &options, const Progress &progress = {}, const std::atomic<bool> *cancel = nullptr);

} // namespace dictupdate
