// A plain clipboard viewer: what bench_copylookup compares the look-up window
// with, in its fastest form. On every change of the clipboard it reads the
// text (QClipboard::text) and shows it in a QPlainTextEdit, showing the
// window first when it is hidden; closing the window hides it.
//   clipviewer X Y WIDTH HEIGHT   (where the window goes)
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPlainTextEdit box;
    box.setWindowTitle(QStringLiteral("A plain clipboard viewer"));
    if (argc == 5)
        box.setGeometry(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [&] {
        const QString text = clipboard->text();
        if (text.isEmpty())
            return;
        box.setPlainText(text);
        if (!box.isVisible())
            box.show();
    });
    return app.exec();
}
