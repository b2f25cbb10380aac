#include "fakeclipboard.h"
#include "lookup/clipboardcycle.h"
#include "platform/clipboard/clipboardwatch.h"

#include <QTest>

using lookup::ClipboardContent;
using lookup::ClipboardPoll;
using lookup::HandledCopy;
using lookup::PollAction;

Q_DECLARE_METATYPE(lookup::PollAction)

class TestClipboardCycle : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        HandledCopy::instance().forget();
        HandledCopy::instance().setClock([this] { return m_now; });
    }
    void decision_data();
    void decision();
    void unchangedClipboardIsNotRead();
    void nothingToLookUpIsLookedAtOnce();
    void eachCopyIsLookedUpOnce();
    void copiedAgain_data();
    void copiedAgain();
    void eachWatchLooksForItself();
    void ownCopyIsNotLookedUp();
    void silentOwnerIsAskedOncePerCopy();
    void lateNotice_data();
    void lateNotice();
    void lateNoticeOfASilentOwner();
    void copyAtTheStart_data();
    void copyAtTheStart();
    void readUnderWayIsLookedAtAgain();
    void platformForTheWatch_data();
    void platformForTheWatch();

private:
    qint64 m_now = 0;
};

void TestClipboardCycle::decision_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PollAction>("action");
    const QByteArray rtf2000 = "{\\rtf1 " + QByteArray(2000 - 8, 'x') + "}";
    QCOMPARE(rtf2000.size(), 2000);
    QTest::newRow("rtf of 2000 with its text") << rtf2000 << "water" << PollAction::ShowSoka;
    QTest::newRow("rtf of 2001 with its text") << rtf2000 + " " << "water" << PollAction::ShowSoka2;
    QTest::newRow("rtf of 2001 alone") << rtf2000 + " " << QString() << PollAction::ShowSoka2;
    QTest::newRow("rtf of 2000 alone") << rtf2000 << QString() << PollAction::Nothing;
    QTest::newRow("plain text") << QByteArray() << "water" << PollAction::ShowSoka;
    QTest::newRow("blank text") << QByteArray() << " " << PollAction::Nothing;
    QTest::newRow("blanks and line ends only") << QByteArray() << u" \t\u3000\r\n"_qs << PollAction::Nothing;
    QTest::newRow("a word with a line end") << QByteArray() << u"火車站\n"_qs << PollAction::ShowSoka;
    QTest::newRow("nothing (a picture only)") << QByteArray() << QString() << PollAction::Nothing;
}

void TestClipboardCycle::decision()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(PollAction, action);
    QCOMPARE(lookup::pollAction({rtf, text}), action);
    FakeClipboard clip;
    clip.set({rtf, text});
    ClipboardPoll poll;
    QCOMPARE(poll.tick(clip), action);
}

void TestClipboardCycle::unchangedClipboardIsNotRead()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    for (int i = 0; i < 100; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 1);
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    QCOMPARE(clip.reads, 2);
}

void TestClipboardCycle::nothingToLookUpIsLookedAtOnce()
{
    // A picture only: the poll stays on, and looks again only after a change.
    FakeClipboard clip;
    clip.set({});
    ClipboardPoll poll;
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 1);
    poll.reset();
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 2);
}

void TestClipboardCycle::eachCopyIsLookedUpOnce()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledCopy::instance().mark(clip.changeCount()); // the look-up window did its search
    poll.reset(); // the poll armed again when the look-up window closed
    for (int i = 0; i < 10; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    // The content stays on the clipboard: nothing was emptied or changed.
    QCOMPARE(clip.content().text, QStringLiteral("water"));
}

void TestClipboardCycle::copiedAgain_data()
{
    // After "water" was looked up, these copies by the user, each followed
    // by a tick of the poll: each copy is a new change, looked up again
    // whatever it holds.
    QTest::addColumn<QStringList>("copies");
    QTest::newRow("the same word again") << QStringList{"water"};
    QTest::newRow("the same word twice more") << QStringList{"water", "water"};
    QTest::newRow("another word, then the first again") << QStringList{"river", "water"};
    QTest::newRow("the same word five times") << QStringList{"water", "water", "water", "water", "water"};
}

void TestClipboardCycle::copiedAgain()
{
    QFETCH(QStringList, copies);
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledCopy::instance().mark(clip.changeCount());
    for (const QString &copy : copies) {
        clip.setText(copy);
        QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
        HandledCopy::instance().mark(clip.changeCount());
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    }
}

void TestClipboardCycle::eachWatchLooksForItself()
{
    // The main window's poll and a look-up window's watch both see a copy;
    // whichever looks it up first marks it, and the other leaves it unread.
    FakeClipboard clip;
    ClipboardPoll poll;
    lookup::ClipboardWatchState watch;
    clip.setText("water");
    const auto seen = watch.look(clip);
    QVERIFY(seen.fresh);
    HandledCopy::instance().mark(seen.content.change);
    const int reads = clip.reads;
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QVERIFY(!watch.look(clip).fresh);
    QCOMPARE(clip.reads, reads);
}

void TestClipboardCycle::ownCopyIsNotLookedUp()
{
    // The word processor's copy of its document: marked as it is made.
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    HandledCopy::instance().mark(clip.changeCount());
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    clip.setText("water"); // the user's own copy afterwards
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
}

void TestClipboardCycle::silentOwnerIsAskedOncePerCopy()
{
    // An owner that never answers is asked once for each of its copies, by
    // however many watches, and a later copy of another program is read.
    FakeClipboard clip;
    ClipboardPoll poll;
    lookup::ClipboardWatchState watch;
    clip.setText("water");
    clip.silentOwner = true;
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
        QVERIFY(!watch.look(clip).fresh);
    }
    QCOMPARE(clip.reads, 1);
    poll.reset(); // armed again: that copy is not asked for again
    for (int i = 0; i < 50; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 1);
    clip.silentOwner = false;
    clip.setText("river");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    QCOMPARE(clip.reads, 2);
}

void TestClipboardCycle::lateNotice_data()
{
    // On X11 a watch can read another program's copy before the notice of
    // the change has come. When the notice comes within a moment, from the
    // same window with the same content, it is that copy, not a new one.
    QTest::addColumn<qint64>("after");
    QTest::addColumn<quint64>("noticedOwner");
    QTest::addColumn<QString>("noticedText");
    // A window that held the clipboard in between (a read saw it, even one
    // that did not end); 0: none.
    QTest::addColumn<quint64>("between");
    QTest::addColumn<PollAction>("action");
    QTest::newRow("at once") << qint64(50) << quint64(7) << "water" << quint64(0) << PollAction::Nothing;
    QTest::newRow("within the moment") << qint64(HandledCopy::kLateNoticeMs) << quint64(7) << "water" << quint64(0)
                                       << PollAction::Nothing;
    QTest::newRow("later: copied again") << qint64(HandledCopy::kLateNoticeMs + 1) << quint64(7) << "water"
                                         << quint64(0) << PollAction::ShowSoka;
    QTest::newRow("another window") << qint64(50) << quint64(8) << "water" << quint64(0) << PollAction::ShowSoka;
    QTest::newRow("other content") << qint64(50) << quint64(7) << "river" << quint64(0) << PollAction::ShowSoka;
    QTest::newRow("owner not known") << qint64(50) << quint64(0) << "water" << quint64(0) << PollAction::ShowSoka;
    // The window number of a program that has ended is given to the next.
    QTest::newRow("another window in between, same number again")
        << qint64(50) << quint64(7) << "water" << quint64(9) << PollAction::ShowSoka;
    QTest::newRow("the same window seen again") << qint64(50) << quint64(7) << "water" << quint64(7)
                                                << PollAction::Nothing;
}

void TestClipboardCycle::lateNotice()
{
    QFETCH(qint64, after);
    QFETCH(quint64, noticedOwner);
    QFETCH(QString, noticedText);
    QFETCH(quint64, between);
    QFETCH(PollAction, action);
    FakeClipboard clip;
    ClipboardPoll poll;
    QCOMPARE(poll.tick(clip), PollAction::Nothing); // an empty clipboard seen
    clip.ownerWindow = noticedOwner == 0 ? 0 : 7;
    clip.setUnnoticed({QByteArray(), "water"});
    poll.reset(); // the poll armed again: looks before the notice came
    const auto l = lookup::ClipboardWatchState().look(clip);
    QVERIFY(l.fresh);
    HandledCopy::instance().mark(l.content); // looked up
    HandledCopy::instance().sawOwner(between);
    m_now += after;
    clip.ownerWindow = noticedOwner;
    clip.setUnnoticed({QByteArray(), noticedText});
    clip.notice();
    QCOMPARE(poll.tick(clip), action);
    // Either way, a copy after that moment is a new one.
    m_now += HandledCopy::kLateNoticeMs + 1;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
}

void TestClipboardCycle::lateNoticeOfASilentOwner()
{
    // The owner did not answer the read made before the notice came: the
    // notice is not a reason to ask it again; a copy later is.
    FakeClipboard clip;
    ClipboardPoll poll;
    lookup::ClipboardWatchState watch;
    clip.ownerWindow = 7;
    clip.silentOwner = true;
    clip.setUnnoticed({QByteArray(), "water"});
    QVERIFY(!watch.look(clip).fresh);
    QCOMPARE(clip.reads, 1);
    m_now += 20;
    clip.notice();
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QVERIFY(!watch.look(clip).fresh);
    QCOMPARE(clip.reads, 1);
    m_now += HandledCopy::kLateNoticeMs + 1;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 2);
    m_now += HandledCopy::kLateNoticeMs + 1;
    clip.silentOwner = false;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
}

void TestClipboardCycle::copyAtTheStart_data()
{
    // The clipboard holds "water" (or a picture) when the program starts,
    // with "Auto lookup on" ticked; then, maybe, a copy after the start
    // (looked up by a watch), and the user ticking "Auto lookup on" again:
    // what the poll does next, and how often the clipboard was read.
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("copiedAfter");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<PollAction>("action");
    QTest::addColumn<int>("reads");
    QTest::newRow("left as it was: not even read") << "water" << QString() << false << PollAction::Nothing << 0;
    QTest::newRow("ticked: looked up") << "water" << QString() << true << PollAction::ShowSoka << 1;
    QTest::newRow("a picture, ticked: nothing to look up") << QString() << QString() << true << PollAction::Nothing
                                                           << 1;
    QTest::newRow("copied after the start: looked up once") << "water" << "river" << false << PollAction::Nothing
                                                            << 1;
    QTest::newRow("looked up, ticked: looked up again") << "water" << "river" << true << PollAction::ShowSoka << 2;
}

void TestClipboardCycle::copyAtTheStart()
{
    QFETCH(QString, atStart);
    QFETCH(QString, copiedAfter);
    QFETCH(bool, ticked);
    QFETCH(PollAction, action);
    QFETCH(int, reads);
    FakeClipboard clip;
    clip.setText(atStart);
    HandledCopy::instance().mark(clip.changeCount()); // the program starts
    ClipboardPoll poll;
    for (int i = 0; i < 10; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    if (!copiedAfter.isEmpty()) {
        clip.setText(copiedAfter);
        const auto l = lookup::ClipboardWatchState().look(clip);
        QVERIFY(l.fresh);
        HandledCopy::instance().mark(l.content); // soka looked it up
    }
    if (ticked)
        poll.lookAtPresentCopy(clip);
    else
        poll.reset(); // armed again (soka closed)
    QCOMPARE(poll.tick(clip), action);
    QCOMPARE(clip.reads, reads);
}

void TestClipboardCycle::readUnderWayIsLookedAtAgain()
{
    // Another program's copy is read on another thread: until the read
    // ends, the watches look again at each tick, and all take that one read.
    FakeClipboard clip;
    ClipboardPoll poll;
    lookup::ClipboardWatchState watch;
    clip.readsUnderWay = true;
    clip.setText("water");
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
        QVERIFY(!watch.look(clip).fresh);
    }
    clip.readsUnderWay = false;
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    QVERIFY(watch.look(clip).fresh);
}

void TestClipboardCycle::platformForTheWatch_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<bool>("argument");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << false << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << false
        << QByteArray("xcb");
    QTest::newRow("Wayland display only set")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"} << false << QByteArray("xcb");
    QTest::newRow("Wayland without X server")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"} << false << QByteArray();
    QTest::newRow("user chose a platform")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << false << QByteArray();
    QTest::newRow("platform argument") << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0"} << true << QByteArray();
}

void TestClipboardCycle::platformForTheWatch()
{
    QFETCH(QStringList, env);
    QFETCH(bool, argument);
    QFETCH(QByteArray, platform);
    QProcessEnvironment e;
    for (const QString &kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    QCOMPARE(platform::platformForClipboardWatch(e, argument), platform);
}

QTEST_GUILESS_MAIN(TestClipboardCycle)
#include "tst_clipboardcycle.moc"
