#pragma once
#include "platform/uilanguage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QApplication;

// The program's end. It ends when its last visible window closes; hidden
// windows do not keep it running, but a hidden window that has a closing
// step (settings to save, typed text to ask about) is closed first, before
// the last window's close goes through. Should one of them refuse (the
// user's Cancel to the question about unsaved text), the last window stays
// open and the program runs on. Work that the end waits for (a print) keeps
// the program, without windows, until it has ended (WorkBeforeTheEnd).
namespace shell {

// Watches every window's close for the rule above. Called once at start;
// a test that has its own windows take it away again.
void installProgramEndRule(QApplication *app);
void removeProgramEndRule();

// Marks a window whose closing step must run when the program ends while
// the window is hidden (a word processor hidden by its key, a main window
// waiting in the tray).
void keepClosingStep(QWidget *window);

// Closes every marked hidden window but `closing`; false as soon as one
// refuses. The rule calls it when `closing` is the last visible window.
bool closeHiddenWindowsForTheEnd(const QWidget *closing);

// True while the hidden windows are being closed for the program's end, or
// every window for a request to end (below): the question about unsaved text
// then speaks of the program's end.
bool programIsEnding();

// Ends the program as the close of its last window does, every window's
// closing step and question first: the hidden windows with a closing step,
// then the visible ones (those with a closing step first, the latest first),
// each as if the user closed it. True when everything closed and the program
// ends, at once or when the work it waits for has ended (a window at work,
// closed last, only hides until then); false when a window refused (the
// user's Cancel to the question about unsaved text): the program then runs
// on with the windows not yet closed.
bool endProgram();

// Makes SIGTERM, SIGHUP and SIGINT (a shutdown, `kill`, a closed terminal,
// Ctrl+C in it) and the desktop session's end a request to end the program
// (endProgram). A request that comes while a window's close is asking the
// user (its question about unsaved text, or the file dialog of its Save, is
// open) answers nothing: it waits for the user's answer and is carried out
// after it. A second signal while the first is being handled or waits (a
// question is open, say) ends the program at once, as without this. Called
// once at start.
void endProgramOnRequest(QApplication *app);

// Held by a window's close while it asks the user (ClosingStep::close): a
// request to end waits for it, as above, and so does the session's end.
class CloseIsAsking
{
public:
    CloseIsAsking();
    ~CloseIsAsking();
    CloseIsAsking(const CloseIsAsking &) = delete;
    CloseIsAsking &operator=(const CloseIsAsking &) = delete;
};

// Held while a window's work runs that the program's end waits for (a print
// drawing its pages on another thread): the window's close then only hides
// it, and the window closes itself once the work has ended. For the end such
// a close counts as done. An end that comes meanwhile, by a request or by the
// close of the last visible window, closes every window as usual and lets
// the program run on, without windows, until the last such work has ended;
// then it ends (a second signal meanwhile still ends it at once).
class WorkBeforeTheEnd
{
public:
    explicit WorkBeforeTheEnd(QWidget *window);
    ~WorkBeforeTheEnd();
    WorkBeforeTheEnd(const WorkBeforeTheEnd &) = delete;
    WorkBeforeTheEnd &operator=(const WorkBeforeTheEnd &) = delete;

private:
    QPointer<QWidget> m_window;
};

// A window that counts for the end: a visible top-level window of its own.
bool keepsTheProgramRunning(const QWidget *window);

// ---- the question about unsaved text ---------------------------------------------

enum class UnsavedAnswer { Save, Discard, Cancel };

// The question's texts in a window's language.
struct UnsavedQuestion
{
    QString text;
    QString save;
    QString discard;
    QString cancel;
};
UnsavedQuestion unsavedQuestion(UiLanguage language, bool programEnds);

// Asks it in a modal box over `window`: Save, Discard or Cancel (also for
// Escape or the box's close button).
UnsavedAnswer askAboutUnsavedText(QWidget *window, const QString &title, UiLanguage language);

} // namespace shell
