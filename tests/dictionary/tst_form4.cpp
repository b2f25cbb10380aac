/*
 * Drives the Cedict update window as a user would and checks both what it shows and which database
 * files it leaves behind. Tests that run an update first fill a temporary program folder with an
 * empty template and a one-entry Big5 table, then start the work by a click or by startUpdate()
 * and wait for updateFinished, whose argument tells success from failure. The others cover the
 * window's texts and layout, a cancelled file choice and the shared default window.
 */
#include "dictfixtures.h"
#include "testfolder.h"

#include "dictionary/form4.h"
#include "dictionary/worddatabase.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One Cedict line of 20 bytes: the two-byte Big5 code A4F4, pinyin in brackets, the translation
// between slashes, CR LF. setUp() maps that code to U+6C34, hence &H6C34 in the rebuilt entry.
QByteArray water() { return QByteArray::fromHex("A4F4") + " [shui3] /water/\r\n"; }

} // namespace

class TestForm4 : public QObject
{
    Q_OBJECT

    void setUp(TestProgramFolder &folder)
    {
        // setUp() is not a slot, so Qt Test does not run it by itself; a test that needs the
        // databases calls it once its folder exists.
        QVERIFY(QDir().mkpath(folder.file("empty")));
        QVERIFY(worddb::createEmpty(folder.file(worddb::kTemplateFile)));
        QVERIFY(fixtures::makeBig5Table(folder.file(worddb::kBig5File), {{"A4F4", QChar(0x6C34)}}));
    }

private slots:
    void texts()
    {
        TestProgramFolder folder;
        Form4 w;
        w.Form_Load();
        QCOMPARE(w.windowTitle(), QStringLiteral("Update with the latest cedict file, BIG5 cod"));
        QCOMPARE(w.Command1->text(), QStringLiteral("Start"));
        // The exact length catches a change in the middle of the text, which the checks of its
        // start and end would let through.
        QCOMPARE(w.Label1->text().size(), 604);
        QVERIFY(w.Label1->text().startsWith("To update the database with the latest Cedict file, do like this: "));
        QVERIFY(w.Label1->text().endsWith("from the Cedict file of 10 januari 2000."));
        QVERIFY(w.text1->toPlainText().isEmpty());
        QCOMPARE(w.size(), QSize(442, 469));
    }

    // The instruction keeps clear of the window's left edge, in line with
    // the box above it and the progress bar below, and shows whole.
    void instructionFitsInsideTheWindow()
    {
        TestProgramFolder folder;
        Form4 w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // contentsRect() is in the label's own coordinates; moving it by pos() makes it comparable
        // with the positions of the other widgets.
        const QRect area = w.Label1->contentsRect().translated(w.Label1->pos());
        QVERIFY2(area.left() >= w.text1->x(), qPrintable(QString::number(area.left())));
        QVERIFY(area.right() < w.width() - 4);
        // Measures the height the word-wrapped text takes at this width; a bottom below the
        // label's own would mean clipped lines.
        const QRect needed = QFontMetrics(w.Label1->font())
                                 .boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, w.Label1->text());
        QVERIFY2(needed.bottom() <= area.bottom(), qPrintable(QString::number(needed.bottom())));
        QVERIFY(needed.bottom() < w.progress->y());
        QVERIFY(w.Label1->font().pointSizeF() >= 9);
    }

    void cancelInTheDialogChangesNothing()
    {
        TestProgramFolder folder;
        setUp(folder);
        Form4 w;
        w.Form_Load();
        // Text put there beforehand shows whether a cancelled choice clears or rewrites the box.
        w.text1->setPlainText("Ready!");
        w.chooseFile = [] { return QString(); };
        w.Command1_Click();
        QVERIFY(!w.isRunning());
        QCOMPARE(w.text1->toPlainText(), QStringLiteral("Ready!"));
        QVERIFY(!QFile::exists(folder.file(worddb::kRebuiltFile)));
    }

    void runsOnAWorkerAndSaysReady()
    {
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("cedict.b5", water()));
        Form4 w;
        w.Form_Load();
        w.show();
        w.chooseFile = [&] { return folder.file("cedict.b5"); };
        // The spy has to exist before the click, or a signal sent early would be missed.
        QSignalSpy done(&w, &Form4::updateFinished);
        w.Command1_Click();
        QVERIFY(w.isRunning());
        QVERIFY(!w.Command1->isEnabled());
        w.Command1_Click(); // a second click while it runs does nothing
        QVERIFY(done.wait(10000));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(w.text1->toPlainText(), QStringLiteral("Ready!"));
        QVERIFY(w.Command1->isEnabled());
        QCOMPARE(w.progress->value(), w.progress->maximum());
        QCOMPARE(w.progress->format(), QStringLiteral("1 words"));
        // The rebuilt file starts with a blank record, which the "1 words" of the progress bar
        // does not count.
        QCOMPARE(fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile)),
                 (QList<fixtures::Record>{fixtures::record({}, {}, {}, {}),
                                          fixtures::record("A4F4", "&H6C34", "shui3", {"water"})}));
    }

    void aFailureIsAMessageNeverReady()
    {
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(QFile::remove(folder.file(worddb::kTemplateFile)));
        QVERIFY(folder.write("cedict.b5", water()));
        Form4 w;
        w.Form_Load();
        w.show();
        QSignalSpy done(&w, &Form4::updateFinished);
        // Starting still succeeds without the template; the failure arrives later, as
        // updateFinished(false).
        QVERIFY(w.startUpdate(folder.file("cedict.b5")));
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(w.text1->toPlainText() != QStringLiteral("Ready!"));
        auto *box = w.findChild<QMessageBox *>("updateError");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(box->text().contains("is missing"));
        QVERIFY(!QFile::exists(folder.file(worddb::kRebuiltFile)));
    }

    void closingStopsTheUpdate()
    {
        TestProgramFolder folder;
        setUp(folder);
        // 60000 lines of 20 bytes make 1.2 MB, meant to keep the worker busy until close() is
        // called.
        QByteArray big;
        for (int i = 0; i < 60000; ++i)
            big += water();
        QVERIFY(folder.write("cedict.b5", big));
        // On the heap because the window deletes itself after closing; the QPointer turns null
        // when that has happened.
        auto *w = new Form4;
        w->Form_Load();
        w->show();
        QPointer<Form4> alive(w);
        QVERIFY(w->startUpdate(folder.file("cedict.b5")));
        w->close(); // deletes the window once the worker has stopped
        QTRY_VERIFY(!alive);
        QVERIFY(!QFile::exists(folder.file(worddb::kRebuiltFile)));
        // QDir::Files skips the "empty" directory and does not look inside it, so a half-built
        // database left beside the two inputs would raise the count.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2); // BIG5.db and cedict.b5 only
    }

    void oneDefaultInstance()
    {
        TestProgramFolder folder;
        Form4 *a = Form4::instance();
        QCOMPARE(Form4::instance(), a);
        Form4::showDefault();
        QVERIFY(a->isVisible());
        QPointer<Form4> old(a);
        a->close();
        QTRY_VERIFY(!old);
        // Once the closed window is gone, instance() has to make a new one rather than return the
        // dead pointer.
        QVERIFY(Form4::instance() != nullptr);
        Form4::instance()->close();
    }
};

// The forms are widgets, so the tests need the full application object this macro sets up.
QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
