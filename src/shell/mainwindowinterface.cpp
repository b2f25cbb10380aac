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

QPointer<QWidget> &slot(int language)
{
    static QPointer<QWidget> windows[3];
    return windows[(language == 1 || language == 2) ? language : 0];
}

QWidget *plainWindow(int language)
{
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(language == 2 ? QStringLiteral("Gratis kinesisk / asiatisk ordbok från Taverlin")
                                    : QStringLiteral("Free Chinese / Asian dictionary from Taverlin"));
    w->resize(800, 600);
    return w;
}

} // namespace

void setMainWindowCreator(MainWindowCreator c) { creator() = std::move(c); }

QWidget *existingMainWindow(int language) { return slot(language).data(); }

QWidget *mainWindowFor(int language)
{
    QPointer<QWidget> &w = slot(language);
    if (!w)
        w = creator() ? creator()(language) : plainWindow(language);
    return w.data();
}

QWidget *showMainWindow(int language)
{
    QWidget *w = mainWindowFor(language);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

MainWindowInterface *asMainWindow(QWidget *widget) { return dynamic_cast<MainWindowInterface *>(widget); }

MainWindowInterface *mainWindow(int language) { return asMainWindow(mainWindowFor(language == 2 ? 2 : 1)); }

MainWindowInterface *currentMainWindow() { return mainWindow(gUiLanguage == Swedish ? 2 : 1); }

} // namespace shell
