/*
 * Drives readingList() against a small database whose records are built here, and
 * copiesWordPinyin() against a table of kinds and languages. initTestCase() writes the records to
 * a temporary program folder and opens one view on them; the list tests share that view, so it
 * still stands on whatever record an earlier call left. Codes go in as one string of six-character
 * pieces, and the expected text shows the rules: one CRLF-ended line for each found piece, in
 * input order. The cases centre on pieces without a record and on empty reading fields.
 */
#include "characters/readinglists.h"
#include "platform/dataview.h"
#include "qordatafixture.h"
#include "testfolder.h"

#include <QtTest>

using namespace characters;

Q_DECLARE_METATYPE(characters::Reading)

namespace {

// 漢 (a simplified form), 水 (readings 1 and 3 with 2 empty), 人 (no
// simplified form, an empty first Cantonese reading), and a second record
// of 水 that is never found. 中 has no record.
QList<QVariantHash> records()
{
    // With both a simplified form and two Korean readings, this record makes the Mandarin head
    // differ between the two modes (汉 against 漢汉) and shows readings being joined.
    QVariantHash han = fixture::character("&H6F22", "85.11", 14, "han4", {"Chinese", "Han"});
    han.insert("forenklaform", "&H6C49");
    han.insert("kantonesiska1", "hon3");
    han.insert("Koreanska1", "han");
    han.insert("Koreanska2", "k2");
    han.insert("japanskon1", "kan");
    han.insert("japanskon3", "");

    // The gap in the meanings is deliberate: the Mandarin line must read "water, river, liquid"
    // with no empty item between.
    QVariantHash water = fixture::character("&H6C34", "85.0", 4, "shui3", {"water", "river", "", "liquid"});
    water.insert("forenklaform", "");
    water.insert("kantonesiska1", "seoi2");
    water.insert("kantonesiska2", "");
    water.insert("kantonesiska3", "seoi3x");
    water.insert("Koreanska1", "su");
    water.insert("japanskkun1", "mizu");
    water.insert("japanskkun2", "");
    water.insert("japanskkun3", "kun3x");
    water.insert("japanskon1", "sui");
    water.insert("japanskon3", "on3x");

    QVariantHash person = fixture::character("&H4EBA", "9.0", 2, "ren2", {"person"});
    person.insert("kantonesiska1", "");
    person.insert("japanskon1", "jin");
    person.insert("japanskon3", "nin");

    // The lookup has to stop at the first of two records with one code; if it ran on to the last,
    // "second record" or "never" would turn up in the lists.
    QVariantHash waterAgain = fixture::character("&H6C34", "85.0", 4, "second record", {"never"});
    waterAgain.insert("kantonesiska1", "never");
    return {han, water, person, waterAgain};
}

const QString kHan = "&H6F22";
const QString kZhong = "&H4E2D"; // no record
const QString kWater = "&H6C34";
const QString kPerson = "&H4EBA";

} // namespace

class TestReadingLists : public QObject
{
    Q_OBJECT

private:
    TestProgramFolder *m_folder = nullptr;
    platform::DataView *m_view = nullptr;

private slots:
    void initTestCase()
    {
        m_folder = new TestProgramFolder;
        // The file has to exist before the view opens it, and the tests only read it, so they can
        // share one copy.
        QVERIFY(fixture::writeQordata(m_folder->file("Qordata.db"), records()));
        m_view = new platform::DataView(this);
        QVERIFY(m_view->open(m_folder->file("Qordata.db")));
    }

    void cleanupTestCase()
    {
        // The view goes first because it has a database open inside the folder. Deleting it by
        // hand also takes it off this object's child list, so it is not deleted a second time.
        delete m_view;
        delete m_folder;
    }

    void lines_data()
    {
        QTest::addColumn<Reading>("kind");
        QTest::addColumn<bool>("simplified");
        QTest::addColumn<QString>("list");
        QTest::newRow("Mandarin, simplified heads")
            << Reading::Mandarin << true
            << "汉,  han4, Chinese, Han, \r\n水,  shui3, water, river, liquid, \r\n人,  ren2, person, \r\n";
        QTest::newRow("Mandarin, traditional heads")
            << Reading::Mandarin << false
            << "漢汉,  han4, Chinese, Han, \r\n水水,  shui3, water, river, liquid, \r\n人人,  ren2, person, \r\n";
        // An empty later reading is dropped (水 has no second one), but an empty first reading
        // still leaves its place, giving "人,  , ". The simplified flag is on, yet the head stays
        // 漢; only the Mandarin rows expect it to change.
        QTest::newRow("Cantonese") << Reading::Cantonese << true << "漢,  hon3, \r\n水,  seoi2, seoi3x, \r\n人,  , \r\n";
        QTest::newRow("Korean") << Reading::Korean << true << "漢,  han, k2, \r\n水,  su, \r\n人,  , \r\n";
        QTest::newRow("Japanese kun") << Reading::JapaneseKun << true << "漢,  , \r\n水,  mizu, kun3x, \r\n人,  , \r\n";
        // Both on fields, never the first one twice.
        QTest::newRow("Japanese on") << Reading::JapaneseOn << false << "漢,  kan, \r\n水,  sui, on3x, \r\n人,  jin, nin, \r\n";
    }

    // 漢 中 水 人: 中 has no record and gets no line (not the readings of 漢).
    void lines()
    {
        QFETCH(Reading, kind);
        QFETCH(bool, simplified);
        QFETCH(QString, list);
        QCOMPARE(readingList(*m_view, kind, kHan + kZhong + kWater + kPerson, simplified), list);
    }

    void pieces_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("list");
        QTest::newRow("empty") << "" << "";
        // Six blanks make one whole piece, so this tests a full-width piece that is no code, not a
        // short one.
        QTest::newRow("blanks only") << "      " << "";
        QTest::newRow("only a character without record") << kZhong << "";
        QTest::newRow("no record first") << kZhong + kWater << "水,  seoi2, seoi3x, \r\n";
        // Ten characters split into one code and a tail of four, and the tail must add nothing.
        QTest::newRow("short tail") << kWater + "&H4E" << "水,  seoi2, seoi3x, \r\n";
        // Records store the code with capital hex digits, so the match must not depend on case.
        QTest::newRow("lower case code") << "&h6c34" << "水,  seoi2, seoi3x, \r\n";
        // Leading blanks shift every piece: nothing is a code any more.
        QTest::newRow("leading blanks") << "  " + kWater << "";
        QTest::newRow("trailing blanks") << kWater + "   " << "水,  seoi2, seoi3x, \r\n";
        QTest::newRow("no code") << "abcdefghijkl" << "";
        QTest::newRow("repeated") << kWater + kWater << "水,  seoi2, seoi3x, \r\n水,  seoi2, seoi3x, \r\n";
    }

    void pieces()
    {
        QFETCH(QString, codes);
        QFETCH(QString, list);
        QCOMPARE(readingList(*m_view, Reading::Cantonese, codes, true), list);
    }

    // A character without a record after one with a record: the view stays
    // on the earlier record, yet its readings are never printed again.
    void missingRecordAfterFound()
    {
        // Mandarin is tried as well, with two misses in a row, because it takes its head and
        // readings from other fields.
        QCOMPARE(readingList(*m_view, Reading::JapaneseOn, kPerson + kZhong, true), QString("人,  jin, nin, \r\n"));
        QCOMPARE(readingList(*m_view, Reading::Mandarin, kPerson + kZhong + kZhong, false),
                 QString("人人,  ren2, person, \r\n"));
    }

    void unboundView()
    {
        // This view was never opened; the list must come back empty.
        platform::DataView none;
        QCOMPARE(readingList(none, Reading::Mandarin, kWater, true), QString());
    }

    void copiesPinyin_data()
    {
        QTest::addColumn<Reading>("kind");
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<bool>("copies");
        // Only Cantonese is expected to change with the language: true in English, false in
        // Swedish. Mandarin is false in both, and the other kinds are checked in one language
        // each.
        QTest::newRow("Mandarin en") << Reading::Mandarin << UiLanguage::English << false;
        QTest::newRow("Mandarin sv") << Reading::Mandarin << UiLanguage::Swedish << false;
        QTest::newRow("Cantonese en") << Reading::Cantonese << UiLanguage::English << true;
        QTest::newRow("Cantonese sv") << Reading::Cantonese << UiLanguage::Swedish << false;
        QTest::newRow("kun sv") << Reading::JapaneseKun << UiLanguage::Swedish << true;
        QTest::newRow("Korean en") << Reading::Korean << UiLanguage::English << true;
        QTest::newRow("on sv") << Reading::JapaneseOn << UiLanguage::Swedish << true;
    }

    void copiesPinyin()
    {
        QFETCH(Reading, kind);
        QFETCH(UiLanguage, language);
        QFETCH(bool, copies);
        QCOMPARE(copiesWordPinyin(kind, language), copies);
    }
};

QTEST_MAIN(TestReadingLists)
#include "tst_readinglists.moc"
