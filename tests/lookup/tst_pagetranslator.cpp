/*
 * Checks how a page of rich text becomes rows of character cells and which texts the four boxes
 * show for a hovered character. The databases are written once into a test folder; the tests then
 * open their own LookupDatabases and build a PageTranslator over it, except the grid test, which
 * needs neither. Data goes in through makePage() and is read back with hover(), lists() and
 * count(), so a page has to be made before there are texts to look up.
 */
#include "lookup/lookupdatabases.h"
#include "lookup/pagetranslator.h"
#include "lookup/traditionalforms.h"
#include "lookupfixtures.h"
#include "testfolder.h"

#include <QTest>

using lookup::CellGrid;
using lookup::HoverTexts;
using lookup::LookupDatabases;
using lookup::PageTranslator;
using lookupfixture::rtfOf;

class TestPageTranslator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cellsOfThirtyCharacters();
    void secondPageStartsAgainAtTheTop();
    void widthIsReadAtEachPlacement();
    void traditionalForms();
    void hover_data();
    void hover();
    void wordsAsWrittenFirst_data();
    void wordsAsWrittenFirst();
    void hoverWithoutAPage();
    void pageWithoutEscapesIsEmpty();

private:
    // Lives as long as the test object, so databases written once serve all the tests.
    TestProgramFolder m_folder;
};

void TestPageTranslator::initTestCase()
{
    // Qt Test calls this slot before the others and runs none of them if a check in it fails.
    QVERIFY(lookupfixture::makeWords(m_folder.file("kinesiskBIG5kod.db")));
    QVERIFY(lookupfixture::makeCharacters(m_folder.file("Qordata.db")));
}

void TestPageTranslator::cellsOfThirtyCharacters()
{
    // A window of 11460 twips inside, 11580 outside: a label whose left would
    // pass 11580 - 615 = 10965 starts the next row.
    LookupDatabases db;
    PageTranslator page(db);
    QList<QPoint> cells;
    // Cell 17 starts at 17 * 615 = 10455 and fits; cell 18 would start at 11070, above 10965, so
    // it moves to left 0, top 615. A row therefore holds 18 cells.
    const int n = page.makePage(rtfOf(QString(30, u'中')), [] { return 11580.0; },
                                [&](int k, QPoint cell) {
                                    // The index equals the number of cells stored so far, so
                                    // indexes must come in order from 0. A failing QCOMPARE
                                    // returns from the lambda alone, not from the test function.
                                    QCOMPARE(k, cells.size());
                                    cells << cell;
                                });
    QCOMPARE(n, 30);
    QCOMPARE(cells.size(), 30);
    QCOMPARE(cells[0], QPoint(0, 0));
    for (int k = 1; k <= 17; ++k)
        QCOMPARE(cells[k], QPoint(615 * k, 0));
    for (int k = 18; k < 30; ++k)
        QCOMPARE(cells[k], QPoint(615 * (k - 18), 615));
}

void TestPageTranslator::secondPageStartsAgainAtTheTop()
{
    LookupDatabases db;
    PageTranslator page(db);
    QList<QPoint> cells;
    page.makePage(rtfOf(QString(50, u'中')), [] { return 11580.0; }, [&](int, QPoint c) { cells << c; });
    // Rows of 18, 18 and 14 cells: index 49 is the fourteenth cell of the third row, at left 7995.
    QCOMPARE(cells.last(), QPoint(615 * (49 - 36), 1230)); // three rows
    cells.clear();
    // A second page drops the codes of the first as well as its grid position; otherwise the count
    // would be 52.
    page.makePage(rtfOf(u"中文"_qs), [] { return 11580.0; }, [&](int, QPoint c) { cells << c; });
    QCOMPARE(cells, (QList<QPoint>{QPoint(0, 0), QPoint(615, 0)}));
    QCOMPARE(page.count(), 2);
}

void TestPageTranslator::widthIsReadAtEachPlacement()
{
    CellGrid grid;
    // The first call already answers the second cell, because a new grid counts the origin as
    // taken.
    QCOMPARE(grid.place(2000), QPoint(615, 0));
    QCOMPARE(grid.place(2000), QPoint(1230, 0)); // 1230 is not above 2000 - 615
    QCOMPARE(grid.place(2000), QPoint(0, 615));  // 1845 is
    QCOMPARE(grid.place(10000), QPoint(615, 615));
}

void TestPageTranslator::traditionalForms()
{
    LookupDatabases db;
    PageTranslator page(db);
    page.makePage(rtfOf(u"学中"_qs), nullptr);
    // 学 has the recorded form 學, U+5B78; an empty string means that no other form is recorded.
    QCOMPARE(page.lists().formCode(0), u"&H5B78"_qs);
    QVERIFY(page.lists().formCode(1).isEmpty());
}

void TestPageTranslator::hover_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts"); // TextBox1, Text4, TextBox2, TextBox3

    QTest::newRow("word") << u"中文"_qs << 0
                          << QStringList{u"中 "_qs, "zhong1 ,  middle ,  centre ,  ", u"中文"_qs, "zhong1 wen2, Chinese"};
    QTest::newRow("simplified word through traditional forms")
        << u"学习"_qs << 0 << QStringList{u"学 "_qs, "xue2 ,  learn ,  ", u"学习"_qs, "xue2 xi2, to learn"};
    // When no word is found, the word boxes repeat the character's texts, with the trailing blank
    // and commas.
    QTest::newRow("no word") << u"文中"_qs << 0
                             << QStringList{u"文 "_qs, "wen2 ,  language ,  ", u"文 "_qs, "wen2 ,  language ,  "};
    // A word's text has no trailing blank, while the character in TextBox1 has one.
    QTest::newRow("last character: a one-character word, no NUL")
        << u"中文"_qs << 1 << QStringList{u"文 "_qs, "wen2 ,  language ,  ", u"文"_qs, "wen2, language"};
    QTest::newRow("character without a record")
        << u"水中"_qs << 0 << QStringList{u"水 "_qs, "", u"水 "_qs, ""};
}

void TestPageTranslator::hover()
{
    QFETCH(QString, page);
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    LookupDatabases db;
    PageTranslator translator(db);
    translator.makePage(rtfOf(page), nullptr);
    const HoverTexts t = translator.hover(index);
    QCOMPARE((QStringList{t.textBox1, t.text4, t.textBox2, t.textBox3}), texts);
    for (const QString &s : {t.textBox1, t.text4, t.textBox2, t.textBox3})
        QVERIFY(!s.contains(QChar(0)));
}

void TestPageTranslator::wordsAsWrittenFirst_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("word");     // TextBox2
    QTest::addColumn<QString>("reading");  // TextBox3
    QTest::addColumn<bool>("needsOpencc");
    // Traditional text as a learner in Taiwan reads it: the character
    // database records 檯 for 台 and 瞭 for 了, which are other words.
    QTest::newRow("Taipei") << u"台北是台灣最大的城市。"_qs << 0 << u"台北"_qs << u"Tai2 bei3, Taipei"_qs << false;
    // Index 2 is the last character, so the word can be no longer than 了 itself.
    QTest::newRow("particle at the end") << u"他走了"_qs << 2 << u"了"_qs << u"le5, completed action marker"_qs
                                         << false;
    // Simplified text: 以后 as written is no word; its conversion 以後 is.
    QTest::newRow("simplified, Big5 holds it")
        << u"以后我"_qs << 0 << u"以后"_qs << u"yi3 hou4, afterwards"_qs << true;
    QTest::newRow("simplified") << u"学习"_qs << 0 << u"学习"_qs << u"xue2 xi2, to learn"_qs << true;
}

void TestPageTranslator::wordsAsWrittenFirst()
{
    QFETCH(QString, page);
    QFETCH(int, index);
    QFETCH(QString, word);
    QFETCH(QString, reading);
    QFETCH(bool, needsOpencc);
    // The translator gets a plain pointer from forms.get(), so forms is declared before it and
    // destroyed after it.
    const auto forms = lookupfixture::formsRecordedIn(m_folder.file("Qordata.db"));
    // QSKIP passes over the current data row; rows that need no conversion still run.
    if (needsOpencc && !forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    LookupDatabases db;
    PageTranslator translator(db, forms.get());
    translator.makePage(rtfOf(page), nullptr);
    const HoverTexts t = translator.hover(index);
    QCOMPARE(t.textBox2, word);
    QCOMPARE(t.textBox3, reading);
}

void TestPageTranslator::hoverWithoutAPage()
{
    LookupDatabases db;
    PageTranslator page(db);
    const HoverTexts t = page.hover(0);
    QVERIFY(t.textBox1.isEmpty() && t.text4.isEmpty() && t.textBox2.isEmpty() && t.textBox3.isEmpty());
}

void TestPageTranslator::pageWithoutEscapesIsEmpty()
{
    LookupDatabases db;
    PageTranslator page(db);
    page.makePage(rtfOf(u"中文"_qs), nullptr);
    // A page without codes must also clear the earlier one, or hover(0) would still answer for 中.
    QCOMPARE(page.makePage("{\\rtf1 plain}", nullptr), 0);
    QCOMPARE(page.count(), 0);
    QVERIFY(page.hover(0).textBox1.isEmpty());
}

QTEST_GUILESS_MAIN(TestPageTranslator)
#include "tst_pagetranslator.moc"
