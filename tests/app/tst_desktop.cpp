// The main window on a real desktop: an X server with a window manager and a
// tray (run by desktop-test.sh). What an offscreen test cannot show: the
// window manager minimizing a window into the tray, keys that a combo box
// hands on, focus coming back from a menu or another window.
#include "shell/globals.h"
#include "shell/settings.h"
#include "app/hemsidan.h"
#include "app/mainwindow.h"
#include "editors/kinaeditor.h"
#include "shell/programend.h"
#include "desktopfixture.h"
#include "unsavedtextscene.h"
#include "pinyinindex/pinyinindex.h"
#include "mainwindowcontrols.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QWindow>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

using enum shell::SettingsField;

using namespace desktop;

namespace {

// Share of (nearly) black pixels in the screen's picture of a widget.
double blackShare(QWidget *w)
{
    const QImage shot = w->screen()
                            ->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(), w->frameGeometry().width(),
                                         w->frameGeometry().height())
                            .toImage();
    if (shot.isNull())
        return 1.0;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            black += qGray(shot.pixel(x, y)) < 16 ? 1 : 0;
    return double(black) / double(((shot.height() + 3) / 4) * ((shot.width() + 3) / 4));
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
    DesktopFixture m_desktop;

private slots:
    void initTestCase()
    {
        QOR_SKIP_WITHOUT_DESKTOP();
        QVERIFY(m_desktop.setUp());
        gUiLanguage = English;
    }
    void cleanupTestCase() { m_desktop.tearDown(); }
    // What a test that failed half-way left open goes: the next test starts
    // on an empty desktop (a main window left open would keep the program
    // running at the next one's end).
    void cleanup() { DesktopFixture::closeWindowsLeftOpen(); }

    // Minimized by the window manager (its title-bar button, or a request
    // to it), the window leaves the screen and the task list, stays so, and
    // comes back whole, in its place and state, from a click on its icon.
    void minimizeIntoTheTrayAndBack_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("title-bar button") << English << "button" << false;
        QTest::newRow("window manager") << English << "wm" << false;
        QTest::newRow("sizable window, title-bar button") << Swedish << "button" << false;
        QTest::newRow("maximized, window manager") << Swedish << "wm" << true;
    }
    void minimizeIntoTheTrayAndBack()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, how);
        QFETCH(bool, maximized);
        QPointer<MainWindow> w = new MainWindow(language);
        w->Form_Load();
        // The first window stays where the window manager puts it: beside
        // another window, which is gone when the window comes back.
        std::unique_ptr<QWidget> other;
        if (how != "button" || language != English) {
            w->move(200, 150);
        } else {
            other = std::make_unique<QWidget>();
            other->setGeometry(500, 350, 600, 500);
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        }
        if (maximized)
            w->showMaximized();
        else
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QTRY_VERIFY(w->trayIcon()); // made once the window has been painted
        QTRY_COMPARE(w->isMaximized(), maximized);
        QVERIFY(waitPlaced(w));
        const QRect place = w->geometry();
        const WId id = w->winId();
        QCOMPARE(mapState(id), QStringLiteral("IsViewable"));
        QVERIFY(inTaskList(id));

        if (how == "wm") {
            xdotool({QStringLiteral("windowminimize"), QString::number(id)});
        } else {
            // openbox's default title bar ends in iconify, maximize, close.
            // (A maximized window's buttons lie under the tray's panel.)
            const QRect frame = w->frameGeometry();
            const int fromRight = 43;
            pointTo(QPoint(frame.right() - fromRight, frame.top() + 8));
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
        }
        QTRY_VERIFY(!w->isVisible());
        other.reset();
        QTRY_COMPARE(mapState(id), QStringLiteral("IsUnMapped"));
        QTRY_VERIFY(!inTaskList(id));
        // A stray map would show within a second.
        QVERIFY(holdsFor([&] { return !w->isVisible() && mapState(id) == QLatin1String("IsUnMapped"); }, 1000));
        screenshot(QStringLiteral("tray-hidden-%1-%2.png").arg(how, w->objectName()));

        // A left click on the icon.
        const QRect icon = w->trayIcon()->geometry();
        QVERIFY(icon.isValid());
        pointTo(icon.center());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(w->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        // What follows waits for the window manager to have done its part:
        // on a busy machine it maps, lists and places the window late.
        QTRY_COMPARE_WITH_TIMEOUT(mapState(id), QStringLiteral("IsViewable"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(inTaskList(id), 10000);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QTRY_COMPARE_WITH_TIMEOUT(w->isMaximized(), maximized, 10000);
        // Back at its place: the size exactly; the position within the window
        // manager's frame (the frame extents can arrive after the window is
        // mapped again, moving it by the title bar's height at most).
        QTRY_COMPARE_WITH_TIMEOUT(w->geometry().size(), place.size(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT((w->geometry().topLeft() - place.topLeft()).manhattanLength() <= 32,
                                  qPrintable(QStringLiteral("came back at %1,%2 instead of %3,%4")
                                                 .arg(w->geometry().x())
                                                 .arg(w->geometry().y())
                                                 .arg(place.x())
                                                 .arg(place.y())),
                                  10000);
        screenshot(QStringLiteral("tray-back-%1-%2.png").arg(how, w->objectName()));
        QTRY_VERIFY2(blackShare(w) < 0.3, "the window came back as an empty frame");
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Enter typed on the keyboard in the address box opens the address.
    void helpBrowserAddressTakesEnter()
    {
        QVERIFY(m_desktop.folder().write(QStringLiteral("start.html"), "<html><head><title>Start page</title></head></html>"));
        QVERIFY(m_desktop.folder().write(QStringLiteral("typed.html"), "<html><head><title>Typed page</title></head></html>"));
        QPointer<Hemsidan> b = Hemsidan::showWindow(m_desktop.folder().file(QStringLiteral("start.html")));
        QVERIFY(QTest::qWaitForWindowExposed(b.data()));
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("Start page"));
        click(b->cboAddress->lineEdit());
        QTRY_VERIFY(b->cboAddress->lineEdit()->hasFocus());
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                 m_desktop.folder().file(QStringLiteral("typed.html"))});
        QTRY_COMPARE(b->cboAddress->currentText(), m_desktop.folder().file(QStringLiteral("typed.html")));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("Typed page"));
        QCOMPARE(b->cboAddress->count(), 1);
        screenshot(QStringLiteral("help-enter.png"));
        b->close();
        QTRY_VERIFY(b.isNull());
    }

    // After a menu and after another window, the word stays for the reading
    // buttons, which list it.
    void readingButtonsAfterMenuAndOtherWindow()
    {
        QPointer<MainWindow> w = new MainWindow(English);
        w->Form_Load();
        w->move(200, 150);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QVERIFY(waitPlaced(w));
        click(ui(w).Text6);
        QTRY_VERIFY(ui(w).Text6->hasFocus());
        // As after a search that showed 中.
        setShownCodes(w, QStringLiteral("&H4E2D"));

        // A menu opened from the menu bar and closed with Escape.
        QAction *file = ui(w).file1->menuAction();
        click(w->menuBar(), w->menuBar()->actionGeometry(file).center());
        QTRY_VERIFY(ui(w).file1->isVisible());
        screenshot(QStringLiteral("menu-open.png"));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!ui(w).file1->isVisible());
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(ui(w).Text6->hasFocus());
        QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H4E2D"));

        // Another window in front, then this one again.
        QWidget other;
        other.setWindowTitle(QStringLiteral("another window"));
        other.setGeometry(900, 300, 300, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        xdotool({QStringLiteral("windowactivate"), QString::number(other.winId())});
        QTRY_VERIFY(other.isActiveWindow());
        xdotool({QStringLiteral("windowactivate"), QString::number(w->winId())});
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_VERIFY(ui(w).Text6->hasFocus());
        QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H4E2D"));

        click(ui(w).command10);
        QTRY_VERIFY(ui(w).TextBox1->isVisible());
        QVERIFY(ui(w).TextBox1->toPlainText().startsWith(QString(QChar(0x4E2D))));
        screenshot(QStringLiteral("reading-list.png"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The opening's messages come as one, over the window the window
    // manager has placed.
    void startupMessageStandsOverTheWindow()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(QFile::remove(folder.file(QStringLiteral("BIG5.db"))));
        QVERIFY(folder.write(QStringLiteral("kinesiskBIG5kod1.db"), "half a file"));
        QPointer<MainWindow> w = new MainWindow(Swedish);
        w->Form_Load();
        w->move(700, 400);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QTRY_COMPARE(w->findChildren<QMessageBox *>().size(), 1);
        QMessageBox *box = w->findChildren<QMessageBox *>().first();
        QTRY_VERIFY(box->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(waitPlaced(box));
        QVERIFY(waitPlaced(w));
        screenshot(QStringLiteral("startup-message.png"));
        QCOMPARE(w->findChildren<QMessageBox *>().size(), 1);
        const QPoint middle = box->frameGeometry().center();
        QVERIFY2(w->frameGeometry().contains(middle),
                 qPrintable(QStringLiteral("message centre %1,%2").arg(middle.x()).arg(middle.y())));
        QVERIFY((middle - w->frameGeometry().center()).manhattanLength() < 40);
        box->close();
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The program's end with a hidden word processor, as a user meets it:
    // "ni hao " typed, Ctrl+Space twice (the window hides), the main window
    // closed through the window manager. The question comes, over the word
    // processor brought back in sight; Cancel keeps the program, the main
    // window and the text. The main window closed again goes alone (the word
    // processor is in sight now and keeps the program); closing the word
    // processor then asks again, and Discard lets the program end, with the
    // word processor's settings saved. The program's own event loop runs
    // here, so its end is the real one. (Last: the run ends.)
    void hiddenWordProcessorAtTheProgramsEnd()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        gUiLanguage = English;
        shell::installProgramEndRule(qApp);
        QApplication::setQuitOnLastWindowClosed(true);
        bool quitting = false;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&quitting] { quitting = true; });

        HiddenWordProcessor scene;
        openHiddenWordProcessor(scene);
        if (QTest::currentTestFailed())
            return;
        QPointer<MainWindow> w = scene.main;
        QPointer<Kinaeditor> editor = scene.editor;
        const QString text = scene.text;

        // The steps run from a timer inside the program's event loop: the
        // question is a modal box in a loop of its own.
        enum Step { CloseMain, AnswerCancel, AfterCancel, MainGone, AnswerDiscard, Ending } step = CloseMain;
        QElapsedTimer since;
        struct Seen
        {
            bool firstQuestion = false, editorInSight = false, stillRunning = false, mainOpen = false,
                 textKept = false, mainClosedAlone = false, secondQuestion = false, windowQuestion = false;
        } seen;
        auto closeWindow = [](WId id) {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id)});
            xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        };
        const WId mainId = w->winId();
        auto closeMain = [&closeWindow, mainId] { closeWindow(mainId); };
        for (const QWidget *other : QApplication::topLevelWidgets())
            QVERIFY2(other == w || other == editor || !shell::keepsTheProgramRunning(other),
                     qPrintable(other->objectName() + QStringLiteral(" is open too")));

        QTimer script;
        script.setInterval(100);
        connect(&script, &QTimer::timeout, this, [&] {
            switch (step) {
            case CloseMain:
                closeMain();
                step = AnswerCancel;
                since.start();
                break;
            case AnswerCancel:
                if (QMessageBox *box = unsavedQuestionInSight(); box && since.elapsed() > 500) {
                    seen.firstQuestion = true;
                    seen.editorInSight = editor && editor->isVisible();
                    screenshot(QStringLiteral("quit-question.png"));
                    pressWithPointer(box, "cancel");
                    step = AfterCancel;
                    since.start();
                }
                break;
            case AfterCancel:
                if (!unsavedQuestion() && since.elapsed() > 1500) {
                    seen.stillRunning = !quitting;
                    seen.mainOpen = w && w->isVisible();
                    seen.textKept = editor && editor->isVisible() && editor->documentText() == text;
                    screenshot(QStringLiteral("quit-cancelled.png"));
                    closeMain();
                    step = MainGone;
                    since.start();
                }
                break;
            case MainGone:
                if (!w && since.elapsed() > 500) {
                    seen.mainClosedAlone = !unsavedQuestion() && !quitting && editor && editor->isVisible();
                    closeWindow(editor->winId());
                    step = AnswerDiscard;
                    since.start();
                } else if (since.elapsed() > 10000) {
                    step = Ending; // the watchdog ends it
                }
                break;
            case AnswerDiscard:
                if (QMessageBox *box = unsavedQuestionInSight(); box && since.elapsed() > 500) {
                    seen.secondQuestion = true;
                    seen.windowQuestion = box->text().endsWith(QLatin1String("before the window closes?"));
                    screenshot(QStringLiteral("close-question.png"));
                    pressWithPointer(box, "discard");
                    step = Ending;
                }
                break;
            case Ending:
                break;
            }
        });
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(3); }); // a watchdog, never a measure
        script.start();
        const int ended = QApplication::exec();
        script.stop();
        QVERIFY(seen.firstQuestion);
        QVERIFY(seen.editorInSight);
        QVERIFY(seen.stillRunning);
        QVERIFY(seen.mainOpen);
        QVERIFY(seen.textKept);
        QVERIFY(seen.mainClosedAlone);
        QVERIFY(seen.secondQuestion);
        QVERIFY(seen.windowQuestion);
        QCOMPARE(ended, 0);
        QVERIFY(quitting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
        QVERIFY(w.isNull());
        // The word processor's closing step ran: its fields are saved.
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
        QVERIFY(!gSettings.text(editorBackColor).isEmpty());
        QVERIFY(!gSettings.text(charLineBackColor).isEmpty());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
