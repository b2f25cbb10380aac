#include "app/startwindow.h"
#include "lookup/clipboardplatform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The clipboard watch needs X11 (XWayland under a Wayland session).
    lookup::choosePlatformForClipboardWatch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    StartProgram();
    return app.exec();
}
