#pragma once
// What the rest of the program uses of the clipboard look-up windows: the
// main windows' menu items and poll tick, and the word processor's part in
// the hand-over of the clipboard.

#include <functional>

class QString;
class QTimer;
class QWidget;

namespace shell {
class MainWindowInterface;
}

namespace lookup {

// "Auto Lookup" (`autol`): the CEDICT search window `soka`, created and
// loaded first when it is not open (its load runs the first search),
// otherwise brought forward. `activate` false shows it without taking the
// keyboard focus from the window that has it.
QWidget *showSoka(bool activate = true);
// "Auto Lookup IME" (`ime`): the IME search window `Soka2`.
QWidget *showSoka2(bool activate = true);
// "Page look up" / "Page lookup" (`plu`, `pl`): the page translator `Kina`.
QWidget *showKina();

// One tick of a main window's clipboard poll `Timer2` (its `Timer2_Timer`).
void pollTick(shell::MainWindowInterface *mainWindow);
// While the poll `Timer2` runs, its `tick` runs also as soon as the
// clipboard changes and as soon as another program's copy has been read: a
// copy does not wait for the next tick, which stays as the fallback.
void followClipboard(QTimer *poll, std::function<void()> tick);

// The program starts: the copy on the clipboard now counts as seen (a word
// of the last run, an address, a password), each copy made after it is
// looked up. Called once, before any window watches the clipboard.
void watchClipboardFromStart();
// The user ticked "Auto lookup on": the poll goes on and looks up the
// present copy, also one seen or looked up before.
void autoLookupTicked(shell::MainWindowInterface *mainWindow);

// The clipboard's present content counts as looked up: no watch looks it up
// (the word processor's copy of its document).
void markClipboardHandled();
// The copy that a window is about to make itself, before the event loop
// runs again, counts as looked up (the word processor's "Select all" puts
// this text on the clipboard).
void markTextHandled(const QString &text);

} // namespace lookup
