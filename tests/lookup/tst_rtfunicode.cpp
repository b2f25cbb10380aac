#include "lookup/rtfunicode.h"

#include <QTest>

using lookup::CodeLists;

class TestRtfUnicode : public QObject
{
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void charCodesHaveSixCharacters();
    void spareAfterLast();
    void appendsWithoutEmptying();
    void stopsAddingWhenFull();
    void eachCharacterIsSeenAsItIsTaken();
    void longTextIsScannedWhole();
};

void TestRtfUnicode::scan_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("two escapes") << QByteArray("{\\rtf1\\ansi \\u20013 ?\\u25991 ?}") << QList<int>{20013, 25991};
    QTest::newRow("negative") << QByteArray("{\\u-29708 ?}") << QList<int>{35828};
    QTest::newRow("lowest negative") << QByteArray("{\\u-32768 ?}") << QList<int>{32768};
    QTest::newRow("question mark as delimiter, no fallback") << QByteArray("{\\u20013?x}") << QList<int>{};
    QTest::newRow("two question marks") << QByteArray("{\\u20013??}") << QList<int>{20013};
    QTest::newRow("other fallback") << QByteArray("{\\u20013 x}") << QList<int>{};
    QTest::newRow("four digits") << QByteArray("{\\u8364 ?}") << QList<int>{};
    QTest::newRow("minus and four digits") << QByteArray("{\\u-8364 ?}") << QList<int>{57172};
    QTest::newRow("plain text of the same shape") << QByteArray("{abc 12345 ?}") << QList<int>{12345};
    QTest::newRow("above 65535") << QByteArray("{abc 99999 ?}") << QList<int>{};
    QTest::newRow("40000") << QByteArray("{abc 40000 ?}") << QList<int>{40000};
    QTest::newRow("empty") << QByteArray() << QList<int>{};
    QTest::newRow("one character") << QByteArray("?") << QList<int>{};
    QTest::newRow("question mark at position 6") << QByteArray("12345?") << QList<int>{};
    // Mended: a code below 0 after the sign rule is dropped, not stored.
    QTest::newRow("minus 99999 dropped") << QByteArray("{\\u-99999 ?\\u20013 ?}") << QList<int>{20013};
    // Mended: "--1234" reads as no number; the scan goes on after it.
    QTest::newRow("double minus") << QByteArray("{\\u--1234 ?\\u25991 ?}") << QList<int>{25991};
    // Mended: the sign position before the text's start is not read.
    QTest::newRow("field at the very start") << QByteArray("12345 ?") << QList<int>{12345};
    QTest::newRow("minus at the very start") << QByteArray("-12345 ?") << QList<int>{53191};
    // Word processors that write a two-byte fallback write no "?" after the escape.
    QTest::newRow("libreoffice uc2") << QByteArray("{\\uc2 \\u20013\\'d6\\'d0\\u25991\\'ce\\'c4}") << QList<int>{};
    QTest::newRow("escapes next to each other")
        << QByteArray("\\u20013 ?\\u25991 ?\\u-30000 ?") << QList<int>{20013, 25991, 35536};
    QTest::newRow("blank-led field") << QByteArray("{\\u 1234 ?}") << QList<int>{1234};
    QTest::newRow("zero") << QByteArray("{\\u00000 ?}") << QList<int>{0};
}

void TestRtfUnicode::scan()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<int>, codes);
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes(rtf, lists);
    QList<int> got;
    for (int i = 0; i < lists.count(); ++i)
        got << lists.code(i);
    QCOMPARE(got, codes);
}

void TestRtfUnicode::charCodesHaveSixCharacters()
{
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?\\u-29708 ?\\u-8364 ?x 40000 ?\\u00183 ?", lists);
    QCOMPARE(lists.count(), 5);
    QCOMPARE(lists.hexCode(0), QStringLiteral("&H4E2D"));
    QCOMPARE(lists.hexCode(1), QStringLiteral("&H8BF4"));
    QCOMPARE(lists.hexCode(2), QStringLiteral("&HDF54"));
    QCOMPARE(lists.hexCode(3), QStringLiteral("&H9C40"));
    QCOMPARE(lists.hexCode(4), QStringLiteral("&H00B7"));
    for (int i = 0; i < lists.count(); ++i)
        QVERIFY(lists.formCode(i).isEmpty());
}

void TestRtfUnicode::spareAfterLast()
{
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?", lists);
    QCOMPARE(lists.count(), 1);
    QCOMPARE(lists.code(1), 0);
    QVERIFY(lists.hexCode(1).isEmpty());
    QVERIFY(lists.formCode(1).isEmpty());
}

void TestRtfUnicode::appendsWithoutEmptying()
{
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?", lists);
    lookup::ExtractRtfUnicodeCodes("\\u25991 ?", lists);
    QCOMPARE(lists.count(), 2);
    QCOMPARE(lists.code(1), 25991);
}

void TestRtfUnicode::stopsAddingWhenFull()
{
    QByteArray rtf;
    for (int i = 0; i < CodeLists::kMaxCount + 10; ++i)
        rtf += "\\u20013 ?";
    CodeLists lists;
    QCOMPARE(lookup::ExtractRtfUnicodeCodes(rtf, lists), CodeLists::kMaxCount);
    QCOMPARE(lists.count(), CodeLists::kMaxCount);
    QVERIFY(!lists.append(20013));
}

void TestRtfUnicode::eachCharacterIsSeenAsItIsTaken()
{
    CodeLists lists;
    QList<int> countsSeen;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?\\u25991 ?", lists, [&] { countsSeen << lists.count(); });
    QCOMPARE(countsSeen, (QList<int>{1, 2}));
}

void TestRtfUnicode::longTextIsScannedWhole()
{
    // Markup between the escapes, and escapes up to the very end.
    QByteArray rtf = "{\\rtf1";
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\f1 \\u" + QByteArray::number(20000 + i % 1000) + " ?}";
    CodeLists lists;
    QCOMPARE(lookup::ExtractRtfUnicodeCodes(rtf, lists), 20000);
    QCOMPARE(lists.code(19999), 20000 + 19999 % 1000);
}

QTEST_GUILESS_MAIN(TestRtfUnicode)
#include "tst_rtfunicode.moc"
