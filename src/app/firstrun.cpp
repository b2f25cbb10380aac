#include "app/firstrun.h"

#include "dictionary/dictionaryupdate.h"
#include "dictionary/worddatabase.h"
#include "app/logging.h"
#include "platform/ansitext.h"
#include "platform/dataview.h"
#include "platform/files.h"
#include "platform/programfolder.h"
#include "shell/fallbackfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace firstrun {

namespace {

struct ProgramFont
{
    const char *file;
    const char *family;
};
constexpr ProgramFont kProgramFonts[] = {{"pyserif.ttf", "Orvel's PinYin Serif"}, {"MSSONG.ttf", "MS Song"}};

// Larger than any font file the program ships.
constexpr qint64 kFontFileLimit = 256 * 1024 * 1024;
// The marker holds a word or two.
constexpr qint64 kMarkerLimit = 64 * 1024;

// Why a font file's bytes cannot be used, or empty when they can: every
// table that its directory names lies inside the file (a cut file fails
// here), the font loads, and it has the family the program asks for.
QString fontProblem(const QByteArray &data, const QString &family)
{
    auto u16 = [&](qsizetype at) { return (quint32(quint8(data[at])) << 8) | quint8(data[at + 1]); };
    auto u32 = [&](qsizetype at) { return (u16(at) << 16) | u16(at + 2); };
    if (data.size() < 12)
        return QStringLiteral("is not a font");
    if (!data.startsWith("ttcf")) {
        const quint32 tables = u16(4);
        if (tables == 0 || 12 + qsizetype(tables) * 16 > data.size())
            return QStringLiteral("is not a font");
        for (quint32 i = 0; i < tables; ++i) {
            const qsizetype entry = 12 + qsizetype(i) * 16;
            if (quint64(u32(entry + 8)) + u32(entry + 12) > quint64(data.size()))
                return QStringLiteral("is incomplete");
        }
    }
    const QRawFont raw(data, 12);
    if (!raw.isValid())
        return QStringLiteral("is not a font");
    if (!family.isEmpty() && raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return QStringLiteral("holds the font \"%1\", not \"%2\"").arg(raw.familyName(), family);
    return QString();
}

QString familyOfProgramFont(const QString &file)
{
    for (const ProgramFont &font : kProgramFonts)
        if (file.compare(QLatin1String(font.file), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(font.family);
    return QString();
}

} // namespace

PendingSwap installPendingWordDatabase(QString *problem)
{
    const QString pending = platform::programFile(worddb::kRebuiltFile);
    const QString live = platform::programFile(worddb::kLiveFile);
    // What an update that was killed left beside the pending file goes; the
    // file of an update that still runs in another program stays.
    platform::removeStaleTemporaryFiles(QFileInfo(pending).absolutePath());
    if (!QFileInfo(pending).isFile())
        return PendingSwap::None;
    // A damaged file must never replace a good dictionary. It is kept under
    // another name, once, so that it is not tried again at every start. The
    // update's mark that it wrote the file whole goes with the file: it
    // tells of the file at this name only.
    const QString mark = dictupdate::completeMarkFile(pending);
    const QString reason = dictupdate::checkRebuiltDatabase(pending);
    if (!reason.isEmpty()) {
        if (problem)
            *problem = reason;
        if (const platform::FileResult aside = platform::replaceFile(pending, platform::programFile(setAsideName()));
            !aside.ok()) {
            qCWarning(lcApp).noquote() << "the damaged rebuilt word database could not be set aside:" << aside.reason();
            return PendingSwap::Failed;
        }
        QFile::remove(mark);
        return PendingSwap::SetAside;
    }
    if (const platform::FileResult installed = platform::replaceFile(pending, live); !installed.ok()) {
        if (problem)
            *problem = installed.reason();
        qCWarning(lcApp).noquote() << "the rebuilt word database could not replace the live one:" << installed.reason();
        return PendingSwap::Failed;
    }
    QFile::remove(mark);
    // The word index the update kept beside the rebuilt database goes with
    // it; without it the start reads the index from the database.
    const QString pendingIndex = platform::DataView::keptTextIndexFile(pending);
    if (QFileInfo(pendingIndex).isFile())
        if (const platform::FileResult moved =
                platform::replaceFile(pendingIndex, platform::DataView::keptTextIndexFile(live));
            !moved.ok())
            qCInfo(lcApp).noquote() << "the kept word index did not go with the rebuilt word database:"
                                    << moved.reason();
    return PendingSwap::Installed;
}

std::optional<QString> readFontLogItem()
{
    // Only a regular file: a named pipe would block the window's opening.
    const platform::FileContents marker =
        platform::readRegularFile(platform::programFile(QStringLiteral("font.log")), kMarkerLimit);
    if (!marker.result.ok()) {
        if (marker.result.problem != platform::FileResult::Problem::Missing)
            qCWarning(lcApp).noquote() << "font.log is not read:" << marker.result.reason();
        return std::nullopt;
    }
    const QString text = platform::fromAnsi(marker.bytes);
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
    const platform::FileResult written =
        platform::writeFileWhole(platform::programFile(QStringLiteral("font.log")), QByteArrayLiteral("\"Ja\"\r\n"));
    if (!written.ok())
        qCWarning(lcApp).noquote() << "font.log could not be written:" << written.reason();
    return written.ok();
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
        const platform::FileContents font = platform::readRegularFile(source, kFontFileLimit);
        if (font.result.problem == platform::FileResult::Problem::Missing) {
            result.problems << QStringLiteral("%1 is missing from the program folder").arg(name);
            continue;
        }
        if (!font.result.ok()) {
            result.problems << QStringLiteral("%1 cannot be read: %2").arg(name, font.result.reason());
            continue;
        }
        // Checked before it is copied, so a damaged file never replaces a good copy.
        if (const QString problem = fontProblem(font.bytes, familyOfProgramFont(name)); !problem.isEmpty()) {
            result.problems << QStringLiteral("%1 %2").arg(name, problem);
            continue;
        }
        // An older copy is replaced whole, or stays as it was.
        if (const platform::FileResult written = platform::writeFileWhole(target, font.bytes); !written.ok()) {
            result.problems << QStringLiteral("%1 cannot be copied into %2: %3").arg(name, fontFolder, written.reason());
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
    shell::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
}

bool startVessa()
{
    const QFileInfo vessa(platform::programFile(QStringLiteral("Vessa.Exe")));
    if (!vessa.isFile() || !vessa.isExecutable())
        return false;
    return QProcess::startDetached(vessa.absoluteFilePath(), {}, vessa.absolutePath());
}

} // namespace firstrun
