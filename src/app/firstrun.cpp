#include "app/firstrun.h"

#include "platform/ansitext.h"
#include "platform/fallbackfonts.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace firstrun {

namespace {

bool isSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.read(16) == magic;
}

struct ProgramFont
{
    const char *file;
    const char *family;
};
constexpr ProgramFont kProgramFonts[] = {{"pyserif.ttf", "Orvel's PinYin Serif"}, {"MSSONG.ttf", "MS Song"}};

} // namespace

PendingSwap installPendingWordDatabase()
{
    const QString pending = platform::programFile(QStringLiteral("kinesiskBIG5kod1.db"));
    const QString live = platform::programFile(QStringLiteral("kinesiskBIG5kod.db"));
    if (!QFileInfo(pending).isFile())
        return PendingSwap::None;
    if (!isSqliteFile(pending))
        return PendingSwap::Failed;
    // rename() replaces the target in one step; QFile::rename would refuse an
    // existing target and fall back to copying.
    const QByteArray from = QFile::encodeName(pending);
    const QByteArray to = QFile::encodeName(live);
    if (std::rename(from.constData(), to.constData()) != 0)
        return PendingSwap::Failed;
    return PendingSwap::Installed;
}

std::optional<QString> readFontLogItem()
{
    QFile f(platform::programFile(QStringLiteral("font.log")));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = platform::fromAnsi(f.readAll());
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('"')) {
        ++i;
        qsizetype end = i;
        while (end < text.size() && text.at(end) != QLatin1Char('"') && text.at(end) != QLatin1Char('\r')
               && text.at(end) != QLatin1Char('\n'))
            ++end;
        return text.mid(i, end - i);
    }
    qsizetype end = i;
    while (end < text.size() && text.at(end) != QLatin1Char(',') && text.at(end) != QLatin1Char('\r')
           && text.at(end) != QLatin1Char('\n'))
        ++end;
    return text.mid(i, end - i);
}

bool fontInstallationRequested()
{
    const std::optional<QString> item = readFontLogItem();
    return item && *item == QLatin1String("nej");
}

bool writeFontsInstalledMarker()
{
    QSaveFile f(platform::programFile(QStringLiteral("font.log")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("\"Ja\"\r\n");
    return f.commit();
}

QString userFontFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/fonts");
}

FontInstallResult installFonts(const QStringList &files, const QString &fontFolder)
{
    FontInstallResult result;
    if (!QDir().mkpath(fontFolder)) {
        result.problems << QStringLiteral("the font folder %1 cannot be created").arg(fontFolder);
        return result;
    }
    for (const QString &name : files) {
        const QString source = platform::programFile(name);
        const QString target = QDir(fontFolder).filePath(name);
        if (!QFileInfo(source).isFile()) {
            result.problems << QStringLiteral("%1 is missing from the program folder").arg(name);
            continue;
        }
        // Copy beside the target first, so an older copy is replaced whole.
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(source, part)) {
            result.problems << QStringLiteral("%1 cannot be copied into %2").arg(name, fontFolder);
            continue;
        }
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(part);
            result.problems << QStringLiteral("%1 cannot be copied into %2").arg(name, fontFolder);
            continue;
        }
        if (QFontDatabase::addApplicationFont(target) < 0) {
            result.problems << QStringLiteral("%1 is not a font that can be used").arg(name);
            continue;
        }
        result.installed << name;
    }
    const QString fcCache = QStandardPaths::findExecutable(QStringLiteral("fc-cache"));
    if (!fcCache.isEmpty() && !result.installed.isEmpty())
        QProcess::startDetached(fcCache, {fontFolder});
    return result;
}

void ensureProgramFontsRegistered()
{
    const QStringList families = QFontDatabase::families();
    for (const ProgramFont &font : kProgramFonts) {
        if (families.contains(QString::fromUtf8(font.family), Qt::CaseInsensitive))
            continue;
        const QString file = platform::programFile(QString::fromLatin1(font.file));
        if (QFileInfo(file).isFile())
            QFontDatabase::addApplicationFont(file);
    }
    // Hangul and the characters the program's fonts lack come from a system CJK font.
    platform::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
}

bool startVessa()
{
    const QFileInfo vessa(platform::programFile(QStringLiteral("Vessa.Exe")));
    if (!vessa.isFile() || !vessa.isExecutable())
        return false;
    return QProcess::startDetached(vessa.absoluteFilePath(), {}, vessa.absolutePath());
}

} // namespace firstrun
