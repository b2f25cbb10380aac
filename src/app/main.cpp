#include "app/logging.h"
#include "app/startwindow.h"
#include "lookup/lookupwindows.h"
#include "platform/clipboard/clipboardwatch.h"
#include "shell/programend.h"

#include <QApplication>

int main(int argc, char **argv)
{
    startupStep("main");
    // The clipboard watch needs X11 (XWayland under a Wayland session).
    platform::choosePlatformForClipboardWatch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    startupStep("application object");
    watchStartupExposes();
    // What the clipboard holds as the program starts is not looked up.
    lookup::watchClipboardFromStart();
    // A shutdown, `kill`, Ctrl+C, a closed terminal or the session's end asks the
    // program to end: its windows close in order, and unsaved text is asked about.
    shell::endProgramOnRequest(&app);
    StartProgram();
    return app.exec();
}
