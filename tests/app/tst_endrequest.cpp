// The program asked to end from outside, on a real desktop (run by
// desktop-test.sh): SIGTERM, as a shutdown or `kill` sends it, to a program
// with a hidden word processor that holds unsaved text.
#include "shell/globals.h"
#include "shell/settings.h"
#include "app/mainwindow.h"
#include "editors/kinaeditor.h"
#include "shell/programend.h"
#include "unsavedtextscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using enum shell::SettingsField;

using namespace desktop;

class TestEndRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X desktop (run by desktop-test.sh)");
    }

    // "ni hao " typed into the word processor, which Ctrl+Space twice
    // hides; then SIGTERM. The question comes, over the word processor
    // brought back in sight, and speaks of the program's end; Cancel keeps
    // the program, the main window and the text. SIGTERM again asks again,
    // and Discard lets the program end, every window's settings saved. The
    // program's own event loop runs here, so its end is the real one.
    void signalAsksAboutUnsavedTextAndSavesTheSettings()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        gUiLanguage = English;
        shell::installProgramEndRule(qApp);
        shell::endProgramOnRequest(qApp);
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
        QVERIFY(w->isVisible());
        // Nothing saved yet: the settings file is written by the end.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));

        // The steps run from a timer inside the program's event loop: the
        // question is a modal box in a loop of its own.
        enum Step { FirstSignal, AnswerCancel, AfterCancel, AnswerDiscard, Ending } step = FirstSignal;
        QElapsedTimer since;
        struct Seen
        {
            bool firstQuestion = false, programEnds = false, editorInSight = false, stillRunning = false,
                 mainOpen = false, textKept = false, secondQuestion = false;
        } seen;
        QTimer script;
        script.setInterval(100);
        connect(&script, &QTimer::timeout, this, [&] {
            switch (step) {
            case FirstSignal:
                ::kill(::getpid(), SIGTERM);
                step = AnswerCancel;
                since.start();
                break;
            case AnswerCancel:
                if (QMessageBox *box = unsavedQuestionInSight(); box && since.elapsed() > 500) {
                    seen.firstQuestion = true;
                    seen.programEnds = box->text().endsWith(QLatin1String("before the program ends?"));
                    seen.editorInSight = editor && editor->isVisible();
                    screenshot(QStringLiteral("sigterm-question.png"));
                    pressWithPointer(box, "cancel");
                    step = AfterCancel;
                    since.start();
                }
                break;
            case AfterCancel:
                if (!unsavedQuestion() && since.elapsed() > 1500) {
                    seen.stillRunning = !quitting;
                    seen.mainOpen = w && w->isVisible();
                    seen.textKept = editor && editor->documentText() == text;
                    ::kill(::getpid(), SIGTERM);
                    step = AnswerDiscard;
                    since.start();
                }
                break;
            case AnswerDiscard:
                if (QMessageBox *box = unsavedQuestionInSight(); box && since.elapsed() > 500) {
                    seen.secondQuestion = true;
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
        QVERIFY(seen.programEnds);
        QVERIFY(seen.editorInSight);
        QVERIFY(seen.stillRunning);
        QVERIFY(seen.mainOpen);
        QVERIFY(seen.textKept);
        QVERIFY(seen.secondQuestion);
        QCOMPARE(ended, 0);
        QVERIFY(quitting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
        QVERIFY(w.isNull());
        // Both windows' closing steps ran: their fields are saved.
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
        QVERIFY(!gSettings.text(editorBackColor).isEmpty());
        QVERIFY(!gSettings.text(charLineBackColor).isEmpty());
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(false));
        QVERIFY(gSettings.int16(simplifiedChars).has_value());
    }
};

QTEST_MAIN(TestEndRequest)
#include "tst_endrequest.moc"
