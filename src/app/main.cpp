#include "app/startwindow.h"
#include "platform/clipboard/clipboardwatch.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The clipboard watch needs X11 (XWayland under a Wayland session).
    platform::choosePlatformForClipboardWatch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    StartProgram();
    return app.exec();
}
