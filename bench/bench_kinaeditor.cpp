// The word processor window: one key on the pinyin line from the key event
// to the candidate line painted, with the traditional tables loaded, and the
// script switch from the menu (loader plus the marks). Runs offscreen.
#include "benchutil.h"
#include "editors/kinaeditor.h"
#include "platform/programfolder.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenuBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder; // settings of the run go here, not into the program folder
    platform::setProgramFolder(folder.path());
    // The program's generated fonts, as a run of the program has them.
    if (argc > 1)
        for (const char *font : {"MSSONG.ttf", "pyserif.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(font));
    std::printf("Word processor window (offscreen)\n");

    Kinaeditor *w = Kinaeditor::instance(); // blank settings: traditional tables
    // The typed text is not kept: closing asks nothing.
    w->dialogs.unsaved = [](QWidget *) { return shell::UnsavedAnswer::Discard; };
    w->show();
    QApplication::processEvents();

    const QString keys = QStringLiteral("zhuang shi a ni lue xiong ");
    qsizetype at = 0;
    auto press = [w](QChar c) {
        const int qtKey = c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.unicode() - u'a');
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w->TextBox2, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w->TextBox2, &up);
        w->Label2->repaint();
    };
    bench::print(QStringLiteral("key to candidate line painted, traditional"), bench::measure(5000, [&] {
        press(keys.at(at));
        at = (at + 1) % keys.size();
    }));

    w->TextBox2->clear();
    w->TextBox2_Change();
    press(QLatin1Char('z'));
    bench::print(QStringLiteral("\">\" to candidate line painted, traditional"), bench::measure(5000, [&] {
        const auto &s = w->pinyin.state();
        press(s.pageEnd == s.found.last ? QLatin1Char('<') : QLatin1Char('>'));
    }));

    bench::print(QStringLiteral("script switch from the menu (loader plus marks)"), bench::measure(200, [&] {
        w->wer->trigger();
        w->menuBar()->repaint();
    }));
    bench::print(QStringLiteral("script switch and the whole window painted"), bench::measure(200, [&] {
        w->wer->trigger();
        w->repaint();
    }));
    std::printf("Goals: key median under 1 ms (1000 us); script switch under 5 ms (5000 us).\n");
    w->close();
    return 0;
}
