// The program asked to end from outside, on a real desktop (run by
// desktop-test.sh): SIGTERM, as a shutdown or `kill` sends it, to a program
// with a hidden word processor that holds unsaved text; and SIGTERM or
// SIGINT while the user's own close of a window asks about its text.
#include "shell/globals.h"
#include "shell/settings.h"
#include "app/mainwindow.h"
#include "editors/editorservices.h"
#include "editors/kinaeditor.h"
#include "editors/pinyineditor.h"
#include "shell/programend.h"
#include "shell/qttexts.h"
#include "unsavedtextscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

using enum shell::SettingsField;

using namespace desktop;

namespace {

// One step of a script that runs inside the program's event loop (the
// question is a modal box in a loop of its own): `act` runs once `ready`
// holds.
struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs the program's event loop with the steps taken in turn; its exit code.
int runScript(const QList<Step> &steps)
{
    qsizetype next = 0;
    QTimer script;
    script.setInterval(100);
    QObject::connect(&script, &QTimer::timeout, qApp, [&] {
        if (next < steps.size() && steps[next].ready()) {
            const Step &step = steps[next++];
            step.act();
        }
    });
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(3); }); // a watchdog, never a measure
    script.start();
    const int ended = QApplication::exec();
    script.stop();
    return ended;
}

// The program's end as the program sets it up: its end rule, a request to
// end (a signal) taken up as the program's, and the end once the last
// window has closed.
void setUpTheProgramEnd()
{
    shell::installProgramEndRule(qApp);
    shell::endProgramOnRequest(qApp);
    QApplication::setQuitOnLastWindowClosed(true);
}

// Closes a window as its title bar's X does: through the window manager.
void closeThroughTheWindowManager(QWidget *window)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
}

// An English main window and its pinyin editor with "ni hao" typed into it.
void openPinyinEditorWithText(QPointer<MainWindow> &main, QPointer<PinyinEditor> &editor, QString &text)
{
    main = new MainWindow(English);
    main->Form_Load();
    main->move(100, 120);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.data()));
    // The pinyin font is the program's own here: nothing to install.
    editors::editorServices().installPinyinFontOnFirstRun = [] { return editors::FontInstallOutcome{}; };
    editor = PinyinEditor::showWindow(PinyinEditor::Form1);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    QVERIFY(waitPlaced(editor));
    click(editor->Text2);
    QTRY_VERIFY(editor->Text2->hasFocus());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("ni hao")});
    QTRY_COMPARE(editor->Text2->toPlainText().size(), 6);
    QVERIFY(editor->hasUnsavedText());
    text = editor->Text2->toPlainText();
}

// What a request to end that waits for the user leaves as it was: the
// program running, the window whose text is asked about and the main window
// open, the typed text.
struct LeftAsItWas
{
    bool stillRunning = false, editorOpen = false, mainOpen = false, textKept = false;

    static LeftAsItWas seen(bool quitting, const QWidget *editor, const QWidget *main, bool textKept)
    {
        return {!quitting, editor && editor->isVisible(), main && main->isVisible(), textKept};
    }
    void verify() const
    {
        QVERIFY(stillRunning);
        QVERIFY(editorOpen);
        QVERIFY(mainOpen);
        QVERIFY(textKept);
    }
};

// After the program's event loop: it ended by its own end (status 0, its
// end begun), and `windows` are gone once their deletion is carried out.
void verifyEndedWithWindowsGone(int ended, bool quitting, const QList<QPointer<QWidget>> &windows)
{
    QCOMPARE(ended, 0);
    QVERIFY(quitting);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget> &w : windows)
        QVERIFY(w.isNull());
}

// The environment variable that makes this executable the child of
// secondSignalEndsAtOnce: its value is the signal.
constexpr char kChildSignal[] = "QOR_ENDREQUEST_CHILD_SIGNAL";

// Set in the process of its own that each test taking a signal runs in: a
// request to end is the program's once per run (a request that ended it
// stays, as may one still waiting to be carried out).
constexpr char kInChild[] = "QOR_ENDREQUEST_IN_CHILD";

bool inChild() { return qEnvironmentVariableIsSet(kInChild); }

// Runs the current test function (and row) in a process of its own: this
// executable again, with the function named. Its output is this test's.
void runInChild()
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromUtf8(tag);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForFinished(240000), "the test's own process did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, "the test failed in its own process (its output is above)");
}

} // namespace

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
        if (!inChild())
            return runInChild();
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        gUiLanguage = English;
        setUpTheProgramEnd();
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
        verifyEndedWithWindowsGone(ended, quitting, {editor.data(), w.data()});
        // Both windows' closing steps ran: their fields are saved.
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
        QVERIFY(!gSettings.text(editorBackColor).isEmpty());
        QVERIFY(!gSettings.text(charLineBackColor).isEmpty());
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(false));
        QVERIFY(gSettings.int16(simplifiedChars).has_value());
    }

    // The user closes a window and its question about unsaved text is open
    // when the signal comes: the program neither ends nor answers for the
    // user; the question stays, and the end waits for the answer. Closed
    // with the pinyin editor's X, Cancel keeps the editor; then the end that
    // waited asks about the program's end, and Discard lets it end. Closed
    // with the main window's X while the word processor is hidden, Discard
    // lets the program end. Every window's settings are saved.
    void signalWaitsForTheOpenQuestion_data()
    {
        QTest::addColumn<bool>("pinyinEditor");
        QTest::addColumn<int>("signal");
        QTest::newRow("pinyin editor's X, SIGTERM") << true << int(SIGTERM);
        QTest::newRow("pinyin editor's X, SIGINT") << true << int(SIGINT);
        QTest::newRow("main window's X with a hidden word processor, SIGTERM") << false << int(SIGTERM);
        QTest::newRow("main window's X with a hidden word processor, SIGINT") << false << int(SIGINT);
    }

    void signalWaitsForTheOpenQuestion()
    {
        if (!inChild())
            return runInChild();
        QFETCH(bool, pinyinEditor);
        QFETCH(int, signal);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        gUiLanguage = English;
        setUpTheProgramEnd();
        bool quitting = false;
        const QMetaObject::Connection onQuit =
            connect(qApp, &QCoreApplication::aboutToQuit, this, [&quitting] { quitting = true; });

        QPointer<MainWindow> main;
        QPointer<QWidget> editor; // the window whose text is asked about
        QString text;
        std::function<QString()> editorText;
        QWidget *closed = nullptr; // the window the user closes
        if (pinyinEditor) {
            QPointer<PinyinEditor> pinyin;
            openPinyinEditorWithText(main, pinyin, text);
            if (QTest::currentTestFailed())
                return;
            editor = pinyin.data();
            editorText = [pinyin] { return pinyin ? pinyin->Text2->toPlainText() : QString(); };
            closed = pinyin;
        } else {
            HiddenWordProcessor scene;
            openHiddenWordProcessor(scene);
            if (QTest::currentTestFailed())
                return;
            main = scene.main;
            editor = scene.editor.data();
            text = scene.text;
            QPointer<Kinaeditor> wordProcessor = scene.editor;
            editorText = [wordProcessor] { return wordProcessor ? wordProcessor->documentText() : QString(); };
            closed = scene.main;
        }
        const QString firstEnding =
            pinyinEditor ? QStringLiteral("before the window closes?") : QStringLiteral("before the program ends?");

        QPointer<QMessageBox> asked;
        QElapsedTimer since;
        struct Seen
        {
            bool firstQuestion = false, stillAsked = false, endQuestion = false;
            LeftAsItWas left;
        } seen;
        QList<Step> steps;
        steps << Step{[] { return true; }, [&] { closeThroughTheWindowManager(closed); }};
        steps << Step{[&] { return unsavedQuestionInSight() != nullptr; },
                      [&] {
                          asked = unsavedQuestion();
                          seen.firstQuestion = asked->text().endsWith(firstEnding);
                          ::kill(::getpid(), signal);
                          since.start();
                      }};
        // Long enough for the request to have been handled: it is taken up
        // within one pass of the event loop.
        steps << Step{[&] { return since.elapsed() > 1500; },
                      [&] {
                          seen.stillAsked = asked && unsavedQuestionInSight() == asked.data();
                          seen.left = LeftAsItWas::seen(quitting, editor, main, editorText() == text);
                          screenshot(QStringLiteral("signal-while-asking.png"));
                          if (asked)
                              pressWithPointer(asked, pinyinEditor ? "cancel" : "discard");
                          since.start();
                      }};
        if (pinyinEditor) {
            // The end that waited: its own question, after the user's Cancel.
            steps << Step{[&] {
                              QMessageBox *box = unsavedQuestionInSight();
                              return box && box != asked.data();
                          },
                          [&] {
                              QMessageBox *box = unsavedQuestion();
                              seen.endQuestion = box->text().endsWith(QLatin1String("before the program ends?"))
                                                 && editorText() == text && !quitting;
                              pressWithPointer(box, "discard");
                          }};
        }
        const int ended = runScript(steps);
        disconnect(onQuit);
        QVERIFY(seen.firstQuestion);
        QVERIFY(seen.stillAsked);
        seen.left.verify();
        if (pinyinEditor)
            QVERIFY(seen.endQuestion);
        verifyEndedWithWindowsGone(ended, quitting, {editor.data(), main.data()});
        // The main window's closing step ran: its fields are saved.
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(false));
        QVERIFY(gSettings.int16(simplifiedChars).has_value());
    }

    // The user closes the word processor, answers its question with Save, and
    // the file dialog of the Save is open when the signal comes: the dialog
    // stays, the program neither ends nor answers for the user, and the end
    // waits for the dialog as it waits for the question. The file chosen, the
    // text is saved and the end that waited lets the program end; the Save
    // cancelled, the end asks about the program's end, and Discard lets it
    // end. In either language, with Qt's own texts in it.
    void signalWaitsForTheSaveDialog_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("fileChosen");
        QTest::newRow("English, SIGTERM, file chosen") << English << int(SIGTERM) << true;
        QTest::newRow("Swedish, SIGHUP, file chosen") << Swedish << int(SIGHUP) << true;
        QTest::newRow("English, SIGINT, Save cancelled") << English << int(SIGINT) << false;
        QTest::newRow("Swedish, SIGTERM, Save cancelled") << Swedish << int(SIGTERM) << false;
    }
    void signalWaitsForTheSaveDialog()
    {
        if (!inChild())
            return runInChild();
        QFETCH(UiLanguage, language);
        QFETCH(int, signal);
        QFETCH(bool, fileChosen);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        shell::chooseUiLanguage(language);
        setUpTheProgramEnd();
        bool quitting = false;
        const QMetaObject::Connection onQuit =
            connect(qApp, &QCoreApplication::aboutToQuit, this, [&quitting] { quitting = true; });
        const QString saveAs = folder.file(QStringLiteral("typed.txt"));
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);

        QPointer<MainWindow> main = new MainWindow(language);
        main->Form_Load();
        main->move(100, 120);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.data()));
        main->teed_Click();
        QPointer<Kinaeditor> editor = Kinaeditor::existing();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
        QVERIFY(waitPlaced(editor));
        click(editor->TextBox2);
        QTRY_VERIFY(editor->TextBox2->hasFocus());
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("ni hao ")});
        QTRY_COMPARE(editor->documentText().size(), 2);
        const QString text = editor->documentText();

        const auto fileDialog = []() -> QFileDialog * {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return d && d->isVisible() && d->windowHandle() && d->windowHandle()->isExposed() ? d : nullptr;
        };
        QPointer<QMessageBox> asked;
        QPointer<QFileDialog> dialog;
        QElapsedTimer since;
        struct Seen
        {
            bool question = false, dialogStays = false, endQuestion = false;
            LeftAsItWas left;
        } seen;
        QList<Step> steps;
        steps << Step{[] { return true; }, [&] { closeThroughTheWindowManager(editor); }};
        steps << Step{[&] { return unsavedQuestionInSight() != nullptr; },
                      [&] {
                          asked = unsavedQuestion();
                          seen.question = asked->text() == shell::unsavedQuestion(language, false).text;
                          pressWithPointer(asked, "save");
                      }};
        steps << Step{[&] { return fileDialog() != nullptr; },
                      [&] {
                          dialog = fileDialog();
                          screenshot(tag + QStringLiteral("-save-dialog.png"));
                          ::kill(::getpid(), signal);
                          since.start();
                      }};
        // Long enough for the request to have been handled: it is taken up
        // within one pass of the event loop.
        steps << Step{[&] { return since.elapsed() > 1500; },
                      [&] {
                          seen.dialogStays = dialog && fileDialog() == dialog.data();
                          seen.left =
                              LeftAsItWas::seen(quitting, editor, main, editor && editor->documentText() == text);
                          screenshot(tag + QStringLiteral("-signal-in-save-dialog.png"));
                          if (fileChosen) {
                              // The name typed into the dialog, as a user does.
                              xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
                              xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), saveAs});
                              xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                          } else {
                              xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
                          }
                      }};
        if (!fileChosen) {
            // The end that waited: its own question, after the Save was cancelled.
            steps << Step{[&] {
                              QMessageBox *box = unsavedQuestionInSight();
                              return box && box != asked.data();
                          },
                          [&] {
                              QMessageBox *box = unsavedQuestion();
                              seen.endQuestion = box->text() == shell::unsavedQuestion(language, true).text
                                                 && editor && editor->documentText() == text && !quitting;
                              screenshot(tag + QStringLiteral("-end-question.png"));
                              pressWithPointer(box, "discard");
                          }};
        }
        const int ended = runScript(steps);
        disconnect(onQuit);
        QVERIFY(seen.question);
        QVERIFY(seen.dialogStays);
        seen.left.verify();
        if (!fileChosen)
            QVERIFY(seen.endQuestion);
        verifyEndedWithWindowsGone(ended, quitting, {editor.data(), main.data()});
        QFile saved(saveAs);
        QCOMPARE(saved.exists(), fileChosen);
        if (fileChosen) {
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(saved.readAll()), text);
        }
        // Both windows' closing steps ran: their fields are saved.
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QVERIFY(!gSettings.text(editorBackColor).isEmpty());
        QCOMPARE(gSettings.yesNo(alwaysOnTop), std::optional<bool>(false));
    }

    // A second signal while the first waits for the open question ends the
    // program at once, by that signal: in a child process (this executable
    // again), since the signal ends the process that gets it.
    void secondSignalEndsAtOnce_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void secondSignalEndsAtOnce()
    {
        QFETCH(int, signal);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildSignal), QString::number(signal));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(120000), "the child did not end");
        const QByteArray said = child.readAllStandardOutput();
        QVERIFY2(said.contains("still asking after the first signal"), said.constData());
        QVERIFY2(!said.contains("lived on"), said.constData());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);
    }
};

// The child of secondSignalEndsAtOnce: a pinyin editor with typed text is
// closed, and while its question is open the signal comes twice.
static int secondSignalChild(int argc, char **argv, int signal)
{
    QApplication app(argc, argv);
    TestProgramFolder folder;
    gUiLanguage = English;
    editors::editorServices().installPinyinFontOnFirstRun = [] { return editors::FontInstallOutcome{}; };
    shell::installProgramEndRule(&app);
    shell::endProgramOnRequest(&app);
    QPointer<PinyinEditor> editor = PinyinEditor::showWindow(PinyinEditor::Form1);
    editor->Text2->insertPlainText(QStringLiteral("ni hao"));
    QTimer::singleShot(0, editor.data(), &QWidget::close);
    QPointer<QMessageBox> asked;
    int ticks = 0;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, &app, [&] {
        if (!asked) {
            if ((asked = unsavedQuestionInSight())) {
                ::kill(::getpid(), signal);
                ticks = 0;
            }
            return;
        }
        if (++ticks == 15 && unsavedQuestionInSight() == asked.data()) {
            std::puts("still asking after the first signal");
            std::fflush(stdout);
            ::kill(::getpid(), signal);
        }
        if (ticks == 100) {
            std::puts("lived on after the second signal");
            std::fflush(stdout);
            QCoreApplication::exit(4);
        }
    });
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
    script.start(100);
    return QApplication::exec();
}

int main(int argc, char **argv)
{
    if (const int signal = qEnvironmentVariableIntValue(kChildSignal))
        return secondSignalChild(argc, argv, signal);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestEndRequest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endrequest.moc"
