/*
 * Checks the logic behind the pinyin input line without a window: typed letters look up a
 * syllable, and digits or a blank pick from pages of at most ten candidates. The tests feed a
 * PinyinLine the text and caret after each key, then compare its candidate line, preview,
 * remaining text and the characters it passed to the document. Expected characters come from the
 * global gChars list, whose positions depend on the character tables loaded last. init therefore
 * loads the simplified tables before each test, and a test that needs the traditional ones loads
 * them itself.
 */
#include "editors/pinyinline.h"
#include "pinyinindex/pinyinindex.h"

#include <QtTest>

using editors::PinyinLine;

namespace {

// Types each character at the caret, as the text box does, and runs the
// change handler after each.
void type(PinyinLine &line, const QString &keys)
{
    // Text and caret are taken from the line anew for each character, because the handler may have
    // removed the last one, changed its case or emptied the line.
    for (QChar c : keys) {
        QString t = line.text();
        const int caret = line.caret();
        t.insert(caret, c);
        line.edited(t, caret + 1);
    }
}

// The candidate line of a page of the range first..last.
QString page(int first, int last, int start, int end)
{
    // Both bounds are inclusive. The syllable name is left empty, so the expected line is built
    // from positions alone.
    SyllableRange r{QString(), first, last};
    return PinyinLine::candidateLineText(r, start, end);
}

// A line with its two callbacks connected: picked characters collect in document, and requests for
// the focus are counted. The lambdas hold this, so a copy of a Fixture would still write to the
// original.
struct Fixture
{
    PinyinLine line;
    QString document;
    int focusCalls = 0;
    Fixture()
    {
        line.appendToDocument = [this](const QString &s) { document += s; };
        line.focusLine = [this] { ++focusCalls; };
    }
};

} // namespace

class TestPinyinLine : public QObject
{
    Q_OBJECT
private slots:
    // The tables are global and some tests load the traditional ones, so they are loaded again for
    // each test and data row.
    void init() { LoadSimplifiedTables(); }

    void exactCandidateLine()
    {
        Fixture f;
        type(f.line, QStringLiteral("lue"));
        // Spells out the layout: two leading blanks, then number, blank, character and one blank
        // per candidate. With three candidates there is no further page and hence no arrow.
        QCOMPARE(f.line.candidateLine(), QStringLiteral("  1 略 2 掠 3 锊 "));
        // A blank picks the first candidate and empties both the line and the candidate line.
        type(f.line, QStringLiteral(" "));
        QCOMPARE(f.document, QStringLiteral("略"));
        QCOMPARE(f.line.candidateLine(), QString());
        QCOMPARE(f.line.text(), QString());
    }

    // Eleven candidates are two pages: ten, then the eleventh alone, which
    // is reachable with ">" and picked with "1".
    void elevenCandidatesMakeTwoPages_data()
    {
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<bool>("traditional");
        for (const char *s : {"cai", "cao", "hun", "kuai", "ne", "que", "zong"})
            QTest::newRow(qPrintable(QStringLiteral("simplified %1").arg(QLatin1String(s)))) << QString::fromLatin1(s) << false;
        for (const char *s : {"cen", "chai", "kao", "shun"})
            QTest::newRow(qPrintable(QStringLiteral("traditional %1").arg(QLatin1String(s)))) << QString::fromLatin1(s) << true;
    }
    void elevenCandidatesMakeTwoPages()
    {
        QFETCH(QString, syllable);
        QFETCH(bool, traditional);
        if (traditional)
            LoadTraditionalTables();
        const SyllableRange r = FindSyllable(syllable);
        // Guards the data: if the tables change and a syllable no longer has exactly eleven
        // candidates, the row fails here and not in a puzzling way below.
        QCOMPARE(r.last - r.first + 1, 11);
        Fixture f;
        type(f.line, syllable);
        QCOMPARE(f.line.candidateLine(), page(r.first, r.last, r.first, r.first + 9));
        QVERIFY(f.line.candidateLine().endsWith(QStringLiteral("  >")));
        type(f.line, QStringLiteral(">"));
        // The second page starts and ends at the last position. The arrow key is taken as a
        // command and does not stay in the text, so the following "1" picks that single candidate.
        QCOMPARE(f.line.candidateLine(), page(r.first, r.last, r.last, r.last));
        type(f.line, QStringLiteral("1"));
        QCOMPARE(f.document, gChars.at(r.last));
    }

    void fullPageEndsWithTwoBlanksBeforeTheArrow()
    {
        Fixture f;
        type(f.line, QStringLiteral("a"));
        const QString l = f.line.candidateLine();
        // The range of "a" starts at position 0, so the tenth candidate is position 9 and carries
        // the number 0. Its own trailing blank and one more stand before the arrow.
        QVERIFY(l.startsWith(QStringLiteral("  1 ") + gChars.at(0) + QLatin1Char(' ')));
        QVERIFY(l.endsWith(QStringLiteral("0 ") + gChars.at(9) + QStringLiteral("  >")));
    }

    void steps_data()
    {
        // Positions from 0 up count in the simplified list and both ends are inclusive. Negative
        // values are markers that steps resolves by looking up a syllable. With -1 the candidate
        // line must be empty and the other range columns are not used.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("first");      // found range on show, -1: candidate line empty
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("pageStart");
        QTest::addColumn<int>("pageEnd");
        QTest::addColumn<QList<int>>("appended"); // elements appended to the document
        QTest::addColumn<QString>("lineAfter");

        // "a" has the positions 0 to 76, that is 77 candidates on eight pages. Seven arrows reach
        // the last page, 70 to 76, and an eighth changes nothing.
        QTest::newRow("a") << "a" << 0 << 76 << 0 << 9 << QList<int>{} << "a";
        QTest::newRow("a >x6") << "a>>>>>>" << 0 << 76 << 60 << 69 << QList<int>{} << "a";
        QTest::newRow("a >x7") << "a>>>>>>>" << 0 << 76 << 70 << 76 << QList<int>{} << "a";
        QTest::newRow("a >x8") << "a>>>>>>>>" << 0 << 76 << 70 << 76 << QList<int>{} << "a";
        QTest::newRow("a >x7 <") << "a>>>>>>><" << 0 << 76 << 60 << 69 << QList<int>{} << "a";
        QTest::newRow("a . ,") << "a.," << 0 << 76 << 0 << 9 << QList<int>{} << "a";
        QTest::newRow("a < on first page") << "a<" << 0 << 76 << 0 << 9 << QList<int>{} << "a";
        // "zuo" has 19 candidates, 7315 to 7333. On the first page 0 picks the tenth, 7315 + 9 =
        // 7324. On the second, 7325 to 7333, 9 picks 7325 + 8 = 7333, while 0 has no candidate:
        // nothing is appended, but the line is still emptied.
        QTest::newRow("zuo") << "zuo" << 7315 << 7333 << 7315 << 7324 << QList<int>{} << "zuo";
        QTest::newRow("zuo 0") << "zuo0" << -1 << 0 << 0 << 0 << QList<int>{7324} << "";
        QTest::newRow("zuo blank") << "zuo " << -1 << 0 << 0 << 0 << QList<int>{7315} << "";
        QTest::newRow("zuo . 9") << "zuo.9" << -1 << 0 << 0 << 0 << QList<int>{7333} << "";
        QTest::newRow("zuo . 0") << "zuo.0" << -1 << 0 << 0 << 0 << QList<int>{} << "";
        QTest::newRow("zuo . >") << "zuo.>" << 7315 << 7333 << 7325 << 7333 << QList<int>{} << "zuo";
        // Sixty arrows are more than enough to reach the last page of "z". Its sixth candidate is
        // 7333, so the page starts at 7328 and a 7 finds nothing.
        QTest::newRow("z last page 6") << QString("z" + QString(60, QLatin1Char('>')) + "6") << -1 << 0 << 0 << 0
                                       << QList<int>{7333} << "";
        QTest::newRow("z last page 7") << QString("z" + QString(60, QLatin1Char('>')) + "7") << -1 << 0 << 0 << 0
                                       << QList<int>{} << "";
        // "niv" finds no syllable of its own, so the candidates of "ni" stay on show and 1 still
        // picks the first of them. An arrow at that point leaves the first page in place.
        QTest::newRow("ni v 1") << "niv1" << -1 << 0 << 0 << 0 << QList<int>{-2} << "";
        QTest::newRow("ni v >") << "niv>" << -3 << 0 << 0 << 0 << QList<int>{} << "niv";
        QTest::newRow("ni ;") << "ni;" << -2 << 0 << 0 << 0 << QList<int>{} << "ni";
        // The semicolon is removed from the text, and the remaining "ni" is looked up again, which
        // brings back its first page even after a page turn.
        QTest::newRow("ni > ;") << "ni>;" << -2 << 0 << 0 << 0 << QList<int>{} << "ni";
        QTest::newRow("blank on empty line") << " " << -1 << 0 << 0 << 0 << QList<int>{} << "";
        QTest::newRow("digit on empty line") << "5" << -1 << 0 << 0 << 0 << QList<int>{} << "";
        QTest::newRow("> on empty line") << ">" << -1 << 0 << 0 << 0 << QList<int>{} << "";
        QTest::newRow(": alone") << ":" << -1 << 0 << 0 << 0 << QList<int>{} << "";
        QTest::newRow("lu:") << "lu:" << 3386 << 3406 << 3386 << 3395 << QList<int>{} << "lu:";
        QTest::newRow("N") << "N" << -4 << 0 << 0 << 0 << QList<int>{} << "n";
        QTest::newRow("accented letter removed") << QStringLiteral("ma\u00e9") << -5 << 0 << 0 << 0 << QList<int>{}
                                                 << "ma";
        QTest::newRow("ni hao") << "ni hao " << -1 << 0 << 0 << 0 << QList<int>{-2, -6} << "";
    }

    void steps()
    {
        QFETCH(QString, keys);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, pageStart);
        QFETCH(int, pageEnd);
        QFETCH(QList<int>, appended);
        QFETCH(QString, lineAfter);
        // Negative markers name a page by its syllable's first page.
        auto firstPageOf = [](const QString &syllable) {
            // Looked up when the test runs, so these rows do not depend on fixed positions. The
            // minimum cuts the page short when a syllable has fewer than ten candidates.
            const SyllableRange r = FindSyllable(syllable);
            return page(r.first, r.last, r.first, std::min(r.first + 9, r.last));
        };
        auto firstOf = [](const QString &syllable) { return FindSyllable(syllable).first; };

        Fixture f;
        type(f.line, keys);
        QString expectedLine;
        if (first == -2)
            expectedLine = firstPageOf(QStringLiteral("ni"));
        else if (first == -3)
            expectedLine = firstPageOf(QStringLiteral("ni"));
        else if (first == -4)
            expectedLine = firstPageOf(QStringLiteral("n"));
        else if (first == -5)
            expectedLine = firstPageOf(QStringLiteral("ma"));
        else if (first >= 0)
            expectedLine = page(first, last, pageStart, pageEnd);
        QCOMPARE(f.line.candidateLine(), expectedLine);
        QString expectedDocument;
        for (int e : appended) {
            if (e == -2)
                expectedDocument += gChars.at(firstOf(QStringLiteral("ni")));
            else if (e == -6)
                expectedDocument += gChars.at(firstOf(QStringLiteral("hao")));
            else
                expectedDocument += gChars.at(e);
        }
        QCOMPARE(f.document, expectedDocument);
        QCOMPARE(f.line.text(), lineAfter);
    }

    void pageTurnsStayInsideTheRange()
    {
        Fixture f;
        type(f.line, QStringLiteral("a"));
        // Twenty arrows go well past the eight pages of "a". After each one the page must lie
        // inside the found range, hold at most ten candidates and start a multiple of ten from the
        // first.
        for (int i = 0; i < 20; ++i) {
            type(f.line, QStringLiteral(">"));
            const auto &s = f.line.state();
            QVERIFY(s.found.first <= s.pageStart && s.pageStart <= s.pageEnd && s.pageEnd <= s.found.last);
            QVERIFY(s.pageEnd - s.pageStart <= 9);
            QCOMPARE((s.pageStart - s.found.first) % 10, 0);
        }
    }

    void blankKeepsPreviewDigitEmptiesIt()
    {
        Fixture f;
        type(f.line, QStringLiteral("ni"));
        // Option 2 previews the second candidate, at the first position plus one. The blank that
        // follows picks a candidate but leaves this preview standing.
        f.line.selectOption(2);
        QCOMPARE(f.line.previewCaption(), gChars.at(FindSyllable("ni").first + 1));
        type(f.line, QStringLiteral(" "));
        QCOMPARE(f.line.previewCaption(), gChars.at(FindSyllable("ni").first + 1));
        QCOMPARE(f.line.previewText(), f.line.previewCaption());

        type(f.line, QStringLiteral("ni"));           // a new page empties the preview
        QCOMPARE(f.line.previewCaption(), QString());
        // The preview is filled again, so that the digit has something to clear.
        f.line.selectOption(2);
        type(f.line, QStringLiteral("1"));
        QCOMPARE(f.line.previewCaption(), QString());
        QCOMPARE(f.line.previewText(), QString());
    }

    void optionZeroPreviewsTheTenth()
    {
        Fixture f;
        type(f.line, QStringLiteral("zuo"));
        // Option 0 stands for the tenth candidate, 7315 + 9 = 7324. The page turn then clears the
        // selected option to -1, and the focus request is counted even when the option finds no
        // candidate.
        f.line.selectOption(0);
        QCOMPARE(f.line.previewCaption(), gChars.at(7324));
        QCOMPARE(f.focusCalls, 1);
        type(f.line, QStringLiteral(">"));
        QCOMPARE(f.line.selectedOption(), -1);
        f.line.selectOption(0); // nine candidates: nothing
        QCOMPARE(f.line.previewCaption(), QString());
        QCOMPARE(f.focusCalls, 2);
    }

    void shiftDigitPreviewSurvivesTheNextPage()
    {
        Fixture f;
        type(f.line, QStringLiteral("ni>"));
        // The key handler's Shift+3: pending, then the option; then the
        // character the key types reaches the line.
        f.line.shiftDigitPending = 1;
        f.line.selectOption(3);
        // The second page of "ni" starts ten past the first position, so its third candidate is at
        // plus 12.
        const QString third = gChars.at(FindSyllable("ni").first + 12);
        QCOMPARE(f.line.previewCaption(), third);
        type(f.line, QStringLiteral("#"));
        QCOMPARE(f.line.text(), QStringLiteral("ni"));
        QCOMPARE(f.line.state().pageStart, FindSyllable("ni").first);
        QCOMPARE(f.line.previewCaption(), third);
        QCOMPARE(f.line.shiftDigitPending, qint16(0));
    }

    // Clearing the text by hand leaves the candidates on show, unlike picking one, which empties
    // both.
    void emptyingTheLineKeepsTheCandidateLine()
    {
        Fixture f;
        type(f.line, QStringLiteral("ni"));
        const QString shown = f.line.candidateLine();
        f.line.edited(QString(), 0);
        QCOMPARE(f.line.candidateLine(), shown);
    }

    void typingInTheMiddle()
    {
        Fixture f;
        type(f.line, QStringLiteral("ho"));
        // The caret is behind the inserted "a", not at the end, and yet the whole text "hao" must
        // be looked up.
        f.line.edited(QStringLiteral("hao"), 2); // "a" typed between h and o
        QCOMPARE(f.line.candidateLine(), page(FindSyllable("hao").first, FindSyllable("hao").last,
                                              FindSyllable("hao").first,
                                              std::min(FindSyllable("hao").first + 9, FindSyllable("hao").last)));
        // A refused character inside the text is replaced by a blank, whereas one at the end just
        // disappears, as with "ni;" in steps.
        f.line.edited(QStringLiteral("h!ao"), 2); // removed: blank in its place
        QCOMPARE(f.line.text(), QStringLiteral("h ao"));
    }

    void positionsOutsideTheListReadNothing()
    {
        Fixture f;
        LoadTraditionalTables();
        type(f.line, QStringLiteral("zuo"));
        // Makes sure that the remembered page lies beyond the end of the simplified list. Without
        // that, the switch of tables below would test nothing.
        QVERIFY(f.line.state().pageStart > 7335);
        LoadSimplifiedTables(); // the shorter list
        f.line.selectOption(1);
        QCOMPARE(f.line.previewCaption(), QString());
        // Neither the preview nor a pick may read the list at a position it no longer has. Typing
        // the syllable afresh afterwards finds the valid position 7315.
        type(f.line, QStringLiteral("v>1"));
        QCOMPARE(f.document, QString());
        type(f.line, QStringLiteral("zuo"));
        QCOMPARE(f.line.state().pageStart, 7315);
    }

    void malformedPasteKeepsWorking()
    {
        Fixture f;
        // A bracket in the middle of pasted text must lead to no match, shown by a first position
        // of -1.
        f.line.edited(QStringLiteral("ni[a"), 4);
        QCOMPARE(f.line.state().found.first, -1);
        // The text is longer than 32767, the largest signed 16-bit number, with the caret at
        // 32801. The closing "!" must still be found and removed, which leaves 32800 characters.
        f.line.edited(QString(32800, QLatin1Char('a')) + QLatin1Char('!'), 32801);
        QCOMPARE(f.line.text().size(), 32800);
    }
};

// Starts just a QCoreApplication, since nothing tested here needs a window or a display.
QTEST_GUILESS_MAIN(TestPinyinLine)
#include "tst_pinyinline.moc"
