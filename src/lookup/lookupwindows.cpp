/*
 * Connects the main windows to the look-up windows and the clipboard watch. A poll tick asks that
 * main window's ClipboardPoll what to do, shows the chosen window without activating it, and then
 * decides whether polling stops. The remaining functions set which clipboard content counts as
 * handled, through the shared HandledCopy and SystemClipboard objects.
 */
#include "lookup/lookupwindows.h"

#include "lookup/clipboardcycle.h"
#include "lookup/kina.h"
#include "lookup/logging.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "lookup/systemclipboard.h"
#include "shell/geometrykeeper.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"

#include <QHash>
#include <QPointer>

namespace lookup {

namespace {

// Each main window's poll remembers what it last looked at.
ClipboardPoll &pollOf(QWidget *mainWindow)
{
    static QHash<QWidget *, ClipboardPoll> polls;
    // Connected once per window, before its entry is made. The entry goes when the window does, so
    // a later window at the same address starts with a fresh poll.
    if (!polls.contains(mainWindow))
        QObject::connect(mainWindow, &QObject::destroyed, [mainWindow] { polls.remove(mainWindow); });
    return polls[mainWindow];
}

} // namespace

QWidget *showSoka(bool activate)
{
    QWidget *w = Soka::instance();
    shell::bringBack(w, activate);
    return w;
}

QWidget *showSoka2(bool activate)
{
    QWidget *w = Soka2::instance();
    shell::bringBack(w, activate);
    return w;
}

QWidget *showKina()
{
    QWidget *w = Kina::instance();
    shell::bringBack(w);
    return w;
}

void pollTick(shell::MainWindowInterface *mainWindow)
{
    if (!mainWindow || !mainWindow->window())
        return;
    // The tick updates the poll's memory, so it must run once per timer tick and its result be
    // kept.
    const PollAction action = pollOf(mainWindow->window()).tick(SystemClipboard::instance());
    if (action != PollAction::Nothing)
        qCDebug(lcLookup) << "poll of the" << (mainWindow->language() == Swedish ? "Swedish" : "English")
                          << "main window shows"
                          << (action == PollAction::ShowSoka ? "soka" : "Soka2");
    switch (action) {
    case PollAction::Nothing:
        return;
    case PollAction::ShowSoka2: {
        const bool shown = showSoka2(false) != nullptr;
        // Polling goes on only when the window could not be shown and auto lookup is still on.
        if (shown || !mainWindow->autoLookupOn())
            mainWindow->disarmClipboardPoll();
        return;
    }
    case PollAction::ShowSoka: {
        const bool shown = showSoka(false) != nullptr;
        if (shown || !mainWindow->autoLookupOn())
            mainWindow->disarmClipboardPoll();
        // The word box takes the focus inside its window, which is not
        // brought forward: another program keeps the keyboard.
        if (QWidget *w = mainWindow->window(); w->isVisible() && !w->isMinimized())
            mainWindow->focusWordSearch();
        return;
    }
    }
}

void followClipboard(QTimer *poll, std::function<void()> tick) { SystemClipboard::instance().follow(poll, std::move(tick)); }

void watchClipboardFromStart() { HandledCopy::instance().mark(SystemClipboard::instance().changeCount()); }

void autoLookupTicked(shell::MainWindowInterface *mainWindow)
{
    if (!mainWindow || !mainWindow->window())
        return;
    // Done before arming, so that the first tick already takes the present copy into account.
    pollOf(mainWindow->window()).lookAtPresentCopy(SystemClipboard::instance());
    mainWindow->armClipboardPoll(shell::PollArming::Always);
}

// Marks by the change count of this moment, so the copy must already be on the clipboard.
void markClipboardHandled() { HandledCopy::instance().mark(SystemClipboard::instance().changeCount()); }

// The copy is still to come and has no change count yet, so the clipboard is told to expect it;
// the text itself is not used.
void markTextHandled(const QString &) { SystemClipboard::instance().expectOwnCopy(); }

} // namespace lookup
