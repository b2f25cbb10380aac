/*
 * Checks the scan that turns the Unicode escapes of rich text into a CodeLists, one 16-bit code
 * for each character of document text. Most cases are data rows that pair a small piece of rich
 * text with the codes expected from it; others read whole files from a word processor or look at
 * the list itself, its spare entry, its limit and the callback. The scan appends to the list it is
 * given, so each test starts with a new one. ExtractCopiedCodes() is checked apart, as it also
 * trims blanks at both ends.
 */
#include "lookup/rtfunicode.h"

#include <QFile>
#include <QTest>

using lookup::CodeLists;

class TestRtfUnicode : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row added there.
    void scan_data();
    void scan();
    void writersRichText_data();
    void writersRichText();
    void charCodesHaveSixCharacters();
    void spareAfterLast();
    void appendsWithoutEmptying();
    void stopsAddingWhenFull();
    void eachCharacterIsSeenAsItIsTaken();
    void longTextIsScannedWhole();
    void copiedCodesLeaveBlankEndsOut_data();
    void copiedCodesLeaveBlankEndsOut();
};

void TestRtfUnicode::scan_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("two escapes") << QByteArray("{\\rtf1\\ansi \\u20013 ?\\u25991 ?}") << QList<int>{20013, 25991};
    // Numbers are signed 16-bit values in the format, so a negative one stands for itself plus
    // 65536: -29708 + 65536 = 35828.
    QTest::newRow("negative") << QByteArray("{\\u-29708 ?}") << QList<int>{35828};
    QTest::newRow("lowest negative") << QByteArray("{\\u-32768 ?}") << QList<int>{32768};
    // The forms real writers use: the fallback right after the number, or a
    // byte of the document's code page.
    QTest::newRow("question mark right after the number") << QByteArray("{\\u20013?\\u25991?}") << QList<int>{20013, 25991};
    QTest::newRow("question mark as delimiter, then text") << QByteArray("{\\u20013?x}") << QList<int>{20013};
    QTest::newRow("two question marks") << QByteArray("{\\u20013??}") << QList<int>{20013};
    QTest::newRow("other fallback") << QByteArray("{\\u20013 x}") << QList<int>{20013};
    // A "\'hh" is one unit although it takes four characters, so the second escape is read as an
    // escape and not as leftover fallback.
    QTest::newRow("code-page byte as fallback") << QByteArray("{\\u23398\\'3f\\u65292\\'2c}") << QList<int>{23398, 65292};
    QTest::newRow("unsigned number above 32767") << QByteArray("{\\u35828\\'3f}") << QList<int>{35828};
    QTest::newRow("four digits") << QByteArray("{\\u8364 ?}") << QList<int>{8364};
    QTest::newRow("minus and four digits") << QByteArray("{\\u-8364 ?}") << QList<int>{57172};
    QTest::newRow("minus one") << QByteArray("{\\u-1?}") << QList<int>{65535};
    QTest::newRow("fewest digits") << QByteArray("{\\u65?}") << QList<int>{65};
    // Only escapes count: document text of the same shape is text.
    QTest::newRow("plain text of the same shape") << QByteArray("{abc 12345 ?}") << QList<int>{};
    // A number that fits no 16-bit code is dropped, and the scan goes on to the next escape.
    QTest::newRow("above 65535") << QByteArray("{\\u99999 ?\\u20013 ?}") << QList<int>{20013};
    QTest::newRow("40000") << QByteArray("{\\u40000 ?}") << QList<int>{40000};
    QTest::newRow("empty") << QByteArray() << QList<int>{};
    QTest::newRow("one character") << QByteArray("?") << QList<int>{};
    QTest::newRow("question mark at position 6") << QByteArray("12345?") << QList<int>{};
    // -99999 + 65536 is still below zero, so there is no code to store.
    QTest::newRow("minus 99999 dropped") << QByteArray("{\\u-99999 ?\\u20013 ?}") << QList<int>{20013};
    QTest::newRow("double minus") << QByteArray("{\\u--1234 ?\\u25991 ?}") << QList<int>{25991};
    QTest::newRow("escape at the very start") << QByteArray("\\u12345 ?") << QList<int>{12345};
    QTest::newRow("number at the very start") << QByteArray("-12345 ?") << QList<int>{};
    // -30000 + 65536 = 35536. Each question mark is used up as fallback before the next backslash,
    // so no escape hides another.
    QTest::newRow("escapes next to each other")
        << QByteArray("\\u20013 ?\\u25991 ?\\u-30000 ?") << QList<int>{20013, 25991, 35536};
    QTest::newRow("blank before the number") << QByteArray("{\\u 1234 ?}") << QList<int>{};
    QTest::newRow("zero") << QByteArray("{\\u00000 ?}") << QList<int>{0};
    // The input may stop right after the digits, with neither fallback nor closing brace; the code
    // still counts.
    QTest::newRow("escape at the very end") << QByteArray("{\\u20013") << QList<int>{20013};
    QTest::newRow("upper-case U is another word") << QByteArray("{\\U20013 ?}") << QList<int>{};
    // In the rich text this is two backslashes, an escaped one, and then the plain text "u20013".
    QTest::newRow("escaped backslash") << QByteArray("{\\\\u20013 ?\\u25991 ?}") << QList<int>{25991};

    // "\ucN": N fallback units after each escape; a unit is a character, a
    // "\'hh", or a control word or symbol.
    QTest::newRow("uc2 with two code-page bytes")
        << QByteArray("{\\uc2 \\u20013\\'d6\\'d0\\u25991\\'ce\\'c4}") << QList<int>{20013, 25991};
    QTest::newRow("uc0: no fallback") << QByteArray("{\\uc0\\u20013\\u25991}") << QList<int>{20013, 25991};
    // The second escape is a control word and thus the one fallback unit of the first. Its number
    // must not be stored, or readers that know Unicode would show a character meant for those that
    // do not.
    QTest::newRow("fallback of one: the next escape is that fallback")
        << QByteArray("{\\u20013\\u25991 ?}") << QList<int>{20013};
    // The blank after "\ldblquote" belongs to that word and is no unit of its own, so the fallback
    // ends before the next escape.
    QTest::newRow("a control word as fallback") << QByteArray("{\\u8220\\ldblquote \\u20013?}") << QList<int>{8220, 20013};
    QTest::newRow("uc2 with the fallback cut by a brace")
        << QByteArray("{\\uc2 {\\u20013\\'d6}\\u25991\\'ce\\'c4}") << QList<int>{20013, 25991};
    QTest::newRow("line ends inside a fallback are no characters")
        << QByteArray("{\\uc2 \\u20013\\'d6\r\n\\'d0\\u25991\\'ce\\'c4}") << QList<int>{20013, 25991};
    QTest::newRow("uc holds to the end of its group")
        << QByteArray("{\\rtf1{\\uc0 \\u20013}\\u25991\\u26159 ?}") << QList<int>{20013, 25991};
    QTest::newRow("uc of the outer group comes back")
        << QByteArray("{\\rtf1\\uc2 {\\uc1 \\u20013?}\\u25991?\\u26159?}") << QList<int>{20013, 25991};
    QTest::newRow("negative uc counts as none") << QByteArray("{\\uc-3\\u20013\\u25991}") << QList<int>{20013, 25991};

    // Groups without document text.
    QTest::newRow("font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 \\u23435?\\u20307?;}}\\u20013?}") << QList<int>{20013};
    QTest::newRow("style sheet") << QByteArray("{\\rtf1{\\stylesheet{\\s0 \\u27491?;}}\\u20013?}") << QList<int>{20013};
    QTest::newRow("colour table") << QByteArray("{\\rtf1{\\colortbl;\\u20013?;}\\u25991?}") << QList<int>{25991};
    QTest::newRow("document information")
        << QByteArray("{\\rtf1{\\info{\\upr{\\title \\'3f}{\\*\\ud{\\title \\u35838\\'3f}}}}\\u20013?}") << QList<int>{20013};
    // "\*" marks a group that readers may ignore when they do not know its first word; the text
    // after the group is read again.
    QTest::newRow("a group marked for readers to pass over")
        << QByteArray("{\\rtf1{\\*\\bkmkstart \\u20013?}\\u25991?}") << QList<int>{25991};
    // "\}" is a character, not the end of the group. Counted as a brace, it would end the passing
    // over too early and let 20013 in.
    QTest::newRow("escaped brace inside a passed-over group")
        << QByteArray("{\\rtf1{\\*\\x \\}\\u20013?}\\u25991?}") << QList<int>{25991};
    // The instruction group is passed over while the result group beside it is read, so skipping
    // must end with its own group and not with the field.
    QTest::newRow("shown text of a field")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"\\u20013?\"}{\\fldrslt \\u25991?}}") << QList<int>{25991};
    QTest::newRow("binary data") << QByteArray("{\\bin9 \\u20013 ?\\u25991 ?}") << QList<int>{25991};
    // A length greater than the rest of the input has to stop at the end of the text.
    QTest::newRow("binary data past the end") << QByteArray("{\\bin900 \\u20013 ?}") << QList<int>{};
    QTest::newRow("closing brace without an opening one")
        << QByteArray("}}\\uc0 }\\u20013\\u25991") << QList<int>{20013, 25991};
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

// Rich text as a word processor writes it: LibreOffice's export of a short
// page, its title in the document information (files in rtf/, made once with
// "soffice --headless --convert-to rtf" from a page in each script).
void TestRtfUnicode::writersRichText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    // The expected text is the body alone, so codes from the title would make the comparison fail.
    // The punctuation marks are outside ASCII and come through as codes too.
    QTest::newRow("simplified") << u"libreoffice-simplified.rtf"_qs << u"学习中文，说话。"_qs;
    QTest::newRow("traditional") << u"libreoffice-traditional.rtf"_qs << u"學習中文，說話。"_qs;
}

void TestRtfUnicode::writersRichText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    // The folder is a macro that must expand to a string literal, since it is joined with "/"
    // while compiling.
    QFile f(QStringLiteral(QOR_WRITER_RTF_DIR "/") + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.size() > 2000); // long enough for the main window's poll to hand it to the IME window
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes(rtf, lists);
    QString got;
    // Stored codes lie between 0 and 65535, so one char16_t holds each of them.
    for (int i = 0; i < lists.count(); ++i)
        got += QChar(char16_t(lists.code(i)));
    QCOMPARE(got, text);
}

void TestRtfUnicode::charCodesHaveSixCharacters()
{
    CodeLists lists;
    // The codes cover both signs and a small value: 183 is B7 in hex and is padded to "&H00B7",
    // which keeps the length at six.
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?\\u-29708 ?\\u-8364 ?\\u40000 ?\\u183 ?", lists);
    QCOMPARE(lists.count(), 5);
    QCOMPARE(lists.hexCode(0), QStringLiteral("&H4E2D"));
    QCOMPARE(lists.hexCode(1), QStringLiteral("&H8BF4"));
    QCOMPARE(lists.hexCode(2), QStringLiteral("&HDF54"));
    QCOMPARE(lists.hexCode(3), QStringLiteral("&H9C40"));
    QCOMPARE(lists.hexCode(4), QStringLiteral("&H00B7"));
    // The scan fills in the codes alone; forms stay empty until something else, such as
    // PageTranslator, sets them.
    for (int i = 0; i < lists.count(); ++i)
        QVERIFY(lists.formCode(i).isEmpty());
}

void TestRtfUnicode::spareAfterLast()
{
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?", lists);
    QCOMPARE(lists.count(), 1);
    // Reading at index count() is allowed and gives 0 and empty strings, so code that looks one
    // character ahead needs no check of its own at the last one.
    QCOMPARE(lists.code(1), 0);
    QVERIFY(lists.hexCode(1).isEmpty());
    QVERIFY(lists.formCode(1).isEmpty());
}

void TestRtfUnicode::appendsWithoutEmptying()
{
    CodeLists lists;
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?", lists);
    // The second call adds behind the first code. A caller that wants a new page has to empty the
    // list itself.
    lookup::ExtractRtfUnicodeCodes("\\u25991 ?", lists);
    QCOMPARE(lists.count(), 2);
    QCOMPARE(lists.code(1), 25991);
}

void TestRtfUnicode::stopsAddingWhenFull()
{
    QByteArray rtf;
    // Ten more escapes than fit: the surplus is dropped without disturbing those stored, and
    // append() reports a full list by returning false.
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
    // The callback runs after the code has been added, so it sees a count of 1 and then 2 and can
    // read the new entry at count() - 1.
    lookup::ExtractRtfUnicodeCodes("\\u20013 ?\\u25991 ?", lists, [&] { countsSeen << lists.count(); });
    QCOMPARE(countsSeen, (QList<int>{1, 2}));
}

void TestRtfUnicode::longTextIsScannedWhole()
{
    // Markup between the escapes, and escapes up to the very end.
    QByteArray rtf = "{\\rtf1";
    // The codes run from 20000 to 20999 and start over, so the last, with i = 19999, is 20999.
    // CodeLists::kMaxCount may not fall below 20000, or this test fails.
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\f1 \\u" + QByteArray::number(20000 + i % 1000) + " ?}";
    CodeLists lists;
    QCOMPARE(lookup::ExtractRtfUnicodeCodes(rtf, lists), 20000);
    QCOMPARE(lists.code(19999), 20000 + 19999 % 1000);
}

void TestRtfUnicode::copiedCodesLeaveBlankEndsOut_data()
{
    // Ideographic spaces (U+3000), no-break spaces and line separators
    // written as escapes around the copied word are no part of it; inside
    // the word they stay.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("none") << QByteArray("{\\u20013 ?\\u25991 ?}") << QList<int>{20013, 25991};
    QTest::newRow("ideographic space before")
        << QByteArray("{\\u12288 ?\\u20013 ?\\u25991 ?}") << QList<int>{20013, 25991};
    // Three different blanks in a row are all removed, not just the last one.
    QTest::newRow("after")
        << QByteArray("{\\u20013 ?\\u25991 ?\\u12288 ?\\u160 ?\\u8233 ?}") << QList<int>{20013, 25991};
    // Of six codes the first and the last two go; the blank between the characters is kept, which
    // leaves three.
    QTest::newRow("both ends, one inside stays")
        << QByteArray("{\\u12288 ?\\u20013 ?\\u12288 ?\\u25991 ?\\u12288 ?\\u12288 ?}")
        << QList<int>{20013, 12288, 25991};
    // With nothing but blanks the list stays empty and the callback is not called.
    QTest::newRow("blanks only") << QByteArray("{\\u12288 ?\\u12288 ?}") << QList<int>{};
}

void TestRtfUnicode::copiedCodesLeaveBlankEndsOut()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<int>, codes);
    lookup::CodeLists lists;
    int placed = 0;
    // The callback must run for kept codes alone. Whether a blank is inside the word or behind it
    // depends on what follows, so it cannot be reported as soon as it is scanned.
    QCOMPARE(lookup::ExtractCopiedCodes(rtf, lists, [&] { ++placed; }), int(codes.size()));
    QCOMPARE(placed, int(codes.size()));
    QList<int> got;
    for (int k = 0; k < lists.count(); ++k)
        got << lists.code(k);
    QCOMPARE(got, codes);
}

QTEST_GUILESS_MAIN(TestRtfUnicode)
#include "tst_rtfunicode.moc"
