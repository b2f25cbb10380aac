// A bare QMainWindow program: what bench_startup compares the program's
// start with (started the same way, its window of the main window's size).
// Like the program's main window it has a menu bar of twelve titles with
// items, so that its start, too, loads the fonts the bar is drawn with.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("A bare main window"));
    for (const char *title : {"File", "Internet", "Help", "Search", "Lists", "Radicals", "Strokes", "Pinyin",
                              "Editor", "Print", "Look-up", "00:00"}) {
        QMenu *menu = w.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 1; i <= 4; ++i)
            menu->addAction(QStringLiteral("%1 item %2").arg(QString::fromLatin1(title)).arg(i));
    }
    w.resize(780, 620);
    w.show();
    return app.exec();
}
