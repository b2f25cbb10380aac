// The program's end on request: SIGTERM, SIGHUP and SIGINT, sent to a real process.
// The test runs itself as that process ("--end-request-child FOLDER"): a
// visible window that saves a field when it closes, and a hidden window
// with a closing step that asks about unsaved text and saves a field of its
// own; it tells on its output what happens and takes its answers to the
// question from its input.
#include "shell/closingstep.h"
#include "shell/programend.h"
#include "shell/settings.h"
#include "platform/programfolder.h"
#include "testfolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using enum shell::SettingsField;

namespace {

// The question as the child tells it: at the editor's own close, and at the
// program's end.
const QByteArray kWindowQuestion("question: The text has changed since it was last saved or opened. Save it before the "
                                 "window closes?");
const QByteArray kEndQuestion("question: The text has changed since it was last saved or opened. Save it before the "
                              "program ends?");

void tell(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The main window's part: its field is saved when it closes.
class VisibleWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        gSettings.set(fontName, QStringLiteral("Main"));
        if (!WriteSettingsRecord({fontName}))
            tell("main window's settings not saved");
        tell("main window closed");
        event->accept();
    }
};

// The hidden word processor's part: unsaved text, a question, the file
// dialog of its Save, its field; its close goes through its closing step, as
// the editors' do.
class HiddenEditor : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_step.close(
            event,
            [] {
                gSettings.set(editorScript, QStringLiteral("1"));
                if (!WriteSettingsRecord({editorScript}))
                    tell("editor's settings not saved");
                tell("editor closed");
            },
            [this] { return mayClose(); });
        if (!event->isAccepted()) {
            // Told once the request is over: a signal before that is a second one.
            QTimer::singleShot(0, qApp, [] { tell("cancelled"); });
        }
    }

private:
    bool mayClose()
    {
        tell("question: " + shell::unsavedQuestion(UiLanguage::English, shell::programIsEnding()).text.toUtf8());
        const shell::UnsavedAnswer answer = shell::askAboutUnsavedText(this, QStringLiteral("Editor"), UiLanguage::English);
        if (answer != shell::UnsavedAnswer::Save)
            return answer == shell::UnsavedAnswer::Discard;
        // Save: the file dialog, modal; its Cancel keeps the window.
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("saveDialog"));
        QTimer::singleShot(0, &dialog, [] { tell("save dialog open"); });
        if (dialog.exec() != QDialog::Accepted)
            return false;
        tell("saved");
        return true;
    }

    shell::ClosingStep m_step;
};

int childMain(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    // "main": a visible window and the hidden editor; "hidden": the hidden
    // editor alone; "both": the editor in sight beside the visible window.
    const QByteArray windows = argv[3];
    const bool withMainWindow = windows != "hidden";
    QApplication::setQuitOnLastWindowClosed(true);
    shell::installProgramEndRule(&app);
    shell::endProgramOnRequest(&app);

    VisibleWindow main;
    if (withMainWindow)
        main.show();
    HiddenEditor editor;
    shell::keepClosingStep(&editor);
    if (windows == "both")
        editor.show();

    // The answers: "cancel" or "discard" pressed in the open question.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&main, &editor] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const QByteArray answer = QByteArray(buffer, n).trimmed();
        if (answer == "close") {
            // The user closes the editor in sight.
            QTimer::singleShot(0, &editor, &QWidget::close);
            return;
        }
        if (answer == "windows") {
            tell(QByteArray("windows: main ") + (main.isVisible() ? "open" : "closed") + ", editor "
                 + (editor.isVisible() ? "open" : "hidden"));
            return;
        }
        if (answer == "accept" || answer == "reject") {
            // The file dialog of the Save: its file chosen, or its Cancel.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("saveDialog")) {
                tell("no save dialog");
                return;
            }
            QTimer::singleShot(0, dialog, answer == "accept" ? &QDialog::accept : &QDialog::reject);
            return;
        }
        if (answer == "dialog") {
            const QWidget *modal = QApplication::activeModalWidget();
            tell(QByteArray("save dialog: ")
                 + (modal && modal->objectName() == QLatin1String("saveDialog") && modal->isVisible() ? "open" : "gone"));
            return;
        }
        // The answer may come before the box is up: it is pressed when it is.
        auto *press = new QTimer(qApp);
        QObject::connect(press, &QTimer::timeout, qApp, [press, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QLatin1String("unsavedQuestion"))
                return;
            press->deleteLater();
            press->stop();
            box->findChild<QPushButton *>(QString::fromLatin1(answer))->click();
        });
        press->start(10);
    });
    QTimer::singleShot(0, &app, [] { tell("ready"); });
    const int code = QApplication::exec();
    tell("ended");
    return code;
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

    // The child's output, line by line, as it comes.
    struct Child
    {
        QProcess process;
        QList<QByteArray> lines;

        bool start(const QString &folder, const QString &windows)
        {
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--end-request-child"), folder, windows});
            return process.waitForStarted() && !waitFor("ready").isEmpty();
        }
        // Waits for a line that starts with `start`, and gives it.
        QByteArray waitFor(const QByteArray &start)
        {
            for (;;) {
                while (process.canReadLine()) {
                    const QByteArray line = process.readLine().trimmed();
                    lines << line;
                    if (line.startsWith(start))
                        return line;
                }
                if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(30000))
                    return QByteArray();
            }
        }
        void signal(int which) { ::kill(pid_t(process.processId()), which); }
        // Asks twice which windows are open, and compares the answers with
        // `shown`: a request to end sent before has been taken up by then
        // (the signal's notice may come in the same pass as the first).
        void askWindowsTwice(const QByteArray &shown)
        {
            for (int i = 0; i < 2; ++i) {
                process.write("windows\n");
                QCOMPARE(waitFor("windows"), shown);
            }
        }
        // It ended at once, by `which`.
        void verifyEndedBySignal(int which)
        {
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
            QCOMPARE(process.exitCode(), which);
        }
        // It ended by the program's own end, with status 0.
        void verifyEndedInOrder()
        {
            QCOMPARE(waitFor("ended"), QByteArray("ended"));
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        }
    };

    // The fields that the closing steps saved: the editor's always, the main
    // window's `mainFont` where it closed.
    static void verifySavedFields(const QString &mainFont)
    {
        gSettings = SettingsRecord();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("1"));
        QCOMPARE(gSettings.text(fontName), mainFont);
    }

private slots:
    // Asked to end by a signal, the program ends as at its last window's
    // close: the window with unsaved text asks (about the program's end),
    // before any window has closed; Cancel keeps the program as it was, and
    // the next request asks again; Discard lets it end, with every window's
    // settings saved.
    void signalEndsTheProgramInOrder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "main" << QByteArray("windows: main open, editor hidden");
        QTest::newRow("SIGHUP") << int(SIGHUP) << "main" << QByteArray("windows: main open, editor hidden");
        QTest::newRow("SIGINT") << int(SIGINT) << "main" << QByteArray("windows: main open, editor hidden");
        QTest::newRow("SIGTERM, every window hidden")
            << int(SIGTERM) << "hidden" << QByteArray("windows: main closed, editor hidden");
        QTest::newRow("SIGTERM, the editor in sight")
            << int(SIGTERM) << "both" << QByteArray("windows: main open, editor open");
    }
    void signalEndsTheProgramInOrder()
    {
        QFETCH(int, signal);
        QFETCH(QString, windows);
        QFETCH(QByteArray, shown);
        const bool withMainWindow = windows != QLatin1String("hidden");
        TestProgramFolder folder;
        Child child;
        QVERIFY(child.start(folder.path(), windows));

        child.signal(signal);
        QCOMPARE(child.waitFor("question"), kEndQuestion);
        child.process.write("cancel\n");
        QCOMPARE(child.waitFor("cancelled"), QByteArray("cancelled"));
        QCOMPARE(child.process.state(), QProcess::Running);
        child.process.write("windows\n");
        QCOMPARE(child.waitFor("windows"), shown);
        QVERIFY(!child.lines.contains("main window closed"));

        child.signal(signal);
        QVERIFY(!child.waitFor("question").isEmpty());
        child.process.write("discard\n");
        child.verifyEndedInOrder();
        QVERIFY2(child.lines.contains("editor closed"), child.lines.join('|').constData());
        QCOMPARE(child.lines.contains("main window closed"), withMainWindow);
        // The hidden window's closing step ran first, before the last window went.
        if (withMainWindow)
            QVERIFY(child.lines.indexOf("editor closed") < child.lines.indexOf("main window closed"));

        verifySavedFields(withMainWindow ? QStringLiteral("Main") : QString());
    }

    // A second signal while the first one's question is open ends the
    // program at once, by that signal, and nothing is saved.
    // So does a second signal while the file dialog of the Save that the
    // end's question was answered with is open.
    void secondSignalEndsAtOnce_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("inSaveDialog");
        QTest::newRow("SIGTERM twice") << int(SIGTERM) << int(SIGTERM) << false;
        QTest::newRow("SIGHUP, then SIGTERM") << int(SIGHUP) << int(SIGTERM) << false;
        QTest::newRow("SIGINT twice") << int(SIGINT) << int(SIGINT) << false;
        QTest::newRow("SIGTERM twice, the second in the Save dialog") << int(SIGTERM) << int(SIGTERM) << true;
        QTest::newRow("SIGHUP, then SIGINT in the Save dialog") << int(SIGHUP) << int(SIGINT) << true;
    }
    void secondSignalEndsAtOnce()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, inSaveDialog);
        TestProgramFolder folder;
        Child child;
        QVERIFY(child.start(folder.path(), QStringLiteral("main")));
        child.signal(first);
        QVERIFY(!child.waitFor("question").isEmpty());
        if (inSaveDialog) {
            child.process.write("save\n");
            QCOMPARE(child.waitFor("save dialog open"), QByteArray("save dialog open"));
        }
        child.signal(second);
        child.verifyEndedBySignal(second);
        QVERIFY(!child.lines.contains("editor closed"));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));
    }

    // The user closes the editor and its question is open when the signal
    // comes: the question is not answered for the user and the program runs
    // on. The end waits for the answer: after Cancel it asks about the
    // program's end, and Discard lets it end. A second signal meanwhile ends
    // the program at once, nothing saved.
    void signalWaitsForTheUsersQuestion_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("twice");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM twice") << int(SIGTERM) << true;
        QTest::newRow("SIGINT twice") << int(SIGINT) << true;
    }
    void signalWaitsForTheUsersQuestion()
    {
        QFETCH(int, signal);
        QFETCH(bool, twice);
        TestProgramFolder folder;
        Child child;
        QVERIFY(child.start(folder.path(), QStringLiteral("both")));
        child.process.write("close\n");
        QCOMPARE(child.waitFor("question"), kWindowQuestion);
        child.signal(signal);
        child.askWindowsTwice("windows: main open, editor open");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(child.process.state(), QProcess::Running);
        QVERIFY(!child.lines.contains("main window closed"));
        if (twice) {
            child.signal(signal);
            child.verifyEndedBySignal(signal);
            QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));
            return;
        }
        child.process.write("cancel\n");
        QCOMPARE(child.waitFor("question"), kEndQuestion);
        QVERIFY(!child.lines.contains("main window closed"));
        child.process.write("discard\n");
        child.verifyEndedInOrder();
        QVERIFY2(child.lines.contains("editor closed"), child.lines.join('|').constData());
        QVERIFY(child.lines.contains("main window closed"));
        verifySavedFields(QStringLiteral("Main"));
    }

    // The user closes the editor, answers its question with Save, and the
    // file dialog of the Save is open when the signal comes: the request
    // waits for the dialog as it waits for the question. The file saved, the
    // editor closes and the end that waited goes through; the Save cancelled,
    // the editor stays and the end asks about the program's end, and Discard
    // lets it end. A second signal while the dialog is open ends the program
    // at once, nothing saved.
    void signalWaitsForTheSaveDialog_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("then");
        QTest::newRow("SIGTERM, the file saved") << int(SIGTERM) << QByteArray("accept");
        QTest::newRow("SIGHUP, the file saved") << int(SIGHUP) << QByteArray("accept");
        QTest::newRow("SIGINT, the Save cancelled") << int(SIGINT) << QByteArray("reject");
        QTest::newRow("SIGTERM, the Save cancelled") << int(SIGTERM) << QByteArray("reject");
        QTest::newRow("SIGTERM twice") << int(SIGTERM) << QByteArray("signal");
        QTest::newRow("SIGINT twice") << int(SIGINT) << QByteArray("signal");
    }
    void signalWaitsForTheSaveDialog()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, then);
        TestProgramFolder folder;
        Child child;
        QVERIFY(child.start(folder.path(), QStringLiteral("both")));
        child.process.write("close\n");
        QCOMPARE(child.waitFor("question"), kWindowQuestion);
        child.process.write("save\n");
        QCOMPARE(child.waitFor("save dialog open"), QByteArray("save dialog open"));
        child.signal(signal);
        child.askWindowsTwice("windows: main open, editor open");
        if (QTest::currentTestFailed())
            return;
        child.process.write("dialog\n");
        QCOMPARE(child.waitFor("save dialog:"), QByteArray("save dialog: open"));
        QCOMPARE(child.process.state(), QProcess::Running);
        QVERIFY(!child.lines.contains("main window closed"));
        QVERIFY(!child.lines.contains("editor closed"));
        QCOMPARE(child.lines.count(kWindowQuestion), 1);

        if (then == "signal") {
            child.signal(signal);
            child.verifyEndedBySignal(signal);
            QVERIFY(!child.lines.contains("saved"));
            QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));
            return;
        }
        child.process.write(then + '\n');
        if (then == "reject") {
            // The editor stays; the end that waited asks about the program's end.
            QCOMPARE(child.waitFor("question"), kEndQuestion);
            QVERIFY(!child.lines.contains("editor closed"));
            QVERIFY(!child.lines.contains("main window closed"));
            child.process.write("discard\n");
        }
        child.verifyEndedInOrder();
        QCOMPARE(child.lines.contains("saved"), then == "accept");
        QVERIFY2(child.lines.contains("editor closed") && child.lines.contains("main window closed"),
                 child.lines.join('|').constData());
        QVERIFY(child.lines.indexOf("editor closed") < child.lines.indexOf("main window closed"));
        verifySavedFields(QStringLiteral("Main"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--end-request-child") == 0)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    TestProgramEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
