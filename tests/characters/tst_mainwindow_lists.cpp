// The main window's list box driven through its handlers: reading lists,
// the radical and stroke searches, and the radical pickers' lists.
#include "app/fixtures.h"
#include "shell/globals.h"
#include "app/mainwindow.h"
#include "app/mainwindowtray.h"
#include "shell/settings.h"
#include "characters/radicalpicker.h"
#include "qordatafixture.h"
#include "testfolder.h"
#include "mainwindowcontrols.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QStyle>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using enum shell::SettingsField;

using fixture::character;

namespace {

// The ten records behind all the lists. Their order matters, because the expected lists name the
// characters in the order of the table.
QList<QVariantHash> records()
{
    QVariantHash han = character("&H6F22", "85.11", 14, "han4", {"Chinese", "Han"});
    han.insert("forenklaform", "&H6C49");
    han.insert("kantonesiska1", "hon3");
    QVariantHash water = character("&H6C34", "85.0", 4, "shui3", {"water"});
    water.insert("kantonesiska1", "seoi2");
    // The second Cantonese field is left out on purpose: the list must skip the gap and go from
    // seoi2 straight to seoi3x.
    water.insert("kantonesiska3", "seoi3x");
    // Some radical texts are near misses. A search for 5 must take "5.0" and "5.2" but not "50.0",
    // and one for radical 85 with 3 strokes must not take "85.11".
    return {
        han,
        water,
        character("&H4E59", "5.0", 1, "yi3", {"second"}),
        character("&H5DFE", "50.0", 3, "jin1", {"towel"}),
        character("&H6C5F", "85.3", 6, "jiang1", {"river"}),
        character("&H4E5E", "5.2", 3, "qi3", {"beg"}),
        character("&H6C60", "85.3", 6, "chi2", {"pool"}),
        character("&H6C41", "85.2", 5, "zhi1", {"juice"}),
        character("&H751F", "100.0", 5, "sheng1", {"life"}),
        character("&H9FA0", "214.0", 17, "yue4", {"flute"}),
    };
}

// A radical picture of one colour, which tells the pictures apart.
QByteArray gif(QColor colour = Qt::white)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Qt has no writer for GIF, so the first save normally fails and the bytes are PNG under a
    // .gif file name. Either way each pixel keeps its colour.
    img.save(&buf, "GIF") || img.save(&buf, "PNG");
    return bytes;
}

QString lines(const QString &crlf)
{
    // The expected lists are written with CR LF, while a plain text edit gives back its text with
    // LF alone.
    QString t = crlf;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Whether the radical box shows its whole text: the text's width in the
// box's font within the box, less its frame and the two pixels a line edit
// keeps free at either side.
bool showsWhole(const QLineEdit *box)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return QFontMetricsF(box->font()).horizontalAdvance(box->text()) <= box->width() - 2 * frame - 4;
}

// The colour of the picture in the first radical slot (invalid: none).
QColor slotColour(MainWindow *w)
{
    // One pixel is enough, since each test picture has a single colour.
    const QPixmap p = ui(w).rad1[0]->pixmap();
    return p.isNull() ? QColor() : p.toImage().pixelColor(0, 0);
}

bool listMode(MainWindow *w)
{
    // Asks for the hidden flag and not for visibility: the window itself is mostly not shown here,
    // and then none of its children counts as visible.
    return !ui(w).TextBox1->isHidden() && ui(w).TextBox2->isHidden() && ui(w).Text11->isHidden();
}

} // namespace

// Each test opens windows of its own, while the program folder with its databases is shared by all
// of them. The global settings and language are put back before each test.
class TestMainWindowLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;

    // Loads the form without showing it. The caller owns the window and puts it in a unique_ptr,
    // so it is gone before the next one opens.
    static MainWindow *open(UiLanguage language)
    {
        auto *w = new MainWindow(language);
        w->Form_Load();
        return w;
    }

    // Something in every control a list may change.
    static void fillPanel(MainWindow *w)
    {
        // Every value is set to something a handler would not write by itself, so that a control
        // left alone can be told from one that was cleared.
        ui(w).Text6->setText("water");
        ui(w).Text8->setText("shui");
        w->exactSearchStarted = 1;
        ui(w).TextBox2->setPlainText("水");
        ui(w).TextBox2->show();
        ui(w).Text11->show();
        ui(w).TextBox1->setPlainText("old list");
        // The old list is present but hidden, so a handler that really lists must both replace the
        // text and show the box.
        ui(w).TextBox1->hide();
        ui(w).Image3->setPixmap(QPixmap(8, 8));
        ui(w).Image3->show();
        ui(w).radnr[3]->setText("85.0");
        ui(w).rad1[3]->setPixmap(QPixmap(8, 8));
        ui(w).Text12->setText("tone box");
        // Differs from the text in the tone box, which lets the reading list rows tell whether the
        // button copied the pinyin there.
        setShownPinyin(w, "han4 shui3");
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(makeProgramDatabases(*m_folder));
        // The common fixtures have made this file already. It has to go first, because
        // writeQordata creates its table anew and would fail if the table existed.
        QFile::remove(m_folder->file("Qordata.db"));
        QVERIFY(fixture::writeQordata(m_folder->file("Qordata.db"), records()));
        // White for radical 5 and black for radical 85, so the slot's colour tells which file was
        // read. No other radical gets a picture.
        QVERIFY(m_folder->write("r005.gif", gif(Qt::white)));
        QVERIFY(m_folder->write("r085.gif", gif(Qt::black)));
        MainWindowTray::setAvailableOverride(0);
    }

    void cleanupTestCase() { m_folder.reset(); }

    void init()
    {
        // These are globals of the process, and some tests change the language, so each test
        // starts from the same values.
        gSettings = SettingsRecord();
        gUiLanguage = English;
    }

    // ---- reading lists --------------------------------------------------------------

    void readingListWithoutWord()
    {
        std::unique_ptr<MainWindow> w(open(English));
        fillPanel(w.get());
        // The panel is full but no word is shown. The button must then return before it clears,
        // lists or starts anything, which the checks below go through one by one.
        setShownCodes(w, QString());
        w->Command12_Click();
        QCOMPARE(ui(w).Text6->text(), QString("water"));
        QCOMPARE(w->exactSearchStarted, qint16(1));
        QVERIFY(ui(w).TextBox1->isHidden());
        QCOMPARE(ui(w).TextBox1->toPlainText(), QString("old list"));
        QCOMPARE(ui(w).radnr[3]->text(), QString("85.0"));
        QVERIFY(!ui(w).Timer1->isActive());
    }

    void readingList_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("toneBox");
        // With Check1 set, the Mandarin list heads its lines with the simplified form: 汉 for 漢. 水
        // has no other form and stays as it is.
        const QString mandarin = "汉,  han4, Chinese, Han, \r\n水,  shui3, water, \r\n";
        // The Cantonese list keeps the traditional head and leaves out the meanings.
        const QString cantonese = "漢,  hon3, \r\n水,  seoi2, seoi3x, \r\n";
        // The last column tells whether the button fills the tone box. "tone box" means that it
        // was left alone, "han4 shui3" that the shown pinyin was copied; this depends on both the
        // button and the window's language.
        QTest::newRow("Mandarin en") << English << 10 << mandarin << "tone box";
        QTest::newRow("Mandarin sv") << Swedish << 10 << mandarin << "tone box";
        QTest::newRow("Cantonese en") << English << 12 << cantonese << "han4 shui3";
        QTest::newRow("Cantonese sv") << Swedish << 12 << cantonese << "tone box";
        // No record has a Korean reading, yet each character keeps its line, with an empty field
        // in it.
        QTest::newRow("Korean sv") << Swedish << 14 << "漢,  , \r\n水,  , \r\n" << "han4 shui3";
    }

    // 漢 中 水: 中 has no record and gets no line.
    void readingList()
    {
        QFETCH(UiLanguage, language);
        QFETCH(int, button);
        QFETCH(QString, list);
        QFETCH(QString, toneBox);
        std::unique_ptr<MainWindow> w(open(language));
        fillPanel(w.get());
        ui(w).Check1->setChecked(true);
        // The middle code, &H4E2D, is in no record of this fixture.
        setShownCodes(w, "&H6F22&H4E2D&H6C34");
        switch (button) {
        case 10: w->command10_Click(); break;
        case 12: w->Command12_Click(); break;
        case 14: w->Command14_Click(); break;
        }
        QCOMPARE(ui(w).TextBox1->toPlainText(), lines(list));
        QVERIFY(listMode(w.get()));
        QVERIFY(ui(w).Image3->isHidden());
        QVERIFY(ui(w).Image3->pixmap().isNull());
        QCOMPARE(ui(w).Text6->text(), QString());
        QCOMPARE(ui(w).Text8->text(), QString());
        QCOMPARE(ui(w).TextBox2->toPlainText(), QString());
        QCOMPARE(w->exactSearchStarted, qint16(0));
        QCOMPARE(ui(w).radnr[3]->text(), QString());
        QVERIFY(ui(w).rad1[3]->pixmap().isNull());
        QCOMPARE(wordOf(w).shownCodes, QString("&H6F22&H4E2D&H6C34")); // another button lists the same word
        // No events are handled between the click and these checks, so the timer is still running
        // and the tone box holds the text from before the rewrite.
        QVERIFY(ui(w).Timer1->isActive());
        QCOMPARE(ui(w).Text12->text(), toneBox);
        // A new list has to start at its top, with nothing marked.
        QCOMPARE(ui(w).TextBox1->textCursor().position(), 0);
        QVERIFY(!ui(w).TextBox1->textCursor().hasSelection());
    }

    void mandarinHeadsFollowCheck1()
    {
        std::unique_ptr<MainWindow> w(open(English));
        setShownCodes(w, "&H6F22");
        // With Check1 off, the line is headed by both forms, 漢 and then 汉.
        ui(w).Check1->setChecked(false);
        w->command10_Click();
        QCOMPARE(ui(w).TextBox1->toPlainText(), QString("漢汉,  han4, Chinese, Han, \n"));
    }

    // ---- searches -----------------------------------------------------------------------

    void emptyBoxOnlyClearsSlots()
    {
        std::unique_ptr<MainWindow> w(open(English));
        // One window serves all three searches; it is filled again each time, so what one button
        // cleared cannot hide what the next one does.
        for (int button : {9, 11, 17}) {
            fillPanel(w.get());
            ui(w).Text21->clear();
            button == 9 ? w->Command9_Click() : button == 11 ? w->Command11_Click() : w->Command17_Click();
            // The slots are emptied even though there is nothing to search for. The old list, the
            // picture and the box itself stay as they were.
            QCOMPARE(ui(w).radnr[3]->text(), QString());
            QVERIFY(ui(w).rad1[3]->pixmap().isNull());
            QCOMPARE(ui(w).TextBox1->toPlainText(), QString("old list"));
            QVERIFY(ui(w).TextBox1->isHidden());
            QVERIFY(!ui(w).Image3->pixmap().isNull());
            QCOMPARE(ui(w).Text21->text(), QString());
        }
    }

    void searches_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("picture");
        QTest::newRow("radical 5") << 11 << "5" << "乙,  yi3,  second, \r\n乞,  qi3,  beg, \r\n"
                                   << "Hittade 2 tecken med radikal N.r: 5" << true;
        // The radical search uses only the part before the full stop: "85.3" lists all five
        // characters of radical 85, whatever their strokes, and shows r085.gif. The message
        // repeats the text as typed.
        QTest::newRow("radical 85.3 shows r085.gif") << 11 << "85.3"
                                                     << "漢,  han4,  Chinese, Han, \r\n水,  shui3,  water, \r\n"
                                                        "江,  jiang1,  river, \r\n池,  chi2,  pool, \r\n汁,  zhi1,  juice, \r\n"
                                                     << "Hittade 5 tecken med radikal N.r: 85.3" << true;
        // Here a comma does not divide the number, so "85,3" is no radical: no character, no
        // picture, but still a message with the count 0.
        QTest::newRow("radical 85,3") << 11 << "85,3" << "" << "Hittade 0 tecken med radikal N.r: 85,3" << false;
        QTest::newRow("radical above 214") << 11 << "300" << "" << "Hittade 0 tecken med radikal N.r: 300" << false;
        QTest::newRow("radical 214 without picture file") << 11 << " 214 " << "" << "Hittade 0 tecken med radikal N.r: 214"
                                                          << false;
        // In this search the comma parts radical and strokes: "85,3" finds the two records with
        // "85.3" and leaves out 汁 with "85.2". It shows no radical picture.
        QTest::newRow("radical/strokes 85,3") << 9 << "85,3" << "江,  jiang1,  river, \r\n池,  chi2,  pool, \r\n"
                                              << "Hittade 2 tecken med radikal N.r: 85,3" << false;
        // Compares the total number of strokes, whatever the radical, so 汁 and 生 are found
        // together. The blank before the 5 is gone in the message.
        QTest::newRow("strokes 5") << 17 << " 5" << "汁,   zhi1,  juice, \r\n生,  sheng1,  life, \r\n"
                                   << "Hittade 2 tecken med 5 streck" << false;
        QTest::newRow("strokes x") << 17 << "x" << "" << "Hittade 0 tecken med x streck" << false;
    }

    void searches()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(QString, list);
        QFETCH(QString, message);
        QFETCH(bool, picture);
        // Both windows must give the same list and the same message, so each row runs once in
        // either language.
        for (UiLanguage language : {English, Swedish}) {
            std::unique_ptr<MainWindow> w(open(language));
            fillPanel(w.get());
            ui(w).Text21->setText(typed);
            // The row's number picks the handler, which is called directly without a real click.
            button == 9 ? w->Command9_Click() : button == 11 ? w->Command11_Click() : w->Command17_Click();
            QCOMPARE(ui(w).TextBox1->toPlainText(), lines(list));
            QCOMPARE(ui(w).Text21->text(), message); // Swedish in both windows
            QVERIFY2(showsWhole(ui(w).Text21), qPrintable(QString::number(ui(w).Text21->font().pointSizeF())));
            QVERIFY(listMode(w.get()));
            QVERIFY(ui(w).Image3->pixmap().isNull());
            // The picture is taken away but its control stays shown, unlike after a reading list,
            // which hides it as well.
            QVERIFY(!ui(w).Image3->isHidden());
            QCOMPARE(!ui(w).rad1[0]->pixmap().isNull(), picture);
            // Only the first slot can carry the picture of the searched radical. Slot 3 was filled
            // beforehand, so this also shows that the old word's pictures are gone.
            for (int i = 1; i < 10; ++i)
                QVERIFY(ui(w).rad1[i]->pixmap().isNull());
            QCOMPARE(ui(w).radnr[3]->text(), QString());
            QCOMPARE(ui(w).TextBox1->textCursor().position(), 0);
            QCOMPARE(ui(w).Text6->text(), QString("water")); // the searches leave the word boxes alone
        }
    }

    void radicalBoxFocus()
    {
        std::unique_ptr<MainWindow> w(open(English));
        fillPanel(w.get());
        setShownCodes(w, "&H6C34");
        ui(w).Text21->setText("Hittade 2 tecken med radikal N.r: 5");
        // Called directly, so the box gets no real focus. Entering it empties the word boxes and
        // forgets the shown word, but marks nothing; marking the whole text is left to the mouse
        // press below.
        w->Text21_GotFocus();
        QCOMPARE(ui(w).Text6->text(), QString());
        QCOMPARE(ui(w).Text8->text(), QString());
        QCOMPARE(wordOf(w).shownCodes, QString());
        QVERIFY(!ui(w).Text21->hasSelectedText());
        w->Text21_MouseDown();
        QCOMPARE(ui(w).Text21->selectedText(), ui(w).Text21->text());
        // The reading buttons now do nothing.
        w->command10_Click();
        // The shown codes were emptied when the box was entered, so the button finds no word and
        // the old list stays.
        QCOMPARE(ui(w).TextBox1->toPlainText(), QString("old list"));
    }

    // ---- radical pickers --------------------------------------------------------------

    // The list goes to the window that opened the picker (here the Swedish
    // one while the language is English), which is shown; a second pick
    // replaces the list. The radical box then tells the count of the list
    // shown, never an earlier search's message.
    void pickerListsIntoItsOpener()
    {
        std::unique_ptr<MainWindow> sv(open(Swedish));
        fillPanel(sv.get());
        ui(sv).Text21->setText("Hittade 67 tecken med 3 streck");
        // The global language now names the other window. A picker that chose its target by
        // language, and not by its opener, would be caught by the checks below.
        gUiLanguage = English;
        sv->forrad_Click();
        auto *picker = characters::Forenklad::existing();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        // The array counts from 0, so element 84 is radical 85, as the message further down
        // confirms.
        QTest::mouseClick(picker->radikal[84], Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(sv->isVisible());
        // The pick must not have made a window in the current language either.
        QVERIFY(MainWindow::existing(English) == nullptr);
        QCOMPARE(ui(sv).TextBox1->toPlainText(), lines("漢,  han4,  Chinese, Han, \r\n水,  shui3,  water, \r\n"
                                                    "江,  jiang1,  river, \r\n池,  chi2,  pool, \r\n汁,  zhi1,  juice, \r\n"));
        QVERIFY(listMode(sv.get()));
        QVERIFY(ui(sv).Image3->pixmap().isNull());
        QCOMPARE(ui(sv).Text21->text(), QString("Hittade 5 tecken med radikal N.r: 85"));
        QVERIFY(showsWhole(ui(sv).Text21));
        QCOMPARE(slotColour(sv.get()), QColor(Qt::black)); // r085.gif
        QCOMPARE(ui(sv).radnr[3]->text(), QString()); // the shown word's slots are emptied
        QVERIFY(ui(sv).rad1[3]->pixmap().isNull());
        // The picker goes away only when events are handled, so the test waits for it. The next
        // picker is opened after that.
        QTRY_VERIFY(characters::Forenklad::existing() == nullptr);

        sv->tradrad_Click();
        // Element 4 is radical 5. This second pick comes from the other picker and must replace
        // the list, the count and the picture of the first.
        QTest::mouseClick(characters::Traditionell::existing()->radikal[4], Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(ui(sv).TextBox1->toPlainText(), lines("乙,  yi3,  second, \r\n乞,  qi3,  beg, \r\n"));
        QCOMPARE(ui(sv).Text21->text(), QString("Hittade 2 tecken med radikal N.r: 5"));
        QCOMPARE(slotColour(sv.get()), QColor(Qt::white)); // r005.gif
        QTRY_VERIFY(characters::Traditionell::existing() == nullptr);
        sv->hide();
    }

    // A search on one radical and then a pick of another: the first radical
    // slot shows the picked radical, whose list and count are shown, never
    // the searched one's picture; a picked radical without a picture file
    // leaves the slot empty.
    void pickAfterSearchShowsThePickedRadical()
    {
        for (UiLanguage language : {English, Swedish}) {
            gUiLanguage = language;
            std::unique_ptr<MainWindow> w(open(language));
            // The search puts the white picture in the slot. The pick of radical 85 must turn it
            // black, so a picture left over from the search would show at once.
            ui(w).Text21->setText("5");
            w->Command11_Click();
            QCOMPARE(slotColour(w.get()), QColor(Qt::white)); // r005.gif
            w->forrad_Click();
            QTest::mouseClick(characters::Forenklad::existing()->radikal[84], Qt::LeftButton, {}, QPoint(4, 4));
            QCOMPARE(ui(w).Text21->text(), QString("Hittade 5 tecken med radikal N.r: 85"));
            QCOMPARE(slotColour(w.get()), QColor(Qt::black)); // r085.gif
            QTRY_VERIFY(characters::Forenklad::existing() == nullptr);

            w->tradrad_Click();
            // Element 99 is radical 100, which has one character, 生, but no picture file. The slot
            // must then be empty and not keep the black picture of the pick before.
            QTest::mouseClick(characters::Traditionell::existing()->radikal[99], Qt::LeftButton, {}, QPoint(4, 4));
            QCOMPARE(ui(w).TextBox1->toPlainText(), lines("生,  sheng1,  life, \r\n"));
            QVERIFY(ui(w).rad1[0]->pixmap().isNull()); // no r100.gif here
            QTRY_VERIFY(characters::Traditionell::existing() == nullptr);
            w->hide();
        }
    }

    // An alternative form picks its radical; a radical without characters
    // shows an empty list.
    void alternativeFormAndEmptyRadical()
    {
        std::unique_ptr<MainWindow> en(open(English));
        fillPanel(en.get());
        en->forrad_Click();
        // These alternative forms are looked up by the radical number itself, 170, and not by a
        // position that starts at 0.
        QTest::mouseClick(characters::Forenklad::existing()->del4.value(170), Qt::LeftButton, {}, QPoint(4, 4));
        // No record has radical 170, so the old list must give way to an empty one that is still
        // shown as a list, with the count 0 in the radical box.
        QCOMPARE(ui(en).TextBox1->toPlainText(), QString());
        QCOMPARE(ui(en).Text21->text(), QString("Hittade 0 tecken med radikal N.r: 170"));
        QVERIFY(listMode(en.get()));
        QTRY_VERIFY(characters::Forenklad::existing() == nullptr);
        en->hide();
    }
};

QTEST_MAIN(TestMainWindowLists)
#include "tst_mainwindow_lists.moc"
