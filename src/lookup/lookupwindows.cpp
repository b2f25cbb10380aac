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
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace lookup {

namespace {

// Each main window's poll remembers what it last looked at.
ClipboardPoll &pollOf(QWidget *mainWindow)
{
    static QHash<QWidget *, ClipboardPoll> polls;
    if (!polls.contains(mainWindow))
        QObject::connect(mainWindow, &QObject::destroyed, [mainWindow] { polls.remove(mainWindow); });
    return polls[mainWindow];
}

shell::MainWindowInterface *openCurrentMainWindow()
{
    return shell::asMainWindow(shell::existingMainWindow(gUiLanguage == Swedish ? 2 : 1));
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
    QTimer *timer = mainWindow->pollTimer();
    const PollAction action = pollOf(mainWindow->window()).tick(SystemClipboard::instance());
    if (action != PollAction::Nothing)
        qCDebug(lcLookup) << "poll of window" << mainWindow->language() << "shows"
                          << (action == PollAction::ShowSoka ? "soka" : "Soka2");
    switch (action) {
    case PollAction::Nothing:
        return;
    case PollAction::ShowSoka2: {
        const bool shown = showSoka2(false) != nullptr;
        if (timer && (shown || !mainWindow->autoLookupOn()))
            timer->stop();
        return;
    }
    case PollAction::ShowSoka: {
        const bool shown = showSoka(false) != nullptr;
        if (timer && (shown || !mainWindow->autoLookupOn()))
            timer->stop();
        // The word box takes the focus inside its window, which is not
        // brought forward: another program keeps the keyboard.
        QWidget *w = mainWindow->window();
        if (QLineEdit *box = mainWindow->wordBox(); box && w->isVisible() && !w->isMinimized())
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    }
}

void armCurrentPoll(bool onlyWhenTicked)
{
    shell::MainWindowInterface *main = openCurrentMainWindow();
    if (!main || !main->pollTimer())
        return;
    if (!onlyWhenTicked || main->autoLookupOn())
        main->pollTimer()->start();
}

void disarmCurrentPoll()
{
    if (shell::MainWindowInterface *main = openCurrentMainWindow(); main && main->pollTimer())
        main->pollTimer()->stop();
}

void markClipboardHandled() { HandledContent::instance().mark(SystemClipboard::instance().read()); }

void markTextHandled(const QString &text) { HandledContent::instance().mark({QByteArray(), text}); }

} // namespace lookup
