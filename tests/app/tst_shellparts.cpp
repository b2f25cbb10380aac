// The main window's shell parts without the window: background tiling, the
// first-run font installation, the pending word database and the help browser.
#include "app/firstrun.h"
#include "shell/globals.h"
#include "app/hemsidan.h"
#include "app/mainwindow.h"
#include "shell/settings.h"
#include "shell/tiling.h"
#include "fixtures.h"
#include "platform/dataview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

namespace {

const char kSerif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

class TestShellParts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dataHome;

private slots:
    void initTestCase()
    {
        // Fonts go into a throw-away user font folder.
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
    }

    void init()
    {
        gSettings = SettingsRecord();
        gBackgroundPath.clear();
        gHelpPage.clear();
        MainWindow::setTrayAvailableOverride(0);
    }

    // ---- tiling --------------------------------------------------------------------

    void tilingRepeatsTheTileFromTheTopLeft()
    {
        TestProgramFolder folder;
        QVERIFY(markedTile(10, 8).save(folder.file(QStringLiteral("tile.png"))));
        QWidget window;
        window.resize(35, 20);
        QVERIFY(TileBackground(&window, folder.file(QStringLiteral("tile.png")) + QStringLiteral("    ")));
        QCOMPARE(tileHolder(&window)->size(), QSize(10, 8));
        QVERIFY(tileHolder(&window)->isHidden());
        const QImage shot = window.grab().toImage();
        for (int x : {0, 10, 20, 30})
            for (int y : {0, 8, 16})
                QCOMPARE(shot.pixelColor(x, y), QColor(Qt::red));
        for (QPoint p : {QPoint(1, 0), QPoint(5, 5), QPoint(34, 19), QPoint(11, 9)})
            QCOMPARE(shot.pixelColor(p), QColor(Qt::blue));

        // A picture that cannot be loaded keeps the old tile.
        QVERIFY(folder.write(QStringLiteral("broken.gif"), "not a picture"));
        QVERIFY(!TileBackground(&window, folder.file(QStringLiteral("broken.gif"))));
        QVERIFY(!TileBackground(&window, folder.file(QStringLiteral("missing.gif"))));
        QCOMPARE(tileHolder(&window)->size(), QSize(10, 8));
        QCOMPARE(window.grab().toImage().pixelColor(20, 16), QColor(Qt::red));

        // A window that never had a tile draws nothing and does not fail.
        QWidget plain;
        plain.resize(10, 10);
        QVERIFY(!TileBackground(&plain, folder.file(QStringLiteral("missing.gif"))));
        QVERIFY(tileHolder(&plain)->pixmap().isNull());
        plain.grab();
    }

    // ---- the font marker -----------------------------------------------------------

    void fontMarker_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("install");
        QTest::newRow("nej") << QByteArray("nej") << true << true;
        QTest::newRow("nej with CR LF") << QByteArray("nej\r\n") << true << true;
        QTest::newRow("quoted nej") << QByteArray("\"nej\"\r\n") << true << true;
        QTest::newRow("blanks before, comma after") << QByteArray("   nej,more") << true << true;
        QTest::newRow("letter case counts") << QByteArray("Nej") << true << false;
        QTest::newRow("installed") << QByteArray("\"Ja\"\r\n") << true << false;
        QTest::newRow("empty") << QByteArray() << true << false;
        QTest::newRow("missing") << QByteArray() << false << false;
        QTest::newRow("nej later in the line") << QByteArray("ja,nej") << true << false;
    }
    void fontMarker()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, install);
        TestProgramFolder folder;
        if (exists)
            QVERIFY(folder.write(QStringLiteral("font.log"), content));
        QCOMPARE(firstrun::fontInstallationRequested(), install);
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("font.log"))), exists);
    }

    void firstRunInstallsFontsAndMarksIt()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(copyFile(QString::fromLatin1(kSerif), folder.file(QStringLiteral("pyserif.ttf"))));
        QVERIFY(copyFile(QString::fromLatin1(kSans), folder.file(QStringLiteral("MSSONG.ttf"))));
        QVERIFY(markedTile(5, 5).save(folder.file(QStringLiteral("2.gif")), "GIF")
                || markedTile(5, 5).save(folder.file(QStringLiteral("2.gif")), "PNG"));
        QVERIFY(folder.write(QStringLiteral("font.log"), "nej\r\n"));
        const QString fonts = m_dataHome.path() + QStringLiteral("/fonts");
        QDir(fonts).removeRecursively();

        {
            std::unique_ptr<MainWindow> w(new MainWindow(English));
            w->Form_Load();
            QVERIFY(w->messages().isEmpty());
            QCOMPARE(w->Image15->pixmap().size(), QSize(5, 5));
        }
        QCOMPARE(folder.read(QStringLiteral("font.log")), QByteArray("\"Ja\"\r\n"));
        QVERIFY(QFile::exists(fonts + QStringLiteral("/pyserif.ttf")));
        QVERIFY(QFile::exists(fonts + QStringLiteral("/MSSONG.ttf")));
        QCOMPARE(QFile(fonts + QStringLiteral("/MSSONG.ttf")).size(), QFile(QString::fromLatin1(kSans)).size());
        ReadSettingsRecord();
        QCOMPARE(gSettings.text(backgroundPicture), folder.file(QStringLiteral("2.gif")));

        // A second opening installs nothing.
        QVERIFY(QFile::remove(fonts + QStringLiteral("/pyserif.ttf")));
        std::unique_ptr<MainWindow> again(new MainWindow(English));
        again->Form_Load();
        QVERIFY(!QFile::exists(fonts + QStringLiteral("/pyserif.ttf")));
    }

    void failedInstallationIsReportedAndRetried()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(copyFile(QString::fromLatin1(kSerif), folder.file(QStringLiteral("pyserif.ttf"))));
        // MSSONG.ttf is missing.
        QVERIFY(folder.write(QStringLiteral("font.log"), "\"nej\"\r\n"));
        std::unique_ptr<MainWindow> w(new MainWindow(Swedish));
        w->Form_Load();
        QCOMPARE(w->messages().size(), 1);
        QVERIFY(w->messages().first().contains(QStringLiteral("MSSONG.ttf")));
        QCOMPARE(folder.read(QStringLiteral("font.log")), QByteArray("\"nej\"\r\n"));
        QVERIFY(firstrun::fontInstallationRequested());
        // Told once in a run.
        std::unique_ptr<MainWindow> en(new MainWindow(English));
        en->Form_Load();
        QVERIFY(en->messages().isEmpty());
        // Retried, and done, once the file is there.
        QVERIFY(copyFile(QString::fromLatin1(kSans), folder.file(QStringLiteral("MSSONG.ttf"))));
        const firstrun::FontInstallResult r = firstrun::installFonts();
        QVERIFY(r.ok());
        QCOMPARE(r.installed, QStringList({"pyserif.ttf", "MSSONG.ttf"}));
    }

    void notAFontIsAFailure()
    {
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("pyserif.ttf"), "not a font"));
        const firstrun::FontInstallResult r = firstrun::installFonts({QStringLiteral("pyserif.ttf")});
        QVERIFY(!r.ok());
        QVERIFY(r.installed.isEmpty());
    }

    // ---- the pending word database -------------------------------------------------

    void pendingDatabaseIsPutInPlace()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("old")));
        QVERIFY(makeDatabase(folder.file(QStringLiteral("kinesiskBIG5kod1.db")),
                             {QStringLiteral("tecken"), QStringLiteral("teckenkoder"), QStringLiteral("pinyin"),
                              QStringLiteral("translation1")},
                             {{QStringLiteral("A4A4"), QStringLiteral("&H4E2D"), QStringLiteral("rebuilt"),
                               QStringLiteral("middle")}}));
        const QByteArray rebuilt = folder.read(QStringLiteral("kinesiskBIG5kod1.db"));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("kinesiskBIG5kod1.db"))));
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod.db")), rebuilt);
        QVERIFY(w->Data2->isBound());
        QVERIFY(w->Data2->moveFirst());
        QCOMPARE(w->Text3->text(), QStringLiteral("rebuilt"));
        QVERIFY(w->messages().isEmpty());
        // The next opening has nothing to do.
        QCOMPARE(firstrun::installPendingWordDatabase(), firstrun::PendingSwap::None);
    }

    void failingSwapKeepsThePendingFile()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(makeDatabase(folder.file(QStringLiteral("kinesiskBIG5kod1.db")), {QStringLiteral("pinyin")}));
        const QByteArray pending = folder.read(QStringLiteral("kinesiskBIG5kod1.db"));
        // The live name is taken by a folder, so the rename cannot happen.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("kinesiskBIG5kod.db"))));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("kinesiskBIG5kod.db/inside"))));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod1.db")), pending);
        QVERIFY(w->messages().join(QLatin1Char(' ')).contains(QStringLiteral("kinesiskBIG5kod1.db")));
    }

    void damagedPendingFileIsNotSwapped()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        const QByteArray live = folder.read(QStringLiteral("kinesiskBIG5kod.db"));
        QVERIFY(folder.write(QStringLiteral("kinesiskBIG5kod1.db"), "half a file"));
        QCOMPARE(firstrun::installPendingWordDatabase(), firstrun::PendingSwap::Failed);
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod.db")), live);
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod1.db")), QByteArray("half a file"));
    }

    // ---- the help browser ----------------------------------------------------------

    void helpBrowserOpensThePage()
    {
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("helpeng.html"),
                             "<html><head><title>Help of the dictionary</title></head>"
                             "<body><a href=\"about.html\">About</a></body></html>"));
        QVERIFY(folder.write(QStringLiteral("about.html"), "<html><head><title>About it</title></head></html>"));
        gHelpPage = folder.file(QStringLiteral("helpeng.html"));
        QPointer<Hemsidan> b = Hemsidan::showWindow();
        QVERIFY(b->isVisible());
        QCOMPARE(b->cboAddress->currentText(), gHelpPage);
        QCOMPARE(b->cboAddress->count(), 1);
        QTRY_VERIFY(!b->timTimer->isActive());
        QCOMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // Shown again with another page: it keeps its own.
        gHelpPage = folder.file(QStringLiteral("about.html"));
        QCOMPARE(Hemsidan::showWindow(), b.data());
        QCOMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // A typed address opens, and is not added to the list.
        b->cboAddress->setEditText(folder.file(QStringLiteral("about.html")));
        QTest::keyClick(b->cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("About it"));
        QCOMPARE(b->cboAddress->count(), 1);
        b->btnBack->trigger();
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // Closed, the next showing opens the page of that moment.
        b->close();
        QTRY_VERIFY(b.isNull());
        b = Hemsidan::showWindow();
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("About it"));

        // A missing page shows a page of its own; the window goes on.
        b->navigate(folder.file(QStringLiteral("nowhere.html")));
        QCOMPARE(b->windowTitle(), QStringLiteral("Page not found"));
        b->close();
    }

    void helpBrowserLayoutFollowsItsSize()
    {
        gHelpPage.clear();
        QPointer<Hemsidan> b = Hemsidan::showWindow();
        QVERIFY(b->cboAddress->currentText().isEmpty());
        b->resize(500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(b->cboAddress->width(), 500 - 7);
        QCOMPARE(b->brwWebBrowser->width(), 500 - 7);
        QCOMPARE(b->brwWebBrowser->height(), 400 - 81 - 7);
        const QSize before = b->brwWebBrowser->size();
        b->resize(5, 5); // too small for the margins: sizes are kept
        QCoreApplication::processEvents();
        QCOMPARE(b->brwWebBrowser->size(), before);
        b->close();
    }
};

QTEST_MAIN(TestShellParts)
#include "tst_shellparts.moc"
