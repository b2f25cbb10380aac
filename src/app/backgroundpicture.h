#pragma once
#include "platform/uilanguage.h"

#include <QString>

class QWidget;

// The main windows' background picture: `gBackgroundPath`, which both main
// windows share and the settings field `backgroundPicture` keeps between
// runs. A main window tiles it as it opens and resizes; "Change background"
// replaces it; a first run keeps "2.gif".
class BackgroundPicture
{
public:
    BackgroundPicture(QWidget *window, UiLanguage language);

    // Tiles the shared picture over the window.
    void tile() const;
    // The opening: the saved picture, when one is saved, becomes the shared
    // one; then it is tiled. A picture that cannot be loaded leaves the
    // background as it was.
    void restoreSaved() const;
    // The first run: "2.gif" of the program folder is tiled and kept as the
    // saved background.
    void useFirstRunPicture() const;

    // "Change background" with the file chosen in the dialog. A file that is
    // not a readable picture, or whose path the settings field cannot hold,
    // is refused and changes nothing; a taken picture is tiled, shared and
    // saved. `message` says why a file was refused, or that the taken one
    // could not be saved; it is empty when there is nothing to tell.
    struct Change
    {
        bool taken = false;
        QString message;
    };
    Change change(const QString &chosenFile) const;

private:
    QWidget *m_window;
    UiLanguage m_language;
};
