// End to end on an X server of its own (Xvfb): another program (xclip) puts
// text and rich text on the clipboard while the look-up runs in the
// background; the main window's poll opens soka with the CEDICT lines, and
// after soka has closed, Soka2 with the word. What was copied before the
// start is looked up only when the user ticks "Auto lookup on". The copies
// stay on the clipboard, and each copy is looked up, also of the same word.
// A program that holds the clipboard and never sends it, or sends it very
// slowly, freezes no window and is asked once, and is given up within the
// read's second; a large copy that keeps coming is read, one too large is
// refused with its reason, also where the owner announced less; an answer
// is taken whole; the watching windows share one read of each copy, and
// look at it as soon as it has been read, not at their next tick.
// Skipped where Xvfb or xclip is missing.
#include "fakemainwindow.h"
#include "logcapture.h"
#include "lookup/systemclipboard.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "platform/clipboard/nativeclipboard.h"
#include "lookupfixtures.h"
#include "shell/globals.h"
#include "testfolder.h"
#include "xclip.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace lookup;

namespace {

QProcess *gXvfb = nullptr;
bool gX11 = false;

// Starts Xvfb on a free display; false when it cannot.
bool startXvfb()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    int display = 500 + int(QRandomGenerator::global()->bounded(400));
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    gXvfb = new QProcess;
    gXvfb->start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!gXvfb->waitForStarted(5000))
        return false;
    for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
        QThread::msleep(50);
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        return false;
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
    return true;
}

// Another program (xclip) copies, and holds the clipboard when this returns.
bool copy(const QByteArray &bytes, const QString &type = QString())
{
    return xclipCopy(bytes, type, [] { return platform::NativeClipboard::current().owner(); });
}

// The English main window with "Auto lookup on", watching the clipboard.
FakeMainWindow *watchingMainWindow()
{
    auto *main = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    main->autoseekon = true;
    main->show();
    main->Timer2->start();
    return main;
}

// Closes the look-up windows and the main window, and lets them go.
void closeWindows(QWidget *main)
{
    if (Soka::existing())
        Soka::existing()->close();
    if (Soka2::existing())
        Soka2::existing()->close();
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copyBeforeTheStartIsNotLookedUp();
    void copiesOfOtherProgramsAreLookedUp();
    void silentOwnerBlocksNothing_data();
    void silentOwnerBlocksNothing();
    void slowOwnerBlocksNothing();
    void slowOwnerAloneIsGivenUp();
    void largeCopyInPieces_data();
    void largeCopyInPieces();
    void answerChangedAfterItWasGivenIsTakenWhole();
    void copyIsLookedUpWithoutWaitingForATick_data();
    void copyIsLookedUpWithoutWaitingForATick();
    void copyAfterAnUnfinishedReadIsNew();
    void lateOwnerKeepsItsCopy();
    void tooLargeCopyIsRefused();
    void oneReadForAllWindows_data();
    void oneReadForAllWindows();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestClipboardX11::initTestCase()
{
    if (!gX11)
        QSKIP("no X server (Xvfb) for this test");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is missing");
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->copyFromBuilt(QStringLiteral("cedict.b5")));
    QVERIFY(lookupfixture::makeWords(m_folder->file("kinesiskBIG5kod.db")));
    QVERIFY(lookupfixture::makeCharacters(m_folder->file("Qordata.db")));
    shell::setMainWindowCreator([](UiLanguage language) -> QWidget * { return new FakeMainWindow(language); });
    gUiLanguage = English;
}

void TestClipboardX11::copyBeforeTheStartIsNotLookedUp()
{
    // "water" was copied before the program started (main() below).
    auto *main = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    main->autoseekon = true;
    main->show();
    int ticks = 0;
    QObject counting; // the count ends with the test
    connect(main->Timer2, &QTimer::timeout, &counting, [&ticks] { ++ticks; });
    main->Timer2->start();
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20 || Soka::existing(), 15000);
    QVERIFY(!Soka::existing());
    QVERIFY(main->Timer2->isActive());

    // Ticking "Auto lookup on" looks up what is there: the user asked.
    main->Timer2->stop();
    lookup::autoLookupTicked(main);
    QVERIFY(main->Timer2->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    Soka::existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->Timer2->isActive());

    // A copy made after the start is looked up.
    QVERIFY(copy("river"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->windowTitle().contains(u"{ river }"_qs), 15000);
    closeWindows(main);
}

void TestClipboardX11::copiesOfOtherProgramsAreLookedUp()
{
    FakeMainWindow *main = watchingMainWindow();

    QVERIFY(copy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    QVERIFY(Soka::existing()->windowTitle().contains(u"matching entries for  { water }"_qs));
    QVERIFY(!main->Timer2->isActive());
    // Looked up once, and the copy stays on the clipboard: another program
    // still pastes it.
    Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));
    QTest::qWait(500);
    QCOMPARE(Soka::existing()->text1->toPlainText(), QStringLiteral("untouched"));
    QCOMPARE(xclipPaste(), QByteArray("water"));
    // The same word copied again is a new copy: looked up at once, and again
    // later (also after more than a second, when a put-back would be over).
    for (const int pause : {0, 1500, 0}) {
        QTest::qWait(pause);
        Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));
        QVERIFY(copy("water"));
        QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
        QCOMPARE(xclipPaste(), QByteArray("water"));
    }
    // Text with a line end, as triple-click copies it: the word is searched.
    Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));
    QVERIFY(copy("water\n"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    QVERIFY(Soka::existing()->windowTitle().contains(u"matching entries for  { water }"_qs));
    QCOMPARE(xclipPaste(), QByteArray("water\n"));

    Soka::existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->Timer2->isActive());

    QByteArray rtf = lookupfixture::rtfOf(u"中文"_qs);
    rtf.chop(1);
    rtf += QByteArray(2100, ' ') + "}";
    QVERIFY(copy(rtf, QStringLiteral("text/rtf")));
    QTRY_VERIFY_WITH_TIMEOUT(Soka2::existing() && Soka2::existing()->resultText().startsWith(u"中文, zhong1 wen2"_qs),
                             15000);
    QVERIFY(!Soka::existing());
    closeWindows(main);
}

void TestClipboardX11::silentOwnerBlocksNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("asked");
    QTest::newRow("answers nothing") << QStringList{QStringLiteral("--silent")} << QByteArray("asked TARGETS");
    QTest::newRow("offers text, never sends it") << QStringList{QStringLiteral("--offer")} << QByteArray("asked UTF8_STRING");
}

void TestClipboardX11::silentOwnerBlocksNothing()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, asked);
    FakeMainWindow *main = watchingMainWindow();

    // The window thread counts its turns while a program holds the clipboard
    // and never sends it.
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(100);

    QProcess owner;
    owner.start(QStringLiteral(QOR_TEST_OWNER), arguments);
    QVERIFY(owner.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(owner.canReadLine() || owner.state() != QProcess::Running, 15000);
    QCOMPARE(owner.readLine(), QByteArray("owner\n"));
    QByteArray requests;
    QTRY_VERIFY_WITH_TIMEOUT((requests += owner.readAll()).contains(asked), 15000);
    // Asked once for this copy, never again while it holds the clipboard;
    // meanwhile the windows go on working.
    turns = 0;
    QTest::qWait(3000);
    requests += owner.readAll();
    QCOMPARE(requests, asked + "\n");
    QVERIFY2(turns >= 10, qPrintable(QStringLiteral("the window thread took %1 turns in 3 s").arg(turns)));
    QVERIFY(!Soka::existing());

    // The next copy, of another program, is looked up.
    QVERIFY(copy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    owner.kill();
    owner.waitForFinished(5000);
    closeWindows(main);
#endif
}

#ifdef QOR_TEST_OWNER
namespace {

// A clipboard owner of the test's own (testowner.cpp), with what it said.
struct TestOwner
{
    QProcess process;
    QByteArray said;
    bool start(const QStringList &arguments)
    {
        process.start(QStringLiteral(QOR_TEST_OWNER), arguments);
        return process.waitForStarted(5000);
    }
    // What it said so far.
    const QByteArray &output()
    {
        said += process.readAll();
        return said;
    }
    int count(const QByteArray &line) { return int(output().count(line + "\n")); }
    // Another program took the clipboard: it ends, having said everything.
    bool ended()
    {
        const bool done = process.state() == QProcess::NotRunning || process.waitForFinished(5000);
        output();
        return done;
    }
};

// A copy of `word` made after the owner's is looked up (its entry is shown),
// and the owner, whose copy it replaced, ends.
void verifyNextCopyIsLookedUp(TestOwner &owner, const char *word)
{
    QVERIFY(copy(word));
    const QString entry = QLatin1Char('/') + QLatin1String(word) + QLatin1Char('/');
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains(entry), 15000);
    QVERIFY(owner.ended());
}

} // namespace
#endif

void TestClipboardX11::slowOwnerBlocksNothing()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    FakeMainWindow *main = watchingMainWindow();
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(100);

    // 40 bytes, one every half second: 20 seconds for the whole copy.
    const QByteArray text(40, 'w');
    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--drip"), QString::fromLatin1(text)}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().startsWith("owner\n"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(owner.count("sent UTF8_STRING") == 1, 15000);
    // The windows go on working while it drips.
    turns = 0;
    QTRY_VERIFY_WITH_TIMEOUT(turns >= 10, 5000);
    QVERIFY(owner.process.state() == QProcess::Running);
    // A copy of another program meanwhile is looked up at once.
    QVERIFY(copy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    QVERIFY(owner.ended());
    // Asked once, and the read gave up long before the copy was whole.
    QCOMPARE(owner.count("sent UTF8_STRING"), 1);
    QVERIFY2(!owner.said.contains("piece " + QByteArray::number(text.size()) + "\n"), owner.said.constData());
    closeWindows(main);
#endif
}

void TestClipboardX11::slowOwnerAloneIsGivenUp()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    // A byte every half second, and no other copy after it: the read is
    // given up once its second is out, however steadily the bytes come.
    LogCapture log;
    FakeMainWindow *main = watchingMainWindow();
    const auto givenUp = [&log] {
        return log.warnings(QStringLiteral("qorlexikon.lookup")).filter(u"did not send the copy in time"_qs);
    };
    const QByteArray text(40, 'w');
    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--drip"), QString::fromLatin1(text)}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().startsWith("owner\n"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!givenUp().isEmpty(), 15000);
    // Given up after a second of the 20 the whole copy takes: a piece at
    // the start and one every half second, two or three of the 40 (a busy
    // machine may take a little longer to give up); nothing more is taken
    // since. A piece taken just before the read gave up is sent after its
    // half second: that one is counted before the watch for more begins.
    QTest::qWait(700);
    const int pieces = int(owner.output().count("piece "));
    QVERIFY2(pieces <= 6, owner.said.constData());
    QTest::qWait(1500);
    QCOMPARE(int(owner.output().count("piece ")), pieces);
    QCOMPARE(givenUp().size(), 1);
    QVERIFY(!Soka::existing());
    QCOMPARE(owner.count("sent UTF8_STRING"), 1);
    verifyNextCopyIsLookedUp(owner, "water");
    closeWindows(main);
#endif
}

void TestClipboardX11::largeCopyInPieces_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("read");
    const qint64 mb = 1024 * 1024;
    // 48 pieces of 256 KB, each 30 ms after the last was taken: well over
    // the read's second, at a steady pace.
    QTest::newRow("12 MB, steadily, over a second") << 12 * mb << 12 * mb << 30 << true;
    // The size announced is only the least the owner sends.
    QTest::newRow("12 MB, announced as 5 bytes") << 12 * mb << qint64(5) << 0 << true;
    QTest::newRow("200 MB, announced as 5 bytes") << 200 * mb << qint64(5) << 0 << false;
}

void TestClipboardX11::largeCopyInPieces()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    QFETCH(qint64, bytes);
    QFETCH(qint64, announced);
    QFETCH(int, pauseMs);
    QFETCH(bool, read);
    LogCapture log;
    FakeMainWindow *main = watchingMainWindow();
    // What the read logs where it does not end with the copy.
    const auto warnings = [&log] {
        const QStringList all = log.warnings(QStringLiteral("qorlexikon.lookup"));
        return all.filter(u"the copy is not looked up"_qs) + all.filter(u"did not send the copy"_qs);
    };

    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--huge"), QString::number(bytes), QString::number(announced),
                         QString::number(pauseMs)}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().startsWith("owner\n"), 15000);
    if (read) {
        // All of it read, and looked up (it is in no dictionary).
        QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() || !warnings().isEmpty(), 60000);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join('\n')));
        QVERIFY2(Soka::existing()->text1->toPlainText().contains(u"No matching entries in CEDICT for  { xxxxxxxxxx"_qs),
                 qPrintable(Soka::existing()->text1->toPlainText().left(200)));
        QTRY_COMPARE(int(owner.output().count("piece ")), int(bytes / (256 * 1024)));
    } else {
        // Refused at the piece that passes the 16 MB: nothing taken after it.
        QTRY_VERIFY_WITH_TIMEOUT(!warnings().isEmpty(), 60000);
        QCOMPARE(warnings().size(), 1);
        QVERIFY2(warnings().first().startsWith(u"the copy is not looked up: it is "_qs)
                     && warnings().first().endsWith(u"more than the 16 MB allowed"_qs),
                 qPrintable(warnings().first()));
        QTest::qWait(500);
        const int pieces = int(owner.output().count("piece "));
        QVERIFY2(pieces <= int(SystemClipboard::kCopyLimit / (256 * 1024)) + 2, owner.said.constData());
        QVERIFY(!Soka::existing());
    }
    QCOMPARE(owner.count("sent UTF8_STRING"), 1);
    verifyNextCopyIsLookedUp(owner, "water");
    closeWindows(main);
#endif
}

void TestClipboardX11::answerChangedAfterItWasGivenIsTakenWhole()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    // The owner answers "water" and goes on adding to its answer while it is
    // being read: the read takes the answer as it stands at one moment, all
    // of it, never a part (the owner sees it taken), and looks it up.
    FakeMainWindow *main = watchingMainWindow();
    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--grow"), QStringLiteral("water")}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().contains("taken\n") || owner.output().contains("grown")
                                 || owner.output().contains("gone\n"),
                             15000);
    QVERIFY2(owner.said.contains("taken\n"), owner.said.constData());
    // With what was added by then: no entry, and the box names the copy.
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains(u"{ waterxxxx"_qs),
                             15000);
    QVERIFY(copy("river"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->windowTitle().contains(u"{ river }"_qs), 15000);
    QVERIFY(owner.ended());
    closeWindows(main);
#endif
}

void TestClipboardX11::copyIsLookedUpWithoutWaitingForATick_data()
{
    QTest::addColumn<bool>("sokaOpen");
    QTest::newRow("the poll opens soka") << false;
    QTest::newRow("soka left open") << true;
}

void TestClipboardX11::copyIsLookedUpWithoutWaitingForATick()
{
    // The watches' timers tick once an hour here: a copy is looked up only
    // because the end of its read reaches the windows at once.
    QFETCH(bool, sokaOpen);
    FakeMainWindow *main = watchingMainWindow();
    if (sokaOpen) {
        main->Timer2->stop();
        showSoka(false);
        Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));
        Soka::existing()->Timer1->start(3600 * 1000);
    } else {
        main->Timer2->start(3600 * 1000);
    }
    QVERIFY(copy("river"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/river/"), 15000);
    QVERIFY(!main->Timer2->isActive());
    if (sokaOpen) {
        QVERIFY(copy("water"));
        QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    }
    closeWindows(main);
}

void TestClipboardX11::copyAfterAnUnfinishedReadIsNew()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    // "water" is looked up; a program takes the clipboard and is being asked
    // when xclip copies "water" again. The X server gives the new xclip the
    // window number of the first, which has ended: still a new copy.
    FakeMainWindow *main = watchingMainWindow();
    QVERIFY(copy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));

    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--silent")}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().contains("asked TARGETS"), 15000);
    QVERIFY(copy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    QVERIFY(owner.ended());
    closeWindows(main);
#endif
}

void TestClipboardX11::lateOwnerKeepsItsCopy()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    // A busy program answers after the read has given up; it ends on any
    // error of the X server, as programs on the X library do. Its answer
    // must find the window it was asked through: the program lives on, and
    // the user's copy with it.
    FakeMainWindow *main = watchingMainWindow();
    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--late"), QStringLiteral("1500"), QStringLiteral("water")}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().contains("answered TARGETS") || owner.output().contains("error"), 15000);
    QTest::qWait(200);
    QVERIFY2(!owner.output().contains("error"), owner.said.constData());
    QCOMPARE(owner.process.state(), QProcess::Running);
    QCOMPARE(xclipPaste(), QByteArray("water"));
    QVERIFY(!Soka::existing()); // asked once, not looked up
    // The next copy is looked up.
    QVERIFY(copy("river"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->windowTitle().contains(u"{ river }"_qs), 15000);
    QVERIFY(owner.ended());
    closeWindows(main);
#endif
}

void TestClipboardX11::tooLargeCopyIsRefused()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    LogCapture log;
    FakeMainWindow *main = watchingMainWindow();
    const auto refusals = [&log] {
        return log.warnings(QStringLiteral("qorlexikon.lookup")).filter(u"the copy is not looked up"_qs);
    };

    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--huge"), QString::number(200 * 1024 * 1024)}));
    QTRY_VERIFY_WITH_TIMEOUT(!refusals().isEmpty(), 15000);
    QCOMPARE(refusals(), QStringList{u"the copy is not looked up: it is 200 MB, more than the 16 MB allowed"_qs});
    QVERIFY(!Soka::existing());
    QVERIFY(main->Timer2->isActive());
    // The next copy is looked up; the large one was asked for once, and
    // nothing of it was sent.
    verifyNextCopyIsLookedUp(owner, "water");
    QCOMPARE(owner.count("sent UTF8_STRING"), 1);
    QVERIFY2(!owner.said.contains("piece"), owner.said.constData());
    QCOMPARE(refusals().size(), 1);
    closeWindows(main);
#endif
}

void TestClipboardX11::oneReadForAllWindows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lookedUp");
    QTest::newRow("a word") << "water" << true;
    QTest::newRow("blanks, nothing to look up") << "   " << false;
}

void TestClipboardX11::oneReadForAllWindows()
{
#ifndef QOR_TEST_OWNER
    QSKIP("built without libxcb: no owner of the test's own");
#else
    QFETCH(QString, text);
    QFETCH(bool, lookedUp);
    // The CEDICT window, the IME window and the main window's poll all
    // watch the clipboard.
    auto *main = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    main->autoseekon = true;
    main->show();
    showSoka(false);
    showSoka2(false);
    main->Timer2->start();
    QVERIFY(Soka::existing() && Soka2::existing());
    Soka::existing()->text1->setPlainText(QStringLiteral("untouched"));
    QHash<QTimer *, int> ticks;
    QObject counting; // the count ends with the test
    for (QTimer *t : {main->Timer2, Soka::existing()->Timer1, Soka2::existing()->Timer1})
        connect(t, &QTimer::timeout, &counting, [&ticks, t] { ++ticks[t]; });

    TestOwner owner;
    QVERIFY(owner.start({QStringLiteral("--plain"), text}));
    QTRY_VERIFY_WITH_TIMEOUT(owner.output().startsWith("owner\n"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(owner.count("sent UTF8_STRING") >= 1, 15000);
    if (lookedUp)
        QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    // Each watch has looked since.
    ticks.clear();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.value(Soka::existing()->Timer1) >= 5 && ticks.value(Soka2::existing()->Timer1) >= 5
                                 && (!main->Timer2->isActive() || ticks.value(main->Timer2) >= 5),
                             15000);
    QCOMPARE(owner.count("sent UTF8_STRING"), 1);
    QCOMPARE(Soka::existing()->text1->toPlainText().contains("/water/"), lookedUp);
    // The owner goes; the next test starts once that change is known (a
    // copy whose notice comes only after it was read is read again).
    const quint64 changes = SystemClipboard::instance().changeCount();
    owner.process.kill();
    owner.process.waitForFinished(5000);
    QTRY_VERIFY_WITH_TIMEOUT(SystemClipboard::instance().changeCount() > changes, 15000);
    closeWindows(main);
#endif
}

int main(int argc, char **argv)
{
    gX11 = startXvfb();
    if (gX11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Copied before the program starts.
    const bool copiedBefore = gX11 && xclipCopy("water");
    int status;
    {
        QApplication app(argc, argv);
        if (copiedBefore)
            lookup::watchClipboardFromStart(); // as the program does at its start
        TestClipboardX11 test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (gXvfb) {
        gXvfb->terminate();
        gXvfb->waitForFinished(5000);
        delete gXvfb;
    }
    return status;
}

#include "tst_clipboardx11.moc"
