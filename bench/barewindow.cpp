// A bare QMainWindow program: what bench_startup compares the program's
// start with (started the same way, its window of the main window's size).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("A bare main window"));
    w.resize(780, 620);
    w.show();
    return app.exec();
}
