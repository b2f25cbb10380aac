#pragma once
#include "app/firstrun.h"
#include "platform/uilanguage.h"

#include <QString>
#include <QStringList>

// The first run's installation of the program's fonts, behind the marker
// "font.log": a main window installs both fonts, the English pinyin editor
// its own. The marker says "installed" only once every font is in place, so
// a failed installation is tried again at the next start.
class FontInstallation
{
public:
    explicit FontInstallation(QStringList files = firstrun::programFontFiles());

    // Whether the marker asks for the installation.
    static bool requested();
    // Installs the fonts into the user's font folder (see
    // firstrun::installFonts) and marks them installed when all went in.
    // The failed steps, one line each; empty when every font is in place.
    QStringList run() const;

    // What a main window tells of a failed installation, in its language:
    // the first time in a run only; empty afterwards and when nothing failed.
    static QString failureNoteOnce(const QStringList &problems, UiLanguage language);

private:
    QStringList m_files;
};
