/*
 * Checks the small helpers under platform: paths below the program folder, conversion between
 * QString and ANSI or Big5 bytes, twips against pixels, and splitting text at line ends. Most
 * cases are tables: a slot ending in _data fills the rows, and the slot of the same name runs once
 * per row and fetches the columns by name, so column names and QFETCH variables must agree. The
 * program folder is state that outlives a call, so the test that sets it also resets it.
 */
#include "platform/ansitext.h"
#include "platform/lines.h"
#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void programFileJoinsFixedNames()
    {
        // The trailing slash is dropped when the folder is stored, so joining a name to it gives
        // one separator and not two.
        platform::setProgramFolder(QStringLiteral("/opt/qor/"));
        QCOMPARE(platform::programFolder(), QStringLiteral("/opt/qor"));
        QCOMPARE(platform::programFile(QStringLiteral("inst.ini")), QStringLiteral("/opt/qor/inst.ini"));
        // Names may come with backslashes and a leading separator; both are turned into a plain
        // path below the program folder.
        QCOMPARE(platform::programFile(QStringLiteral("\\empty\\kinesiskBIG5kod1.db")),
                 QStringLiteral("/opt/qor/empty/kinesiskBIG5kod1.db"));
        // A null folder removes the override, and the application's own directory is used again.
        // This also keeps the made-up folder from reaching later tests.
        platform::setProgramFolder(QString());
        QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
    }

    void ansiRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("MS Song") << QByteArray("MS Song");
        QTest::newRow("latin1") << QStringLiteral("Översätt å") << QByteArray("\xD6vers\xE4tt \xE5");
        // These characters tell Windows-1252 from Latin-1: the euro sign is U+20AC but byte 0x80,
        // and the curly quotes are 0x93 and 0x94.
        QTest::newRow("euro and quotes") << QStringLiteral("€ “x”") << QByteArray("\x80 \x93x\x94");
        QTest::newRow("tone vowels in the pinyin font codes") << QString(QChar(0xED)) << QByteArray("\xED");
    }
    void ansiRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(platform::toAnsi(text), bytes);
        QCOMPARE(platform::fromAnsi(bytes), text);
    }

    void ansiUnmappableBecomesQuestionMark()
    {
        // One character without an ANSI code gives one question mark, although it takes three
        // bytes in UTF-8; the text after it is kept.
        QCOMPARE(platform::toAnsi(QStringLiteral("中a")), QByteArray("?a"));
    }

    void big5UsesCp950()
    {
        bool ok = false;
        QCOMPARE(platform::fromBig5(QByteArray("\xA4\xA4\xA4\xE5", 4), &ok), QStringLiteral("中文"));
        QVERIFY(ok);
        // The ok pointer may be left out.
        QCOMPARE(platform::fromBig5(QByteArray("\xA1\x50", 2)), QString(QChar(0x00B7)));
        // The last trail byte is 0x5B, an ASCII bracket on its own, so Big5 bytes have to be read
        // in pairs.
        QCOMPARE(platform::toBig5(QStringLiteral("很久"), &ok), QByteArray("\xAB\xDC\xA4\x5B", 4));
        QVERIFY(ok);
        // U+20000 has no code in this code page. ok is still true from the call before, so the
        // conversion must clear it itself.
        platform::toBig5(QStringLiteral("𠀀"), &ok);
        QVERIFY(!ok);
    }

    void twips()
    {
        // 1440 twips and 96 pixels both make an inch, which gives 15 twips to a pixel.
        QCOMPARE(platform::twipsToPixels(15), 1);
        QCOMPARE(platform::twipsToPixels(1440), 96);
        QCOMPARE(platform::pixelsToTwips(96), 1440);
    }

    // The one rounding rule of window units at its boundaries: nearest,
    // halves to the even neighbour, negative values like their positive twins.
    void twipsToPixelsBoundaries_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("7 (under half a pixel)") << 7.0 << 0;
        QTest::newRow("7.5 (half: to the even 0)") << 7.5 << 0;
        QTest::newRow("8 (over half a pixel)") << 8.0 << 1;
        QTest::newRow("22") << 22.0 << 1;
        QTest::newRow("22.5 (1.5: to the even 2)") << 22.5 << 2;
        QTest::newRow("23") << 23.0 << 2;
        QTest::newRow("37.5 (2.5: to the even 2)") << 37.5 << 2;
        QTest::newRow("52.5 (3.5: to the even 4)") << 52.5 << 4;
        QTest::newRow("-7") << -7.0 << 0;
        QTest::newRow("-7.5") << -7.5 << 0;
        QTest::newRow("-8") << -8.0 << -1;
        QTest::newRow("-22.5") << -22.5 << -2;
        QTest::newRow("-23") << -23.0 << -2;
        QTest::newRow("-37.5") << -37.5 << -2;
        // 2147483647 / 15 is 143165576.47 and rounds down; the smallest value gives -143165576.53
        // and rounds away from zero to -143165577.
        QTest::newRow("largest stored twips") << 2147483647.0 << 143165576;
        QTest::newRow("smallest stored twips") << -2147483648.0 << -143165577;
        // 1e12 / 15 is far outside int, so the result stops at the limit of int instead of
        // wrapping; NaN gives 0.
        QTest::newRow("beyond int") << 1e12 << std::numeric_limits<int>::max();
        QTest::newRow("beyond int, negative") << -1e12 << std::numeric_limits<int>::min();
        QTest::newRow("no number") << std::nan("") << 0;
    }
    void twipsToPixelsBoundaries()
    {
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(platform::twipsToPixels(twips), pixels);
    }

    void pixelsToTwipsBoundaries_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<int>("twips");
        QTest::newRow("1") << 1.0 << 15;
        QTest::newRow("-3") << -3.0 << -45;
        QTest::newRow("0.5 (7.5: to the even 8)") << 0.5 << 8;
        // 0.7 has no exact binary form, but a product of 10.5 or slightly less gives 10 either
        // way.
        QTest::newRow("0.7 (10.5: to the even 10)") << 0.7 << 10;
        QTest::newRow("-0.5") << -0.5 << -8;
        QTest::newRow("beyond int") << 1e12 << std::numeric_limits<int>::max();
    }
    void pixelsToTwipsBoundaries()
    {
        QFETCH(double, pixels);
        QFETCH(int, twips);
        QCOMPARE(platform::pixelsToTwips(pixels), twips);
    }

    // Whole twips stored earlier keep their pixels, and whole pixels survive
    // the round trip through twips.
    void storedTwipsKeepTheirPixels()
    {
        for (int pixels = -2000; pixels <= 2000; ++pixels)
            QCOMPARE(platform::twipsToPixels(platform::pixelsToTwips(pixels)), pixels);
        // Integer division can serve as the expected value because 15 is odd: whole twips never
        // lie exactly between two pixels. 7 gives 14 / 15 = 0, and 8 gives 15 / 15 = 1.
        for (int twips = 0; twips <= 30000; ++twips)
            QCOMPARE(platform::twipsToPixels(twips), (twips + 7) / 15);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        // Needs a column of its own, since the list of lines doesn't show whether the last line
        // had an end: "a\nb" and "a\nb\n" both split into a and b.
        QTest::addColumn<QByteArray>("withLineFeeds");
        using L = QList<QByteArray>;
        // Empty text has no lines at all, whereas a lone line end makes one blank line.
        QTest::newRow("empty") << QByteArray() << L{} << QByteArray();
        QTest::newRow("one line, no end") << QByteArray("a") << L{"a"} << QByteArray("a");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b"} << QByteArray("a\nb\n");
        QTest::newRow("LF") << QByteArray("a\nb") << L{"a", "b"} << QByteArray("a\nb");
        QTest::newRow("CR") << QByteArray("a\rb\r") << L{"a", "b"} << QByteArray("a\nb\n");
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"} << QByteArray("a\n\nb");
        // The first CR ends a line alone and the second pairs with the LF, so there is one blank
        // line between a and b, not two.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"} << QByteArray("a\n\nb");
        QTest::newRow("blank lines") << QByteArray("\n\n") << L{"", ""} << QByteArray("\n\n");
        QTest::newRow("only CR LF") << QByteArray("\r\n") << L{""} << QByteArray("\n");
        QTest::newRow("other control characters stay") << QByteArray("a\tb\x0c\x0b") << L{"a\tb\x0c\x0b"}
                                                       << QByteArray("a\tb\x0c\x0b");
    }
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, withLineFeeds);
        QList<QByteArray> bytes;
        for (QByteArrayView v : platform::splitLines(text))
            bytes << v.toByteArray();
        QCOMPARE(bytes, lines);
        // Latin-1 turns each byte into one UTF-16 unit, so the same rows also test the QString
        // overload.
        const QString unicode = QString::fromLatin1(text);
        QStringList expected;
        for (const QByteArray &line : std::as_const(lines))
            expected << QString::fromLatin1(line);
        QStringList got;
        for (QStringView v : platform::splitLines(unicode))
            got << v.toString();
        QCOMPARE(got, expected);
        QCOMPARE(platform::withLineFeeds(unicode), QString::fromLatin1(withLineFeeds));
    }

    // A reader that has read only part of a file holds back a CR at its end:
    // its LF may follow.
    void halfLineEnd()
    {
        QVERIFY(platform::mayBeHalfLineEnd(QByteArrayView("ab\r"), 2));
        QVERIFY(!platform::mayBeHalfLineEnd(QByteArrayView("ab\n"), 2));
        // The CR is followed by another byte, so it is already known to be a whole line end.
        QVERIFY(!platform::mayBeHalfLineEnd(QByteArrayView("a\rb"), 1));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
