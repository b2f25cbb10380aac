#include "shell/settings.h"

#include "platform/ansitext.h"
#include "platform/files.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/logging.h"

#include <QDir>
#include <QLockFile>
#include <QMutex>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using enum shell::SettingsField;

SettingsRecord gSettings;

namespace {

constexpr std::array<int, shell::kSettingsFieldCount> kWidths = {
    5, 2, 10, 10, 10, 10, 10, 10, 6, 10, 10, 10, 10, 10, 10, 15, 10, 2,
    2, 2, 5, 5, 140, 10, 10, 10, 10, 10, 10, 2, 3, 2, 2, 10, 10, 15,
};

constexpr std::array<int, shell::kSettingsFieldCount> makeOffsets()
{
    std::array<int, shell::kSettingsFieldCount> o{};
    int at = 0;
    for (int i = 0; i < shell::kSettingsFieldCount; ++i) {
        o[i] = at;
        at += kWidths[i];
    }
    return o;
}
constexpr std::array<int, shell::kSettingsFieldCount> kOffsets = makeOffsets();
static_assert(kOffsets[shell::kSettingsFieldCount - 1] + kWidths[shell::kSettingsFieldCount - 1] == SettingsRecord::kFieldBytes);
static_assert(kOffsets[int(alwaysOnTop)] == 164 && kOffsets[int(autoStartEnglish)] == 364 && kOffsets[int(imeFontName)] == 403);

// VB-style rounding of a number to an integer: halves go to the even neighbour.
std::optional<qint64> roundEven(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = platform::roundHalfEven(v);
    // Only doubles in [-2^63, 2^63) convert to a 64-bit integer.
    constexpr double kLimit = 9223372036854775808.0;
    if (r < -kLimit || r >= kLimit)
        return std::nullopt;
    return static_cast<qint64>(r);
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Plain decimal notation only: optional sign, digits, optional fraction.
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

namespace {

// The number rounded as VB rounds, when it fits the integer type.
template <class Int>
std::optional<Int> toInteger(std::optional<double> v)
{
    if (!v)
        return std::nullopt;
    const auto r = roundEven(*v);
    if (!r || *r < std::numeric_limits<Int>::min() || *r > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*r);
}

} // namespace

std::optional<qint16> toInt16(std::optional<double> v) { return toInteger<qint16>(v); }
std::optional<qint32> toInt32(std::optional<double> v) { return toInteger<qint32>(v); }

namespace shell {

qint32 storedColour(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

std::optional<QColor> colourFromStored(const QString &stored)
{
    const std::optional<qint32> v = toInt32(parseNumber(stored));
    if (!v || *v < 0 || *v > 0xFFFFFF)
        return std::nullopt;
    return QColor(*v & 0xFF, (*v >> 8) & 0xFF, (*v >> 16) & 0xFF);
}

} // namespace shell

SettingsRecord::SettingsRecord() : m_bytes(kRecordBytes, ' ') {}

int SettingsRecord::width(shell::SettingsField f) { return kWidths[int(f)]; }
int SettingsRecord::offset(shell::SettingsField f) { return kOffsets[int(f)]; }

QString SettingsRecord::raw(shell::SettingsField f) const
{
    return platform::fromAnsi(m_bytes.mid(offset(f), width(f)));
}

void SettingsRecord::set(shell::SettingsField f, const QString &value)
{
    QByteArray b = platform::toAnsi(value).left(width(f));
    b.append(QByteArray(width(f) - b.size(), ' '));
    m_bytes.replace(offset(f), width(f), b);
}

std::optional<qint16> SettingsRecord::int16(shell::SettingsField f) const { return toInt16(parseNumber(raw(f))); }
std::optional<qint32> SettingsRecord::int32(shell::SettingsField f) const { return toInt32(parseNumber(raw(f))); }

std::optional<float> SettingsRecord::single(shell::SettingsField f) const
{
    const auto v = parseNumber(raw(f));
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<bool> SettingsRecord::yesNo(shell::SettingsField f) const
{
    const QString t = raw(f).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto v = parseNumber(t))
        return *v != 0.0;
    return std::nullopt;
}

QString SettingsRecord::text(shell::SettingsField f) const
{
    QString t = raw(f);
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

std::optional<QColor> SettingsRecord::colour(shell::SettingsField f) const { return shell::colourFromStored(raw(f)); }

void SettingsRecord::setColour(shell::SettingsField f, const QColor &colour)
{
    setNumber(f, shell::storedColour(colour));
}

void SettingsRecord::setBytes(const QByteArray &stored)
{
    m_bytes = stored.left(kRecordBytes);
    m_bytes.append(QByteArray(kRecordBytes - m_bytes.size(), ' '));
}

void SettingsRecord::copyFields(const SettingsRecord &from, const QList<shell::SettingsField> &fields)
{
    for (shell::SettingsField f : fields)
        m_bytes.replace(offset(f), width(f), from.m_bytes.mid(offset(f), width(f)));
}

QString settingsFilePath() { return platform::programFile(QStringLiteral("inst.ini")); }

namespace {

platform::FileResult gSettingsFileProblem;

// Reads the file as it stands: record 1 into `into`, and every byte after
// it into `tail` (records the program never uses, kept by a write). Reading
// never creates, truncates or writes the file: a missing file reads as blank
// fields, so a reader can never destroy what another writer just committed.
// Only a regular file is read: a named pipe would block the program.
bool readStored(SettingsRecord &into, QByteArray *tail = nullptr)
{
    const platform::FileContents read = platform::readRegularFile(settingsFilePath(), kSettingsFileLimit);
    if (read.result.problem == platform::FileResult::Problem::Missing) {
        gSettingsFileProblem = platform::FileResult();
        into.setBytes(QByteArray());
        if (tail)
            tail->clear();
        return true;
    }
    gSettingsFileProblem = read.result;
    if (!read.result.ok()) {
        qCWarning(shell::lcShell).noquote() << "the settings file" << QDir::toNativeSeparators(settingsFilePath())
                                            << "is not read:" << read.result.reason();
        return false;
    }
    // One read of the whole file, so record and tail come from the same version.
    into.setBytes(read.bytes.left(SettingsRecord::kRecordBytes));
    if (tail)
        *tail = read.bytes.mid(SettingsRecord::kRecordBytes);
    return true;
}

bool writeStored(const SettingsRecord &record, const QByteArray &tail)
{
    // A program folder that is read-only around a writable settings file
    // cannot hold the new copy; the file itself is written then.
    const platform::FileResult written = platform::writeFileWhole(settingsFilePath(), record.bytes() + tail,
                                                                  platform::WriteMode::ReplaceOrInPlace);
    if (!written.ok())
        qCWarning(shell::lcShell).noquote() << "the settings could not be saved in"
                                            << QDir::toNativeSeparators(settingsFilePath()) << "-" << written.reason();
    return written.ok();
}

} // namespace

platform::FileResult settingsFileProblem() { return gSettingsFileProblem; }

bool ReadSettingsRecord()
{
    SettingsRecord r;
    if (!readStored(r))
        return false;
    gSettings = r;
    return true;
}

namespace {

QMutex gSeamLock;
std::function<void()> gBetweenReadAndWrite;
std::function<void()> gLockBusy;

// How long a write waits for another writer (of this or another running
// program) to finish; one write takes milliseconds.
constexpr int kLockWaitMs = 5000;

// Holds the settings file's lock, "inst.ini.lock" beside it, across a
// read-modify-write: two windows of two running programs that save at the
// same moment then each keep the other's fields. A lock left by a program
// that was killed is taken over. Where no lock can be had (a read-only
// program folder, a writer that hangs), the write goes on without it, and
// the log says so. The lock's name is held to the rule of every file the
// program reads: a name taken by anything but a regular file (a folder, a
// named pipe, a link that points nowhere) is not waited on, since the lock
// could never be had there and reading a named pipe would block for good.
class SettingsLock
{
public:
    SettingsLock() : m_lock(settingsFilePath() + QStringLiteral(".lock"))
    {
        const QString name = m_lock.fileName();
        if (const platform::FileKind kind = platform::fileKind(name); kind != platform::FileKind::Regular) {
            platform::FileResult taken;
            taken.problem = platform::FileResult::Problem::NotRegular;
            taken.kind = kind;
            qCWarning(shell::lcShell).noquote()
                << "the settings file" << QDir::toNativeSeparators(settingsFilePath())
                << "is written without its lock: the lock's name" << QDir::toNativeSeparators(name) << "is taken -"
                << taken.reason();
            return;
        }
        if (m_lock.tryLock(0))
            return;
        if (m_lock.error() == QLockFile::LockFailedError) {
            std::function<void()> busy;
            {
                QMutexLocker seam(&gSeamLock);
                busy = gLockBusy;
            }
            if (busy)
                busy();
            if (m_lock.tryLock(kLockWaitMs))
                return;
        }
        const char *why = m_lock.error() == QLockFile::LockFailedError ? "another program holds it"
                          : m_lock.error() == QLockFile::PermissionError ? "the folder does not allow it"
                                                                          : "it could not be made";
        qCWarning(shell::lcShell).noquote() << "the settings file" << QDir::toNativeSeparators(settingsFilePath())
                                            << "is written without its lock:" << why;
    }

private:
    QLockFile m_lock;
};

void betweenReadAndWrite()
{
    std::function<void()> step;
    {
        QMutexLocker seam(&gSeamLock);
        step = std::exchange(gBetweenReadAndWrite, nullptr);
    }
    if (step)
        step();
}

} // namespace

void setSettingsWriteSeamsForTesting(std::function<void()> betweenReadAndWrite, std::function<void()> lockBusy)
{
    QMutexLocker seam(&gSeamLock);
    gBetweenReadAndWrite = std::move(betweenReadAndWrite);
    gLockBusy = std::move(lockBusy);
}

bool WriteSettingsRecord(const QList<shell::SettingsField> &ownFields)
{
    const SettingsLock lock;
    SettingsRecord onDisk;
    QByteArray tail;
    if (!readStored(onDisk, &tail))
        return false;
    onDisk.copyFields(gSettings, ownFields);
    betweenReadAndWrite();
    return writeStored(onDisk, tail);
}
