/*
 * Runs the character searches by radical, by radical with strokes and by stroke count against a
 * small database written once in initTestCase(). The expected lists and counts in the data
 * functions follow from those 25 records, so a changed or added record can shift several tests.
 * Lower steps such as characterListLine(), radicalText() and walk() are tested alone, and the
 * searches then as a whole through their SearchResult: list, message and picture radical. The
 * tests share one view and its current record, so a test that depends on the position has to set
 * it first.
 */
#include "characters/radicalsearch.h"
#include "characters/strokesearch.h"
#include "characters/readinglists.h"
#include "platform/dataview.h"
#include "qordatafixture.h"
#include "testfolder.h"

#include <QtTest>

using namespace characters;
using fixture::character;

class TestRadicalSearch : public QObject
{
    Q_OBJECT

private:
    // Owns the written database and the view on it; lives from initTestCase() to
    // cleanupTestCase().
    std::unique_ptr<fixture::QordataFolder> m_data;
    // Borrowed from m_data, so it may be used only while m_data is alive.
    platform::DataView *m_view = nullptr;

    // A search's rows: what is typed, the list and the message it shows.
    static void addSearchColumns()
    {
        // The names and types must match the QFETCH lines in checkSearchWithoutPicture(), which
        // look the columns up by name at run time.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
    }

    // The search of the row's typed text shows the row's list and message,
    // and no radical picture.
    void checkSearchWithoutPicture(SearchResult (*search)(platform::DataView &, const QString &))
    {
        // QFETCH works in a helper because it reads the current row of the running test. A failed
        // QCOMPARE returns only from this helper, so the calling slots do nothing after it.
        QFETCH(QString, typed);
        QFETCH(QString, list);
        QFETCH(QString, message);
        const SearchResult r = search(*m_view, typed);
        QCOMPARE(r.list, list);
        QCOMPARE(r.message, message);
        QCOMPARE(r.pictureRadical, 0);
    }

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<fixture::QordataFolder>();
        // Code, radical with strokes, stroke count, pinyin and meanings. The record order is the
        // order of the expected lines. Radicals 1, 10 and 100, or 5, 50 and 55, stand side by side
        // to catch a search that matches only the first digits, and several records lack a part to
        // show that they are counted without being listed.
        QList<QVariantHash> rows{
            character("&H4E00", "1.0", 1, "yi1", {"one", "single"}),           // 1 一
            character("&H513F", "10.0", 2, "er2", {"son"}),                    // 2 儿
            character("&H4E01", "1.1", 2, "ding1", {"nail"}),                  // 3 丁
            character("&H4E59", "5.0", 1, "yi3", {"second"}),                  // 4 乙
            character("&H5DFE", "50.0", 3, "jin1", {"towel"}),                 // 5 巾
            character("&H6C34", "85.0", 4, "shui3", {"water", "river", "", "liquid"}), // 6 水
            character("&H751F", "100.0", 5, "sheng1", {"life"}),               // 7 生
            character("&H6C5F", "85.3", 6, "jiang1", {"river"}),               // 8 江
            character("&H6C4F", "85.3", 6, "da4", {""}),                       // 9 汏, no meaning
            character("&H4E5E", "5.2", 3, "qi3", {"beg"}),                     // 10 乞
            character("", "85.3", 6, "x", {"no code"}),                        // 11 no code
            character("&H6C60", "85.3", 6, "chi2", {"pool"}),                  // 12 池
            character("&H5EFE", "55.0", 3, "gong3", {"hands"}),                // 13 廾
            character("&H6C38", "85.1", 5, "yong3", {"forever"}),              // 14 永
            character("&H9FA0", "214.0", 17, "yue4", {"flute"}),               // 15 龠
            character("&H6C41", "85.2", 5, "zhi1", {"juice"}),                 // 16 汁
            character("&H6C5D", "85.3", 6, "   ", {"blank pinyin"}),           // 17 汝, pinyin of blanks
            character("&H7537", "102.2", 7, "nan2", {"male"}),                 // 18 男
            character("&H6C99", "85.4", 7, "sha1", {}),                        // 19 沙, no meaning
            character("&H8D70", "156.0", 7, "zou3", {"walk"}),                 // 20 走
            character("&H91D1", "167.0", 8, "jin1", {}),                       // 21 金, no meaning
            character("&H96E8", "173.0", 8, "yu3", {"rain"}),                  // 22 雨
            character("&H6C35", "85", 3, "shui3", {"water radical"}),          // 23 氵, no point
            character("&H6F22", "85.11", 14, "han4", {"Chinese", "Han"}),      // 24 漢
            character("&HZZZZ", "85.5", 9, "bad", {"broken code"}),            // 25 no CharCode
        };
        // Index 23 is record 24, 漢. Its expected line under radical 85 still shows 漢, so this
        // extra code must not replace the character in the list.
        rows[23].insert("forenklaform", "&H6C49");
        QVERIFY(m_data->write(rows));
        m_view = &m_data->view;
    }

    void cleanupTestCase() { m_data.reset(); }

    void listLine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QStringList>("meanings");
        QTest::addColumn<QString>("line");
        // The layout is character, comma and two blanks, pinyin, comma and two blanks, then each
        // meaning followed by a comma and one blank, so the last meaning also has its comma before
        // the line end.
        QTest::newRow("one meaning") << "&H6C5F" << "jiang1" << QStringList{"river"} << "江,  jiang1,  river, \r\n";
        // Empty meanings leave no trace: the tenth one, sea, follows river directly.
        QTest::newRow("gaps skipped") << "&H6C34" << "shui3" << QStringList{"water", "", "river", "", "", "", "", "", "", "sea"}
                                      << "水,  shui3,  water, river, sea, \r\n";
        QTest::newRow("padded code") << "&H00B7" << "dian3" << QStringList{"dot"} << QString(QChar(0xB7)) + ",  dian3,  dot, \r\n";
        // Only empty text counts as missing. A single blank is printed as it stands, which gives
        // three blanks after the first comma.
        QTest::newRow("blanks are text") << "&H6C5D" << " " << QStringList{" "} << "汝,   ,   , \r\n";
        QTest::newRow("no pinyin") << "&H6C5F" << "" << QStringList{"river"} << "";
        // The first meaning decides: when it is empty there is no line at all, even though a
        // second one exists.
        QTest::newRow("no meaning1") << "&H6C5F" << "jiang1" << QStringList{"", "river"} << "";
        QTest::newRow("no code") << "" << "jiang1" << QStringList{"river"} << "";
        // The code has its prefix but no hexadecimal digits, so no character can be made from it
        // and the line is empty.
        QTest::newRow("no CharCode") << "&HZZZZ" << "jiang1" << QStringList{"river"} << "";
    }

    void listLine()
    {
        QFETCH(QString, code);
        QFETCH(QString, pinyin);
        QFETCH(QStringList, meanings);
        QFETCH(QString, line);
        ListedRecord r{1, code, pinyin, meanings};
        QCOMPARE(characterListLine(r), line);
    }

    // The one-query walk gives what the find-first/find-next walk gives:
    // the same lines, count and last record, for texts with wildcards,
    // quotes, letters and non-ASCII characters too.
    void walkMatchesFindWalk_data()
    {
        QTest::addColumn<int>("kind"); // 0 radical, 1 radical/strokes, 2 strokes
        QTest::addColumn<QString>("text");
        // Besides plain numbers these carry the wildcards of SQL LIKE (% and _), the signs *, ?
        // and [ ] used by other pattern syntaxes, and a quote. Both walks must treat each of them
        // alike, whether it matches or not.
        for (const char *t : {"85", "1", "5", "0", "", "8%", "8_", "*", "?", "85'", "水", "Ä", "8[5]"})
            QTest::addRow("radical %s", t) << 0 << QString::fromUtf8(t);
        for (const char *t : {"85.3", "85", "85.1", "", "85.%", "85._", "水.3", "85.3'"})
            QTest::addRow("radical/strokes %s", t) << 1 << QString::fromUtf8(t);
        for (const char *t : {"5", "7", "8", "05", "0", "99"})
            QTest::addRow("strokes %s", t) << 2 << QString::fromUtf8(t);
    }

    void walkMatchesFindWalk()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Only the chosen branch is evaluated. strokeCriterion() is dereferenced without a check,
        // so rows of kind 2 must hold text it can turn into a criterion; all of them are plain
        // digits.
        platform::Criterion c = kind == 0 ? radicalCriterion(text)
                                : kind == 1 ? radicalStrokesCriterion(text)
                                            : *strokeCriterion(text);
        // Stroke lists are the ones whose first line has a wider gap after the character, so their
        // walk is compared with that layout.
        const FirstLine first = kind == 2 ? FirstLine::Wide : FirstLine::Plain;
        QCOMPARE(m_view->moveFirst(), platform::FindOutcome::Found);
        const Walk byFind = walkByFind(*m_view, c, first);
        const qint64 afterFind = m_view->currentRowId();
        // Back to the first record, so that the position checked at the end comes from walk()
        // itself and is not left over from walkByFind().
        QCOMPARE(m_view->moveFirst(), platform::FindOutcome::Found);
        const Walk fast = walk(*m_view, c, first);
        QCOMPARE(fast.lines, byFind.lines);
        QCOMPARE(fast.count, byFind.count);
        QCOMPARE(fast.lastRowId, byFind.lastRowId);
        // Callers may go on from the current record, so the faster walk has to leave the view
        // where the other does, also when nothing matched.
        QCOMPARE(m_view->currentRowId(), afterFind);
    }

    void searchRadical_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("message");
        // Seven of the eleven records under 85. Left out are 汏 and 沙 without a meaning, the record
        // without a code and the one with a broken code. 氵 is neither listed nor counted.
        const QString radical85 = "水,  shui3,  water, river, liquid, \r\n"
                                  "江,  jiang1,  river, \r\n"
                                  "池,  chi2,  pool, \r\n"
                                  "永,  yong3,  forever, \r\n"
                                  "汁,  zhi1,  juice, \r\n"
                                  "汝,     ,  blank pinyin, \r\n"
                                  "漢,  han4,  Chinese, Han, \r\n";
        // Matches 5.0 and 5.2 but not 50.0 or 55.0: the point after the radical has to be part of
        // the comparison.
        QTest::newRow("5, not 50-59") << "5" << "乙,  yi3,  second, \r\n乞,  qi3,  beg, \r\n" << 2 << 5
                                      << "Hittade 2 tecken med radikal N.r: 5";
        QTest::newRow("1, not 10-19 or 100") << "1" << "一,  yi1,  one, single, \r\n丁,  ding1,  nail, \r\n" << 2 << 1
                                             << "Hittade 2 tecken med radikal N.r: 1";
        // Every selected record counts, listed or not (no meaning, no code,
        // no CharCode); 85 without a point is no match.
        QTest::newRow("85") << "85" << radical85 << 11 << 85 << "Hittade 11 tecken med radikal N.r: 85";
        // The strokes are dropped for the search but kept in the message, which repeats what was
        // typed.
        QTest::newRow("85.3 searches the radical") << "85.3" << radical85 << 11 << 85
                                                   << "Hittade 11 tecken med radikal N.r: 85.3";
        QTest::newRow("085.3 reads the number") << "085.3" << radical85 << 11 << 85
                                                << "Hittade 11 tecken med radikal N.r: 085.3";
        // Without a point the text is compared as typed, and no record starts with 085. The
        // picture goes by the number instead, so it is still 85.
        QTest::newRow("085 as typed") << "085" << "" << 0 << 85 << "Hittade 0 tecken med radikal N.r: 085";
        QTest::newRow("85,3 no point") << "85,3" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 85,3";
        // The message shows the text without its outer blanks, hence nothing after the colon.
        QTest::newRow("blanks") << "   " << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: ";
        // Search and message differ here: the blank takes part in the comparison and prevents a
        // match, while the message drops it and the picture still reads 85.
        QTest::newRow("blank in front") << " 85" << "" << 0 << 85 << "Hittade 0 tecken med radikal N.r: 85";
        QTest::newRow("214") << "214" << "龠,  yue4,  flute, \r\n" << 1 << 214 << "Hittade 1 tecken med radikal N.r: 214";
        // Radicals run from 1 to 214; a number outside that range gives picture 0, meaning none.
        QTest::newRow("above 214") << "300" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 300";
        QTest::newRow("0") << "0" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 0";
        QTest::newRow("point first") << ".5" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: .5";
        // The part before the point does not fit a 16-bit number, so it must end as no match and
        // no picture, not as a wrapped value.
        QTest::newRow("beyond 16 bits") << "99999.1" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 99999.1";
        // Six characters stand before this point, and the number is not taken out of them: no
        // match and no picture, whereas 085.3 above finds radical 85.
        QTest::newRow("point after six") << "000085.3" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 000085.3";
        QTest::newRow("quote") << "8'5" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: 8'5";
        QTest::newRow("wildcard") << "*" << "" << 0 << 0 << "Hittade 0 tecken med radikal N.r: *";
        QTest::newRow("old message") << "Hittade 2 tecken med radikal N.r: 5" << "" << 0 << 0
                                     << "Hittade 0 tecken med radikal N.r: Hittade 2 tecken med radikal N.r: 5";
    }

    void searchRadical()
    {
        QFETCH(QString, typed);
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(int, picture);
        QFETCH(QString, message);
        const SearchResult r = characters::searchRadical(*m_view, typed);
        QCOMPARE(r.list, list);
        QCOMPARE(r.message, message);
        QCOMPARE(r.pictureRadical, picture);
        // SearchResult is checked for its count through the message, so the count column has to
        // agree with the number written there.
        QVERIFY(r.message.startsWith(QStringLiteral("Hittade %1 ").arg(count)));
    }

    void radicalText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "85" << "85";
        QTest::newRow("with strokes") << "85.3" << "85";
        // With a point, the part before it is read as a number and written back, which removes
        // zeros and blanks in front: 085.3 and 85.3 both give 85.
        QTest::newRow("leading zero") << "085.3" << "85";
        QTest::newRow("blank in front") << " 85.3" << "85";
        // With no point nothing is read or trimmed, so blank and zero survive. This is why
        // searchRadical() finds nothing for 085.
        QTest::newRow("no point: as typed") << " 085" << " 085";
        QTest::newRow("empty before point") << ".5" << "0";
        // Text that is no number becomes 0, a radical no record has, so the search that follows
        // comes out empty.
        QTest::newRow("letters") << "ab.5" << "0";
        // 40000 is above 32767, the largest signed 16-bit number, and falls back to 0 like
        // unreadable text.
        QTest::newRow("too large") << "40000.1" << "0";
        QTest::newRow("negative") << "-5.1" << "-5";
        QTest::newRow("comma") << "85,3" << "85,3";
    }

    void radicalText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QCOMPARE(characters::radicalText(typed), text);
    }

    void pictureName_data()
    {
        QTest::addColumn<int>("radical");
        QTest::addColumn<QString>("name");
        // The number is padded to three digits, so 5 gives r005.gif and 120 stays as it is.
        QTest::newRow("5") << 5 << "r005.gif";
        QTest::newRow("85") << 85 << "r085.gif";
        QTest::newRow("120") << 120 << "r120.gif";
        QTest::newRow("214") << 214 << "r214.gif";
        QTest::newRow("0") << 0 << "";
        // One past the last radical. The empty name stands for no picture, as it does for 0 and
        // for negative numbers.
        QTest::newRow("215") << 215 << "";
        QTest::newRow("negative") << -5 << "";
    }

    void pictureName()
    {
        QFETCH(int, radical);
        QFETCH(QString, name);
        QCOMPARE(radicalPictureName(radical), name);
    }

    void searchRadicalStrokes_data()
    {
        addSearchColumns();
        // Five records have 85.3, but 汏 has no meaning and another no code, which leaves three
        // lines for a count of five. The five blanks after 汝 are the two of the layout and the
        // three of its pinyin.
        const QString r853 = "江,  jiang1,  river, \r\n池,  chi2,  pool, \r\n汝,     ,  blank pinyin, \r\n";
        QTest::newRow("85.3") << "85.3" << r853 << "Hittade 5 tecken med radikal N.r: 85.3";
        // The comma is turned into a point for the comparison only; the message keeps the comma.
        QTest::newRow("85,3 comma as point") << "85,3" << r853 << "Hittade 5 tecken med radikal N.r: 85,3";
        // The whole field is compared here, so 85 finds just 氵, the record that searchRadical()
        // passes over.
        QTest::newRow("85 exactly") << "85" << "氵,  shui3,  water radical, \r\n"
                                    << "Hittade 1 tecken med radikal N.r: 85";
        QTest::newRow("85.1 not 85.11") << "85.1" << "永,  yong3,  forever, \r\n"
                                        << "Hittade 1 tecken med radikal N.r: 85.1";
        QTest::newRow("blanks") << "  " << "" << "Hittade 0 tecken med radikal N.r: ";
        // As in searchRadical(), a blank in front spoils the match although the message no longer
        // shows it.
        QTest::newRow("blank in front") << " 85.3" << "" << "Hittade 0 tecken med radikal N.r: 85.3";
        QTest::newRow("comma after six") << "000085,3" << "" << "Hittade 0 tecken med radikal N.r: 000085,3";
        QTest::newRow("quote") << "85.3'" << "" << "Hittade 0 tecken med radikal N.r: 85.3'";
    }

    // The namespace is needed: inside the class the bare name would mean this slot, not the
    // function under test.
    void searchRadicalStrokes() { checkSearchWithoutPicture(characters::searchRadicalStrokes); }

    void searchStrokes_data()
    {
        addSearchColumns();
        // The first line has three blanks after the character and the others two, the wide first
        // line of a stroke search.
        const QString five = "生,   sheng1,  life, \r\n永,  yong3,  forever, \r\n汁,  zhi1,  juice, \r\n";
        QTest::newRow("5") << "5" << five << "Hittade 3 tecken med 5 streck";
        // Strokes are compared as a number, so a zero in front changes nothing but the message.
        QTest::newRow("05") << "05" << five << "Hittade 3 tecken med 05 streck";
        QTest::newRow("blanks around") << " 5 " << five << "Hittade 3 tecken med 5 streck";
        // Twenty-five characters for the number 5: the length of the text alone must not make it
        // count as too large.
        QTest::newRow("long zeros") << "0000000000000000000000005" << five
                                    << "Hittade 3 tecken med 0000000000000000000000005 streck";
        // The second of three has no meaning: two lines, three counted.
        QTest::newRow("7") << "7" << "男,   nan2,  male, \r\n走,  zou3,  walk, \r\n" << "Hittade 3 tecken med 7 streck";
        // The first found has no line; the next one keeps the walk's separator.
        QTest::newRow("8") << "8" << "雨,  yu3,  rain, \r\n" << "Hittade 2 tecken med 8 streck";
        QTest::newRow("99") << "99" << "" << "Hittade 0 tecken med 99 streck";
        QTest::newRow("x") << "x" << "" << "Hittade 0 tecken med x streck";
        // Two blanks remain in the message, one on each side of the empty text.
        QTest::newRow("blanks") << "   " << "" << "Hittade 0 tecken med  streck";
        QTest::newRow("inner blank") << "5 5" << "" << "Hittade 0 tecken med 5 5 streck";
        // Only digits are accepted between the outer blanks, so a sign, a decimal point or an
        // inner blank gives zero hits and not an error.
        QTest::newRow("sign") << "-5" << "" << "Hittade 0 tecken med -5 streck";
        QTest::newRow("decimal") << "5.0" << "" << "Hittade 0 tecken med 5.0 streck";
        // Far beyond any integer type: the number must neither wrap round to a real stroke count
        // nor stop the search.
        QTest::newRow("very long") << QString(400, QLatin1Char('9')) << ""
                                   << "Hittade 0 tecken med " + QString(400, QLatin1Char('9')) + " streck";
        // Unicode classes this sign as a digit too, so a check by character class would let it
        // through; only ASCII digits may count.
        QTest::newRow("full-width digit") << "５" << "" << "Hittade 0 tecken med ５ streck";
    }

    void searchStrokes() { checkSearchWithoutPicture(characters::searchStrokes); }

    void radicalList()
    {
        // The list by number must equal the list by typed text, since both stand for the same
        // radical.
        QCOMPARE(characters::radicalList(*m_view, 85), characters::searchRadical(*m_view, "85").list);
        QCOMPARE(characters::radicalList(*m_view, 1), QString("一,  yi1,  one, single, \r\n丁,  ding1,  nail, \r\n"));
        QCOMPARE(characters::radicalList(*m_view, 10), QString("儿,  er2,  son, \r\n"));
        QCOMPARE(characters::radicalList(*m_view, 0), QString());
        // No record has radical 42. An empty list means nothing found, while a failed search
        // returns a message in its place, as unboundView() checks.
        QCOMPARE(characters::radicalList(*m_view, 42), QString());
    }

    // A picked radical's list comes with the count message and the picture
    // of the search on that radical's number.
    void pickedRadicalMessage()
    {
        const characters::SearchResult picked = characters::searchPickedRadical(*m_view, 85);
        const characters::SearchResult searched = characters::searchRadical(*m_view, "85");
        QCOMPARE(picked.list, searched.list);
        QCOMPARE(picked.message, searched.message);
        QCOMPARE(picked.pictureRadical, 85);
        QCOMPARE(picked.pictureRadical, searched.pictureRadical);
        QCOMPARE(characters::searchPickedRadical(*m_view, 42).message, QString("Hittade 0 tecken med radikal N.r: 42"));
        // The picture depends only on the number lying within 1 to 214, not on the hits.
        QCOMPARE(characters::searchPickedRadical(*m_view, 42).pictureRadical, 42); // a picture, though no character
        QCOMPARE(characters::searchPickedRadical(*m_view, 0).pictureRadical, 0);
        QCOMPARE(characters::searchPickedRadical(*m_view, 215).pictureRadical, 0);
    }

    // No table to search: the search says it failed (never "0 found"), no crash.
    void unboundView()
    {
        // A view that was never bound to a table, unlike m_view, so each search has to notice this
        // before it walks any records.
        platform::DataView none;
        const QString failed = characters::searchFailedMessage("the character database is not open");
        QCOMPARE(characters::searchRadical(none, "85").message, failed);
        QCOMPARE(characters::searchRadicalStrokes(none, "85.3").message, failed);
        QCOMPARE(characters::searchStrokes(none, "5").message, failed);
        // radicalList() returns only text, so the failure message comes back as the list itself.
        QCOMPARE(characters::radicalList(none, 85), failed);
        QCOMPARE(characters::searchPickedRadical(none, 85).message, failed);
        QString error;
        // readingList() reports differently: its list stays empty and the reason goes to the error
        // argument, so a caller has to look at both.
        QCOMPARE(characters::readingList(none, characters::Reading::Mandarin, "&H6C34", true, &error), QString());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestRadicalSearch)
#include "tst_radicalsearch.moc"
