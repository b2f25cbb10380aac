#include "app/mainwindow.h"
#include "app/mainwindow_lists.h"
#include "app/startwindow.h"
#include "app/tiling.h"
#include "app/windowhooks.h"
#include "dictionary/form4.h"
#include "platform/fallbackfonts.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qorlexikon"));
    QApplication::setApplicationVersion(QStringLiteral(QOR_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Taverlin"));
    // The run ends when the last visible window closes; hidden helper windows
    // (the radical picture store, the capture window) do not keep it alive.
    QApplication::setQuitOnLastWindowClosed(true);
    // Glyphs the program's fonts lack (Hangul, rare characters) come from a system CJK font.
    platform::addFallbackFonts({QStringLiteral("MS Song"), QStringLiteral("Orvel's PinYin Serif")});
    MainWindow::registerCreator();
    // Windows of the other folders register their openers here (windowhooks.h).
    registerRadicalPickers();
    Form4::setBackgroundTiler(TileBackground);
    registerWindowOpener(QStringLiteral("Form4"), [](QWidget *) { Form4::showDefault(); });
    Main();
    return app.exec();
}
