// The loaders, the look-up and the pattern rules of the pinyin index.
#include "pinyinindex/likepattern.h"
#include "pinyinindex/pinyinindex.h"

#include <QtTest>

// Checks table sizes and contents after loading, prefix look-ups, fills that run past the bounds,
// and pattern matching. The tests share the global tables gChars and gSyllables and the flag
// gTraditionalLoaded, so those that read a list load it first. Tests that empty or shorten a table
// load the simplified list again before they end. The pattern tests work on their own objects and
// need no tables.
class TestPinyinIndex : public QObject {
    Q_OBJECT

private slots:
    // Has to stay the first slot: Qt Test runs slots in declaration order, and a simplified load
    // does not set gTraditionalLoaded back to 0.
    void startsUnloaded();
    void simplifiedBounds();
    void traditionalBounds();
    void findSyllable_data();
    void findSyllable();
    void findLeavesPrefixAlone();
    void traditionalThenSimplified();
    void loadingTwiceGivesTheSameTables();
    void fillStopsAtTheBound();
    void fillOnUndimensionedListWritesNothing();
    void findOnUndimensionedIndex();
    void likePattern_data();
    void likePattern();
};

void TestPinyinIndex::startsUnloaded()
{
    // Nothing in this test program loads the traditional set before this.
    QCOMPARE(gTraditionalLoaded, qint16(0));
    LoadSimplifiedTables();
    QCOMPARE(gTraditionalLoaded, qint16(0));
}

void TestPinyinIndex::simplifiedBounds()
{
    LoadSimplifiedTables();
    // Indexes run 0..7335: characters fill 0..7333 and the last two elements are spare.
    QCOMPARE(gChars.size(), 7336);
    // Records 1..410 hold syllables; 0 and 411 stay blank at either end.
    QCOMPARE(gSyllables.size(), 412);
    for (int i : {0, 411}) {
        QVERIFY(gSyllables[i].syllable.isEmpty());
        QCOMPARE(gSyllables[i].first, 0);
        QCOMPARE(gSyllables[i].last, 0);
    }
    QVERIFY(gChars[7334].isEmpty());
    QVERIFY(gChars[7335].isEmpty());
    for (int i = 0; i <= 7333; ++i)
        QCOMPARE(gChars[i].size(), 1);
    QCOMPARE(gSyllables[1].syllable, QStringLiteral("a"));
    QCOMPARE(gSyllables[410].syllable, QStringLiteral("zuo"));
    QCOMPARE(gSyllables[410].last, 7333);
}

void TestPinyinIndex::traditionalBounds()
{
    LoadTraditionalTables();
    QCOMPARE(gTraditionalLoaded, qint16(1));
    // Indexes run 0..14300: characters fill 0..13700, which leaves 600 spare elements.
    QCOMPARE(gChars.size(), 14301);
    // Syllables take records 1..434; record 0 and the six records 435..440 stay blank.
    QCOMPARE(gSyllables.size(), 441);
    QVERIFY(gSyllables[0].syllable.isEmpty());
    for (int i = 435; i <= 440; ++i) {
        QVERIFY(gSyllables[i].syllable.isEmpty());
        QCOMPARE(gSyllables[i].first, 0);
        QCOMPARE(gSyllables[i].last, 0);
    }
    for (int i = 13701; i <= 14300; ++i)
        QVERIFY(gChars[i].isEmpty());
    for (int i = 0; i <= 13700; ++i)
        QCOMPARE(gChars[i].size(), 1);
    QCOMPARE(gSyllables[434].syllable, QStringLiteral("zuo"));
    QCOMPARE(gSyllables[434].last, 13700);
}

void TestPinyinIndex::findSyllable_data()
{
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    struct Row { const char *name; bool trad; const char *prefix; int first, last; };
    // A prefix yields the span of all syllables it matches, so "lu" gives 3342..3457, which
    // encloses the 3386..3406 of "lu:". The pair -1, 0 means nothing was found; an empty prefix,
    // bare stars, a wrong case and an unclosed bracket all end there. Wildcards work inside a
    // prefix: "?" needs one character and so spans the whole list, while "l?:" narrows to the same
    // range as "lu:".
    const Row rows[] = {
        {"simp a", false, "a", 0, 76},
        {"simp zuo", false, "zuo", 7315, 7333},
        {"simp lu", false, "lu", 3342, 3457},
        {"simp lu:", false, "lu:", 3386, 3406},
        {"simp zh", false, "zh", 6808, 7225},
        {"simp z", false, "z", 6728, 7333},
        {"simp empty", false, "", -1, 0},
        {"simp star", false, "*", -1, 0},
        {"simp stars", false, "**", -1, 0},
        {"simp A", false, "A", -1, 0},
        {"simp Zuo", false, "Zuo", -1, 0},
        {"simp v", false, "v", -1, 0},
        {"simp u", false, "u", -1, 0},
        {"simp i", false, "i", -1, 0},
        {"simp ?", false, "?", 0, 7333},
        {"simp l?:", false, "l?:", 3386, 3406},
        {"simp [a", false, "[a", -1, 0},
        {"simp [", false, "[", -1, 0},
        {"simp [n]g", false, "[n]g", 3830, 3831},
        {"simp #", false, "#", -1, 0},
        {"simp zuox", false, "zuox", -1, 0},
        {"trad a", true, "a", 0, 132},
        {"trad b", true, "b", 133, 711},
        {"trad zuo", true, "zuo", 13679, 13700},
        {"trad lu", true, "lu", 6178, 6378},
        {"trad lu:", true, "lu:", 6263, 6306},
        {"trad zh", true, "zh", 12713, 13489},
        {"trad u", true, "u", 9996, 9999},
        {"trad ng", true, "ng", 6992, 6992},
        {"trad empty", true, "", -1, 0},
        {"trad star", true, "*", -1, 0},
        {"trad A", true, "A", -1, 0},
        {"trad v", true, "v", -1, 0},
        {"trad ?", true, "?", 0, 13700},
        {"trad l?:", true, "l?:", 6263, 6306},
        {"trad [a", true, "[a", -1, 0},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.trad << QString::fromUtf8(r.prefix) << r.first << r.last;
}

void TestPinyinIndex::findSyllable()
{
    QFETCH(bool, traditional);
    QFETCH(QString, prefix);
    QFETCH(int, first);
    QFETCH(int, last);
    // Rows differ in their list, so the matching one is loaded before the look-up.
    if (traditional)
        LoadTraditionalTables();
    else
        LoadSimplifiedTables();
    const SyllableRange r = FindSyllable(prefix);
    // The result carries only the range; its syllable stays empty even when the prefix is found.
    QVERIFY(r.syllable.isEmpty());
    QCOMPARE(r.first, first);
    QCOMPARE(r.last, last);
}

void TestPinyinIndex::findLeavesPrefixAlone()
{
    LoadSimplifiedTables();
    const QString prefix = QStringLiteral("zh");
    FindSyllable(prefix);
    QCOMPARE(prefix, QStringLiteral("zh"));
    // "n" and "ng" hold the same two characters
    const SyllableRange n = FindSyllable(QStringLiteral("n"));
    // 3830 is where the "[n]g" row finds its range. The prefix "n" also covers longer syllables,
    // so only the first element is compared.
    QCOMPARE(gChars[n.first], gChars[3830]);
}

void TestPinyinIndex::traditionalThenSimplified()
{
    LoadTraditionalTables();
    QCOMPARE(FindSyllable(QStringLiteral("b")).first, 133);
    QCOMPARE(gChars[133], QString(QChar(0x3105)));
    LoadSimplifiedTables();
    QCOMPARE(gChars.size(), 7336);
    QCOMPARE(gSyllables.size(), 412);
    // The flag stays 1 after the simplified load, so it cannot tell which list is in the tables
    // now.
    QCOMPARE(gTraditionalLoaded, qint16(1));
    // This index held a character in the traditional list, so an empty value shows that nothing of
    // it was left behind.
    QVERIFY(gChars[7334].isEmpty());
    QCOMPARE(gChars[0], QString(QChar(0x963F)));
}

void TestPinyinIndex::loadingTwiceGivesTheSameTables()
{
    for (bool trad : {false, true}) {
        trad ? LoadTraditionalTables() : LoadSimplifiedTables();
        // Qt's implicit sharing keeps this copy unchanged while the loaders rewrite gChars.
        const QStringList chars = gChars;
        QStringList syllables;
        // Records are flattened to text for comparison, for example "zuo 7315 7333" for simplified
        // record 410.
        for (const auto &r : gSyllables)
            syllables << QStringLiteral("%1 %2 %3").arg(r.syllable).arg(r.first).arg(r.last);
        LoadSimplifiedTables();
        LoadTraditionalTables();
        // With trad false this load replaces the other list's tables; with trad true it runs over
        // tables of its own list.
        trad ? LoadTraditionalTables() : LoadSimplifiedTables();
        QCOMPARE(gChars, chars);
        QStringList again;
        for (const auto &r : gSyllables)
            again << QStringLiteral("%1 %2 %3").arg(r.syllable).arg(r.first).arg(r.last);
        QCOMPARE(again, syllables);
    }
}

void TestPinyinIndex::fillStopsAtTheBound()
{
    LoadSimplifiedTables();
    // Lies beyond the shortened bounds used below, so it can only match again if the final load
    // restores the full list.
    const QString at2719 = gChars[2719];
    gChars = QStringList();
    gChars.resize(2001);  // bounds 0..2000
    // Without this flag, a fill that returned normally would skip the catch block and its check
    // unnoticed.
    bool thrown = false;
    try {
        FillSimplifiedTable2();
    } catch (const SubscriptOutOfRange &e) {
        thrown = true;
        QCOMPARE(e.index(), 2001);
    }
    QVERIFY(thrown);
    // This fill begins at 1045, so the element before it stays empty. Elements 1045..2000 were
    // written before the error at 2001 and are kept: a failed fill is not rolled back.
    QVERIFY(gChars[1044].isEmpty());
    for (int i = 1045; i <= 2000; ++i)
        QCOMPARE(gChars[i].size(), 1);
    // the whole simplified list is back after a load
    LoadSimplifiedTables();
    QCOMPARE(gChars[2719], at2719);
}

void TestPinyinIndex::fillOnUndimensionedListWritesNothing()
{
    gChars = QStringList();
    try {
        FillTraditionalTable7();
        QFAIL("no error");
    } catch (const SubscriptOutOfRange &e) {
        // With no elements at all, the first write fails, and 9395 is its index.
        QCOMPARE(e.index(), 9395);
    }
    QVERIFY(gChars.isEmpty());
    // the simplified bounds do not reach the traditional elements either
    LoadSimplifiedTables();
    QVERIFY_THROWS_EXCEPTION(SubscriptOutOfRange, FillTraditionalTable8());
    // The size is unchanged, so a fill does not enlarge the list to make room.
    QCOMPARE(gChars.size(), 7336);
    LoadSimplifiedTables();
}

void TestPinyinIndex::findOnUndimensionedIndex()
{
    // Not even blank record 0 exists here; the look-up has to return the not-found pair instead of
    // throwing.
    gSyllables = QList<SyllableRange>();
    const SyllableRange r = FindSyllable(QStringLiteral("a"));
    QCOMPARE(r.first, -1);
    QCOMPARE(r.last, 0);
    LoadSimplifiedTables();
}

void TestPinyinIndex::likePattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("match");
    QTest::newRow("literal") << "lu:*" << "lu:an" << true << true;
    QTest::newRow("colon before letters") << "lu:*" << "luan" << true << false;
    QTest::newRow("case counts") << "Lu*" << "lu" << true << false;
    QTest::newRow("question mark") << "l?*" << "lu" << true << true;
    QTest::newRow("question needs one") << "?*" << "" << true << false;
    QTest::newRow("star matches empty") << "*" << "" << true << true;
    QTest::newRow("digit") << "a#*" << "a7x" << true << true;
    QTest::newRow("digit 0") << "a#" << "a0" << true << true;
    QTest::newRow("digit 9") << "a#" << "a9" << true << true;
    // In character order ':' directly follows '9' and '/' directly precedes '0', so these two rows
    // catch a digit range that is one too wide.
    QTest::newRow("digit, not the colon after 9") << "a#" << "a:" << true << false;
    QTest::newRow("digit, not the slash before 0") << "a#" << "a/" << true << false;
    QTest::newRow("digit not letter") << "a#*" << "ab" << true << false;
    QTest::newRow("set") << "[nm]*" << "ma" << true << true;
    QTest::newRow("set range") << "[a-c]u*" << "bu" << true << true;
    QTest::newRow("negated set") << "[!a-c]u*" << "bu" << true << false;
    QTest::newRow("negated set other") << "[!a-c]u*" << "du" << true << true;
    QTest::newRow("unclosed") << "[a*" << "a" << false << false;
    // A range must ascend; z-a makes the whole pattern invalid, and it then matches nothing.
    QTest::newRow("descending range") << "[z-a]*" << "b" << false << false;
    // The first star takes "hu" and the last one takes nothing.
    QTest::newRow("star in middle") << "z*o*" << "zhuo" << true << true;
    // The first n is followed by i, so the star has to grow to "nia" before "ng" fits.
    QTest::newRow("star backtrack") << "*ng*" << "niang" << true << true;
    // An empty set is valid and consumes no character, so "a" alone is enough.
    QTest::newRow("empty set") << "a[]*" << "a" << true << true;
    QTest::newRow("non ascii") << QString::fromUtf8("\u00fc*") << "u" << true << false;
}

void TestPinyinIndex::likePattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, match);
    const pinyinindex::LikePattern p(pattern);
    QCOMPARE(p.isValid(), valid);
    // Also runs for invalid patterns, where matches() must return false.
    QCOMPARE(p.matches(text), match);
}

QTEST_GUILESS_MAIN(TestPinyinIndex)
#include "tst_pinyinindex.moc"
