#pragma once
#include "platform/uilanguage.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace shell {

// What the other windows may ask of a main dictionary window (`omvandlingeng`,
// `omvandling`). The main window implements it; the look-up windows, the
// word processor and the radical pickers reach it only through this.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    virtual QWidget *window() = 0;
    virtual UiLanguage language() const = 0;
    // `Timer2`: the clipboard poll, 50 ms. Starting it runs the poll.
    virtual QTimer *pollTimer() = 0;
    // Whether `autoseekon` ("Auto lookup on") is ticked.
    virtual bool autoLookupOn() const = 0;
    // `Text6`: the English-word search box.
    virtual QLineEdit *wordBox() = 0;
    // `TextBox1`: the list box of readings and radical lists.
    virtual QPlainTextEdit *listBox() = 0;
    // Shows the window, also when it is hidden in the tray or minimized.
    virtual void showWindow() = 0;
    // Lists the characters of a radical (1–214) in the list box and shows
    // the window: what a radical picker's pick does.
    virtual void showRadicalList(int radical) = 0;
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
// The interface of a widget that is a main window, or nullptr.
MainWindowInterface *asMainWindow(QWidget *widget);

} // namespace shell
