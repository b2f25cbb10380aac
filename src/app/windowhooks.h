#pragma once
#include <QString>
#include <functional>

class QWidget;

// The main window's menus open windows that live in other folders (the
// clipboard look-up windows, the word processor, the pinyin editors, the
// radical pickers, the dictionary update, printing). Each of those folders
// registers an opener under the window's name once at start (see main.cpp);
// the main window then calls it with itself. A name without an opener does
// nothing.
//
// Names used by the main window's menus: "Forenklad", "Traditionell",
// "Kinaeditor", "Form1", "Pinyinedit", "soka", "Soka2", "Kina", "Form4",
// and "printit" (the whole print step: capture, count, thumbnail window).
using WindowOpener = std::function<void(QWidget *fromMainWindow)>;
void registerWindowOpener(const QString &name, WindowOpener opener);
bool hasWindowOpener(const QString &name);
// Runs the opener of a name; false when none is registered.
bool openRegisteredWindow(const QString &name, QWidget *fromMainWindow);

// The tick of a main window's clipboard poll timer `Timer2`; it belongs to
// the clipboard look-up windows, which register it. Without one the tick
// does nothing.
using ClipboardPoll = std::function<void(QWidget *mainWindow)>;
void registerClipboardPoll(ClipboardPoll poll);
void runClipboardPoll(QWidget *mainWindow);
