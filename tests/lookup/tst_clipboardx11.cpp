// End to end on an X server of its own (Xvfb): another program (xclip) puts
// text and rich text on the clipboard while the look-up runs in the
// background; the main window's poll opens soka with the CEDICT lines, and
// after soka has closed, Soka2 with the word. The copies stay on the
// clipboard, and each copy is looked up, also of the same word. A program
// that holds the clipboard and never sends it freezes no window and is asked
// once. Skipped where Xvfb or xclip is missing.
#include "fakemainwindow.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "lookupfixtures.h"
#include "shell/globals.h"
#include "testfolder.h"

#include <QApplication>
#include <QDir>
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

// Another program takes the clipboard with these bytes of this type.
bool xclipCopy(const QByteArray &bytes, const QString &type = QString())
{
    QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!type.isEmpty())
        args << QStringLiteral("-t") << type;
    QProcess p;
    p.start(QStringLiteral("xclip"), args);
    if (!p.waitForStarted(5000))
        return false;
    p.write(bytes);
    p.closeWriteChannel();
    return p.waitForFinished(5000) && p.exitCode() == 0; // xclip stays behind, serving the selection
}

// What another program reads from the clipboard as text.
QByteArray xclipPaste()
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    p.waitForFinished(5000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

} // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copiesOfOtherProgramsAreLookedUp();
    void silentOwnerBlocksNothing_data();
    void silentOwnerBlocksNothing();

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

void TestClipboardX11::copiesOfOtherProgramsAreLookedUp()
{
    auto *main = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    main->autoseekon = true;
    main->show();
    main->Timer2->start();

    QVERIFY(xclipCopy("water"));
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
        QVERIFY(xclipCopy("water"));
        QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
        QCOMPARE(xclipPaste(), QByteArray("water"));
    }
    // Text with a line end, as triple-click copies it: the word is searched.
    QVERIFY(xclipCopy("water\n"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing()->windowTitle().contains(u"matching entries for  { water }"_qs), 15000);
    QCOMPARE(xclipPaste(), QByteArray("water\n"));

    Soka::existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->Timer2->isActive());

    QByteArray rtf = lookupfixture::rtfOf(u"中文"_qs);
    rtf.chop(1);
    rtf += QByteArray(2100, ' ') + "}";
    QVERIFY(xclipCopy(rtf, QStringLiteral("text/rtf")));
    QTRY_VERIFY_WITH_TIMEOUT(Soka2::existing() && Soka2::existing()->resultText().startsWith(u"中文, zhong1 wen2"_qs),
                             15000);
    QVERIFY(!Soka::existing());
    Soka2::existing()->close();
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestClipboardX11::silentOwnerBlocksNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("asked");
    QTest::newRow("answers nothing") << QStringList{} << QByteArray("asked TARGETS");
    QTest::newRow("offers text, never sends it") << QStringList{QStringLiteral("--offer")} << QByteArray("asked UTF8_STRING");
}

void TestClipboardX11::silentOwnerBlocksNothing()
{
#ifndef QOR_SILENT_OWNER
    QSKIP("built without libxcb: no silent owner");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, asked);
    auto *main = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    main->autoseekon = true;
    main->show();
    main->Timer2->start();

    // The window thread counts its turns while a program holds the clipboard
    // and never sends it.
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(100);

    QProcess owner;
    owner.start(QStringLiteral(QOR_SILENT_OWNER), arguments);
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
    QVERIFY(xclipCopy("water"));
    QTRY_VERIFY_WITH_TIMEOUT(Soka::existing() && Soka::existing()->text1->toPlainText().contains("/water/"), 15000);
    owner.kill();
    owner.waitForFinished(5000);
    Soka::existing()->close();
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#endif
}

int main(int argc, char **argv)
{
    gX11 = startXvfb();
    if (gX11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    int status;
    {
        QApplication app(argc, argv);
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
