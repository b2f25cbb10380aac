#include "fakeclipboard.h"
#include "lookup/clipboardcycle.h"
#include "platform/clipboard/clipboardwatch.h"

#include <QTest>

using lookup::ClipboardContent;
using lookup::ClipboardPoll;
using lookup::HandledContent;
using lookup::PollAction;

Q_DECLARE_METATYPE(lookup::PollAction)

class TestClipboardCycle : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        HandledContent::instance().forget();
        HandledContent::instance().setClock([this] { return m_now; });
    }
    void decision_data();
    void decision();
    void unchangedClipboardIsNotRead();
    void nothingToLookUpIsLookedAtOnce();
    void sameContentIsNotLookedUpTwice();
    void contentPutBackByTheDesktopIsNotLookedUpAgain();
    void newContentAfterHandledIsLookedUp();
    void sameContentAfterALookUp_data();
    void sameContentAfterALookUp();
    void eachWatchLooksForItself();
    void ownEmptyingIsNotReadBack();
    void failedReadIsTriedAgain();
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
    QTest::newRow("blank text") << QByteArray() << " " << PollAction::ShowSoka;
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

void TestClipboardCycle::sameContentIsNotLookedUpTwice()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledContent::instance().mark(clip.content()); // the look-up window did its search
    clip.setText("water"); // copied again
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
}

void TestClipboardCycle::contentPutBackByTheDesktopIsNotLookedUpAgain()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    const ClipboardContent water{QByteArray(), "water"};
    clip.set(water);
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledContent::instance().mark(clip.content());
    clip.empty();
    clip.restore(water);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
}

void TestClipboardCycle::newContentAfterHandledIsLookedUp()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    HandledContent::instance().mark(clip.content());
    clip.setText("river");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledContent::instance().mark(clip.content());
    clip.setText("water"); // no longer the last one looked up
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
}

void TestClipboardCycle::sameContentAfterALookUp_data()
{
    // After "water" was looked up (and the look-up emptied the clipboard),
    // these steps, then one more tick of the poll: "tick" is a tick of the
    // poll, "wait N" lets N ms go by, "copy X" is a copy by the user (or the
    // desktop putting it back), "clear" is another program emptying it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<PollAction>("action");
    QTest::newRow("put back soon after it was seen empty")
        << QStringList{"tick", "wait 300", "copy water"} << PollAction::Nothing;
    QTest::newRow("copied again after the clipboard stayed empty")
        << QStringList{"tick", "wait 1500", "copy water"} << PollAction::ShowSoka;
    QTest::newRow("copied again long after, the emptying seen late")
        << QStringList{"wait 5000", "tick", "wait 1500", "copy water"} << PollAction::ShowSoka;
    QTest::newRow("copied again after other content")
        << QStringList{"copy river", "tick", "copy water"} << PollAction::ShowSoka;
    QTest::newRow("copied again after another program emptied it")
        << QStringList{"copy water", "tick", "clear", "tick", "wait 1500", "copy water"} << PollAction::ShowSoka;
    QTest::newRow("put back, then copied again (never empty since)")
        << QStringList{"tick", "wait 300", "copy water", "tick", "wait 1500", "copy water"} << PollAction::Nothing;
}

void TestClipboardCycle::sameContentAfterALookUp()
{
    QFETCH(QStringList, steps);
    QFETCH(PollAction, action);
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    HandledContent::instance().mark(clip.content()); // the look-up window did its search
    clip.empty();
    for (const QString &step : steps) {
        const QString arg = step.section(' ', 1);
        if (step == "tick")
            poll.tick(clip);
        else if (step.startsWith("wait"))
            m_now += arg.toInt();
        else if (step.startsWith("copy"))
            clip.setText(arg);
        else if (step == "clear")
            clip.set({});
    }
    QCOMPARE(poll.tick(clip), action);
}

void TestClipboardCycle::eachWatchLooksForItself()
{
    // The main window's poll and a look-up window's watch both see a copy;
    // whichever looks it up first marks it, and the other leaves it.
    FakeClipboard clip;
    ClipboardPoll poll;
    lookup::ClipboardWatchState watch;
    clip.setText("water");
    const auto seen = watch.look(clip);
    QVERIFY(seen.fresh);
    HandledContent::instance().mark(seen.content);
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QVERIFY(!watch.look(clip).fresh);
}

void TestClipboardCycle::ownEmptyingIsNotReadBack()
{
    // After the program emptied the clipboard, the watches know it is empty
    // and read again only after the next change.
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    const int reads = clip.reads;
    clip.empty();
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, reads);
    clip.setText("river");
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    QCOMPARE(clip.reads, reads + 1);
}

void TestClipboardCycle::failedReadIsTriedAgain()
{
    FakeClipboard clip;
    ClipboardPoll poll;
    clip.setText("water");
    clip.failingReads = 2;
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(poll.tick(clip), PollAction::ShowSoka);
    // A clipboard that keeps failing is given up after a few tries, until it changes.
    clip.setText("river");
    clip.failingReads = 1000;
    for (int i = 0; i < 50; ++i)
        QCOMPARE(poll.tick(clip), PollAction::Nothing);
    QCOMPARE(clip.reads, 3 + lookup::ClipboardWatchState::kRetries + 1);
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
