// From the English box to the character panel on the generated data: typing
// "water" and Enter finds the entry, fills the result line, shows the
// characters with their radicals and, a moment later, the tone-marked pinyin.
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

        // The first entry with "water" in its first translation field, in file order.
        QCOMPARE(ui(&w).Text11->toPlainText(),
                 QStringLiteral("to pick up (a skill) in a very short time; to take to sth like a duck to water"));
        QVERIFY(ui(&w).Text11->isVisible());
        QCOMPARE(ui(&w).TextBox2->toPlainText(), QStringLiteral("一学就会"));
        QVERIFY(ui(&w).TextBox2->isVisible());
        QCOMPARE(ui(&w).Text20->text(), QStringLiteral("&H4E00&H5B78&H5C31&H6703"));
        // The simplified display takes each simplified form's own radical: 学 39.5, 会 9.4.
        const QStringList radicals{"1.0", "39.5", "43.9", "9.4"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ui(&w).radnr[i]->text(), radicals[i]);
            QVERIFY(!ui(&w).rad1[i]->pixmap().isNull());
        }
        QCOMPARE(ui(&w).radnr[4]->text(), QString());
        QCOMPARE(PrintPage::instance()->TextBox1->toPlainText(), QStringLiteral("一学就会"));

        // The numbered pinyin first, its tone-marked codes after the timer.
        QCOMPARE(ui(&w).Text25->text(), QStringLiteral("yi1 xue2 jiu4 hui4"));
        QTRY_COMPARE(ui(&w).Text12->text(), QStringLiteral("y\u00EA  xu\u00E5  ji\u00F5  hu\u00EC "));
        QCOMPARE(ui(&w).Text12->font().family(), QStringLiteral("Orvel's PinYin Serif"));
    }
};

QTEST_MAIN(TestWaterLookup)
#include "tst_waterlookup.moc"
