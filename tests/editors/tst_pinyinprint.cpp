/*
 * Checks the printing helpers and a few editor values by calling them directly and comparing
 * results. The layout tests hand planPinyinPrint a text, a measuring function and a print area,
 * then read the placed words, line count and page count from the plan it returns. Because the
 * measuring function gives every character the same width, each expected position can be worked
 * out by hand. The tests share no state, so they may run in any order.
 */
#include "editors/editorvalues.h"
#include "editors/pinyinprint.h"

#include <QtTest>

using namespace editors;

namespace {
// Every character 10 units wide.
double tenEach(const QString &s) { return 10.0 * s.size(); }
} // namespace

class TestPinyinPrint : public QObject
{
    Q_OBJECT
private slots:
    // CR LF, a lone LF and a lone CR each end one line. An end of line closes the line before it
    // and opens none after it, so "ab\r\n" is one line and "\r\n" is one empty line, while empty
    // text has no lines.
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("ab CR LF") << "ab\r\n" << QStringList{"ab"};
        QTest::newRow("two lines") << "ab\r\ncd" << QStringList{"ab", "cd"};
        QTest::newRow("empty line between") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("LF and CR") << "a\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("only CR LF") << "\r\n" << QStringList{""};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(printLines(text), lines);
    }

    void words()
    {
        // A word keeps the blank that ends it, so a second blank in a row becomes a word of its
        // own. Empty text still gives one empty word, unlike printLines, which gives an empty
        // list.
        QCOMPARE(printWords("ma ma"), (QStringList{"ma ", "ma"}));
        QCOMPARE(printWords("a  b"), (QStringList{"a ", " ", "b"}));
        QCOMPARE(printWords("a "), (QStringList{"a "}));
        QCOMPARE(printWords(""), (QStringList{""}));
    }

    void wrapping()
    {
        // Width, page height and line height, in the units of tenEach.
        const PrintArea area{100, 1000, 20};
        // "aaaa " 50, "bbbbb" 50: just fits (equal to the width) and stays.
        PrintPlan p = planPinyinPrint("aaaa bbbbb", tenEach, area);
        QCOMPARE(p.lines, 1);
        QCOMPARE(p.words.size(), 2);
        QCOMPARE(p.words[1].x, 50.0);
        // One more character goes to the next line.
        p = planPinyinPrint("aaaa bbbbbb", tenEach, area);
        // 50 + 60 = 110 is over the width of 100, so the second word starts at x 0, one line
        // height down.
        QCOMPARE(p.lines, 2);
        QCOMPARE(p.words[1].x, 0.0);
        QCOMPARE(p.words[1].y, 20.0);
    }

    void emptyTextPrintsNothing()
    {
        const PrintPlan p = planPinyinPrint(QString(), tenEach, {100, 1000, 20});
        QCOMPARE(p.lines, 0);
        QCOMPARE(p.pages, 0);
    }

    void longWordIsBrokenAtTheEdge()
    {
        const PrintArea area{100, 10000, 20};
        const PrintPlan p = planPinyinPrint("x " + QString(400, QLatin1Char('a')), tenEach, area);
        QString joined;
        for (const PlacedWord &w : p.words) {
            QVERIFY2(w.x + tenEach(w.text) <= area.width, qPrintable(w.text));
            joined += w.text;
        }
        QCOMPARE(joined, "x " + QString(400, QLatin1Char('a')));
        // "x " alone on the first line (the word does not fit after it), then 10 a a line.
        QCOMPARE(p.words[1].text.size(), 10);
        // The area is high enough for all 41 lines (820 units) to stay on one page, so only the
        // width forces breaks here.
        QCOMPARE(p.words[1].x, 0.0);
        QCOMPARE(p.lines, 1 + 40);
    }

    void longWordAtLineStartAddsNoEmptyLine()
    {
        // 25 characters split into 10, 10 and 5. The first piece must stay at y 0: moving on
        // before breaking the word would leave a blank line on top.
        const PrintPlan p = planPinyinPrint(QString(25, QLatin1Char('a')), tenEach, {100, 1000, 20});
        QCOMPARE(p.lines, 3);
        QCOMPARE(p.words[0].y, 0.0);
    }

    void narrowerThanOneCharacterStillMovesOn()
    {
        // Each piece takes at least one character even when it is too wide, since otherwise the
        // text would never be used up.
        const PrintPlan p = planPinyinPrint("abc", tenEach, {5, 1000, 20});
        QCOMPARE(p.words.size(), 3);
        QCOMPARE(p.lines, 3);
    }

    void pagesBreakAlsoAtTextLineEnds()
    {
        // 5 lines fit a page of 100 with lines of 20.
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QStringLiteral("w");
        const PrintPlan p = planPinyinPrint(lines.join("\r\n"), tenEach, {100, 100, 20});
        QCOMPARE(p.lines, 12);
        // 12 lines at 5 a page fill pages of 5, 5 and 2.
        QCOMPARE(p.pages, 3);
        for (const PlacedWord &w : p.words)
            QVERIFY(w.y + 20 <= 100);
        // Each line holds one word, so index 5 is the sixth line: the first on the second page.
        // Pages count from 0 and y starts again at 0 on each.
        QCOMPARE(p.words[5].page, 1);
        QCOMPARE(p.words[5].y, 0.0);
    }

    void sizeBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size"); // 0: no size
        QTest::newRow("one blank") << " " << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("24") << "24" << 24;
        QTest::newRow(" 24 ") << " 24 " << 24;
        // Halves round to the even number: 12.5 gives 12 and 13.5 gives 14. Rounding also decides
        // whether a small number counts, as 0.4 becomes 0 and is no size, while 0.6 becomes 1.
        QTest::newRow("12.5") << "12.5" << 12;
        QTest::newRow("13.5") << "13.5" << 14;
        QTest::newRow("12,5 Swedish") << "12,5" << 12;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("0.4") << "0.4" << 0;
        QTest::newRow("0.6") << "0.6" << 1;
        QTest::newRow("-3") << "-3" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("huge") << "100000" << 0;
    }
    void sizeBox()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        // The row's name picks the locale, so a row with a decimal comma needs "Swedish" in its
        // name.
        const QLocale locale = QString(QTest::currentDataTag()).contains("Swedish") ? QLocale(QLocale::Swedish)
                                                                                     : QLocale::c();
        const std::optional<int> got = fontSizeFromText(text, locale);
        QCOMPARE(got.value_or(0), size);
    }

    void readable()
    {
        QVERIFY(!readableOn(Qt::white, Qt::white));
        QVERIFY(!readableOn(QColor(250, 250, 250), Qt::white));
        QVERIFY(readableOn(Qt::black, Qt::white));
        QVERIFY(readableOn(Qt::red, Qt::white));
        QVERIFY(readableOn(Qt::white, QColor(0, 128, 128)));
    }

    void colourChart()
    {
        const QImage chart = makeColourChart();
        QCOMPARE(chart.size(), QSize(143, 74));
        for (int x = 0; x < 143; ++x)
            QCOMPARE(chart.pixel(x, 0), qRgb(132, 132, 132));
        for (int y = 0; y < 74; ++y)
            QCOMPARE(chart.pixel(142, y), qRgb(132, 132, 132));
        QCOMPARE(chart.pixel(0, 1), qRgb(255, 255, 255));   // white at the top
        QCOMPARE(chart.pixel(70, 73), qRgb(0, 0, 0));       // black at the bottom
        // The grey top row and right column leave 142 columns of colour, with the hue running
        // across them. Column 71 is halfway round the colour circle from red, which is cyan; row
        // 37 is midway between the white and black ends, where colours are purest.
        const QColor red(chart.pixel(0, 37));
        QVERIFY(red.red() > 240 && red.green() < 20 && red.blue() < 20);
        const QColor cyan(chart.pixel(71, 37));
        QVERIFY(cyan.red() < 20 && cyan.green() > 240 && cyan.blue() > 240);
    }
};

// Runs without a GUI application object, which real font metrics would need; tenEach stands in for
// them.
QTEST_GUILESS_MAIN(TestPinyinPrint)
#include "tst_pinyinprint.moc"
