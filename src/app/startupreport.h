#pragma once
#include "app/firstrun.h"
#include "platform/files.h"
#include "platform/uilanguage.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// What a main window's opening has to tell the user, told as one message
// over the window once the window is on the screen and placed, never as a
// row of boxes while it opens. The notes come in the window's language; a
// note about a file that both main windows would give is given once in a
// program's run.
class StartupReport : public QObject
{
    Q_OBJECT
public:
    StartupReport(QWidget *window, UiLanguage language);

    // The opening begins: from now on until finish() the window's messages
    // wait here (hold()).
    void begin();
    bool collecting() const { return m_collecting; }
    // A message the window would show while it opens. Held messages come
    // first in the one message, before the opening's own notes.
    void hold(const QString &message);

    // ---- the opening's own notes
    // A rebuilt word database that could not go in place (nothing for
    // None and Installed).
    void notePendingDictionary(firstrun::PendingSwap swap, const QString &problem);
    // Database files that are missing or unreadable; each one is named once
    // in a run, by the first window that finds it missing.
    void noteMissingDataFiles(const QStringList &files);
    // A settings file that cannot be used, and why; once in a run.
    void noteUnusableSettingsFile(const platform::FileResult &problem);

    // The opening is over: the held messages and the notes joined into one
    // message, which is shown over the window as soon as the window is
    // visible and placed (at once when it is visible already). Empty when
    // there is nothing to tell.
    QString finish();
    // The window has been shown: a message that waits is shown now.
    void windowShown();

private:
    void showWhenPlaced();

    QWidget *m_window;
    UiLanguage m_language;
    bool m_collecting = false;
    QStringList m_held;
    QStringList m_notes;
    QString m_waiting; // the one message, until the window is on the screen
    int m_waits = 0;
};
