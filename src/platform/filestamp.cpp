/*
 * Takes a file's stamp from one stat call, four header bytes and a look for a write-ahead log
 * beside it, and writes a usable stamp as five numbers separated by spaces.
 */
#include "platform/filestamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

QByteArray FileStamp::text() const
{
    if (!valid || journalled)
        return {};
    return QByteArray::number(quint64(device)) + ' ' + QByteArray::number(quint64(inode)) + ' '
           + QByteArray::number(qint64(size)) + ' ' + QByteArray::number(modified) + ' '
           + QByteArray::number(changeCounter);
}

FileStamp stampOf(const QString &file)
{
    FileStamp s;
    const QByteArray path = QFile::encodeName(file);
    struct stat st;
    // Only a regular file is looked into: opening a FIFO would block.
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The file change counter of the database header (bytes 24 to 27).
    QFile f(file);
    // A file that cannot be opened, or ends before byte 28, keeps counter 0 and still gets a valid
    // stamp.
    if (f.open(QIODevice::ReadOnly) && f.seek(24)) {
        const QByteArray b = f.read(4);
        // Most significant byte first: 0, 0, 1, 2 gives 258. The uchar casts keep bytes above 127
        // from being sign-extended.
        if (b.size() == 4)
            s.changeCounter = (quint32(uchar(b[0])) << 24) | (quint32(uchar(b[1])) << 16) | (quint32(uchar(b[2])) << 8)
                              | quint32(uchar(b[3]));
    }
    s.journalled = QFileInfo::exists(file + QStringLiteral("-wal"));
    s.valid = true;
    return s;
}

} // namespace platform
