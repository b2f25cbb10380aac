/*
 * Checks the step from numbered pinyin to the codes of the pinyin font, and the font table that
 * turns those codes into tone-marked letters. The rewriting is first compared with literal codes,
 * then chained into toToneMarks(), so that the rule list and the font table are also held against
 * each other. It works on constants alone, without files or windows.
 */
#include "characters/pinyinfont.h"
#include "characters/tonerewrite.h"

#include <QtTest>

class TestToneRewrite : public QObject
{
    Q_OBJECT
private slots:
    void rules()
    {
        const auto &rules = tonerewrite::PinyinToneRules();
        // Size and sample positions pin the order of the list, with the long final "ang1" first
        // and the single vowel "i4" last.
        QCOMPARE(rules.size(), 76);
        QCOMPARE(rules[0].pattern, QStringLiteral("ang1"));
        QCOMPARE(rules[0].replacement, QStringLiteral("\u00E1ng "));
        QCOMPARE(rules[52].pattern, QStringLiteral("uu1"));
        // Two blanks here: one replaces the second u and one the digit.
        QCOMPARE(rules[52].replacement, QStringLiteral("\u00FA  "));
        QCOMPARE(rules[75].pattern, QStringLiteral("i4"));
        QCOMPARE(rules[75].replacement, QStringLiteral("\u00EC "));
        // Equal lengths let a rule replace text in place without moving what follows; rewrite()
        // checks the same for whole texts.
        for (const auto &r : rules)
            QCOMPARE(r.replacement.size(), r.pattern.size());
    }

    void rewrite_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("codes");
        // The codes are places in the font, not the letters they look like: 0xED draws the
        // third-tone i. The digit turns into a blank, so two blanks now part the syllables.
        QTest::newRow("ni3 hao3") << "ni3 hao3" << QStringLiteral("n\u00ED  h\u00E2o ");
        QTest::newRow("four tones") << "ma1 ma2 ma3 ma4" << QStringLiteral("m\u00E1  m\u00E0  m\u00E2  m\u00E4 ");
        QTest::newRow("mark on the later vowel") << "liu2 gui4" << QStringLiteral("li\u00F4  gu\u00EC ");
        QTest::newRow("zhong1 guo2") << "zhong1 guo2" << QStringLiteral("zh\u00EEng  gu\u00EF ");
        QTest::newRow("capital consonant") << "Zhong1" << QStringLiteral("Zh\u00EEng ");
        QTest::newRow("neutral tone kept") << "ma5" << "ma5";
        QTest::newRow("no vowel") << "m2" << "m2";
        QTest::newRow("u colon not rewritten") << "nu:3" << "nu:3";
        QTest::newRow("capital vowel not rewritten") << "An1" << "An1";
        // In "nuu3" the pair uu is one vowel, while in "lvu4" the v is left alone and only the u
        // takes the mark.
        QTest::newRow("uu is u umlaut") << "nuu3 lvu4" << QStringLiteral("n\u00FB   lv\u00F5 ");
        QTest::newRow("iang at the a") << "liang2" << QStringLiteral("li\u00E0ng ");
        QTest::newRow("ou before u") << "ou1" << QStringLiteral("\u00EEu ");
        QTest::newRow("er") << "er2" << QStringLiteral("\u00E5r ");
        QTest::newRow("at the very end") << "i4" << QStringLiteral("\u00EC ");
        QTest::newRow("empty") << "" << "";
        // Neither a digit outside 1 to 4 nor a digit standing alone may be touched.
        QTest::newRow("digit without final") << "a0 a9 5" << "a0 a9 5";
    }
    void rewrite()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, codes);
        const QString once = tonerewrite::rewrite(numbered);
        QCOMPARE(once, codes);
        QCOMPARE(once.size(), numbered.size());
        // A rewritten text has no rule left to apply.
        QCOMPARE(tonerewrite::rewrite(once), once);
    }

    void fontCodesShowTheirToneMarks()
    {
        QCOMPARE(pinyinfont::toToneMarks(tonerewrite::rewrite("ni3 hao3")), QStringLiteral("nǐ  hǎo "));
        // Only "uu4" is rewritten, to one code and two blanks; the v before it stays a plain
        // letter.
        QCOMPARE(pinyinfont::toToneMarks(tonerewrite::rewrite("lvuu4")), QStringLiteral("lvǜ  "));
        QCOMPARE(pinyinfont::legend(pinyinfont::a), QStringLiteral("\u00E1\u00E0\u00E2\u00E4"));
        QCOMPARE(pinyinfont::toToneMark(QChar(0xD8)), QChar(u'Ō'));
        QCOMPARE(pinyinfont::code(pinyinfont::U, 3), QChar(0xB5));
        // Tones run from 1 to 4, and a tone beyond them yields a null character.
        QVERIFY(pinyinfont::code(pinyinfont::a, 5).isNull());
        // Every code of the table stands for one letter only.
        QSet<QChar> seen;
        // If two vowels shared a code, toToneMark() could not tell which letter to return, so
        // uniqueness is what makes the table reversible.
        for (int v = 0; v < pinyinfont::VowelCount; ++v)
            for (int t = 1; t <= 4; ++t) {
                const QChar c = pinyinfont::code(pinyinfont::Vowel(v), t);
                QVERIFY(!seen.contains(c));
                seen.insert(c);
                QCOMPARE(pinyinfont::toToneMark(c).decomposition().size(), 2); // a letter and its mark
            }
    }
};

QTEST_GUILESS_MAIN(TestToneRewrite)
#include "tst_tonerewrite.moc"
