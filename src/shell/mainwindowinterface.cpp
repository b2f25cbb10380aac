/*
 * Keeps one main window for each language and hands it out as a widget or through
 * MainWindowInterface. Calls that may create a window go through mainWindowFor, while the poll
 * functions look with existingMainWindow and so leave a closed window closed.
 */
#include "shell/mainwindowinterface.h"

#include "shell/globals.h"

#include <QPointer>
#include <QWidget>

namespace shell {

namespace {

MainWindowCreator &creator()
{
    static MainWindowCreator c;
    return c;
}

// Index 1 is Swedish, index 0 anything else. The QPointer turns null when its window is deleted.
QPointer<QWidget> &slot(UiLanguage language)
{
    static QPointer<QWidget> windows[2];
    return windows[language == Swedish ? 1 : 0];
}

QWidget *plainWindow(UiLanguage language)
{
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(language == Swedish ? QStringLiteral("Gratis kinesisk / asiatisk ordbok från Taverlin")
                                    : QStringLiteral("Free Chinese / Asian dictionary from Taverlin"));
    w->resize(800, 600);
    return w;
}

} // namespace

void setMainWindowCreator(MainWindowCreator c) { creator() = std::move(c); }

QWidget *existingMainWindow(UiLanguage language) { return slot(language).data(); }

QWidget *mainWindowFor(UiLanguage language)
{
    QPointer<QWidget> &w = slot(language);
    // A deleted window reads as null here, so the next request builds a new one. Without a
    // creator, plainWindow stands in.
    if (!w)
        w = creator() ? creator()(language) : plainWindow(language);
    return w.data();
}

QWidget *showMainWindow(UiLanguage language)
{
    QWidget *w = mainWindowFor(language);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

// A cross-cast from QWidget to an unrelated base: null stays null, and a plainWindow gives
// nullptr.
MainWindowInterface *asMainWindow(QWidget *widget) { return dynamic_cast<MainWindowInterface *>(widget); }

MainWindowInterface *mainWindow(UiLanguage language) { return asMainWindow(mainWindowFor(language)); }

UiLanguage currentLanguage() { return gUiLanguage.value_or(English); }

MainWindowInterface *currentMainWindow() { return mainWindow(currentLanguage()); }

MainWindowInterface *openCurrentMainWindow() { return asMainWindow(existingMainWindow(currentLanguage())); }

void MainWindowInterface::armClipboardPoll(PollArming when)
{
    // Always skips the tick test; WhenTicked with the tick off leaves a running poll as it is.
    if (when == PollArming::Always || autoLookupOn())
        runClipboardPoll(true);
}

void armCurrentPoll(PollArming when)
{
    if (MainWindowInterface *main = openCurrentMainWindow())
        main->armClipboardPoll(when);
}

void disarmCurrentPoll()
{
    if (MainWindowInterface *main = openCurrentMainWindow())
        main->disarmClipboardPoll();
}

} // namespace shell
