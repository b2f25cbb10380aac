// The main window's shell parts without the window: background tiling, the
// first-run font installation, the pending word database and the help browser.
#include "app/firstrun.h"
#include "dictionary/dictfixtures.h"
#include "dictionary/dictionaryupdate.h"
#include "shell/globals.h"
#include "app/hemsidan.h"
#include "app/mainwindow.h"
#include "app/mainwindowtray.h"
#include "shell/settings.h"
#include "shell/tiling.h"
#include "databasefile.h"
#include "fifowatch.h"
#include "fixtures.h"
#include "iconfixture.h"
#include "fulldisk.h"
#include "logcapture.h"
#include "platform/dataview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QAbstractTextDocumentLayout>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "mainwindowcontrols.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using enum shell::SettingsField;

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The program's own fonts, as the build made them.
bool copyProgramFonts(const TestProgramFolder &folder)
{
    return folder.copyFromBuilt(QStringLiteral("pyserif.ttf")) && folder.copyFromBuilt(QStringLiteral("MSSONG.ttf"));
}

// A complete word database: every word field, and `rows` records (the
// first marked with `pinyin`), each with a long gloss so the file grows.
bool makeWordDatabase(const QString &file, const QString &pinyin, int rows = 1)
{
    QList<QStringList> records;
    for (int i = 0; i < rows; ++i) {
        QStringList r{QStringLiteral("A4A4"), QStringLiteral("&H4E2D"), i == 0 ? pinyin : QStringLiteral("x%1").arg(i)};
        for (int t = 1; t <= 10; ++t)
            r << (t == 1 ? QStringLiteral("middle") : QString(40, QLatin1Char('a' + t)));
        records << r;
    }
    return makeDatabase(file, worddb::fieldNames(), records);
}

// "Change background" in a window of `language` refuses `file` and says why
// (its message holds `reason`); the background stays and nothing is saved.
void verifyBackgroundRefused(UiLanguage language, const QString &file, const QString &reason)
{
    std::unique_ptr<MainWindow> w(new MainWindow(language));
    w->Form_Load();
    const QString before = gBackgroundPath;
    QVERIFY(!w->changeBackground(file));
    QCOMPARE(w->messages().size(), 1);
    QVERIFY2(w->messages().first().contains(reason), qPrintable(w->messages().first()));
    QCOMPARE(gBackgroundPath, before);
    QVERIFY(ReadSettingsRecord());
    QVERIFY(gSettings.text(backgroundPicture) != file);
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
        MainWindowTray::setAvailableOverride(0);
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

    // A picture path that names a FIFO or a device is refused at once: the
    // loader never opens it (opening a FIFO would wait for a writer for ever).
    void nonRegularPictureIsRefusedWithoutOpeningIt()
    {
        TestProgramFolder folder;
        const QString fifo = folder.file(QStringLiteral("picture.gif"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(markedTile(3, 3).save(folder.file(QStringLiteral("tile.png"))));
        QWidget window;
        QVERIFY(TileBackground(&window, folder.file(QStringLiteral("tile.png"))));
        FifoWatch watch(fifo);
        QVERIFY(!TileBackground(&window, fifo));
        QVERIFY(!TileBackground(&window, QStringLiteral("/dev/zero")));
        QVERIFY2(!watch.stop(), "the picture loader opened the FIFO");
        QCOMPARE(tileHolder(&window)->size(), QSize(3, 3));
    }

    // The same at a main window's opening and in "Change background".
    void fifoAsBackgroundDoesNotHangTheStart()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        const QString fifo = folder.file(QStringLiteral("picture.gif"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        SettingsRecord r;
        r.set(backgroundPicture, fifo);
        QVERIFY(folder.write(QStringLiteral("inst.ini"), r.bytes()));
        FifoWatch watch(fifo);
        LogCapture log;
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        // Skipped at the opening, with the reason on record (once, however
        // often the window tiles it again).
        w->Form_Resize();
        const QStringList logged = log.warnings(QStringLiteral("qorlexikon.shell"));
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(QDir::toNativeSeparators(fifo)) && logged.first().contains("named pipe"),
                 qPrintable(logged.first()));
        QVERIFY(!w->changeBackground(fifo));
        QVERIFY2(!watch.stop(), "the opening opened the FIFO");
        QCOMPARE(w->messages().size(), 1);
        QVERIFY(w->messages().first().contains(QStringLiteral("is not a picture")));
    }

    // What the main window tells the user is on record in its log as well.
    void messagesAreLogged()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(folder.write(QStringLiteral("notes.bmp"), "no picture"));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        LogCapture log;
        QVERIFY(!w->changeBackground(folder.file(QStringLiteral("notes.bmp"))));
        QCOMPARE(w->messages().size(), 1);
        QCOMPARE(log.warnings(QStringLiteral("qorlexikon.app")), w->messages());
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

    // "Change background" takes a picture file only within the size a
    // picture has; a larger file is refused with its reason, in the
    // window's language, and nothing is saved.
    void hugePictureFileIsRefused_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("English") << English << "(it is 64.1 MB, more than the 64 MB allowed)";
        QTest::newRow("Swedish") << Swedish << "(den är 64,1 MB, mer än de 64 MB som tillåts)";
    }
    void hugePictureFileIsRefused()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        const QString huge = folder.file(QStringLiteral("huge.bmp"));
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("BM") == 2 && f.resize(64 * 1024 * 1024 + 1));
        }
        verifyBackgroundRefused(language, huge, reason);
    }

    // An icon whose entry says 16 x 16 but whose image is a PNG of
    // 5600 x 5600 is no background, and is never decoded: "Change
    // background" refuses it with its reason, in the window's language, and
    // saves nothing; a window's tiling keeps the tile it had and logs why.
    void oversizedIconIsNoBackground_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("English") << English
                                 << "(it is an icon whose picture is 5600 x 5600 pixels; an icon is at most 256 x 256)";
        QTest::newRow("Swedish")
            << Swedish << "(det är en ikon med en bild på 5600 x 5600 bildpunkter; en ikon är högst 256 x 256)";
    }
    void oversizedIconIsNoBackground()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        const QString huge = folder.file(QStringLiteral("huge.ico"));
        QVERIFY(folder.write(QStringLiteral("huge.ico"), iconfixture::hugeIcon()));
        QImage picture;
        platform::PictureHeader header;
        QVERIFY(readPicture(huge, &picture, &header).ok());
        QVERIFY2(picture.isNull(),
                 qPrintable(QStringLiteral("decoded at %1 x %2").arg(picture.width()).arg(picture.height())));
        QVERIFY(header.refused());

        verifyBackgroundRefused(language, huge, reason);

        QVERIFY(markedTile(10, 8).save(folder.file(QStringLiteral("tile.png"))));
        QWidget window;
        QVERIFY(TileBackground(&window, folder.file(QStringLiteral("tile.png"))));
        LogCapture log;
        QVERIFY(!TileBackground(&window, huge));
        QCOMPARE(tileHolder(&window)->size(), QSize(10, 8));
        const QString logged = log.warnings(QStringLiteral("qorlexikon.shell")).join(QLatin1Char('\n'));
        QVERIFY2(logged.contains(QStringLiteral("it is an icon whose picture is 5600 x 5600 pixels")),
                 qPrintable(logged));
    }

    // A marker that is a named pipe is no marker: nothing waits on it.
    void fontMarkerThatIsAPipe()
    {
        TestProgramFolder folder;
        QVERIFY(FifoWatch::make(folder.file(QStringLiteral("font.log"))));
        FifoWatch watch(folder.file(QStringLiteral("font.log")));
        QVERIFY(!firstrun::fontInstallationRequested());
        QVERIFY(!watch.readerBlocked());
    }

    // On a full disk neither the marker nor an older copy of a font is lost:
    // the marker still asks for the installation, which is tried again.
    void fullDiskKeepsTheMarkerAndTheFonts()
    {
        FullDisk disk(1024);
        if (!disk.mounted())
            QSKIP("a small file system cannot be mounted here (needs the superuser)");
        TestProgramFolder source;
        QVERIFY(source.copyFromBuilt(QStringLiteral("pyserif.ttf")));
        const QByteArray font = source.read(QStringLiteral("pyserif.ttf"));
        const QString fonts = disk.file(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        QFile older(fonts + QStringLiteral("/pyserif.ttf"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        QCOMPARE(older.write(font.left(4096)), qint64(4096)); // an older copy (cut, but there)
        older.close();
        platform::setProgramFolder(disk.path());
        QFile marker(disk.file(QStringLiteral("font.log")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        QCOMPARE(marker.write("\"nej\"\r\n"), qint64(7));
        marker.close();
        QVERIFY(QFile::copy(source.file(QStringLiteral("pyserif.ttf")), disk.file(QStringLiteral("pyserif.ttf"))));
        QVERIFY(disk.fill());

        const firstrun::FontInstallResult r = firstrun::installFonts({QStringLiteral("pyserif.ttf")}, fonts);
        const bool marked = firstrun::writeFontsInstalledMarker();
        const bool requested = firstrun::fontInstallationRequested();
        platform::setProgramFolder(source.path());
        QVERIFY(requested);
        QVERIFY(!marked);
        QVERIFY(!r.ok());
        QVERIFY2(r.problems.join(' ').contains(QStringLiteral("No space left on device")), qPrintable(r.problems.join(' ')));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), font.left(4096));
        QCOMPARE(QDir(fonts).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("pyserif.ttf")));
    }

    void firstRunInstallsFontsAndMarksIt()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(copyProgramFonts(folder));
        QVERIFY(markedTile(5, 5).save(folder.file(QStringLiteral("2.gif")), "GIF")
                || markedTile(5, 5).save(folder.file(QStringLiteral("2.gif")), "PNG"));
        QVERIFY(folder.write(QStringLiteral("font.log"), "nej\r\n"));
        const QString fonts = m_dataHome.path() + QStringLiteral("/fonts");
        QDir(fonts).removeRecursively();

        {
            std::unique_ptr<MainWindow> w(new MainWindow(English));
            w->Form_Load();
            QVERIFY(w->messages().isEmpty());
            QCOMPARE(ui(w).Image15->pixmap().size(), QSize(5, 5));
        }
        QCOMPARE(folder.read(QStringLiteral("font.log")), QByteArray("\"Ja\"\r\n"));
        QVERIFY(QFile::exists(fonts + QStringLiteral("/pyserif.ttf")));
        QVERIFY(QFile::exists(fonts + QStringLiteral("/MSSONG.ttf")));
        QCOMPARE(QFile(fonts + QStringLiteral("/MSSONG.ttf")).size(), QFile(folder.file(QStringLiteral("MSSONG.ttf"))).size());
        QVERIFY(ReadSettingsRecord());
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
        QVERIFY(folder.copyFromBuilt(QStringLiteral("pyserif.ttf")));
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
        QVERIFY(folder.copyFromBuilt(QStringLiteral("MSSONG.ttf")));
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

    // A damaged font file is found out before it is copied: the good copy
    // in the user's font folder stays.
    void damagedFontNeverReplacesAGoodCopy_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut in half") << "cut";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("another family") << "other";
    }
    void damagedFontNeverReplacesAGoodCopy()
    {
        QFETCH(QString, damage);
        TestProgramFolder folder;
        QVERIFY(folder.copyFromBuilt(QStringLiteral("pyserif.ttf")));
        const QString fonts = m_dataHome.path() + QStringLiteral("/fonts");
        QDir(fonts).removeRecursively();
        QVERIFY(firstrun::installFonts({QStringLiteral("pyserif.ttf")}).ok());
        const QByteArray good = folder.read(QStringLiteral("pyserif.ttf"));
        QCOMPARE(QFileInfo(fonts + QStringLiteral("/pyserif.ttf")).size(), good.size());

        QByteArray bad;
        if (damage == "cut")
            bad = good.left(good.size() / 2);
        if (damage == "random")
            for (int i = 0; i < 50000; ++i)
                bad.append(char(QRandomGenerator::global()->bounded(256)));
        if (damage == "other") {
            QFile sans(QString::fromLatin1(kSans));
            QVERIFY(sans.open(QIODevice::ReadOnly));
            bad = sans.readAll();
        }
        QVERIFY(folder.write(QStringLiteral("pyserif.ttf"), bad));
        const firstrun::FontInstallResult r = firstrun::installFonts({QStringLiteral("pyserif.ttf")});
        QVERIFY(!r.ok());
        QVERIFY(r.installed.isEmpty());
        QVERIFY2(r.problems.join(QLatin1Char(' ')).contains(QStringLiteral("pyserif.ttf")), qPrintable(r.problems.join(' ')));
        QFile kept(fonts + QStringLiteral("/pyserif.ttf"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), good);
    }

    // ---- the pending word database -------------------------------------------------

    void pendingDatabaseIsPutInPlace()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("old")));
        QVERIFY(makeWordDatabase(folder.file(QStringLiteral("kinesiskBIG5kod1.db")), QStringLiteral("rebuilt")));
        const QByteArray rebuilt = folder.read(QStringLiteral("kinesiskBIG5kod1.db"));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("kinesiskBIG5kod1.db"))));
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod.db")), rebuilt);
        QVERIFY(ui(w).Data2->isBound());
        QCOMPARE(ui(w).Data2->moveFirst(), platform::FindOutcome::Found);
        QCOMPARE(ShownWord::fromEntry(*ui(w).Data2).pinyin, QStringLiteral("rebuilt"));
        QVERIFY(w->messages().isEmpty());
        // The next opening has nothing to do.
        QCOMPARE(firstrun::installPendingWordDatabase(), firstrun::PendingSwap::None);
    }

    // The word index the update kept beside the rebuilt database goes in
    // place with it: the window's word view reads it from there and does
    // not build it.
    void keptWordIndexGoesWithThePendingDatabase()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("old")));
        const QString pending = folder.file(QStringLiteral("kinesiskBIG5kod1.db"));
        QVERIFY(makeWordDatabase(pending, QStringLiteral("rebuilt")));
        QCOMPARE(platform::DataView::keepTextIndex(pending, worddb::kTable, wordsearch::searchedFields()), QString());
        QVERIFY(QFile::exists(folder.file(QStringLiteral("kinesiskBIG5kod1.index"))));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("kinesiskBIG5kod1.index"))));
        QVERIFY(QFile::exists(folder.file(QStringLiteral("kinesiskBIG5kod.index"))));
        QVERIFY(ui(w).Data2->waitForTextIndex());
        QVERIFY(ui(w).Data2->textIndexFromFile());
        QCOMPARE(ui(w).Data2->moveFirst(), platform::FindOutcome::Found);
        QCOMPARE(ShownWord::fromEntry(*ui(w).Data2).pinyin, QStringLiteral("rebuilt"));
    }

    void failingSwapKeepsThePendingFile()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(makeWordDatabase(folder.file(QStringLiteral("kinesiskBIG5kod1.db")), QStringLiteral("rebuilt")));
        const QByteArray pending = folder.read(QStringLiteral("kinesiskBIG5kod1.db"));
        // The live name is taken by a folder, so the rename cannot happen.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("kinesiskBIG5kod.db"))));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("kinesiskBIG5kod.db/inside"))));
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod1.db")), pending);
        QVERIFY(w->messages().join(QLatin1Char(' ')).contains(QStringLiteral("kinesiskBIG5kod1.db")));
    }

    // A damaged rebuilt database never replaces the live one: it is moved
    // aside once, the window says so, and the next start is quiet.
    void damagedPendingFileIsSetAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not SQLite") << "text" << "not a database";
        QTest::newRow("cut to 1 MB") << "cut" << "damaged";
        QTest::newRow("no word table") << "no table" << "no table Tabell1";
        QTest::newRow("a word field missing") << "no field" << "translation10";
        QTest::newRow("no records") << "empty" << "no records";
    }
    void damagedPendingFileIsSetAside()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("live")));
        const QString pending = folder.file(QStringLiteral("kinesiskBIG5kod1.db"));
        if (damage == "text")
            QVERIFY(folder.write(QStringLiteral("kinesiskBIG5kod1.db"), "half a file"));
        if (damage == "cut") {
            QVERIFY(makeWordDatabase(pending, QStringLiteral("rebuilt"), 12000));
            QVERIFY(QFileInfo(pending).size() > 2 * 1024 * 1024);
            QVERIFY(QFile::resize(pending, 1024 * 1024));
        }
        if (damage == "no table")
            QVERIFY(fixtures::exec(pending, QStringLiteral("CREATE TABLE other (pinyin TEXT)")));
        if (damage == "no field") {
            QStringList fields = worddb::fieldNames();
            fields.removeLast();
            QStringList row(fields.size(), QStringLiteral("x"));
            QVERIFY(makeDatabase(pending, fields, {row}));
        }
        if (damage == "empty")
            QVERIFY(makeDatabase(pending, worddb::fieldNames()));
        const QByteArray live = folder.read(QStringLiteral("kinesiskBIG5kod.db"));
        const QByteArray damaged = folder.read(QStringLiteral("kinesiskBIG5kod1.db"));

        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QCOMPARE(folder.read(QStringLiteral("kinesiskBIG5kod.db")), live);
        QVERIFY(ui(w).Data2->isBound());
        QCOMPARE(ui(w).Data2->moveFirst(), platform::FindOutcome::Found);
        QCOMPARE(ShownWord::fromEntry(*ui(w).Data2).pinyin, QStringLiteral("live"));
        QVERIFY(!QFile::exists(pending));
        QCOMPARE(folder.read(firstrun::setAsideName()), damaged);
        QCOMPARE(w->messages().size(), 1);
        const QString message = w->messages().first();
        QVERIFY2(message.contains(QStringLiteral("kinesiskBIG5kod1.db")) && message.contains(firstrun::setAsideName())
                     && message.contains(reason),
                 qPrintable(message));

        // Said once: the next opening finds nothing to do.
        std::unique_ptr<MainWindow> again(new MainWindow(Swedish));
        again->Form_Load();
        QVERIFY(again->messages().isEmpty());
        QCOMPARE(folder.read(firstrun::setAsideName()), damaged);
    }

    // The first start after an update of the whole dictionary: the update's
    // own file goes in place after a check that needs no look at every page
    // (it marked the file it wrote whole), and the window's word view reads
    // the word index the update kept beside it, at its real size, from that
    // file rather than from the database.
    void updatedDictionaryGoesInPlaceWithItsIndexAtItsRealSize()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("old")));
        QVERIFY(QFile::remove(folder.file(worddb::kBig5File)));
        for (const QString &name : {worddb::kBig5File, worddb::kTemplateFile, QStringLiteral("cedict.b5")})
            QVERIFY2(folder.copyFromBuilt(name), qPrintable(name));
        const dictupdate::Result r =
            dictupdate::run(dictupdate::programFolderOptions(folder.file(QStringLiteral("cedict.b5"))));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(r.entries > 100000);
        const QString pending = folder.file(worddb::kRebuiltFile);
        const QString pendingIndex = platform::DataView::keptTextIndexFile(pending);
        QVERIFY2(QFileInfo(pendingIndex).size() > 16 * 1024 * 1024,
                 qPrintable(QString::number(QFileInfo(pendingIndex).size())));
        bool everyPage = true;
        QCOMPARE(dictupdate::checkRebuiltDatabase(pending, &everyPage), QString());
        QVERIFY(!everyPage);

        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(w->messages().isEmpty());
        for (const QString &gone : {pending, pendingIndex, dictupdate::completeMarkFile(pending)})
            QVERIFY2(!QFile::exists(gone), qPrintable(gone));
        QVERIFY(QFileInfo(platform::DataView::keptTextIndexFile(folder.file(worddb::kLiveFile))).isFile());
        QVERIFY(ui(w).Data2->waitForTextIndex());
        QVERIFY(ui(w).Data2->textIndexFromFile());
        QVERIFY(ui(w).Data2->findFirst(
            platform::Criterion::contains(QStringLiteral("translation1"), QStringLiteral("water"))));
        QVERIFY(!ui(w).Data2->findFirst(platform::Criterion::equals(QStringLiteral("pinyin"), QStringLiteral("old"))));
    }

    // The update's own file damaged after it was written (the mark of the
    // update no longer fits it) is looked at page by page: a damaged one is
    // set aside and the live database stays; one changed but sound goes in
    // place. The mark goes with the file either way.
    void updatedDictionaryDamagedSinceIsSetAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("cut short") << "cut" << true;
        QTest::newRow("pages overwritten") << "overwritten" << true;
        QTest::newRow("changed in place, sound") << "sql" << false;
    }
    void updatedDictionaryDamagedSinceIsSetAside()
    {
        QFETCH(QString, damage);
        QFETCH(bool, setAside);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder, QStringLiteral("live")));
        QVERIFY(QFile::remove(folder.file(worddb::kBig5File)));
        QVERIFY(fixtures::makeBig5Table(folder.file(worddb::kBig5File),
                                        {{"A4A4", QChar(0x4E2D)}, {"A4E5", QChar(0x6587)}}));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("empty"))));
        QVERIFY(worddb::createEmpty(folder.file(worddb::kTemplateFile)));
        QVERIFY(folder.write(QStringLiteral("cedict.b5"), fixtures::numberedEntries(4000)));
        QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file(QStringLiteral("cedict.b5")))).ok());
        const QString pending = folder.file(worddb::kRebuiltFile);
        const QString mark = dictupdate::completeMarkFile(pending);
        QVERIFY(QFile::exists(mark));
        if (damage == "cut")
            QVERIFY(fixtures::cutToHalf(pending));
        if (damage == "overwritten")
            QVERIFY(fixtures::overwritePagesInTheMiddle(pending));
        if (damage == "sql")
            QVERIFY(fixtures::exec(
                pending, QStringLiteral("UPDATE Tabell1 SET pinyin = 'zhong4 wen2' WHERE translation2 = 'entry 7'")));
        const QByteArray live = folder.read(worddb::kLiveFile);
        const QByteArray changed = folder.read(worddb::kRebuiltFile);

        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(!QFile::exists(pending));
        QVERIFY(!QFile::exists(mark));
        if (setAside) {
            QCOMPARE(folder.read(worddb::kLiveFile), live);
            QCOMPARE(folder.read(firstrun::setAsideName()), changed);
            QCOMPARE(w->messages().size(), 1);
            QVERIFY2(w->messages().first().contains(firstrun::setAsideName()), qPrintable(w->messages().first()));
            QVERIFY(
                ui(w).Data2->findFirst(platform::Criterion::equals(QStringLiteral("pinyin"), QStringLiteral("live"))));
        } else {
            QVERIFY(w->messages().isEmpty());
            QCOMPARE(folder.read(worddb::kLiveFile), changed);
            QVERIFY(!QFile::exists(folder.file(firstrun::setAsideName())));
            QVERIFY(ui(w).Data2->findFirst(
                platform::Criterion::equals(QStringLiteral("pinyin"), QStringLiteral("zhong4 wen2"))));
            QCOMPARE(ui(w).Data2->text(QStringLiteral("translation2")), QStringLiteral("entry 7"));
        }
    }

    // The start removes the temporary files that a killed update left, by
    // the one rule of the file layer: the file of an update that still runs
    // in another program stays (locked while it is filled, and young before
    // it is locked), a stale one goes; the databases and every other name stay.
    void staleTemporaryFilesAreRemovedAtStart()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(QFile::remove(folder.file(worddb::kBig5File)));
        QVERIFY(fixtures::makeBig5Table(folder.file(worddb::kBig5File), {{"A4A4", QChar(0x4E2D)}, {"A4E5", QChar(0x6587)}}));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("empty"))));
        QVERIFY(worddb::createEmpty(folder.file(worddb::kTemplateFile)));
        QVERIFY(folder.write(QStringLiteral("cedict.b5"), QByteArray::fromHex("A4A4A4E5") + " [zhong1 wen2] /Chinese/\r\n"));
        auto files = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
        auto makeOld = [&](const QString &name) {
            const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(folder.file(name)).constData(), hourAgo, 0) == 0;
        };

        // Another program starts while the update fills its file, made an
        // hour old here: the update's lock alone keeps it.
        const QStringList before = files();
        QString temporary;
        bool keptWhileRunning = false;
        const dictupdate::Result result =
            dictupdate::run(dictupdate::programFolderOptions(folder.file(QStringLiteral("cedict.b5"))), [&](qint64, qint64) {
                QStringList made = files();
                for (const QString &f : before)
                    made.removeOne(f);
                if (!temporary.isEmpty() || made.size() != 1 || !makeOld(made.first()))
                    return;
                temporary = made.first();
                firstrun::installPendingWordDatabase();
                keptWhileRunning = QFile::exists(folder.file(temporary));
            });
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY(!temporary.isEmpty());
        QVERIFY(keptWhileRunning);
        QVERIFY(!QFile::exists(folder.file(temporary)));

        // Files named as the update names its own: one just made (by an
        // update that has not locked it yet) and one an hour old.
        const QString fresh = temporary.chopped(6) + QStringLiteral("Zz9Zz9");
        const QString stale = temporary.chopped(6) + QStringLiteral("aB3xY9");
        const QStringList others{"kinesiskBIG5kod.db.aB3xY9", "kinesiskBIG5kod1-damaged.db"};
        const QStringList made = QStringList(others) << fresh << stale;
        for (const QString &name : made) {
            QVERIFY(folder.write(name, "x"));
            QVERIFY(name == fresh || makeOld(name));
        }
        std::unique_ptr<MainWindow> w(new MainWindow(English));
        w->Form_Load();
        QVERIFY(QFile::exists(folder.file(fresh)));
        QVERIFY(!QFile::exists(folder.file(stale)));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(folder.file(name)), qPrintable(name));
        // The rebuilt database went in place.
        QVERIFY(!QFile::exists(folder.file(worddb::kRebuiltFile)));
        QVERIFY(ui(w).Data2->findFirst(platform::Criterion::equals(QStringLiteral("pinyin"), QStringLiteral("zhong1 wen2"))));
    }

    // ---- the help browser ----------------------------------------------------------

    void helpBrowserOpensThePage()
    {
        TestProgramFolder folder;
        QVERIFY(folder.write(QStringLiteral("helpeng.html"),
                             "<html><head><title>Help of the dictionary</title></head>"
                             "<body><a href=\"about.html\">About</a></body></html>"));
        QVERIFY(folder.write(QStringLiteral("about.html"), "<html><head><title>About it</title></head></html>"));
        const QString help = folder.file(QStringLiteral("helpeng.html"));
        QPointer<Hemsidan> b = Hemsidan::showWindow(help);
        QVERIFY(b->isVisible());
        QCOMPARE(b->cboAddress->currentText(), help);
        QCOMPARE(b->cboAddress->count(), 1);
        QTRY_VERIFY(!b->timTimer->isActive());
        QCOMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // Shown again with another page: it keeps its own.
        QCOMPARE(Hemsidan::showWindow(folder.file(QStringLiteral("about.html"))), b.data());
        QCOMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // A typed address opens, and is not added to the list.
        // The key goes to the combo box, as on a real display, which hands
        // it to its line edit itself.
        b->cboAddress->setFocus();
        b->cboAddress->setEditText(folder.file(QStringLiteral("about.html")));
        QTest::keyClick(b->cboAddress, Qt::Key_Return);
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("About it"));
        QCOMPARE(b->cboAddress->count(), 1);
        b->btnBack->trigger();
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));

        // Enter on the text of the list's item opens it once: one step back
        // leads to the page before it.
        b->navigate(folder.file(QStringLiteral("about.html")));
        QCOMPARE(b->windowTitle(), QStringLiteral("About it"));
        b->cboAddress->setEditText(b->cboAddress->itemText(0));
        QTest::keyClick(b->cboAddress, Qt::Key_Return);
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("Help of the dictionary"));
        b->btnBack->trigger();
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("About it"));

        // Closed, the next showing opens the page of that moment.
        b->close();
        QTRY_VERIFY(b.isNull());
        b = Hemsidan::showWindow(folder.file(QStringLiteral("about.html")));
        QTRY_COMPARE(b->windowTitle(), QStringLiteral("About it"));

        // A missing page shows a page of its own; the window goes on.
        b->navigate(folder.file(QStringLiteral("nowhere.html")));
        QCOMPARE(b->windowTitle(), QStringLiteral("Page not found"));
        b->close();
    }

    // A typed address that names a named pipe or a device is not opened:
    // the page says why, and nothing waits.
    void helpBrowserRefusesWhatIsNoPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "pipe.html" << "it is a named pipe, not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << "it is a device, not a regular file";
    }
    void helpBrowserRefusesWhatIsNoPage()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        const QString pipe = folder.file(QStringLiteral("pipe.html"));
        QVERIFY(FifoWatch::make(pipe));
        FifoWatch watch(pipe);
        QPointer<Hemsidan> b = Hemsidan::showWindow(QString());
        b->navigate(address.startsWith('/') ? address : folder.file(address));
        QVERIFY2(!watch.stop(), "the browser opened the named pipe");
        QCOMPARE(b->windowTitle(), QStringLiteral("Page not found"));
        QVERIFY(b->brwWebBrowser->toPlainText().contains(reason));
        b->close();
        QTRY_VERIFY(b.isNull());
    }

    // The pictures a page names go through the same rule as a typed
    // address: a named pipe or a device in an <img> is refused without being
    // opened, shows as missing, and the page and its other pictures show.
    void helpPagePicturesAreReadOnlyFromFiles_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "pipe.png" << "it is a named pipe, not a regular file";
        QTest::newRow("named pipe, absolute") << "PIPE" << "it is a named pipe, not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << "it is a device, not a regular file";
        QTest::newRow("style sheet from a device") << "/dev/urandom" << "it is a device, not a regular file";
        // A small file that decodes to a huge picture (made below: one
        // colour compresses to almost nothing) is refused by its size.
        QTest::newRow("picture of huge size") << "huge.png" << "it is 5600 x 5600 pixels";
        // An icon's entry says 16 x 16; its image, a PNG, is 5600 x 5600:
        // refused by the image's own size, before it is decoded.
        QTest::newRow("icon holding a huge picture") << "huge.ico"
                                                     << "it is an icon whose picture is 5600 x 5600 pixels";
    }
    void helpPagePicturesAreReadOnlyFromFiles()
    {
        QFETCH(QString, picture);
        QFETCH(QString, reason);
        TestProgramFolder folder;
        const QString pipe = folder.file(QStringLiteral("pipe.png"));
        QVERIFY(FifoWatch::make(pipe));
        if (picture == QLatin1String("PIPE"))
            picture = pipe;
        QImage good(8, 8, QImage::Format_RGB32);
        good.fill(Qt::green);
        QVERIFY(good.save(folder.file(QStringLiteral("good.png"))));
        if (picture == QLatin1String("huge.png")) {
            QImage huge(5600, 5600, QImage::Format_Mono);
            huge.fill(1);
            QVERIFY(huge.save(folder.file(picture)));
            QVERIFY(QFileInfo(folder.file(picture)).size() < 200 * 1024);
        }
        if (picture == QLatin1String("huge.ico"))
            QVERIFY(folder.write(picture, iconfixture::hugeIcon()));
        const bool sheet = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("style sheet"));
        QVERIFY(folder.write(QStringLiteral("pictures.html"),
                             QStringLiteral("<html><head><title>Pictures</title>%1</head><body><p>Before</p>"
                                            "<img src=\"%2\"><img src=\"good.png\"><p>After</p></body></html>")
                                 .arg(sheet ? QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(picture)
                                            : QString(),
                                      sheet ? QStringLiteral("good.png") : picture)
                                 .toUtf8()));
        FifoWatch watch(pipe);
        LogCapture log;
        QPointer<Hemsidan> b = Hemsidan::showWindow(QString());
        b->navigate(folder.file(QStringLiteral("pictures.html")));
        // Laid out and drawn, as the window shows it: every picture is asked for.
        b->brwWebBrowser->document()->documentLayout()->documentSize();
        b->brwWebBrowser->viewport()->grab();
        QVERIFY2(!watch.stop(), "the browser opened the named pipe");
        QCOMPARE(b->windowTitle(), QStringLiteral("Pictures"));
        QCOMPARE(b->brwWebBrowser->toPlainText().remove(QChar::ObjectReplacementCharacter).simplified(),
                 QStringLiteral("Before After"));
        const QUrl base = QUrl::fromLocalFile(folder.file(QStringLiteral("pictures.html")));
        const QVariant shown = b->brwWebBrowser->document()->resource(QTextDocument::ImageResource,
                                                                      base.resolved(QUrl(QStringLiteral("good.png"))));
        QCOMPARE(shown.userType(), QMetaType::QPixmap);
        QCOMPARE(shown.value<QPixmap>().size(), QSize(8, 8));
        if (!sheet) {
            const QVariant refused = b->brwWebBrowser->document()->resource(
                QTextDocument::ImageResource, base.resolved(QUrl::fromUserInput(picture, folder.path())));
            // The picture of a missing one, never the file's bytes.
            QCOMPARE(refused.userType(), QMetaType::QPixmap);
            QCOMPARE(refused.value<QPixmap>().size(), QSize(16, 16));
        }
        QVERIFY(log.warnings(QStringLiteral("qorlexikon.app")).join(QLatin1Char('\n')).contains(reason));
        b->close();
        QTRY_VERIFY(b.isNull());
    }

    // A help page's picture is decoded only when it has at most 2048 x 2048
    // pixels: the count of its pixels, not its sides, is held to the limit,
    // which its header tells before anything is decoded. One beyond it shows
    // as missing, its size logged.
    void helpPagePictureSizeLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        QTest::newRow("2048 x 2048") << QSize(2048, 2048) << true;
        QTest::newRow("2049 x 2048") << QSize(2049, 2048) << false;
        QTest::newRow("2048 x 2049") << QSize(2048, 2049) << false;
        QTest::newRow("4096 x 1024, as many pixels") << QSize(4096, 1024) << true;
        QTest::newRow("1024 x 4097") << QSize(1024, 4097) << false;
        QTest::newRow("icon of 256 x 256") << QSize(256, 256) << true;
    }
    void helpPagePictureSizeLimit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        const bool icon = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("icon"));
        TestProgramFolder folder;
        const QString name = icon ? QStringLiteral("picture.ico") : QStringLiteral("picture.png");
        if (icon)
            QVERIFY(folder.write(name, iconfixture::iconHoldingPng(QSize(16, 16), iconfixture::plainPicture(size))));
        else
            QVERIFY(iconfixture::plainPicture(size).save(folder.file(name)));
        QVERIFY(folder.write(QStringLiteral("page.html"), QStringLiteral("<html><head><title>Picture</title></head>"
                                                                         "<body><img src=\"%1\"></body></html>")
                                                              .arg(name)
                                                              .toUtf8()));
        LogCapture log;
        QPointer<Hemsidan> b = Hemsidan::showWindow(QString());
        b->navigate(folder.file(QStringLiteral("page.html")));
        b->brwWebBrowser->document()->documentLayout()->documentSize();
        const QVariant picture = b->brwWebBrowser->document()->resource(QTextDocument::ImageResource,
                                                                        QUrl::fromLocalFile(folder.file(name)));
        QCOMPARE(picture.userType(), QMetaType::QPixmap);
        QCOMPARE(picture.value<QPixmap>().size(), shown ? size : QSize(16, 16));
        const QString logged = log.warnings(QStringLiteral("qorlexikon.app")).join(QLatin1Char('\n'));
        if (shown)
            QVERIFY2(!logged.contains(folder.file(name)), qPrintable(logged));
        else
            QVERIFY2(logged.contains(QStringLiteral("it is %1 x %2 pixels, more than the 4194304 pixels")
                                         .arg(size.width())
                                         .arg(size.height())),
                     qPrintable(logged));
        b->close();
        QTRY_VERIFY(b.isNull());
    }

    // The address box and the page follow the window's size: the page lies
    // inside the window below the address panel, and both keep their
    // distance to the window's edges as it grows; a size too small for
    // those margins keeps the sizes they had.
    void helpBrowserLayoutFollowsItsSize()
    {
        QPointer<Hemsidan> b = Hemsidan::showWindow(QString());
        QVERIFY(b->cboAddress->currentText().isEmpty());
        // Distances of the page and the address box to the right and bottom edges.
        const auto margins = [&b] {
            const QRect page = b->brwWebBrowser->geometry();
            return QList<int>{b->width() - page.right(), b->height() - page.bottom(),
                              b->width() - b->cboAddress->geometry().right()};
        };
        b->resize(500, 400);
        QCoreApplication::processEvents();
        const QRect page = b->brwWebBrowser->geometry();
        QVERIFY(b->rect().contains(page));
        QVERIFY(page.top() > b->picAddress->geometry().bottom());
        const QList<int> atFirst = margins();
        QVERIFY(atFirst[0] > 0 && atFirst[1] > 0 && atFirst[2] > 0);

        b->resize(700, 640);
        QCoreApplication::processEvents();
        QCOMPARE(margins(), atFirst);
        QCOMPARE(b->brwWebBrowser->pos(), page.topLeft());
        QCOMPARE(b->brwWebBrowser->size(), page.size() + QSize(200, 240));

        const QSize before = b->brwWebBrowser->size();
        b->resize(5, 5);
        QCoreApplication::processEvents();
        QCOMPARE(b->brwWebBrowser->size(), before);
        b->close();
    }
};

QTEST_MAIN(TestShellParts)
#include "tst_shellparts.moc"
