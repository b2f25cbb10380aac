/*
 * Converts words to strings of "&H" codes and back, and reads single codes, comparing each result
 * with a fixed expectation. Writing is strict, with four digits for each character, while reading
 * one code also takes fewer digits and lower case. The tests share no state and can run in any
 * order.
 */
#include "dictionary/charcode.h"

#include <QtTest>

class TestCharCode : public QObject
{
    Q_OBJECT
private slots:
    void codes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("codes");
        QTest::newRow("zhongwen") << QStringLiteral("中文") << QStringLiteral("&H4E2D&H6587");
        // The middle dot is U+00B7. Unpadded it would be "&HB7", four characters instead of six,
        // and the codes after it would no longer start at multiples of six.
        QTest::newRow("middle dot is padded") << QStringLiteral("·中") << QStringLiteral("&H00B7&H4E2D");
        QTest::newRow("full-width comma") << QStringLiteral("，") << QStringLiteral("&HFF0C");
        QTest::newRow("empty") << QString() << QString();
    }
    void codes()
    {
        QFETCH(QString, word);
        QFETCH(QString, codes);
        QCOMPARE(charcode::CharCodeString(word), codes);
        // Two characters give 12, and the empty word gives 0.
        QCOMPARE(charcode::CharCodeString(word).size(), word.size() * 6);
        // Decoding must undo the coding exactly, for the empty text as well.
        QCOMPARE(charcode::decode(codes), word);
    }

    void readingCodes()
    {
        QCOMPARE(charcode::character(QStringLiteral("&h4e2d")), std::optional<QChar>(QChar(0x4E2D)));
        QCOMPARE(charcode::character(QStringLiteral("&HB7")), std::optional<QChar>(QChar(0xB7)));
        QVERIFY(!charcode::character(QStringLiteral("4E2D")));
        QVERIFY(!charcode::character(QStringLiteral("&HXYZ")));
        // A last piece shorter than six characters is kept, not dropped: after &H4E2D, "&H65"
        // remains.
        QCOMPARE(charcode::pieces(QStringLiteral("&H4E2D&H65")), (QStringList{"&H4E2D", "&H65"}));
    }

    // Only "&H" and one to four hexadecimal digits make a CharCode.
    void onlyHexDigits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("unicode"); // -1: no CharCode
        QTest::newRow("four digits") << QStringLiteral("&H4E2D") << 0x4E2D;
        QTest::newRow("one digit") << QStringLiteral("&H7") << 0x7;
        QTest::newRow("lower case") << QStringLiteral("&hfF0c") << 0xFF0C;
        QTest::newRow("blanks around") << QStringLiteral(" &H41 ") << 0x41;
        // U+0000 is a valid result, so "no code" has to be an empty optional and cannot be shown
        // by the value 0.
        QTest::newRow("zero") << QStringLiteral("&H0000") << 0;
        QTest::newRow("blank after &H") << QStringLiteral("&H 41") << -1;
        QTest::newRow("plus sign") << QStringLiteral("&H+41") << -1;
        QTest::newRow("minus sign") << QStringLiteral("&H-41") << -1;
        QTest::newRow("0x prefix") << QStringLiteral("&H0x41") << -1;
        QTest::newRow("0X prefix") << QStringLiteral("&H0X4") << -1;
        // The NUL is appended as a QChar so that it counts in the string's length; number parsing
        // that stops at a NUL would accept this text as 41.
        QTest::newRow("trailing NUL") << QStringLiteral("&H41") + QChar(0) << -1;
        QTest::newRow("two trailing NULs") << QStringLiteral("&H41") + QChar(0) + QChar(0) << -1;
        QTest::newRow("NUL inside") << QStringLiteral("&H4") + QChar(0) + QStringLiteral("1") << -1;
        QTest::newRow("full-width digit") << QStringLiteral("&H４１") << -1;
        QTest::newRow("no digits") << QStringLiteral("&H") << -1;
        // 0x10000 is one more than the largest value a QChar can hold, FFFF.
        QTest::newRow("five digits") << QStringLiteral("&H10000") << -1;
        QTest::newRow("letter past F") << QStringLiteral("&H4G") << -1;
    }
    void onlyHexDigits()
    {
        QFETCH(QString, code);
        QFETCH(int, unicode);
        const std::optional<QChar> ch = charcode::character(code);
        if (unicode < 0) {
            // The message shows which character was wrongly accepted, and asks `ch` first so that
            // an empty optional is not dereferenced.
            QVERIFY2(!ch, qPrintable(QStringLiteral("gave U+%1").arg(ch ? ch->unicode() : 0, 4, 16, QLatin1Char('0'))));
        } else {
            QVERIFY(ch);
            QCOMPARE(int(ch->unicode()), unicode);
        }
    }
};

QTEST_GUILESS_MAIN(TestCharCode)
#include "tst_charcode.moc"
