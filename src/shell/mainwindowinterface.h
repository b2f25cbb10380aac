#pragma once
#include "platform/uilanguage.h"

#include <functional>

class QWidget;

namespace shell {

// When a main window's clipboard poll is armed: only while its "Auto lookup
// on" is ticked, or at any rate.
enum class PollArming { WhenTicked, Always };

// What the other windows may ask of a main dictionary window (`omvandlingeng`,
// `omvandling`). The main window implements it; the look-up windows, the
// word processor and the radical pickers reach it only through this, and
// ask for what they want done, never for the window's controls.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    virtual QWidget *window() = 0;
    virtual UiLanguage language() const = 0;
    // Whether `autoseekon` ("Auto lookup on") is ticked.
    virtual bool autoLookupOn() const = 0;
    // The clipboard poll (`Timer2`, 50 ms) on, as `when` says; this is the
    // one place that decides it.
    void armClipboardPoll(PollArming when);
    // The clipboard poll off.
    void disarmClipboardPoll() { runClipboardPoll(false); }
    // The focus into the English-word search box `Text6`, inside the window
    // (the window is not brought forward).
    virtual void focusWordSearch() = 0;
    // Shows the window, also when it is hidden in the tray or minimized.
    virtual void showWindow() = 0;
    // Lists the characters of a radical (1–214) in the list box and shows
    // the window: what a radical picker's pick does.
    virtual void showRadicalList(int radical) = 0;

protected:
    // Starts or stops the poll's timer.
    virtual void runClipboardPoll(bool on) = 0;
};

// The main window of a language is created by the start-up code; tests may
// put a stand-in in its place. Each language has one window at a time.
using MainWindowCreator = std::function<QWidget *(UiLanguage language)>;
void setMainWindowCreator(MainWindowCreator creator);

// The window of a language, created and loaded on first use but not shown.
QWidget *mainWindowFor(UiLanguage language);
// The window of a language if it exists, without creating it.
QWidget *existingMainWindow(UiLanguage language);
// Shows the main window of a language, creating and loading it first if needed.
QWidget *showMainWindow(UiLanguage language);

// The interface of a language's main window (created when needed); nullptr
// when the window there is a stand-in without it.
MainWindowInterface *mainWindow(UiLanguage language);
// The language chosen at start (`gUiLanguage`), English while none is.
UiLanguage currentLanguage();
// The main window of the language chosen at start, created when needed.
MainWindowInterface *currentMainWindow();
// That window only when it is open: a closed one is not created again.
MainWindowInterface *openCurrentMainWindow();

// The clipboard poll of the current language's main window on (as `when`
// says) or off. Nothing happens when that window is not open; the other
// language's window is never consulted.
void armCurrentPoll(PollArming when);
void disarmCurrentPoll();
// The interface of a widget that is a main window, or nullptr.
MainWindowInterface *asMainWindow(QWidget *widget);

} // namespace shell
