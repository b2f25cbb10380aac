// From the English box to the character panel on the generated data: typing
// "water" (then "library") and Enter finds the entry, fills the result line,
// shows the characters with their radicals and, a moment later, the
// tone-marked pinyin.
#include "app/mainwindow.h"
#include "characters/radicalpicturestore.h"
#include "platform/dataview.h"
#include "printing/capturewindow.h"
#include "testfolder.h"
#include "mainwindowcontrols.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

class TestWaterLookup : public QObject
{
    Q_OBJECT
    TestProgramFolder m_folder;

private slots:
    void initTestCase()
    {
        for (const char *name : {"kinesiskBIG5kod.db", "Qordata.db", "BIG5.db", "pyserif.ttf", "MSSONG.ttf"})
            QVERIFY2(m_folder.copyFromBuilt(QString::fromLatin1(name)), name);
        const QDir built(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR"));
        for (const QString &picture : built.entryList({"r*.gif"}, QDir::Files))
            QVERIFY(m_folder.copyFromBuilt(picture));
        QVERIFY(m_folder.write("font.log", "\"Ja\"\r\n")); // fonts counted as installed
        RadicalPictureStore::instance().clear();
    }

    void typeWaterAndEnter()
    {
        MainWindow w(English);
        w.Form_Load();
        ui(&w).Check1->setChecked(true);
        ui(&w).Option1[0]->setChecked(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        ui(&w).Text6->setFocus();
        QTest::keyClicks(ui(&w).Text6, QStringLiteral("water"));
        QCOMPARE(ui(&w).Text6->text(), QStringLiteral("water"));
        QTest::keyClick(ui(&w).Text6, Qt::Key_Return);

        // The first entry with "water" in its first translation field, in
        // table order: the data is ordered by word frequency, so 水 itself.
        QCOMPARE(ui(&w).Text11->toPlainText(),
                 QStringLiteral("water,   (after a name) ... River,   to swim (used mostly in 會水[hui4 shui3] and "
                                "水性[shui3 xing4]),   (coll.) lacking in substance; shoddy,   (bound form) additional "
                                "cost; extra income,   classifier for washings of a garment"));
        QVERIFY(ui(&w).Text11->isVisible());
        QCOMPARE(ui(&w).TextBox2->toPlainText(), QStringLiteral("水"));
        QVERIFY(ui(&w).TextBox2->isVisible());
        QCOMPARE(wordOf(&w).shownCodes, QStringLiteral("&H6C34"));
        QCOMPARE(ui(&w).radnr[0]->text(), QStringLiteral("85.0"));
        QVERIFY(!ui(&w).rad1[0]->pixmap().isNull());
        QCOMPARE(ui(&w).radnr[1]->text(), QString());
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QStringLiteral("水"));
        // The numbered pinyin first, its tone-marked codes after the timer.
        QCOMPARE(ui(&w).Text25->text(), QStringLiteral("shui3"));
        QTRY_COMPARE(ui(&w).Text12->text(), QStringLiteral("shu\u00ED "));
        QCOMPARE(ui(&w).Text12->font().family(), QStringLiteral("Orvel's PinYin Serif"));

        // A word of several characters: the simplified display takes each
        // simplified form's own radical: 图 31.5 (圖 31.11), 书 5.3 (書 73.6), 馆 184.8.
        ui(&w).Text6->selectAll();
        QTest::keyClicks(ui(&w).Text6, QStringLiteral("library"));
        QTest::keyClick(ui(&w).Text6, Qt::Key_Return);
        QCOMPARE(ui(&w).Text11->toPlainText(), QStringLiteral("library,   CL:家[jia1],個[ge4]"));
        QCOMPARE(ui(&w).TextBox2->toPlainText(), QStringLiteral("图书馆"));
        QCOMPARE(wordOf(&w).shownCodes, QStringLiteral("&H5716&H66F8&H9928"));
        const QStringList radicals{"31.5", "5.3", "184.8"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ui(&w).radnr[i]->text(), radicals[i]);
            QVERIFY(!ui(&w).rad1[i]->pixmap().isNull());
        }
        QCOMPARE(ui(&w).radnr[3]->text(), QString());
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QStringLiteral("图书馆"));
        QCOMPARE(ui(&w).Text25->text(), QStringLiteral("tu2 shu1 guan3"));
        QTRY_COMPARE(ui(&w).Text12->text(), QStringLiteral("t\u00F4  sh\u00F2  gu\u00E2n "));
    }
};

QTEST_MAIN(TestWaterLookup)
#include "tst_waterlookup.moc"
