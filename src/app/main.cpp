#include "app/mainwindow.h"
#include "app/startwindow.h"
#include "lookup/clipboardplatform.h"
#include "shell/fallbackfonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The clipboard watch needs X11 (XWayland under a Wayland session).
    lookup::choosePlatformForClipboardWatch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorlexikon"));
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Taverlin"));
    // The run ends when the last visible window closes; hidden helper windows
    // (the radical picture store, the capture window) do not keep it alive.
    QApplication::setQuitOnLastWindowClosed(true);
    // Glyphs the program's fonts lack (Hangul, rare characters) come from a system CJK font.
    shell::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
    MainWindow::registerCreator();
    Main();
    return app.exec();
}
