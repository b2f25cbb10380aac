#include "app/mainwindow.h"
#include "app/startwindow.h"
#include "platform/clipboard/clipboardwatch.h"
#include "shell/fallbackfonts.h"
#include "shell/programend.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The clipboard watch needs X11 (XWayland under a Wayland session).
    platform::choosePlatformForClipboardWatch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorlexikon"));
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Taverlin"));
    // The run ends when the last visible window closes; hidden helper windows
    // (the radical picture store, the capture window) do not keep it alive,
    // but hidden windows with a closing step (a hidden word processor, a
    // main window in the tray) run it first, and may keep the program when
    // the user cancels the question about unsaved text.
    QApplication::setQuitOnLastWindowClosed(true);
    shell::installProgramEndRule(&app);
    // Glyphs the program's fonts lack (Hangul, rare characters) come from a system CJK font.
    shell::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
    MainWindow::registerCreator();
    Main();
    return app.exec();
}
