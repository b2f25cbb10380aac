/*
 * Runs the font installation for a list of files and writes the marker only when the result is ok;
 * the problems run() returns are what failureNoteOnce() turns into text for the user.
 */
#include "app/fontinstallation.h"

#include <utility>

FontInstallation::FontInstallation(QStringList files) : m_files(std::move(files)) {}

bool FontInstallation::requested() { return firstrun::fontInstallationRequested(); }

QStringList FontInstallation::run() const
{
    const firstrun::FontInstallResult result = firstrun::installFonts(m_files);
    if (result.ok())
        firstrun::writeFontsInstalledMarker();
    return result.problems;
}

QString FontInstallation::failureNoteOnce(const QStringList &problems, UiLanguage language)
{
    static bool told = false;
    // The order matters: an empty list returns before the exchange, so a success does not use up
    // the one note. The flag is shared by both languages.
    if (problems.isEmpty() || std::exchange(told, true))
        return QString();
    return (language == UiLanguage::English
                ? QStringLiteral("The program's fonts could not be installed (%1). Chinese characters and tone marks "
                                 "may not show correctly; the installation is tried again at the next start.")
                : QStringLiteral("Programmets typsnitt kunde inte installeras (%1). Kinesiska tecken och tonmärken "
                                 "kanske inte visas rätt; installationen prövas igen nästa gång programmet startar."))
        .arg(problems.join(QStringLiteral("; ")));
}
