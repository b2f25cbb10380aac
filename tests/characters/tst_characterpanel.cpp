// The main window's character panel: both displays with their widgets, the
// tone box and its one-shot timer, the shown codes and the capture box.
#include "app/mainwindow.h"
#include "characters/radicalpicturestore.h"
#include "dictionary/charcode.h"
#include "displayfixture.h"
#include "platform/dataview.h"
#include "printing/capturewindow.h"
#include "testfolder.h"
#include "mainwindowcontrols.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// The tests share one window, so each sets the radical choice and the shown word it depends on.
// Where the tone box is checked, the test also waits for the timer, so that a late rewrite does
// not reach the next test.
class TestCharacterPanel : public QObject
{
    Q_OBJECT
    TestProgramFolder m_folder;
    // Owned by the test: made in initTestCase and deleted in cleanupTestCase. It stays null if the
    // setup fails earlier, and deleting null does nothing.
    MainWindow *m_w = nullptr;

    // The codes as the window keeps them, here "&H9580&H53E3".
    QString menkou() const { return charcode::CharCodeString(QStringLiteral("門口")); }
    void showWord(const QString &codes, const QString &pinyin)
    {
        // Only sets the word; the panel changes when one of the two display buttons is clicked
        // afterwards.
        setShownEntry(m_w, codes, pinyin);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture::writeCharacterDatabase(m_folder.file("Qordata.db")));
        QVERIFY(fixture::writeRadicalPictures(m_folder));
        QVERIFY(m_folder.write("font.log", "\"Ja\"\r\n"));
        // Drops pictures read before the files above were written, as the store keeps what it has
        // once read.
        RadicalPictureStore::instance().clear();
        m_w = new MainWindow(English);
        m_w->Form_Load();
        // The fixture's data must open as the window opens it.
        QVERIFY2(ui(m_w).Data4->isBound(), qPrintable(ui(m_w).Data4->lastError()));
    }
    void cleanupTestCase() { delete m_w; }

    void traditionalDisplay()
    {
        // The first option turns the radical slots on and the second turns them off.
        ui(m_w).Option1[0]->setChecked(true);
        ui(m_w).TextBox1->show(); // list mode before
        ui(m_w).Image3->show();
        showWord(menkou(), QStringLiteral("men2 kou3"));
        m_w->Command1_Click();
        QCOMPARE(ui(m_w).TextBox2->toPlainText(), QStringLiteral("門口"));
        QVERIFY(ui(m_w).TextBox2->isVisibleTo(m_w));
        QVERIFY(ui(m_w).Text11->isVisibleTo(m_w));
        QVERIFY(!ui(m_w).TextBox1->isVisibleTo(m_w));
        QVERIFY(!ui(m_w).Image3->isVisibleTo(m_w));
        // The width names the file: 169 is r169.gif, while rs169.gif would give 69.
        QCOMPARE(ui(m_w).rad1[0]->pixmap().width(), 169); // the traditional shape 門
        QCOMPARE(ui(m_w).rad1[1]->pixmap().width(), 30);
        QVERIFY(ui(m_w).rad1[2]->pixmap().isNull());
        QCOMPARE(ui(m_w).radnr[0]->text(), QStringLiteral("169.0"));
        QCOMPARE(ui(m_w).radnr[1]->text(), QStringLiteral("30.0"));
        QCOMPARE(ui(m_w).radnr[2]->text(), QString());
        QCOMPARE(wordOf(m_w).shownCodes, menkou());
        QCOMPARE(wordOf(m_w).lastPiece, QStringLiteral("&H53E3"));
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QStringLiteral("門口"));
        QVERIFY(!PrintPage::instance()->isVisible());

        // The pinyin goes to the tone box at once; the rewrite follows on the timer.
        QCOMPARE(ui(m_w).Text12->text(), QStringLiteral("men2 kou3"));
        QVERIFY(ui(m_w).Timer1->isActive());
        // The tone number goes and a letter takes the vowel's place: the e of men2 becomes U+00E5
        // and the o of kou3 becomes U+00F1. A blank follows each syllable, hence two between them.
        QTRY_COMPARE(ui(m_w).Text12->text(), QStringLiteral("m\u00E5n  k\u00F1u "));
        QVERIFY(!ui(m_w).Timer1->isActive());
    }

    void simplifiedDisplay()
    {
        ui(m_w).Option1[0]->setChecked(true);
        // The third code has no record, which puts an empty slot after two filled ones.
        showWord(menkou() + QStringLiteral("&H4E01"), QStringLiteral("men2 kou3 ding1"));
        m_w->Command3_Click();
        QCOMPARE(ui(m_w).TextBox2->toPlainText(), QStringLiteral("门口丁"));
        QCOMPARE(ui(m_w).rad1[0]->pixmap().width(), 69); // the simplified shape 门
        QCOMPARE(ui(m_w).radnr[0]->text(), QStringLiteral("169.0"));
        // 丁 has no record: an empty slot, not the radical of the character before it.
        QVERIFY(ui(m_w).rad1[2]->pixmap().isNull());
        QCOMPARE(ui(m_w).radnr[2]->text(), QString());
        QCOMPARE(wordOf(m_w).lastPiece, QString());
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QStringLiteral("门口丁"));
        QTRY_VERIFY(!ui(m_w).Timer1->isActive());
    }

    void noRadicalsEmptiesTheSlotsOfTheWordBefore()
    {
        ui(m_w).Option1[0]->setChecked(true);
        showWord(menkou(), QString());
        // Fills the slots first, so that the next display has something to empty.
        m_w->Command1_Click();
        QCOMPARE(ui(m_w).radnr[0]->text(), QStringLiteral("169.0"));
        ui(m_w).Option1[1]->setChecked(true);
        const QString twelve = charcode::CharCodeString(QStringLiteral("門口門口門口門口門口門口"));
        showWord(twelve, QString());
        m_w->Command3_Click();
        QCOMPARE(ui(m_w).TextBox2->toPlainText(), QStringLiteral("门口门口门口门口门口门口"));
        // All ten slots are looked at, not only the two that were filled, since the new word is
        // longer than the row of slots.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(ui(m_w).rad1[i]->pixmap().isNull());
            QCOMPARE(ui(m_w).radnr[i]->text(), QString());
        }
        ui(m_w).Option1[0]->setChecked(true);
        m_w->Command3_Click();
        // The tenth character of the word is 口, so the last slot shows its radical and the two
        // characters after it have none.
        QCOMPARE(ui(m_w).radnr[9]->text(), QStringLiteral("30.0"));
    }

    void emptyWord()
    {
        showWord(menkou(), QString());
        m_w->Command1_Click();
        // No codes but a pinyin: the text and the slots are emptied, yet the tone box still gets
        // its text and its rewrite.
        showWord(QString(), QStringLiteral("ma1"));
        m_w->Command3_Click();
        QCOMPARE(ui(m_w).TextBox2->toPlainText(), QString());
        QCOMPARE(wordOf(m_w).shownCodes, QString());
        QCOMPARE(ui(m_w).radnr[0]->text(), QString());
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QString());
        QCOMPARE(ui(m_w).Text12->text(), QStringLiteral("ma1"));
        QTRY_COMPARE(ui(m_w).Text12->text(), QStringLiteral("m\u00E1 "));
    }

    void oneRewriteOfTheNewestText()
    {
        showWord(menkou(), QStringLiteral("ni3"));
        // The first click starts the timer, and the second comes before it can fire, because no
        // events are handled in between.
        m_w->Command1_Click();
        showWord(menkou(), QStringLiteral("hao3"));
        m_w->Command3_Click();
        QCOMPARE(ui(m_w).Text12->text(), QStringLiteral("hao3"));
        QTRY_VERIFY(!ui(m_w).Timer1->isActive());
        // Compared only after the timer has stopped, so a rewrite of "ni3", or a second rewrite of
        // the new text, would show here.
        QCOMPARE(ui(m_w).Text12->text(), QStringLiteral("h\u00E2o "));
    }
};

QTEST_MAIN(TestCharacterPanel)
#include "tst_characterpanel.moc"
