#include "platform/files.h"

#include "platform/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QMutex gSeamLock;
std::optional<std::pair<WriteStep, int>> gInjected;
std::optional<std::pair<WriteStep, std::function<void()>>> gAction;

// True (with errno set) when a test asked this step to fail.
bool injected(WriteStep step)
{
    std::function<void()> action;
    {
        QMutexLocker lock(&gSeamLock);
        if (gAction && gAction->first == step)
            action = std::exchange(gAction, std::nullopt)->second;
    }
    if (action)
        action();
    QMutexLocker lock(&gSeamLock);
    if (!gInjected || gInjected->first != step)
        return false;
    errno = gInjected->second;
    gInjected.reset();
    return true;
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

FileResult failed(int error)
{
    FileResult r;
    r.problem = FileResult::Problem::Failed;
    r.error = error;
    return r;
}

FileResult notRegular(FileKind kind)
{
    FileResult r;
    r.problem = FileResult::Problem::NotRegular;
    r.kind = kind;
    return r;
}

FileResult missing()
{
    FileResult r;
    r.problem = FileResult::Problem::Missing;
    r.error = ENOENT;
    return r;
}

FileResult tooLarge(qint64 size, qint64 limit)
{
    FileResult r;
    r.problem = FileResult::Problem::TooLarge;
    r.size = size;
    r.limit = limit;
    return r;
}

// Writes all of `data` through short writes: at the file's position, or
// from byte `at` on where one is given.
bool writeAll(int fd, const char *data, qint64 size, off_t at = -1)
{
    if (injected(WriteStep::Write))
        return false;
    while (size > 0) {
        const ssize_t n = at < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        if (at >= 0)
            at += n;
    }
    return true;
}

bool syncFile(int fd)
{
    if (injected(WriteStep::Sync))
        return false;
    return ::fsync(fd) == 0;
}

bool closeFile(int fd)
{
    if (injected(WriteStep::Close)) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    // A close interrupted by a signal has still released the descriptor.
    return ::close(fd) == 0 || errno == EINTR;
}

mode_t newFileMode()
{
    // The process's umask, read once without changing it where the
    // system tells it (changing it would race with other threads).
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint v = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(v);
                }
        }
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

// Makes the folder's record of a rename durable; a failure here leaves the
// new file in place and is not a failed write.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts `temp` in place of `target`: over it, or only where no such name exists.
bool putInPlace(const QByteArray &temp, const QByteArray &target, bool createNew)
{
    if (injected(WriteStep::Rename))
        return false;
    if (!createNew)
        return ::rename(temp.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a hard link never replaces a name either.
    if (::link(temp.constData(), target.constData()) != 0)
        return false;
    ::unlink(temp.constData());
    return true;
}

// ---- temporary files ----------------------------------------------------------

// A new file is first written as ".<name>.qor-XXXXXX" beside its target (six
// letters or digits), and locked while it is written: a temporary file that
// is not locked was left by a write that never ended (the program was
// killed, the machine went down).
constexpr char kTemporaryMark[] = ".qor-";
constexpr int kTemporaryRandom = 6;

// A temporary file this young is left alone even without its lock: its
// writer may not have taken the lock yet.
constexpr time_t kTemporaryStaleSeconds = 60;

bool isTemporaryName(const char *name)
{
    const size_t n = std::strlen(name);
    const size_t mark = sizeof kTemporaryMark - 1;
    if (name[0] != '.' || n < 2 + mark + kTemporaryRandom)
        return false;
    const char *at = name + n - kTemporaryRandom - mark;
    if (std::memcmp(at, kTemporaryMark, mark) != 0)
        return false;
    for (const char *c = at + mark; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// The lock a write holds on its temporary file. It is taken through a
// descriptor of its own, so the file's checked close does not end it: it
// lasts until that descriptor is closed, once the file has been renamed into
// place or removed. Returns the descriptor, or -1 when no lock could be had.
int lockTemporary(int fd)
{
    const int lock = ::dup(fd);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
}

class TemporaryLock
{
public:
    explicit TemporaryLock(int fd) : m_fd(lockTemporary(fd)) {}
    ~TemporaryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TemporaryLock(const TemporaryLock &) = delete;
    TemporaryLock &operator=(const TemporaryLock &) = delete;

private:
    int m_fd;
};

QStringList removeStaleTemporaryFilesIn(const QByteArray &folder)
{
    QStringList removed;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return removed;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        // Never through a link, never a pipe or a device.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        struct stat named;
        // Only a file of this user, old enough, that no write holds: the
        // name must still name that very file when it goes.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && now - st.st_mtime >= kTemporaryStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev
            && named.st_ino == st.st_ino && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            removed << QFile::decodeName(entry->d_name);
            qCInfo(lcPlatform).noquote() << "removed" << QFile::decodeName(folder + '/' + entry->d_name)
                                         << "left by a write that never ended";
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

// A folder is looked through at the first write into it: its stale files
// stem from an earlier run (a write of this run removes its own file when it
// fails).
void removeStaleTemporaryFilesOnce(const QByteArray &folder)
{
    static QMutex lock;
    static QSet<QByteArray> done;
    {
        QMutexLocker locker(&lock);
        if (done.contains(folder))
            return;
        done.insert(folder);
    }
    removeStaleTemporaryFilesIn(folder);
}

// Makes the new file of a write of `name` in `folder`, ".<name>.qor-XXXXXX",
// once what earlier writes that were killed left there has gone (so their
// room is free for this one). Returns its descriptor, with its name in
// `temp`, or -1 with errno set.
int createTemporary(const QByteArray &folder, const QString &name, QByteArray &temp)
{
    removeStaleTemporaryFilesOnce(folder);
    temp = folder + "/." + QFile::encodeName(name) + kTemporaryMark + "XXXXXX";
    return injected(WriteStep::Create) ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
}

// Gives the new file the permissions of the file it replaces (and, where
// allowed, its owner), or those of a new file; false with errno set.
bool keepModeAndOwner(int fd, bool exists, const struct stat &st, const QByteArray &target)
{
    if (::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode()) != 0)
        return false;
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
        qCDebug(lcPlatform) << "the owner of" << QFile::decodeName(target) << "could not be kept";
    return true;
}

// Flushes the new file to disk, closes it and puts it in place of `target`,
// then flushes its folder. The descriptor is closed either way; false with
// errno set (the new file is still there for the caller to remove).
bool completeTemporary(int fd, const QByteArray &temp, const QByteArray &target, const QByteArray &folder,
                       bool createNew)
{
    if (!syncFile(fd)) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    if (!closeFile(fd) || !putInPlace(temp, target, createNew))
        return false;
    syncFolder(folder);
    return true;
}

// Writes an existing file in place: the old bytes are read first and put
// back when a later step fails.
FileResult writeInPlace(const QByteArray &target, const QByteArray &bytes)
{
    constexpr qint64 kMaxKept = 64 * 1024 * 1024;
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(kindOf(st.st_mode));
    }
    if (st.st_size > kMaxKept) {
        ::close(fd);
        return failed(EFBIG);
    }
    QByteArray old(qsizetype(st.st_size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < old.size()) {
        const ssize_t n = ::pread(fd, old.data() + got, size_t(old.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            ::close(fd);
            return failed(e);
        }
        got += n;
    }
    // Room for a longer file is taken first, so a full disk fails before
    // any old byte has changed.
    if (bytes.size() > old.size()) {
        const int rc = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) {
            ::close(fd);
            return failed(rc);
        }
    }
    auto restore = [&] {
        const int e = errno;
        if (!writeAll(fd, old.constData(), old.size(), 0) || ::ftruncate(fd, off_t(old.size())) != 0 || ::fsync(fd) != 0)
            qCWarning(lcPlatform) << "the old content of" << QFile::decodeName(target) << "could not be put back";
        ::close(fd);
        return failed(e);
    };
    if (!writeAll(fd, bytes.constData(), bytes.size(), 0))
        return restore();
    if (bytes.size() < old.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        return restore();
    if (!syncFile(fd))
        return restore();
    if (!closeFile(fd))
        return failed(errno);
    return FileResult();
}

} // namespace

QString megabytes(qint64 bytes, UiLanguage language)
{
    // Rounded up to a tenth, so a size just over a limit never reads as the limit.
    QString t = QString::number(std::ceil(double(bytes) / (1024.0 * 1024.0) * 10.0) / 10.0, 'f', 1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    if (language == UiLanguage::Swedish)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QStringLiteral(" MB");
}

QString FileResult::reason(UiLanguage language) const
{
    const bool sv = language == UiLanguage::Swedish;
    auto say = [sv](const char *english, const char *swedish) {
        return QString::fromUtf8(sv ? swedish : english);
    };
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return say("the file was not found", "filen finns inte");
    case Problem::NotRegular:
        switch (kind) {
        case FileKind::Folder:
            return say("it is a folder, not a file", "det är en mapp, inte en fil");
        case FileKind::Pipe:
            return say("it is a named pipe, not a regular file", "det är en namngiven pipe, inte en vanlig fil");
        case FileKind::Device:
            return say("it is a device, not a regular file", "det är en enhet, inte en vanlig fil");
        case FileKind::Socket:
            return say("it is a socket, not a regular file", "det är en socket, inte en vanlig fil");
        case FileKind::BrokenLink:
            return say("it is a link to a file that does not exist", "det är en länk till en fil som inte finns");
        case FileKind::Regular:
        case FileKind::Other:
            break;
        }
        return say("it is not a regular file", "det är ingen vanlig fil");
    case Problem::TooLarge:
        return say("it is %1, more than the %2 allowed", "den är %1, mer än de %2 som tillåts")
            .arg(megabytes(size, language), megabytes(limit, language));
    case Problem::Failed:
        return systemErrorText(error, language);
    }
    return QString();
}

QString systemErrorText(int error, UiLanguage language)
{
    if (language == UiLanguage::Swedish) {
        auto say = [](const char *swedish) { return QString::fromUtf8(swedish); };
        switch (error) {
        case ENOSPC: return say("disken är full");
        case EDQUOT: return say("diskkvoten är slut");
        case EACCES:
        case EPERM: return say("åtkomst nekas");
        case EROFS: return say("filsystemet är skrivskyddat");
        case ENOENT:
        case ENOTDIR: return say("mappen eller filen finns inte");
        case EISDIR: return say("det är en mapp");
        case EIO: return say("läs- eller skrivfel på disken");
        case ENAMETOOLONG: return say("namnet är för långt");
        case EFBIG: return say("filen är för stor");
        case EEXIST: return say("filen finns redan");
        default:
            return QStringLiteral("systemfel %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

FileKind fileKind(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0)
        return kindOf(st.st_mode);
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return FileKind::BrokenLink;
    return FileKind::Regular;
}

namespace {

// Opens a regular file of at most `limit` bytes for reading, never blocking:
// looked at before it is opened (opening a device can have effects of its
// own), opened without blocking, and looked at again on the open file, so a
// name swapped for a named pipe meanwhile is caught. -1 with `result` set
// when it is refused.
int openRegular(const QString &path, qint64 limit, FileResult &result, struct stat &st)
{
    if (path.isEmpty()) {
        result = missing();
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            result = fileKind(path) == FileKind::BrokenLink ? notRegular(FileKind::BrokenLink) : missing();
        else
            result = failed(e);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = notRegular(kindOf(st.st_mode));
        return -1;
    }
    if (st.st_size > limit) {
        result = tooLarge(st.st_size, limit);
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result = failed(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        const int e = errno;
        result = !S_ISREG(st.st_mode) ? notRegular(kindOf(st.st_mode))
                 : st.st_size > limit ? tooLarge(st.st_size, limit)
                                      : failed(e);
        ::close(fd);
        return -1;
    }
    result = FileResult{};
    return fd;
}

} // namespace

FileResult openRegularFile(const QString &path, qint64 limit, QFile &file)
{
    FileResult result;
    struct stat st;
    const int fd = openRegular(path, limit, result, st);
    if (fd < 0)
        return result;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(EIO);
    }
    return result;
}

FileContents readRegularFile(const QString &path, qint64 limit)
{
    FileContents out;
    struct stat st;
    const int fd = openRegular(path, limit, out.result, st);
    if (fd < 0)
        return out;
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size) + 1);
    constexpr qint64 kBlock = 64 * 1024;
    for (;;) {
        // A file that grows while it is read stops at one byte over the limit.
        const qint64 room = limit + 1 - bytes.size();
        if (room <= 0)
            break;
        const qsizetype at = bytes.size();
        const qint64 want = std::min(kBlock, room);
        bytes.resize(at + qsizetype(want));
        const ssize_t n = ::read(fd, bytes.data() + at, size_t(want));
        if (n < 0) {
            bytes.resize(at);
            if (errno == EINTR)
                continue;
            out.result = failed(errno);
            ::close(fd);
            return out;
        }
        bytes.resize(at + n);
        if (n == 0)
            break;
    }
    ::close(fd);
    if (bytes.size() > limit) {
        out.result = tooLarge(bytes.size(), limit);
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

namespace {

// The file a write that replaces `target` writes: a link is written
// through (the file it names is replaced, the link stays). Only a regular
// file (or nothing) is replaced; `exists` and `st` tell of the file there.
FileResult replacedTarget(QByteArray &target, struct stat &st, bool &exists)
{
    exists = false;
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(target.constData(), nullptr);
        if (!real)
            return errno == ENOENT ? notRegular(FileKind::BrokenLink) : failed(errno);
        target = QByteArray(real);
        std::free(real);
    }
    if (::stat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return notRegular(kindOf(st.st_mode));
        exists = true;
    } else if (errno != ENOENT) {
        return failed(errno);
    }
    return FileResult();
}

} // namespace

FileResult writeFileWhole(const QString &path, const QByteArray &bytes, WriteMode mode)
{
    if (path.isEmpty())
        return missing();
    QByteArray target = QFile::encodeName(path);
    struct stat st;
    bool exists = false;
    if (mode == WriteMode::CreateNew) {
        // Whatever stands at the name, a link (also one that points nowhere)
        // included, takes it: nothing there is opened or followed. A name
        // taken after this look fails the rename below the same way.
        if (::lstat(target.constData(), &st) == 0)
            return failed(EEXIST);
        if (errno != ENOENT)
            return failed(errno);
    } else {
        const FileResult resolved = replacedTarget(target, st, exists);
        if (!resolved.ok())
            return resolved;
    }

    const QString targetName = QFile::decodeName(target);
    const QFileInfo info(targetName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp;
    const int fd = createTemporary(folder, info.fileName(), temp);
    if (fd < 0) {
        const int e = errno;
        if (mode == WriteMode::ReplaceOrInPlace && exists && (e == EACCES || e == EPERM))
            return writeInPlace(target, bytes);
        return failed(e);
    }
    // Held until the new file is in place, or gone.
    const TemporaryLock lock(fd);
    auto giveUp = [&](bool open) {
        const int e = errno;
        if (open)
            ::close(fd);
        ::unlink(temp.constData());
        return failed(e);
    };
    if (!writeAll(fd, bytes.constData(), bytes.size()) || !keepModeAndOwner(fd, exists, st, target))
        return giveUp(true);
    if (!completeTemporary(fd, temp, target, folder, mode == WriteMode::CreateNew))
        return giveUp(false);
    return FileResult();
}

FileResult replaceFile(const QString &complete, const QString &target)
{
    if (complete.isEmpty() || target.isEmpty())
        return missing();
    const QByteArray from = QFile::encodeName(complete);
    const QByteArray to = QFile::encodeName(target);
    struct stat st;
    // Nothing but a regular file replaces a file, and only a file is replaced.
    if (::lstat(from.constData(), &st) != 0)
        return errno == ENOENT ? missing() : failed(errno);
    if (!S_ISREG(st.st_mode))
        return notRegular(S_ISLNK(st.st_mode) ? FileKind::Other : kindOf(st.st_mode));
    if (::stat(to.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegular(kindOf(st.st_mode));
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    if (!syncFile(fd)) {
        const int e = errno;
        ::close(fd);
        return failed(e);
    }
    if (!closeFile(fd))
        return failed(errno);
    if (!putInPlace(from, to, false))
        return failed(errno);
    syncFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
    return FileResult();
}

TemporaryFile::TemporaryFile(const QString &target, const QByteArray &bytes)
{
    const QFileInfo info(target);
    QByteArray temp;
    const int fd = createTemporary(QFile::encodeName(info.absolutePath()), info.fileName(), temp);
    if (fd < 0) {
        m_result = failed(errno);
        return;
    }
    // Held until this object goes: the file is put in place or removed by then.
    m_lock = lockTemporary(fd);
    auto giveUp = [&](bool open) {
        m_result = failed(errno);
        if (open)
            ::close(fd);
        ::unlink(temp.constData());
    };
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fchmod(fd, newFileMode()) != 0 || !syncFile(fd)) {
        giveUp(true);
        return;
    }
    if (!closeFile(fd)) {
        giveUp(false);
        return;
    }
    m_path = QFile::decodeName(temp);
}

TemporaryFile::~TemporaryFile()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

FileWriter::FileWriter(const QString &path)
{
    if (path.isEmpty()) {
        m_result = missing();
        return;
    }
    m_target = QFile::encodeName(path);
    struct stat st;
    bool exists = false;
    m_result = replacedTarget(m_target, st, exists);
    if (!m_result.ok())
        return;
    const QFileInfo info(QFile::decodeName(m_target));
    m_folder = QFile::encodeName(info.absolutePath());
    m_fd = createTemporary(m_folder, info.fileName(), m_temp);
    if (m_fd < 0) {
        m_result = failed(errno);
        return;
    }
    // Held until the new file is in place, or gone.
    m_lock = lockTemporary(m_fd);
    if (!keepModeAndOwner(m_fd, exists, st, m_target))
        giveUp();
}

FileWriter::~FileWriter()
{
    if (!m_committed && !m_temp.isEmpty() && m_result.ok()) {
        errno = ECANCELED;
        giveUp();
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

void FileWriter::giveUp()
{
    m_result = failed(errno);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.constData());
}

bool FileWriter::write(const char *data, qint64 size)
{
    if (!m_result.ok())
        return false;
    if (!writeAll(m_fd, data, size)) {
        giveUp();
        return false;
    }
    return true;
}

FileResult FileWriter::commit()
{
    if (!m_result.ok() || m_committed)
        return m_result;
    if (!completeTemporary(std::exchange(m_fd, -1), m_temp, m_target, m_folder, false)) {
        giveUp();
        return m_result;
    }
    m_committed = true;
    return m_result;
}

FileResult appendToFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return missing();
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    bool existed = false;
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return notRegular(kindOf(st.st_mode));
        existed = true;
    } else if (errno != ENOENT) {
        return failed(errno);
    } else if (fileKind(path) == FileKind::BrokenLink) {
        return notRegular(FileKind::BrokenLink);
    }
    const int fd = injected(WriteStep::Create)
                       ? -1
                       : ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                                0666);
    if (fd < 0)
        return errno == ENXIO ? notRegular(FileKind::Pipe) : errno == ENOENT ? missing() : failed(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno;
        const bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        return regular ? failed(e) : notRegular(kindOf(st.st_mode));
    }
    const off_t oldSize = st.st_size;
    auto cutBack = [&] {
        const int e = errno;
        if (!existed) {
            ::unlink(name.constData());
        } else if (::ftruncate(fd, oldSize) != 0) {
            qCWarning(lcPlatform) << path << "could not be cut back to its old length";
        }
        ::close(fd);
        return failed(e);
    };
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return cutBack();
    if (!syncFile(fd))
        return cutBack();
    if (!closeFile(fd)) {
        const int e = errno;
        if (!existed)
            ::unlink(name.constData());
        else if (::truncate(name.constData(), oldSize) != 0)
            qCWarning(lcPlatform) << path << "could not be cut back to its old length";
        return failed(e);
    }
    return FileResult();
}

void failNextWriteForTesting(WriteStep step, int error)
{
    QMutexLocker lock(&gSeamLock);
    gInjected = std::make_pair(step, error);
}

void atNextWriteStepForTesting(WriteStep step, std::function<void()> action)
{
    QMutexLocker lock(&gSeamLock);
    gAction = std::make_pair(step, std::move(action));
}

QStringList removeStaleTemporaryFiles(const QString &folder)
{
    return removeStaleTemporaryFilesIn(QFile::encodeName(folder));
}

} // namespace platform
