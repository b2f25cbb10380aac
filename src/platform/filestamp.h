#pragma once
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// What a database file is at one moment: its device and inode (another file
// renamed over the path has others), and its size, time and SQLite change
// counter (a database changed in place differs in one of them). Whoever
// keeps something about a database (its text index, the fact that it was
// written whole) keeps it under this stamp, and trusts it only while the
// file still has the same one.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds
    quint32 changeCounter = 0;
    bool journalled = false; // a write-ahead log was there: the counter does not count its writes
    bool valid = false;
    bool sameFile(const FileStamp &o) const { return valid && o.valid && device == o.device && inode == o.inode; }
    bool unchanged(const FileStamp &o) const
    {
        return sameFile(o) && !journalled && !o.journalled && size == o.size && modified == o.modified
               && changeCounter == o.changeCounter;
    }
    // The stamp as a line of text, to keep in a file; empty for an invalid
    // or journalled stamp (whose changes it cannot tell).
    QByteArray text() const;
};

// The stamp of a file now; invalid for anything but a regular file (a FIFO
// is never opened).
FileStamp stampOf(const QString &file);

} // namespace platform
