/*
 * Tests the program's main window in its English and Swedish forms: how it opens on saved
 * settings, what it writes back on closing, and how its menus, background picture, tray icon and
 * startup messages behave. A test that needs files lays them out in a TestProgramFolder and then
 * calls open(), because loading reads settings and databases straight away. The windows of one run
 * share globals such as gSettings and gBackgroundPath, which init() resets between tests. Results
 * are read from the controls through ui(w), or from inst.ini by byte offset. A closed window
 * deletes itself a little later, so closing tests hold it by QPointer and wait for null.
 */
#include "shell/globals.h"
#include "app/hemsidan.h"
#include "app/mainwindow.h"
#include "app/mainwindowtray.h"
#include "shell/programend.h"
#include "shell/settings.h"
#include "fifowatch.h"
#include "fixtures.h"

#include "platform/dataview.h"
#include "mainwindowcontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>
#include <QtTest>

#include <functional>

using enum shell::SettingsField;

namespace {

// Packs pairs of field and value into one whole settings record, the form inst.ini has on disk.
// Fields not listed stay as a new SettingsRecord has them, so a data row names just what it
// changes. Values are subject to the record's field widths: "DejaVu Sans Mono" comes out as the
// ten characters "DejaVu San".
QByteArray settingsBytes(const QList<QPair<shell::SettingsField, QString>> &fields)
{
    SettingsRecord r;
    for (const auto &[field, value] : fields)
        r.set(field, value);
    return r.bytes();
}

// Finds an action by object name rather than by caption, so that the same name serves both
// languages. Returns null when the window has no such item, which menuCaptions() relies on to
// check that an item is absent in one language.
QAction *menuItem(QMainWindow *w, const QString &name)
{
    // The loop returns at its first turn: it is a short way to take the first match or fall
    // through when there is none.
    for (QAction *a : w->menuBar()->findChildren<QAction *>(name))
        return a;
    // Actions that stand in the bar without being its descendants are missed by findChildren(), so
    // the bar's own list is searched as well.
    for (QAction *a : w->menuBar()->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace

// QtTest runs the private slots as tests, calls init() before each of them and again before each
// data row, and pairs a test with the slot of the same name ending in _data. open() stands outside
// the slots section so that it is not taken for a test.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // Builds and loads a main window on the current program folder.
    static MainWindow *open(UiLanguage language)
    {
        // The caller owns the window. Tests that leave it open put it in a unique_ptr; tests that
        // close it use a QPointer, since the window then deletes itself and a second delete would
        // crash.
        auto *w = new MainWindow(language);
        // Construction alone gives controls, menus and captions, enough for tests such as
        // menuBarOrder(). Settings, databases and the timers checked below need this second step,
        // and the program folder must be complete before it.
        w->Form_Load();
        return w;
    }

private slots:
    void init()
    {
        // A test that loaded or closed a window leaves its values in these globals. Without the
        // reset, a later test could find the font, background or language of an earlier one in
        // place of the design state.
        gSettings = SettingsRecord();
        gBackgroundPath.clear();
        gUiLanguage.reset();
        // 0 stands for a desktop without a tray and 1 for one with it, so results do not depend on
        // the machine. Tray tests set 1 themselves, before they open a window.
        MainWindowTray::setAvailableOverride(0);
    }

    // ---- opening -----------------------------------------------------------------

    void openingAppliesSettings_data()
    {
        // The columns are fetched by name and type in openingAppliesSettings(), so a change here
        // must be made there too. "radicals" is true when the first of the two option buttons is
        // chosen, which the stored value "0" asks for.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("simplified");
        QTest::addColumn<bool>("radicals");
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("panelSize");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("autoLookupOn");
        QTest::addColumn<bool>("autoStart");

        // No bytes at all, not a record of blanks: the window must keep its built-in state, with
        // simplified characters ticked, the second option chosen, MS Song at 72 points and the
        // switches off.
        QTest::newRow("empty file: design state") << QByteArray() << true << false << "MS Song" << 72.0 << false
                                                 << false << false;
        // Each value here differs from the design state, so a field that is not read shows up.
        // "DejaVu Serif" has twelve characters and is stored as "DejaVu Ser", yet the window must
        // come up in the whole family.
        QTest::newRow("all set") << settingsBytes({{simplifiedChars, "0"}, {radicalsOption, "0"},
                                                  {fontName, "DejaVu Serif"}, {fontSize, "24"},
                                                  {alwaysOnTop, "True"}, {autoLookup, "true"},
                                                  {autoStartEnglish, "1"}})
                                 << false << true << "DejaVu Serif" << 24.0 << true << true << true;
        // The field keeps ten characters; the cut name stands for the
        // shortest family that begins with it.
        QTest::newRow("a cut font name") << settingsBytes({{fontName, "DejaVu Sans Mono"}}) << true << false
                                         << "DejaVu Sans" << 72.0 << false << false << false;
        // "-1" counts as true and "0" as false, beside the words "True" and "true" of the row
        // before.
        QTest::newRow("numbers count as yes/no") << settingsBytes({{alwaysOnTop, "-1"}, {autoLookup, "0"}})
                                                 << true << false << "MS Song" << 72.0 << true << false << false;
        // Values that cannot be understood leave the design state alone: "7" does not untick the
        // simplified box, "abc" keeps 72 points, and "Yes", "x" and "2" turn nothing on. The
        // radicals value "1" is a proper one and selects the second option.
        QTest::newRow("no radicals, odd flags skipped")
            << settingsBytes({{radicalsOption, "1"}, {alwaysOnTop, "Yes"}, {autoLookup, "x"}, {simplifiedChars, "7"},
                              {fontSize, "abc"}, {autoStartEnglish, "2"}})
            << true << false << "MS Song" << 72.0 << false << false << false;
        // Blanks around a number do not matter: " 7 " gives a panel of 7 points, and so 7 / 4 =
        // 1.75 points in the small box.
        QTest::newRow("blank radicals keeps no radicals") << settingsBytes({{radicalsOption, " "}, {fontSize, " 7 "}})
                                                          << true << false << "MS Song" << 7.0 << false << false
                                                          << false;
        // Zero is a number but no usable size, so the panel stays at 72 points.
        QTest::newRow("zero size is skipped") << settingsBytes({{fontSize, "0"}}) << true << false << "MS Song" << 72.0
                                              << false << false << false;
    }
    void openingAppliesSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, simplified);
        QFETCH(bool, radicals);
        QFETCH(QString, face);
        QFETCH(double, panelSize);
        QFETCH(bool, onTop);
        QFETCH(bool, autoLookupOn);
        QFETCH(bool, autoStart);

        // Declared before the window on purpose: locals are destroyed in reverse order, so the
        // window goes first and its folder is still there while it does.
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(folder.write(QStringLiteral("inst.ini"), settings));
        std::unique_ptr<MainWindow> w(open(English));

        QCOMPARE(w->objectName(), QStringLiteral("omvandlingeng"));
        QCOMPARE(ui(w).Check1->isChecked(), simplified);
        // The two buttons are checked separately, so a state with both or neither chosen fails.
        QCOMPARE(ui(w).Option1[0]->isChecked(), radicals);
        QCOMPARE(ui(w).Option1[1]->isChecked(), !radicals);
        QCOMPARE(ui(w).TextBox2->font().family(), face);
        QCOMPARE(ui(w).TextBox1->font().family(), face);
        QCOMPARE(ui(w).TextBox2->font().pointSizeF(), panelSize);
        // The small box follows the panel at a quarter of its size: 72 gives 18 and 24 gives 6.
        QCOMPARE(ui(w).TextBox1->font().pointSizeF(), panelSize / 4);
        QCOMPARE(ui(w).overstalltid->isChecked(), onTop);
        QCOMPARE(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(ui(w).autoseekon->isChecked(), autoLookupOn);
        // The menu tick and the timer behind it must agree right after loading; a ticked item with
        // a stopped timer would look on but never poll.
        QCOMPARE(ui(w).Timer2->isActive(), autoLookupOn);
        QCOMPARE(ui(w).autoeng->isChecked(), autoStart);
        // Unlike Timer2, this timer runs whatever the settings say.
        QVERIFY(ui(w).Timer3->isActive());
        QVERIFY(w->messages().isEmpty());
        // Loading fills in controls, and that must not set off a search by itself.
        QCOMPARE(w->exactSearchStarted, qint16(0));
    }

    // Each language has an auto-start field and a menu item of its own, and a window must neither
    // read nor offer the other's.
    void swedishWindowReadsItsOwnAutoStartField()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        // The two fields are given opposite values, so a window that read the wrong one would show
        // the wrong tick.
        QVERIFY(folder.write(QStringLiteral("inst.ini"),
                             settingsBytes({{autoStartSwedish, "1"}, {autoStartEnglish, "0"}})));
        std::unique_ptr<MainWindow> sv(open(Swedish));
        QCOMPARE(sv->objectName(), QStringLiteral("omvandling"));
        QVERIFY(ui(sv).startasv->isChecked());
        // The item of the other language is not merely hidden: its pointer is null in this window,
        // so code shared by both languages has to test it before use.
        QVERIFY(!ui(sv).autoeng);
        std::unique_ptr<MainWindow> en(open(English));
        QVERIFY(!ui(en).autoeng->isChecked());
        QVERIFY(!ui(en).startasv);
    }

    // A background path saved in the settings replaces the one already held in the shared global,
    // and its picture is the one shown.
    void openingTilesTheSavedBackground()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(markedTile(7, 5).save(folder.file(QStringLiteral("tile.png"))));
        QVERIFY(folder.write(QStringLiteral("inst.ini"),
                             settingsBytes({{backgroundPicture, folder.file(QStringLiteral("tile.png"))}})));
        // Start from another path, so that the comparison after loading proves that the saved one
        // took its place.
        gBackgroundPath = folder.file(QStringLiteral("2.gif"));
        std::unique_ptr<MainWindow> w(open(English));
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("tile.png")));
        // The picture's size serves as its mark: 7 by 5 belongs to tile.png alone in this test.
        QCOMPARE(ui(w).Image15->pixmap().size(), QSize(7, 5));
    }

    // What the help pages say of the window's layout is where the window
    // has its parts: each sentence is in the page, and the first part named
    // lies as the sentence says from the second.
    void helpPagesDescribeTheWindow_data()
    {
        // One row checks one relation. A sentence that places a part between two others therefore
        // appears in two rows, once as "above" and once as "below".
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("where"); // above, below, rightOf
        QTest::addColumn<QString>("other");
        const QString en = QStringLiteral("The result line under the search buttons, above the characters, shows every "
                                          "English meaning");
        const QString sv = QStringLiteral("Resultatraden under sökknapparna, ovanför tecknen, visar ordets alla engelska "
                                          "betydelser");
        QTest::newRow("en result line above the characters") << English << en << "Text11" << "above" << "TextBox2";
        QTest::newRow("en result line under the buttons") << English << en << "Text11" << "below" << "Command5";
        QTest::newRow("sv result line above the characters") << Swedish << sv << "Text11" << "above" << "TextBox2";
        QTest::newRow("sv result line under the buttons") << Swedish << sv << "Text11" << "below" << "Command5";
        QTest::newRow("en pinyin below the result line")
            << English << QStringLiteral("the line below it shows the pinyin with tone numbers") << "Text25" << "below"
            << "Text11";
        QTest::newRow("sv pinyin below the result line")
            << Swedish << QStringLiteral("raden under den visar uttalet med tonsiffror") << "Text25" << "below" << "Text11";
        QTest::newRow("en tone marks to its right")
            << English << QStringLiteral("the box to its right shows the same pinyin with tone marks") << "Text12"
            << "rightOf" << "Text25";
        QTest::newRow("sv tone marks to its right")
            << Swedish << QStringLiteral("rutan till höger om den samma pinyin med tonmärken") << "Text12" << "rightOf"
            << "Text25";
        QTest::newRow("en characters below the result line")
            << English << QStringLiteral("drawn large in the panel in the middle of the window, below the result line and the pinyin")
            << "TextBox2" << "below" << "Text25";
        QTest::newRow("sv characters below the result line")
            << Swedish << QStringLiteral("visas ordet stort i rutan mitt i fönstret, under resultatraden och uttalet")
            << "TextBox2" << "below" << "Text25";
        QTest::newRow("en radical slots below the panel")
            << English << QStringLiteral("in the row of ten slots below the panel") << "rad1_0" << "below" << "TextBox2";
        QTest::newRow("sv radical slots below the characters")
            << Swedish << QStringLiteral("i raden med tio rutor under tecknen") << "rad1_0" << "below" << "TextBox2";
        // "beside" in the page is checked as "rightOf", and the same sentence is used again in the
        // next row for the position below the slots.
        QTest::newRow("en reading buttons beside their label")
            << English << QStringLiteral("The buttons beside Translate all to:, below the radical slots") << "command10"
            << "rightOf" << "Label3";
        QTest::newRow("en reading buttons below the slots")
            << English << QStringLiteral("The buttons beside Translate all to:, below the radical slots") << "command10"
            << "below" << "radnr_0";
        QTest::newRow("sv reading buttons beside their label")
            << Swedish << QStringLiteral("Knapparna bredvid Sök alla tecken, under radikalrutorna") << "command10"
            << "rightOf" << "Label3";
        QTest::newRow("sv reading buttons below the slots")
            << Swedish << QStringLiteral("Knapparna bredvid Sök alla tecken, under radikalrutorna") << "command10"
            << "below" << "radnr_0";
        QTest::newRow("en radical box under its label")
            << English << QStringLiteral("In the box under Search on radicals/strokes, at the bottom left") << "Text21"
            << "below" << "Label5";
        QTest::newRow("sv radical box under its label")
            << Swedish << QStringLiteral("I rutan under Sök på radikal/streck, längst ner till vänster") << "Text21"
            << "below" << "Label5";
    }
    void helpPagesDescribeTheWindow()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, sentence);
        QFETCH(QString, part);
        QFETCH(QString, where);
        QFETCH(QString, other);
        // The pages are read from the source tree, found through QOR_SOURCE_DIR, and not from the
        // test's program folder. Without that variable the path starts at /tools/help and the open
        // fails.
        QFile page(qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/tools/help/")
                   + (language == English ? QStringLiteral("helpeng.html") : QStringLiteral("help.html")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The page's text as a reader sees it: without tags, blanks and line ends as one blank.
        QString text = QString::fromUtf8(page.readAll());
        // The pattern also matches a tag broken over two lines, since [^>] includes line ends.
        // Character entities are not decoded, so a sentence in the table must be spelled with the
        // same characters as in the page source.
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        text = text.simplified();
        QVERIFY2(text.contains(sentence), qPrintable(sentence));

        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        std::unique_ptr<MainWindow> w(open(language));
        // The parts are looked up by object name, so renaming a control breaks its rows here even
        // when the layout stays the same.
        const QWidget *a = w->centralWidget()->findChild<QWidget *>(part);
        const QWidget *b = w->centralWidget()->findChild<QWidget *>(other);
        QVERIFY(a && b);
        // geometry() is relative to a widget's parent, so the comparison holds for parts that lie
        // directly in the same container.
        const QRect ra = a->geometry(), rb = b->geometry();
        const QString says = part + QLatin1Char(' ') + where + QLatin1Char(' ') + other;
        // The relations are strict and allow no overlap, but touching is fine: QRect's bottom is
        // the last row inside, so a part at y 10 with height 20 ends at 29 and one starting at 30
        // lies below it. Anything other than "above" or "below" is treated as "rightOf".
        if (where == QLatin1String("above"))
            QVERIFY2(ra.bottom() < rb.top(), qPrintable(says));
        else if (where == QLatin1String("below"))
            QVERIFY2(ra.top() > rb.bottom(), qPrintable(says));
        else
            QVERIFY2(ra.left() > rb.right(), qPrintable(says));
    }

    // The list area's picture names the two scripts in the window's language.
    void listPictureSpeaksTheWindowsLanguage_data()
    {
        // The two pictures get different sizes, so the size that is shown tells which file was
        // chosen.
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("English") << English << QSize(7, 5);
        QTest::newRow("Swedish") << Swedish << QSize(9, 4);
    }
    void listPictureSpeaksTheWindowsLanguage()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QSize, shown);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        // The format is given explicitly because Qt cannot write GIF and would otherwise go by the
        // file's ending. Reading works all the same, as Qt recognises the PNG data by its content.
        QVERIFY(markedTile(7, 5).save(folder.file(QStringLiteral("banner.gif")), "PNG"));
        QVERIFY(markedTile(9, 4).save(folder.file(QStringLiteral("bannersv.gif")), "PNG"));
        std::unique_ptr<MainWindow> w(open(language));
        QCOMPARE(ui(w).Image3->pixmap().size(), shown);
    }

    // A missing database names its file once, and the window still opens.
    void missingDatabaseIsReportedOnce()
    {
        // The databases are made one by one here, because Qordata.db has to exist without being a
        // database. That counts as missing, just as an absent file would.
        TestProgramFolder folder;
        QVERIFY(makeDatabase(folder.file(QStringLiteral("kinesiskBIG5kod.db")), {QStringLiteral("pinyin")}));
        QVERIFY(makeDatabase(folder.file(QStringLiteral("BIG5.db")), {QStringLiteral("big5")}));
        QVERIFY(folder.write(QStringLiteral("Qordata.db"), "this is not a database"));
        std::unique_ptr<MainWindow> w(open(English));
        // One message naming the bad file and not a good one: the check for "BIG5.db" would catch
        // a text that listed the healthy databases too.
        QCOMPARE(w->messages().size(), 1);
        QVERIFY(w->messages().first().contains(QStringLiteral("Qordata.db")));
        QVERIFY(!w->messages().first().contains(QStringLiteral("BIG5.db")));
        // The control that depends on the bad file stays unbound while another one is bound as
        // usual, so one bad file does not disable the rest.
        QVERIFY(!ui(w).Data4->isBound());
        QVERIFY(ui(w).Data2->isBound());
        w->show();
        QVERIFY(w->isVisible());
        // The other language's window does not repeat it.
        std::unique_ptr<MainWindow> sv(open(Swedish));
        // The first window is still alive here; what has been reported is remembered across
        // windows, not inside one.
        QVERIFY(sv->messages().isEmpty());
    }

    // A settings file that is a named pipe: the window opens at once on its
    // design settings, says so once in the window's language, and closing it
    // leaves the pipe as it is.
    void settingsFileThatIsAPipe_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("English") << English << "default settings";
        QTest::newRow("Swedish") << Swedish << "grundinställningar";
    }
    void settingsFileThatIsAPipe()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, words);
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        const QString ini = folder.file(QStringLiteral("inst.ini"));
        // Opening a named pipe for reading normally blocks until something opens it for writing. A
        // window that treated inst.ini as a plain file would hang here, so the pipe and its watch
        // must be in place before open().
        QVERIFY(FifoWatch::make(ini));
        FifoWatch watch(ini);
        QPointer<MainWindow> w = open(language);
        // Checked straight after loading and again after closing, since both steps deal with the
        // settings file.
        QVERIFY(!watch.readerBlocked());
        QCOMPARE(w->messages().size(), 1);
        QVERIFY2(w->messages().first().contains(words), qPrintable(w->messages().first()));
        // The message gives the path in the platform's own notation, so the expected text is
        // converted in the same way.
        QVERIFY(w->messages().first().contains(QDir::toNativeSeparators(ini)));
        QVERIFY(w->messages().first().contains(language == English ? QStringLiteral("named pipe")
                                                                   : QStringLiteral("namngiven pipe")));
        QVERIFY(ui(w).Check1->isChecked()); // the design state
        QVERIFY(!ui(w).autoseekon->isChecked());
        // The other window of the run does not say it again.
        std::unique_ptr<MainWindow> other(open(language == English ? Swedish : English));
        QVERIFY(other->messages().isEmpty());
        w->show();
        // Closing is the step that saves settings. The pipe must neither be replaced by a regular
        // file nor block the close.
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
        QVERIFY(!watch.readerBlocked());
        // Cast to int because QCOMPARE needs a type it can print when the comparison fails.
        QCOMPARE(int(platform::fileKind(ini)), int(platform::FileKind::Pipe));
    }

    // ---- closing -----------------------------------------------------------------

    // The program ends while the window waits hidden (in the tray): its
    // closing step runs first, so its settings are saved.
    void hiddenWindowSavesItsFieldsAtTheProgramsEnd()
    {
        // The window is loaded but never shown, which stands for one waiting in the tray: what
        // matters to the rule is that it is not visible.
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        shell::installProgramEndRule(qApp);
        // The rule belongs to the application and outlives this test. The guard removes it even
        // when a QVERIFY returns early, so it cannot affect the tests that follow.
        const auto removeRule = qScopeGuard([] { shell::removeProgramEndRule(); });
        QPointer<MainWindow> w = open(English);
        // Changes one setting from its default, so that the bytes at the end can only come from a
        // save made after this point.
        ui(w).autoseekon->trigger();
        QVERIFY(!w->isVisible());
        // An ordinary widget plays the last visible window; closing it is what sets off the end of
        // the program. It deletes itself through its attribute, so the test does not.
        auto *last = new QWidget;
        last->setAttribute(Qt::WA_DeleteOnClose);
        last->show();
        QVERIFY(last->close());
        QTRY_VERIFY(w.isNull());
        // The auto look-up field takes five bytes from offset 169, and "True" is padded with a
        // blank to fill it.
        QCOMPARE(folder.read(QStringLiteral("inst.ini")).mid(169, 5), QByteArray("True "));
    }

    // Closing a window rewrites the fields it owns and carries the others over from the file.
    // Since the record has fixed positions, the checks read it by offset and would also notice a
    // field that had moved.
    void closingWritesItsFields()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        // These three fields are not set through any control used below, so they must come back
        // unchanged from the file.
        SettingsRecord before;
        before.set(reserved, QStringLiteral("%$"));
        before.set(backgroundPicture, QStringLiteral("/pictures/kept.gif"));
        before.set(cedictFontName, QStringLiteral("Kept Face"));
        QVERIFY(folder.write(QStringLiteral("inst.ini"), before.bytes()));

        QPointer<MainWindow> w = open(English);
        ui(w).Check1->setChecked(true);
        ui(w).Option1[1]->setChecked(true);
        ui(w).autoseekon->trigger();
        ui(w).autoeng->trigger();
        // Triggering the menu item starts the poll at once, not just at the next start of the
        // program.
        QVERIFY(ui(w).Timer2->isActive());
        w->show();
        QVERIFY(w->close());
        // Wait for the window to be gone before reading the file, so that nothing of the closing
        // is still to come.
        QTRY_VERIFY(w.isNull());

        const QByteArray file = folder.read(QStringLiteral("inst.ini"));
        // The file always has the full record length; a shorter one would shift or drop the fields
        // at the end.
        QCOMPARE(file.size(), SettingsRecord::kRecordBytes);
        // The two choices fill the first seven bytes, the font name ten from offset 7 and its size
        // ten from offset 17: 7 + 10 + 10 = 27.
        QCOMPARE(file.left(27), QByteArray("1    1 MS Song   72        "));
        // Two flags of five bytes each, always on top at 164 and auto look-up at 169. "False"
        // fills its field exactly, so the two words stand side by side with no blank between.
        QCOMPARE(file.mid(164, 10), QByteArray("FalseTrue "));
        // The English auto-start field starts at 364, directly after the Swedish one at 354, each
        // ten bytes wide.
        QCOMPARE(file.mid(364, 10), QByteArray("1         "));
        QCOMPARE(file.mid(354, 10), QByteArray(10, ' ')); // the Swedish field is not this window's
        QCOMPARE(file.mid(162, 2), QByteArray("%$"));
        QCOMPARE(file.mid(174, 18), QByteArray("/pictures/kept.gif"));
        QCOMPARE(file.mid(133, 15), QByteArray("Kept Face      "));
    }

    // A round trip through the file: what one window writes on closing, the next one of that
    // language must take up on opening, including a font name that did not fit its field.
    void closedWithAutoLookupStartsThePollNextTime()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QPointer<MainWindow> w = open(Swedish);
        QVERIFY(!ui(w).Timer2->isActive());
        ui(w).autoseekon->trigger();
        ui(w).startasv->trigger();
        QFont chosen(QStringLiteral("DejaVu Sans Mono Bold"));
        chosen.setPointSizeF(10.5);
        // Sets the font as the menu's font choice would, without opening a dialog that the test
        // could not answer.
        w->setPanelFont(chosen);
        w->close();
        QTRY_VERIFY(w.isNull());
        const QByteArray file = folder.read(QStringLiteral("inst.ini"));
        // The name is cut to "DejaVu San" and runs straight into the size, "10.5" padded to ten
        // bytes. No separator stands between them, so reading depends on the widths.
        QCOMPARE(file.mid(7, 20), QByteArray("DejaVu San10.5      "));
        QCOMPARE(file.mid(354, 2), QByteArray("1 "));

        std::unique_ptr<MainWindow> again(open(Swedish));
        QVERIFY(ui(again).Timer2->isActive());
        QVERIFY(ui(again).startasv->isChecked());
        // The cut name is read as the shortest family that begins with it.
        QCOMPARE(ui(again).TextBox2->font().family(), QStringLiteral("DejaVu Sans"));
        // 10.5 / 4 = 2.625: the quarter is taken from the size read back and is not rounded to a
        // whole point.
        QCOMPARE(ui(again).TextBox1->font().pointSizeF(), 10.5 / 4);
    }

    // ---- menus -------------------------------------------------------------------

    void menuCaptions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("swedish");
        // A row holds the item's object name, its English caption and its Swedish one. nullptr
        // means that the window of that language must not have the item. The captions are compared
        // letter for letter, odd spellings included.
        const char *rows[][3] = {
            {"file1", "File", "File"},
            {"overstalltid", "Always on top", "Alltid överst"},
            {"autoseekon", "Auto lookup on", "Autosök på"},
            {"bakgrund", "Change background", "Byt bakgrund"},
            {"autoeng", "Auto start English", nullptr},
            {"startasv", nullptr, "Starta svensk"},
            {"printit", "Print", "Print"},
            {"interne", "Internet", "Internet"},
            {"fel", "Report errors", "Rapportera fel"},
            {"tilagg", "Report supplements", "Rapportera tillägg"},
            {"svensk", nullptr, "Rapportera Svensk översättning"},
            {"hem", "Taverlin's home page", "Taverlin's hemsida"},
            {"ced", "Cedicts homepage", "Cedicts hemsida"},
            {"unic", "Unicodes home page", "Unicodes hemsida"},
            {"rs", "Radical search", "Radikalsök"},
            {"forrad", "Simplified radicals", "Förenklade radikaler"},
            {"tradrad", "Traditional radiclas", "Traditionella radikaler"},
            {"f", "Font", "Font"},
            {"fonter", "Change font", "Ändra font, storlek etc"},
            {"che", "Chinese editor", "Kinesisk editor"},
            {"teed", "Chinese text editor", "Chinese text editor"},
            {"p", "Pinyin editor", "Pinyin editor"},
            {"pinedit", "Chinese pinyin editor", "Chinese pinyin editor"},
            {"auto", "Auto Lookup", "Auto Lookup"},
            {"autol", "Auto Lookup", "Auto Lookup Decoded"},
            {"ime", "Auto Lookup IME", "Auto lookup IME"},
            {"plu", "Page look up", nullptr},
            {"pl", nullptr, "Page lookup"},
            {"epost", "E-post", "E-post"},
            {"asd", "Send e-mail to Taverlin", "Skicka E-post till Taverlin"},
            {"inl", "Update", "Inläsning"},
            {"inlasning", "Update", "Inläsning av ny cedict fil"},
            {"hjalp", "Help", "Hjälp"},
            {"hjalpen", "Help", "Hjälp"},
            {"o", "About", "Om"},
            {"omprodukten", "About", "Om"},
            {"mnutime", "Time", "Time"},
        };
        // nullptr becomes a null QString, which the test tells apart from an empty one. The
        // captions are UTF-8, as the Swedish ones have letters outside ASCII.
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << (r[1] ? QString::fromUtf8(r[1]) : QString())
                                << (r[2] ? QString::fromUtf8(r[2]) : QString());
    }
    void menuCaptions()
    {
        QFETCH(QString, item);
        QFETCH(QString, english);
        QFETCH(QString, swedish);
        TestProgramFolder folder;
        for (UiLanguage language : {English, Swedish}) {
            // A new window per language, destroyed at the end of the turn. It is not loaded, as
            // the captions are set on construction.
            MainWindow w(language);
            const QString expected = language == English ? english : swedish;
            QAction *a = menuItem(&w, item);
            if (expected.isNull()) {
                QVERIFY2(!a, qPrintable(item));
                continue;
            }
            QVERIFY2(a, qPrintable(item));
            QCOMPARE(a->text(), expected);
            // None of the items has a keyboard shortcut, so none can take a key combination away
            // from the text boxes.
            QVERIFY(a->shortcut().isEmpty());
        }
    }

    void menuBarOrder()
    {
        MainWindow w(English);
        QStringList titles;
        // The bar's actions come in display order, so comparing the whole list catches a moved
        // menu as well as an added or missing one.
        for (QAction *a : w.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"File", "Internet", "Radical search", "Font", "Chinese editor", "Pinyin editor",
                                      "Auto Lookup", "E-post", "Update", "Help", "About", "Time"}));
    }

    // Every menu, the clock last, stands in the English window's fixed width,
    // also when the clock shows its widest time; none is pushed behind the
    // bar's overflow button.
    void menuBarFitsTheFixedWindow()
    {
        MainWindow w(English);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMenuBar *bar = w.menuBar();
        QAction *clock = menuItem(&w, QStringLiteral("mnutime"));
        for (const QString &shown : {QStringLiteral("Time"), MainWindow::clockText(QTime(23, 58, 58))}) {
            clock->setText(shown);
            // The bar places its items again after the text change; without handling events the
            // old positions could be measured.
            QCoreApplication::processEvents();
            for (QAction *a : bar->actions()) {
                // An item must have a place of its own, and its right edge must lie inside the
                // bar. The failure text gives the positions, so it shows how much room is lacking.
                const QRect place = bar->actionGeometry(a);
                QVERIFY2(!place.isEmpty() && place.right() < bar->width(),
                         qPrintable(QStringLiteral("%1 at %2..%3 in a bar of %4")
                                        .arg(a->text()).arg(place.left()).arg(place.right()).arg(bar->width())));
            }
        }
    }

    void clockText_data()
    {
        // Hours carry no leading zero, while minutes and seconds have two digits: 9, 5, 7 gives
        // "9:05:07", and midnight is "0:00:00", on a 24-hour clock.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << QTime(0, 0, 0) << "0:00:00";
        QTest::newRow("morning") << QTime(9, 5, 7) << "9:05:07";
        QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00";
        QTest::newRow("last second") << QTime(23, 59, 59) << "23:59:59";
    }
    void clockText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(MainWindow::clockText(time), text);
    }

    // The clock reads "Time" until its first tick, a second after the
    // window loads, and shows the time of day from then on.
    void clockTicksAfterOneSecond()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QElapsedTimer sinceLoad;
        // Started before loading, so the measured time can only be longer than the timer's own. A
        // value under the limit therefore really means an early tick.
        sinceLoad.start();
        std::unique_ptr<MainWindow> w(open(English));
        QAction *clock = menuItem(w.get(), QStringLiteral("mnutime"));
        QCOMPARE(clock->text(), QStringLiteral("Time"));
        // The spy listens from before the event loop runs again, so the first tick cannot be
        // missed.
        QSignalSpy changed(clock, &QAction::changed);
        QVERIFY(changed.wait(10000));
        // Never early (a coarse timer may fire up to 5 % before its second).
        QVERIFY2(sinceLoad.elapsed() >= 950, qPrintable(QString::number(sinceLoad.elapsed())));
        const QTime shown = QTime::fromString(clock->text(), QStringLiteral("H:mm:ss"));
        QVERIFY2(shown.isValid(), qPrintable(clock->text()));
        // The test may run over midnight. With "23:59:59" shown and 0:00:01 now, the difference is
        // 86398 seconds; 86400 - 86398 gives the true 2, which is still accepted.
        const int off = qAbs(shown.secsTo(QTime::currentTime()));
        QVERIFY2(qMin(off, 86400 - off) <= 2, qPrintable(clock->text()));
    }

    // The tick and its effect must change together, in both directions and not just when switched
    // on.
    void checkItemsToggleTheirEffect()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        std::unique_ptr<MainWindow> w(open(English));
        w->show();
        ui(w).overstalltid->trigger();
        QVERIFY(ui(w).overstalltid->isChecked());
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags change, so the window has to be shown again by the code
        // that toggles the item. Without that it would vanish on the user's click.
        QVERIFY(w->isVisible());
        ui(w).overstalltid->trigger();
        QVERIFY(!ui(w).overstalltid->isChecked());
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(w->isVisible());
        // Five turns go on and off repeatedly, so a timer that starts but does not stop, or that
        // falls out of step with the tick, is caught.
        for (int i = 0; i < 5; ++i) {
            ui(w).autoseekon->trigger();
            QCOMPARE(ui(w).Timer2->isActive(), ui(w).autoseekon->isChecked());
        }
    }

    // Changing the font at run time keeps the proportion used on loading: 20 points in the panel,
    // 5 in the small box.
    void changeFontKeepsTheQuarterRule()
    {
        MainWindow w(English);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(20);
        font.setItalic(true);
        w.setPanelFont(font);
        QCOMPARE(ui(&w).TextBox2->font().pointSizeF(), 20.0);
        QCOMPARE(ui(&w).TextBox1->font().pointSizeF(), 5.0);
        // The other properties of the font go along to the small box; only its size differs.
        QVERIFY(ui(&w).TextBox1->font().italic());
        // The font dialog's own record follows the choice too, so that the name held there matches
        // the panel.
        QCOMPARE(w.cd1.fontName, QStringLiteral("DejaVu Serif"));
    }

    void pageItemsOpenTheBrowser_data()
    {
        // A row names a menu item and the page it must open. The same item can lead to different
        // files: "hjalpen" opens helpeng.html in English and help.html in Swedish.
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("page");
        QTest::newRow("en help") << English << "hjalpen" << "helpeng.html";
        QTest::newRow("sv help") << Swedish << "hjalpen" << "help.html";
        QTest::newRow("en errors") << English << "fel" << "feleng.html";
        QTest::newRow("sv home") << Swedish << "hem" << "index.htm";
        QTest::newRow("sv swedish") << Swedish << "svensk" << "svtillagg.html";
        QTest::newRow("en about") << English << "omprodukten" << "about.html";
        QTest::newRow("sv cedict") << Swedish << "ced" << "cedict.html";
    }
    void pageItemsOpenTheBrowser()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, item);
        QFETCH(QString, page);
        TestProgramFolder folder;
        QVERIFY(folder.write(page, "<html><head><title>The page</title></head><body>x</body></html>"));
        MainWindow w(language);
        menuItem(&w, item)->trigger();
        QPointer<Hemsidan> browser = Hemsidan::existing();
        QVERIFY(browser);
        QCOMPARE(browser->cboAddress->currentText(), folder.path() + QLatin1Char('/') + page);
        // The address is there at once, but the title comes when the page has loaded, hence the
        // wait.
        QTRY_COMPARE(browser->windowTitle(), QStringLiteral("The page"));
        // The browser window does not belong to the main window of this row. Left alive, it would
        // be what existing() returns in the next row.
        delete browser;
    }

    // ---- background ------------------------------------------------------------

    void changeBackground()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(markedTile(4, 4).save(folder.file(QStringLiteral("first.png"))));
        QVERIFY(markedTile(6, 3).save(folder.file(QStringLiteral("second.bmp"))));
        QVERIFY(folder.write(QStringLiteral("notapicture.gif"), "GIF? no"));
        QVERIFY(folder.write(QStringLiteral("inst.ini"),
                             settingsBytes({{backgroundPicture, folder.file(QStringLiteral("first.png"))}})));
        std::unique_ptr<MainWindow> w(open(Swedish));
        // The whole file is kept for comparison, so a refused picture is shown to change no field
        // at all.
        const QByteArray saved = folder.read(QStringLiteral("inst.ini"));

        // Not a picture: refused, nothing changes.
        QVERIFY(!w->changeBackground(folder.file(QStringLiteral("notapicture.gif"))));
        // The refusal is reported through messages(), which collects them; the count goes from 1
        // here to 2 after the next attempt.
        QCOMPARE(w->messages().size(), 1);
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("first.png")));
        QCOMPARE(ui(w).Image15->pixmap().size(), QSize(4, 4));
        QCOMPARE(folder.read(QStringLiteral("inst.ini")), saved);

        // A path longer than the field: refused rather than cut.
        const QString longPath = folder.path() + QLatin1Char('/') + QString(150, QLatin1Char('a')) + ".png";
        // The file name alone has 154 characters, before the folder's path is added. A cut path
        // would point to another file, or to none, at the next start.
        QVERIFY(!w->changeBackground(longPath));
        QCOMPARE(w->messages().size(), 2);
        QCOMPARE(folder.read(QStringLiteral("inst.ini")), saved);

        // A picture: tiled and stored.
        QVERIFY(w->changeBackground(folder.file(QStringLiteral("second.bmp"))));
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("second.bmp")));
        QCOMPARE(ui(w).Image15->pixmap().size(), QSize(6, 3));
        // Reads the record back from disk into gSettings, so the next check proves that the path
        // was saved and not merely held in memory.
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(backgroundPicture), folder.file(QStringLiteral("second.bmp")));
    }

    // The background is one for the whole run: a picture chosen in one window reaches the other
    // when that one is next resized.
    void resizeTilesTheSharedPicture()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        QVERIFY(markedTile(4, 4).save(folder.file(QStringLiteral("a.png"))));
        QVERIFY(markedTile(9, 2).save(folder.file(QStringLiteral("b.png"))));
        gBackgroundPath = folder.file(QStringLiteral("a.png"));
        std::unique_ptr<MainWindow> sv(open(Swedish));
        std::unique_ptr<MainWindow> en(open(English));
        // Shown first, because Qt holds back resize events for a window that is not visible.
        sv->show();
        QVERIFY(en->changeBackground(folder.file(QStringLiteral("b.png"))));
        sv->resize(sv->width() + 40, sv->height() + 30);
        // 9 by 2 is the size of b.png, which was chosen in the English window and not in this one.
        QTRY_COMPARE(ui(sv).Image15->pixmap().size(), QSize(9, 2));
        // A deleted picture keeps the old pattern.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("b.png"))));
        // The shared path now names a file that was never made, so tiling has nothing to load. The
        // old pattern must stay rather than leave the window blank.
        gBackgroundPath = folder.file(QStringLiteral("c.png"));
        sv->resize(sv->width() + 10, sv->height());
        QCoreApplication::processEvents();
        QCOMPARE(ui(sv).Image15->pixmap().size(), QSize(9, 2));
        // The Swedish window is sizable; its panel follows the size.
        QVERIFY(ui(sv).TextBox2->width() > 760);
    }

    void englishWindowIsFixedSize()
    {
        // Equal minimum and maximum sizes are what fixes a Qt window. The maximize button is taken
        // away as well, as it would offer something the window cannot do.
        MainWindow en(English);
        en.show();
        QCOMPARE(en.minimumSize(), en.maximumSize());
        QVERIFY(!(en.windowFlags() & Qt::WindowMaximizeButtonHint));
        MainWindow sv(Swedish);
        QVERIFY(sv.minimumSize() != sv.maximumSize());
    }

    // ---- tray ---------------------------------------------------------------------

    void minimizeHidesToTheTray()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        // Must come before open(): init() has set the tray as unavailable, and the window would
        // minimize in the normal way.
        MainWindowTray::setAvailableOverride(1);
        QPointer<MainWindow> w = open(Swedish);
        w->show();
        // The icon comes only after the first painting, so the test waits for it before
        // minimizing.
        QTRY_VERIFY(w->trayIcon());
        QVERIFY(w->trayIcon()->toolTip().isEmpty());
        w->move(10, 30); // on the screen: a place partly off it would come back inside
        const QRect place = w->geometry();
        w->showMinimized();
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(w->trayIcon());
        // Hidden, the window keeps its minimized state: setting another one
        // would map the native window again, an empty frame on the screen.
        QCoreApplication::processEvents();
        QVERIFY(w->windowState() & Qt::WindowMinimized);
        // The native window has to be gone as well. The widget can count as hidden while its
        // native window is still mapped.
        QVERIFY(!w->windowHandle()->isVisible());
        w->restoreFromTray();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        // Position and size must both survive the trip to the tray and back.
        QCOMPARE(w->geometry(), place);
        // LastState holds the state from before minimizing, 0 for normal and 2 for maximized.
        // restoreFromTray() has to bring the window back in that state.
        QCOMPARE(w->LastState, qint16(0));

        // Maximized before: maximized again.
        w->showMaximized();
        // Wait until the maximized state has been noted; minimizing sooner could leave the earlier
        // 0 as the state to return to.
        QTRY_COMPARE(w->LastState, qint16(2));
        w->showMinimized();
        QTRY_VERIFY(!w->isVisible());
        w->restoreFromTray();
        QVERIFY(w->isVisible());
        QVERIFY(w->isMaximized());
        // Each window has its own icon; closing one removes only its own.
        std::unique_ptr<MainWindow> other(open(English));
        other->show();
        QTRY_VERIFY(other->trayIcon());
        QVERIFY(other->trayIcon() != w->trayIcon());
        QPointer<QSystemTrayIcon> icon = w->trayIcon();
        w->close();
        // The icon is gone as soon as close() returns, while the window itself is deleted later in
        // the event loop. Otherwise a dead icon could still be clicked in between.
        QVERIFY(icon.isNull());
        QTRY_VERIFY(w.isNull());
        QVERIFY(other->trayIcon());
    }

    // The tray icon is made once the window has first been painted, not
    // while it loads: its first appearance does not wait for the icon.
    void trayIconComesAfterTheFirstPaint()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        MainWindowTray::setAvailableOverride(1);
        QPointer<MainWindow> w = open(English);
        QVERIFY(!w->trayIcon());
        // Events are handled once while the window is still hidden, to show that it is the
        // painting that brings the icon and not just the next turn of the event loop.
        QCoreApplication::processEvents();
        QVERIFY(!w->trayIcon()); // loaded, not yet on the screen
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(w->trayIcon());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The run ends when the last visible window closes, though a main window
    // loaded but never shown (a hidden helper) is alive; a main window hidden
    // in the tray keeps the run going when another of our windows closes.
    void runEndsWithTheLastVisibleWindow()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        MainWindowTray::setAvailableOverride(1);
        // Runs the program's event loop until it ends or 2 s have passed;
        // true when it ended by itself.
        const auto runEnds = [](const std::function<void()> &step) {
            // Queued rather than called, so that the step runs inside the event loop started
            // below. A request to end made before exec() would have no effect on it.
            QTimer::singleShot(0, qApp, step);
            QTimer watchdog;
            watchdog.setSingleShot(true);
            bool timedOut = false;
            // The handler refers to a local variable. That holds because the timer is a local too
            // and is destroyed on return, so it cannot fire later.
            QObject::connect(&watchdog, &QTimer::timeout, qApp, [&timedOut] {
                timedOut = true;
                QCoreApplication::exit(1);
            });
            watchdog.start(2000);
            QCoreApplication::exec();
            // The flag decides and not the exit code, so it does not matter which code a normal
            // end returns.
            return !timedOut;
        };

        QPointer<MainWindow> english = open(English);
        english->show();
        QTRY_VERIFY(english->trayIcon());
        english->showMinimized();
        QTRY_VERIFY(!english->isVisible()); // in the tray
        QPointer<MainWindow> swedish = open(Swedish);
        swedish->show();
        QVERIFY(QTest::qWaitForWindowExposed(swedish));
        // Here the timeout is the right result: the loop must still be running after 2 seconds,
        // with the English window waiting in the tray.
        QVERIFY2(!runEnds([swedish] { swedish->close(); }), "the window in the tray did not keep the run going");
        QTRY_VERIFY(swedish.isNull());

        // Brought back to the screen, it is now the last visible window, so closing it must end
        // the run.
        english->restoreFromTray();
        QVERIFY(english->isVisible());
        QPointer<MainWindow> helper = open(Swedish); // loaded, never shown
        QVERIFY(!helper->isVisible());
        QVERIFY2(runEnds([english] { english->close(); }), "a hidden main window kept the run going");
        QTRY_VERIFY(english.isNull());
        // The helper was never closed, so it does not delete itself as the other two do.
        delete helper;
    }

    // With no tray to return from, a hidden window would be lost to the user. It must stay an
    // ordinary minimized window, which Qt still counts as visible.
    void withoutTrayTheWindowMinimizesNormally()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        MainWindowTray::setAvailableOverride(0);
        std::unique_ptr<MainWindow> w(open(English));
        QVERIFY(!w->trayIcon());
        w->show();
        w->showMinimized();
        QVERIFY(w->isMinimized());
        QVERIFY(w->isVisible());
        QCOMPARE(w->LastState, qint16(0));
    }

    // The decorative picture over the panel does not stand in the way of
    // the mouse: the wheel over the middle of the panel scrolls it.
    void panelPictureLetsTheWheelThrough()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        std::unique_ptr<MainWindow> w(open(Swedish));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QStringList lines;
        // Enough lines to overflow the panel; with a short text there would be no room to scroll
        // and the last check could not succeed.
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        ui(w).TextBox2->setPlainText(lines.join(QLatin1Char('\n')));
        // The test sets a picture itself, so that one certainly lies over the panel whatever the
        // folder holds.
        ui(w).Image3->setPixmap(QPixmap(369, 99));
        ui(w).Image3->show();
        QVERIFY(ui(w).Image3->isVisible());
        QWidget *c = w->centralWidget();
        const QPoint middle = ui(w).TextBox2->geometry().center();
        // A check on the test itself: if the picture did not cover the point, the mouse would
        // reach the panel in any case and nothing would be proved.
        QVERIFY(ui(w).Image3->geometry().contains(middle));
        QWidget *target = c->childAt(middle);
        // childAt() passes over widgets that are transparent to the mouse, so it finds the text
        // area below the picture.
        QCOMPARE(target, ui(w).TextBox2->viewport());
        const int before = ui(w).TextBox2->verticalScrollBar()->value();
        const QPoint local = target->mapFrom(c, middle);
        // A turn of -120 is one notch towards the user, which scrolls down and so raises the
        // scroll bar's value. The position is converted to the target's own coordinates, as Qt
        // would deliver it.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QVERIFY(ui(w).TextBox2->verticalScrollBar()->value() > before);
    }

    // What the opening has to tell (a damaged rebuilt dictionary, a missing
    // database) comes as one message, over the main window.
    void startupMessagesComeAsOneOverTheWindow()
    {
        TestProgramFolder folder;
        QVERIFY(makeProgramDatabases(folder));
        // Two separate faults are prepared, one file removed and another damaged, to see that they
        // are gathered in a single message.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("BIG5.db"))));
        QVERIFY(folder.write(QStringLiteral("kinesiskBIG5kod1.db"), "half a file"));
        std::unique_ptr<MainWindow> w(open(English));
        QCOMPARE(w->messages().size(), 1);
        QVERIFY(w->messages().first().contains(QStringLiteral("BIG5.db")));
        QVERIFY(w->messages().first().contains(QStringLiteral("kinesiskBIG5kod1.db")));
        // The text is ready after loading, but the box waits for the window: shown earlier, it
        // would have nothing to stand over.
        QVERIFY(w->findChildren<QMessageBox *>().isEmpty()); // not before the window is shown
        w->move(300, 200);
        w->show();
        QTRY_COMPARE(w->findChildren<QMessageBox *>().size(), 1);
        QMessageBox *box = w->findChildren<QMessageBox *>().first();
        QTRY_VERIFY(box->isVisible());
        // The centre of the box must lie within the window's frame. The boxes are children of the
        // window, so they can be found without knowing their text.
        QVERIFY2(w->frameGeometry().contains(box->frameGeometry().center()),
                 qPrintable(QStringLiteral("message at %1,%2 %3x%4 outside the window at %5,%6 %7x%8")
                                .arg(box->frameGeometry().x())
                                .arg(box->frameGeometry().y())
                                .arg(box->frameGeometry().width())
                                .arg(box->frameGeometry().height())
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())));
        QCoreApplication::processEvents();
        // Counted again after more events, so that a second box arriving late would be seen.
        QCOMPARE(w->findChildren<QMessageBox *>().size(), 1);
    }

    // Key presses sent to a search box end up as its text, so no handler of the window swallows
    // them. This works before any database is loaded.
    void typingReachesTheSearchBoxes()
    {
        MainWindow w(English);
        w.show();
        ui(&w).Text6->setFocus();
        QTest::keyClicks(ui(&w).Text6, QStringLiteral("ab"));
        QCOMPARE(ui(&w).Text6->text(), QStringLiteral("ab"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
