/*
 * Feeds single lines of Big5 bytes to cedict::LineReader and compares each resulting entry, field
 * by field, with what is expected. The Big5 table in m_table is filled once before the tests and
 * then only read, so the tests do not depend on each other's order. A method ending in _data
 * supplies the rows for the method of the same name, which Qt runs once per row. Most tests make
 * their own reader, and two keep one reader over many lines because there the state carried
 * between lines is what is tested. The last two tests cover the line splitter and the Big5 helper
 * functions, which need no reader.
 */
#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "platform/lines.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Gives raw Big5 bytes from hex digits: "A4A4" becomes the two bytes A4 A4, whatever the encoding
// of this source file.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

class TestCedictLine : public QObject
{
    Q_OBJECT
    big5::Table m_table;

private slots:
    // Qt Test calls this by its name before the other slots, so the table is complete when the
    // first reader is built on it.
    void initTestCase()
    {
        // A small Big5 table: 中 文 很 久 水 口; 門 (AAF9) is left out.
        m_table.insert(0xA4A4, QChar(0x4E2D));
        m_table.insert(0xA4E5, QChar(0x6587));
        m_table.insert(0xABDC, QChar(0x5F88));
        m_table.insert(0xA45B, QChar(0x4E45));
        m_table.insert(0xA4F4, QChar(0x6C34));
        m_table.insert(0xA466, QChar(0x53E3));
    }

    // tecken is the headword's bytes in hexadecimal, and teckenkoder the same headword as
    // six-character codes. malformed concerns the layout of the line, not whether its bytes can be
    // decoded.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("tecken");
        QTest::addColumn<QString>("teckenkoder");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<bool>("malformed");

        // The bytes A4 A4 A4 E5 are written out as they are for tecken. For teckenkoder they are
        // read in pairs: A4A4 is 4E2D and A4E5 is 6587, giving &H4E2D&H6587.
        QTest::newRow("zhongwen") << hex("A4A4A4E5") + " [zhong1 wen2] /Chinese/Chinese language/" << "A4A4A4E5"
                                  << "&H4E2D&H6587" << "zhong1 wen2" << QStringList{"Chinese", "Chinese language"}
                                  << false;
        // 久 is A4 5B: its trail byte is "[" but it does not end the headword.
        QTest::newRow("trail byte 0x5B") << hex("ABDCA45B") + " [hen3 jiu3] /(for) a long time/" << "ABDCA45B"
                                         << "&H5F88&H4E45" << "hen3 jiu3" << QStringList{"(for) a long time"} << false;
        // 門 is not in the table: its own code, never another record's.
        QTest::newRow("code missing from the table") << hex("AAF9A466") + " [men2 kou3] /doorway/gate/" << "AAF9A466"
                                                     << "&H9580&H53E3" << "men2 kou3" << QStringList{"doorway", "gate"}
                                                     << false;
        // An ASCII letter takes one byte in tecken (O is 4F) but still a full four-digit code in
        // teckenkoder (&H004F). The two Big5 characters are not in m_table either, so their codes
        // come from decoding. The blanks inside the pinyin are kept.
        QTest::newRow("ascii in the headword")
            << hex("A564A9D4") + "OK [ka3 la1 O K] /karaoke/" << "A564A9D44F4B" << "&H5361&H62C9&H004F&H004B"
            << "ka3 la1 O K" << QStringList{"karaoke"} << false;
        // Glosses of 200 and 70 letters stand before a short one, so cutting either, or letting it
        // run into the next, would change the list.
        const QString longGloss = QString(200, QLatin1Char('x'));
        QTest::newRow("over-long gloss kept whole")
            << hex("A4F4") + " [shui3] /" + longGloss.toLatin1() + "/" + QByteArray(70, 'y') + "/water/" << "A4F4"
            << "&H6C34" << "shui3" << QStringList{longGloss, QString(70, QLatin1Char('y')), "water"} << false;
        // Builds g1 to g11 both as the expected list and as line text. mid(0, 10) leaves out g11:
        // a word record has ten translation columns, and the surplus gloss does not make the line
        // malformed.
        QStringList eleven;
        QByteArray elevenText = hex("A4F4") + " [shui3] /";
        for (int i = 1; i <= 11; ++i) {
            eleven << QStringLiteral("g%1").arg(i);
            elevenText += "g" + QByteArray::number(i) + "/";
        }
        QTest::newRow("eleven glosses: ten kept") << elevenText << "A4F4" << "&H6C34" << "shui3" << eleven.mid(0, 10)
                                                  << false;
        QTest::newRow("one-letter glosses stay apart") << hex("A4F4") + " [shui3] /a/b/" << "A4F4" << "&H6C34"
                                                       << "shui3" << QStringList{"a", "b"} << false;
        // A headword of one ASCII byte gives a tecken of two digits, "41", so tecken need not be a
        // multiple of four long.
        QTest::newRow("one-letter pinyin is kept") << QByteArray("A [A] /letter A/") << "41" << "&H0041" << "A"
                                                   << QStringList{"letter A"} << false;
        QTest::newRow("long pinyin does not spill")
            << hex("A4F4") + " [" + QByteArray(70, 'p') + "] /water/" << "A4F4" << "&H6C34"
            << QString(70, QLatin1Char('p')) << QStringList{"water"} << false;
        // Glosses are decoded as Big5 too: the bytes A4 A4 between the slashes come out as 中.
        QTest::newRow("Big5 inside a gloss") << hex("A4F4") + " [shui3] /see " + hex("A4A4") + "/" << "A4F4"
                                             << "&H6C34" << "shui3" << QStringList{QStringLiteral("see 中")} << false;
        // The three malformed rows still give an entry with the parts that could be read, so a
        // caller can store the line and count it.
        QTest::newRow("no pinyin") << hex("A4F4") + " /water/" << "A4F4" << "&H6C34" << "" << QStringList{"water"}
                                   << true;
        // Without "]" the pinyin ends before the first slash, and the blank in front of that slash
        // is not part of it.
        QTest::newRow("no closing bracket") << hex("A4F4") + " [shui3 /water/" << "A4F4" << "&H6C34" << "shui3"
                                            << QStringList{"water"} << true;
        QTest::newRow("no gloss") << hex("A4F4") + " [shui3]" << "A4F4" << "&H6C34" << "shui3" << QStringList{}
                                  << true;
        // The end of the line closes a gloss as well as a slash does, so this line is not
        // malformed.
        QTest::newRow("last gloss without its slash") << hex("A4F4") + " [shui3] /water/drink" << "A4F4" << "&H6C34"
                                                      << "shui3" << QStringList{"water", "drink"} << false;
        // The blank between the headwords leaves no 20 in tecken and no &H0020 in teckenkoder;
        // both headwords run together.
        QTest::newRow("two headwords") << hex("A4A4A4E5") + " " + hex("A4A4A4E5") + " [zhong1 wen2] /Chinese/"
                                       << "A4A4A4E5A4A4A4E5" << "&H4E2D&H6587&H4E2D&H6587" << "zhong1 wen2"
                                       << QStringList{"Chinese"} << false;
    }
    void lines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, tecken);
        QFETCH(QString, teckenkoder);
        QFETCH(QString, pinyin);
        QFETCH(QStringList, translations);
        QFETCH(bool, malformed);
        cedict::LineReader reader(m_table);
        const std::optional<cedict::Entry> e = reader.read(line);
        // A failed QVERIFY returns from the test, so the entry is not dereferenced when the reader
        // gives none.
        QVERIFY(e);
        QCOMPARE(e->tecken, tecken);
        QCOMPARE(e->teckenkoder, teckenkoder);
        QCOMPARE(e->pinyin, pinyin);
        QCOMPARE(e->translations, translations);
        QCOMPARE(e->malformed, malformed);
        // damaged is separate from malformed: the rows that lack a bracket or a gloss hold only
        // decodable bytes and must not be reported as damaged.
        QVERIFY(!e->damaged);
        // Each code is "&H" and four digits, so two characters give 12. Text that strayed into the
        // codes would usually break this.
        QCOMPARE(e->teckenkoder.size() % 6, 0);
    }

    // An empty optional means "nothing to store here", unlike a malformed line, which gives an
    // entry. The comment row holds brackets and a slashed part, so the leading # has to decide
    // before these are looked at.
    void linesWithoutEntry_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks") << QByteArray(" \t ");
        QTest::newRow("comment") << QByteArray("# CC-CEDICT [x] /y/");
        // Leading blanks are passed over before the # is looked for.
        QTest::newRow("indented comment") << QByteArray("  #! version=1");
    }
    void linesWithoutEntry()
    {
        QFETCH(QByteArray, line);
        cedict::LineReader reader(m_table);
        QVERIFY(!reader.read(line));
    }

    // The blank (20) cannot be a trail byte, so A4 stands alone. It is shown as FFFD while the
    // blank still ends the headword, and pinyin and gloss are read as usual.
    void damagedBytesAreShownNotLost()
    {
        cedict::LineReader reader(m_table);
        // A lead byte followed by a blank, then a good entry text.
        const std::optional<cedict::Entry> e = reader.read(hex("A4F4A4") + " [shui3] /water/");
        QVERIFY(e);
        QVERIFY(e->damaged);
        QCOMPARE(e->teckenkoder, QStringLiteral("&H6C34&HFFFD"));
        QCOMPARE(e->translations, QStringList{"water"});
    }

    // One undecodable line leaves the lines after it alone.
    void aDamagedLineSpoilsNoLaterLine_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("unmapped pair in a gloss") << QByteArray(hex("A4F4") + " [shui3] /wa" + hex("A3C0") + "ter/");
        // The blank after \x81 also ends the escape; a 3 directly behind it would be taken as a
        // further hex digit.
        QTest::newRow("lead byte without trail in the pinyin") << QByteArray(hex("A4F4") + " [shui\x81 3] /water/");
        // A4 is the last byte of the line, so the reader must not look for a trail byte beyond the
        // end.
        QTest::newRow("lone lead byte at the end") << QByteArray(hex("A4F4") + " [shui3] /water/\xA4");
        QTest::newRow("unmapped pair in the headword") << QByteArray(hex("A4F4A3C0") + " [shui3] /water/");
    }
    // One reader takes a good line, the bad one and then the good one three times. Decoder state
    // or a remembered code left over from the bad line would show in the later reads. The empty
    // table repeats this with all codes coming from decoding.
    void aDamagedLineSpoilsNoLaterLine()
    {
        QFETCH(QByteArray, bad);
        big5::Table none;
        for (const big5::Table *table : {&m_table, &none}) {
            cedict::LineReader reader(*table);
            const QByteArray good = hex("A4A4A4E5") + " [zhong1 wen2] /Chinese/";
            QVERIFY(!reader.read(good)->damaged);
            const std::optional<cedict::Entry> damaged = reader.read(bad);
            QVERIFY(damaged);
            QVERIFY(damaged->damaged);
            for (int i = 0; i < 3; ++i) {
                const std::optional<cedict::Entry> e = reader.read(good);
                QVERIFY(e);
                QVERIFY(!e->damaged);
                QCOMPARE(e->teckenkoder, QStringLiteral("&H4E2D&H6587"));
                QCOMPARE(e->translations, QStringList{"Chinese"});
            }
        }
    }

    // A reader that takes its shortcuts (ASCII read as it stands, each
    // two-byte code decoded once) gives the entries of one that decodes
    // every line whole: random lines of blanks, brackets, slashes, ASCII,
    // Big5 characters in the table and not, unmapped pairs, lone lead bytes
    // and bytes no Big5 character starts with, read one after another.
    void shortcutsGiveTheSameEntries()
    {
        // Joined at random, the pieces also form new pairs: a lone A4 followed by "[" becomes
        // A45B, a character in m_table. That tests where a shortcut must stop treating a byte as
        // ASCII.
        const QList<QByteArray> pieces = {
            " ", "\t", "\v", "[", "]", "/", "#", "a", "Z", "7", "shui3", "water", "%", "\\",
            hex("A4A4"), hex("A4E5"), hex("A45B"), hex("AAF9"), hex("A140"), hex("A3C0"), hex("A3BF"), hex("F9FE"),
            hex("8140"), hex("C6A1"), hex("A4"), hex("80"), hex("FF"), hex("A420"), hex("FE7F"), hex("A15B"),
        };
        big5::Table none;
        for (const big5::Table *table : {&m_table, &none}) {
            // The second argument, false, turns the shortcuts off, which makes this reader the
            // reference.
            cedict::LineReader quick(*table), whole(*table, false);
            // The fixed seed gives the same lines on each run, so a failure can be repeated. It
            // starts anew for each table, so both tables see the same lines.
            QRandomGenerator rng(4711);
            int entries = 0, damaged = 0;
            for (int i = 0; i < 3000; ++i) {
                QByteArray line;
                // bounded(14) gives 0 to 13, so empty lines occur as well.
                const int parts = rng.bounded(14);
                for (int k = 0; k < parts; ++k)
                    line += pieces[rng.bounded(pieces.size())];
                // Both readers get the same lines in the same order, so a code wrongly remembered
                // from an earlier line shows up here too.
                const std::optional<cedict::Entry> a = quick.read(line), b = whole.read(line);
                QCOMPARE(a.has_value(), b.has_value());
                if (!a)
                    continue;
                ++entries;
                damaged += a->damaged ? 1 : 0;
                // The line may hold unprintable bytes, so a failure reports it in hexadecimal.
                const QString what = QString::fromLatin1(line.toHex());
                QVERIFY2(a->tecken == b->tecken, qPrintable(what));
                QVERIFY2(a->teckenkoder == b->teckenkoder, qPrintable(what));
                QVERIFY2(a->pinyin == b->pinyin, qPrintable(what));
                QVERIFY2(a->translations == b->translations, qPrintable(what));
                QVERIFY2(a->damaged == b->damaged && a->malformed == b->malformed, qPrintable(what));
            }
            // Worth their name: most lines are entries, some of them damaged.
            QVERIFY(entries > 2000);
            // Both kinds must be well represented: with 2500 entries, between 201 and 2299 of them
            // must be damaged.
            QVERIFY(damaged > 200 && damaged < entries - 200);
        }
    }

    // An empty table is a permitted state, not an error: the codes equal those found with the
    // filled table.
    void emptyTableFallsBackToDecoding()
    {
        big5::Table none;
        cedict::LineReader reader(none);
        const std::optional<cedict::Entry> e = reader.read(hex("A4A4A4E5") + " [zhong1 wen2] /Chinese/");
        QVERIFY(e);
        QCOMPARE(e->teckenkoder, QStringLiteral("&H4E2D&H6587"));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
        // CR LF ends "a", the next LF ends an empty line, the lone CR ends "b", and "c" counts
        // although nothing ends it.
        QTest::newRow("mixed, no end at the end") << QByteArray("a\r\n\nb\rc") << QList<QByteArray>{"a", "", "b", "c"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
        // No bytes give no lines, not one empty line. Likewise, in the rows above, an end at the
        // very end starts no further line.
        QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QList<QByteArray> got;
        // splitLines yields views, which are copied to byte arrays here so that the lists compare
        // by content.
        for (QByteArrayView v : platform::splitLines(bytes))
            got << v.toByteArray();
        QCOMPARE(got, lines);
    }

    // bigfiveText pads to four digits, so 0x0A41 keeps its leading zero. codeOf goes from
    // character to code and gives 0 for the letter w. In the last check ~ (7E) and A1 are kept,
    // being the neighbours of the dropped range 7F to A0.
    void big5Texts()
    {
        QCOMPARE(big5::bigfiveText(0xA4A4), QStringLiteral("A4A4"));
        QCOMPARE(big5::bigfiveText(0x0A41), QStringLiteral("0A41"));
        QCOMPARE(big5::codeOf(QChar(0x4E2D)), quint16(0xA4A4));
        QCOMPARE(big5::codeOf(QChar(0x4E45)), quint16(0xA45B));
        QCOMPARE(big5::codeOf(QLatin1Char('w')), quint16(0));
        // Blanks, digits and bytes 0x7F-0xA0 leave no trace; w is 77.
        QCOMPARE(big5::teckenText(QByteArray("w 09!~") + hex("7F80A0A1FF")), QStringLiteral("77217EA1FF"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCedictLine)
#include "tst_cedictline.moc"
