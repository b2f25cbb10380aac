/*
 * Checks the dictionary search on small databases, where each expected result is a rowid and an
 * outcome. Scripted sessions run twice, once with plain database queries and once with the
 * in-memory text index, and must end on the same entries. A randomized test then asks the index
 * directly and compares its answers with those of a view that has none. The rest covers the result
 * and message lines, a database that fails during a search, and the index being dropped on a
 * write. The tests share one file made at the start; those that change a database work on a copy.
 */
#include "dictfixtures.h"

#include "dictionary/wordsearch.h"
#include "platform/dataview.h"
#include "platform/textindex.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using fixtures::record;
using wordsearch::Kind;
using wordsearch::Outcome;

Q_DECLARE_METATYPE(wordsearch::Kind)

namespace {

// One step of a search session: the action, the text and what it gives
// (the rowid of the current entry afterwards, and the outcome).
struct Step
{
    // Selects the call that sessions() makes for this step: byTranslation() or byPinyin().
    enum Field { Translation, Pinyin } field;
    Kind kind;
    QString text;
    Outcome outcome;
    qint64 current;
};
using Steps = QList<Step>;

} // namespace

// Lets a test data column hold a whole list of steps; it has to stand at global scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Steps)

class TestWordSearch : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the shared database. Written once by initTestCase(), so a test that alters data must
    // copy the file first.
    QString m_file;

    void openView(platform::DataView &view, bool indexed)
    {
        QVERIFY(view.open(m_file));
        // Puts the view on record 1, which is why a session that finds nothing expects 1 as the
        // current entry.
        QCOMPARE(view.moveFirst(), platform::FindOutcome::Found);
        if (indexed) {
            view.setIndexedFields(wordsearch::searchedFields());
            // The index is waited for, so that an indexed run does not quietly fall back on
            // queries while it is still being built.
            QVERIFY(view.waitForTextIndex());
        }
        QCOMPARE(view.hasTextIndex(), indexed);
    }

private slots:
    // Qt Test runs this once before the other slots. The rowids in the comments follow the order
    // of the list, and the sessions expect those numbers, so new records belong at the end and
    // must not match the texts already searched for.
    void initTestCase()
    {
        m_file = m_dir.filePath("words.db");
        QVERIFY(fixtures::makeWordDatabase(
            m_file, {
                        record({}, {}, {}, {}),                                             // 1
                        record("A4F4", "&H6C34", "shui3", {"water", "river"}),               // 2
                        record("", "", "dian3", {"it is 5 o'clock"}),                       // 3
                        record("", "", "zhe2", {"50% off"}),                                // 4
                        record("", "", "a", {"a_b"}),                                       // 5
                        record("", "", "b", {"axb"}),                                       // 6
                        record("", "", "ban1 ma3", {"horse", "", "zebra"}),                 // 7
                        record("", "", "shi1 zi5", {"cat", "lion"}),                        // 8
                        record("", "", "ma3", {"HORSE-like", "", "Zebra crossing"}),        // 9
                        record("", "", "shi1 wang2", {"Lion King"}),                        // 10
                        record("", "", "ni3 hao3", {"hello", "hi"}),                        // 11
                        record("", "", "shui3 lian2", {"water lily"}),                      // 12
                        record("", "", "he1 shui3", {"to drink water", "Water"}),           // 13
                    }));
    }

    // Each row is one session: its steps run in order on the same view, so every step starts from
    // the entry the one before it left current.
    void sessions_data()
    {
        QTest::addColumn<Steps>("steps");
        using S = Step;
        const auto T = Step::Translation;
        const auto P = Step::Pinyin;
        // Neither record has the word in translation1 or translation2, so the search has to go on
        // to the third field. Record 9 holds "Zebra crossing", which also needs letter case to be
        // ignored.
        QTest::newRow("only in translation3 of two rows")
            << Steps{{T, Kind::First, "zebra", Outcome::Found, 7},
                     {T, Kind::More, "zebra", Outcome::Found, 9},
                     {T, Kind::More, "zebra", Outcome::NoMore, 9}};
        // translation1 is searched through all records before translation2 is tried. "Lion King"
        // in record 10 therefore wins over "lion" in record 8, and searching on goes forward from
        // 10 without turning back.
        QTest::newRow("an earlier translation2 hit is never reached")
            << Steps{{T, Kind::First, "lion", Outcome::Found, 10}, {T, Kind::More, "lion", Outcome::NoMore, 10}};
        QTest::newRow("quote is literal") << Steps{{T, Kind::First, "o'clock", Outcome::Found, 3}};
        QTest::newRow("percent is literal") << Steps{{T, Kind::First, "50%", Outcome::Found, 4}};
        // As a LIKE wildcard the underscore would also match "axb" in record 6, and the second
        // step would find it.
        QTest::newRow("underscore is literal")
            << Steps{{T, Kind::First, "a_b", Outcome::Found, 5}, {T, Kind::More, "a_b", Outcome::NoMore, 5}};
        // Taken as wildcards, both texts would match "a_b" and "axb". Nothing is found, so the
        // view stays on record 1.
        QTest::newRow("star and question mark are literal")
            << Steps{{T, Kind::First, "a*b", Outcome::NotFound, 1}, {T, Kind::First, "a?b", Outcome::NotFound, 1}};
        QTest::newRow("sql stays text") << Steps{{T, Kind::First, "x' OR '1'='1", Outcome::NotFound, 1}};
        QTest::newRow("letter case")
            << Steps{{T, Kind::First, "WATER", Outcome::Found, 2},
                     {T, Kind::More, "WATER", Outcome::Found, 12},
                     {T, Kind::More, "WATER", Outcome::Found, 13},
                     {T, Kind::More, "WATER", Outcome::NoMore, 13}};
        // Exact means the whole field, letter case aside: "water lily" in record 12 is passed
        // over, and record 13 matches by its translation2, "Water", not by "to drink water".
        QTest::newRow("exact spelling continues, then ends")
            << Steps{{T, Kind::Exact, "water", Outcome::Found, 2},
                     {T, Kind::Exact, "water", Outcome::Found, 13},
                     {T, Kind::Exact, "water", Outcome::NoMore, 13}};
        // "HORSE-like" in record 9 contains the word but is not equal to it.
        QTest::newRow("exact spelling does not find more") << Steps{{T, Kind::Exact, "horse", Outcome::Found, 7},
                                                                    {T, Kind::Exact, "horse", Outcome::NoMore, 7}};
        // Record 1 has no translations at all, so even a text that every value contains cannot
        // match there.
        QTest::newRow("empty text finds the first entry with a translation1")
            << Steps{{T, Kind::First, "", Outcome::Found, 2}};
        // A trimmed text would stop at "water" in record 2; with its blank it first fits "water
        // lily" in record 12.
        QTest::newRow("a blank at the end is kept") << Steps{{T, Kind::First, "water ", Outcome::Found, 12}};
        QTest::newRow("a failed search keeps the current entry")
            << Steps{{T, Kind::First, "cat", Outcome::Found, 8}, {T, Kind::First, "qzx", Outcome::NotFound, 8}};
        // The stored pinyin is "ni3 hao3", so the tone digit breaks up "ni hao", while "hao3" is
        // found as part of the value.
        QTest::newRow("pinyin syllables without tones")
            << Steps{{P, Kind::First, "ni hao", Outcome::NotFound, 1}, {P, Kind::First, "hao3", Outcome::Found, 11}};
        QTest::newRow("pinyin search more")
            << Steps{{P, Kind::First, "SHUI3", Outcome::Found, 2},
                     {P, Kind::More, "shui3", Outcome::Found, 12},
                     {P, Kind::More, "shui3", Outcome::Found, 13},
                     {P, Kind::More, "shui3", Outcome::NoMore, 13}};
        // "ban1 ma3" in record 7 only ends with the syllable, so the exact search passes it by and
        // stops at record 9.
        QTest::newRow("pinyin exact") << Steps{{P, Kind::Exact, "MA3", Outcome::Found, 9},
                                               {P, Kind::Exact, "ma3", Outcome::NoMore, 9}};
        Q_UNUSED(S{});
    }
    void sessions()
    {
        QFETCH(Steps, steps);
        // The same steps run against database queries and then against the index. A new view and a
        // cleared flag for each pass make both start from record 1.
        for (const bool indexed : {false, true}) {
            platform::DataView view;
            openView(view, indexed);
            wordsearch::WordSearch search(view);
            // Kept across the steps and passed by reference: this is what makes a second exact
            // search continue instead of starting over.
            qint16 exactSearchStarted = 0;
            int n = 0;
            for (const Step &s : steps) {
                const Outcome got = s.field == Step::Translation
                                        ? search.byTranslation(s.kind, s.text, exactSearchStarted)
                                        : search.byPinyin(s.kind, s.text, exactSearchStarted);
                const QByteArray where = QStringLiteral("step %1 (%2), indexed %3").arg(n++).arg(s.text).arg(indexed).toUtf8();
                QVERIFY2(got == s.outcome, where.constData());
                QVERIFY2(view.currentRowId() == s.current, where.constData());
            }
        }
    }

    // The caller owns the flag: at 0 an exact search begins at the first record, at 1 it continues
    // after the current one. Here a failed search sets it to 1 while the view stays on record 1,
    // "hello" is then found in record 11, the next call finds no more, and clearing the flag finds
    // record 11 again.
    void exactSearchStartedFlag()
    {
        platform::DataView view;
        openView(view, false);
        wordsearch::WordSearch search(view);
        qint16 flag = 0;
        QCOMPARE(search.byTranslation(Kind::Exact, "nothing at all", flag), Outcome::NotFound);
        QCOMPARE(flag, qint16(1)); // set whether or not anything matched
        QCOMPARE(search.byTranslation(Kind::Exact, "hello", flag), Outcome::Found); // continues after record 1
        QCOMPARE(search.byTranslation(Kind::Exact, "hello", flag), Outcome::NoMore);
        flag = 0; // a key press starts over
        QCOMPARE(search.byTranslation(Kind::Exact, "hello", flag), Outcome::Found);
        QCOMPARE(view.currentRowId(), qint64(11));
        // "Search more" and Enter leave it alone.
        search.byTranslation(Kind::More, "hi", flag);
        QCOMPARE(flag, qint16(1));
    }

    void resultLine_data()
    {
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<QString>("line");
        // The empty second translation is left out together with its separator, so exactly one
        // comma and three spaces stand between the two words.
        QTest::newRow("first and third") << QStringList{"horse", "", "zebra", "", "", "", "", "", "", ""}
                                         << "horse,   zebra";
        QTest::newRow("one") << QStringList{"water"} << "water";
        QTest::newRow("none") << QStringList{"", ""} << "";
        // Nine empty values before the only word must not leave a separator in front of it.
        QTest::newRow("only the tenth") << QStringList{"", "", "", "", "", "", "", "", "", "x"} << "x";
    }
    void resultLine()
    {
        QFETCH(QStringList, translations);
        QFETCH(QString, line);
        QCOMPARE(wordsearch::resultLine(translations), line);
    }

    void resultLineOfTheCurrentEntry()
    {
        platform::DataView view;
        openView(view, true);
        wordsearch::WordSearch search(view);
        qint16 flag = 0;
        QCOMPARE(search.byTranslation(Kind::First, "zebra", flag), Outcome::Found);
        // The match was in translation3, yet the line shows the entry's other translations too.
        QCOMPARE(wordsearch::resultLine(search.translations()), QStringLiteral("horse,   zebra"));
    }

    // The outcome chooses between "no word" and "no more words", the language chooses the
    // sentence, and the searched text is quoted as given.
    void notFoundLines()
    {
        QCOMPARE(wordsearch::notFoundLine(UiLanguage::English, Outcome::NotFound, "qzx"), QStringLiteral("No word found for \"qzx\"."));
        QCOMPARE(wordsearch::notFoundLine(UiLanguage::English, Outcome::NoMore, "qzx"), QStringLiteral("No more words found for \"qzx\"."));
        QCOMPARE(wordsearch::notFoundLine(UiLanguage::Swedish, Outcome::NotFound, "qzx"), QStringLiteral("Inga ord hittades för \"qzx\"."));
        QCOMPARE(wordsearch::notFoundLine(UiLanguage::Swedish, Outcome::NoMore, "qzx"),
                 QStringLiteral("Inga fler ord hittades för \"qzx\"."));
    }

    // The index itself, asked directly, answers every criterion it takes
    // exactly as the database does: the same records in the same order, for
    // random texts taken from the values, in random letter case, with every
    // kind of pattern. Every plain ASCII text must be answered by the index
    // (not handed back), so a broken index cannot hide behind the database.
    // The shapes: one run of records read on one thread; runs of a few
    // rowids read on several threads; rowids with wide gaps, negative ones
    // included; thousands of records whose words come back with their
    // letters shifted (as in ten copies of the dictionary), so that a triple
    // of letters is held by many values far apart; and rowids too far apart
    // for the index to count, which it must hand back to the database.
    void indexAgreesWithTheDatabase_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("shiftedCopies");
        QTest::addColumn<int>("handles");
        // How many rowids one run of records covers; it decides into how many pieces the text is
        // split for reading.
        QTest::addColumn<qint64>("segmentSpan");
        QTest::addColumn<QString>("renumber"); // SQL run on the table after it is filled
        QTest::addColumn<bool>("answered");    // whether the index answers ASCII texts
        const qint64 span = platform::TextIndex::kSegmentSpan;
        QTest::newRow("one run, one thread") << 120 << false << 1 << span << QString() << true;
        // 120 records in runs of 7 rowids give about 18 runs for the three connections, so matches
        // often lie in different runs.
        QTest::newRow("runs of 7 rowids, 3 threads") << 120 << false << 3 << qint64(7) << QString() << true;
        // Rowid 1 becomes -531,000,000,000 and rowid 120 becomes 540,000,000,000, just inside
        // 2^39, which is about 549.8 thousand million.
        QTest::newRow("rowids from -2^39 to 2^39")
            << 120 << false << 2 << span << QStringLiteral("UPDATE Tabell1 SET rowid = (rowid - 60) * 9000000000")
            << true;
        QTest::newRow("3000 records, shifted copies, runs of 500")
            << 3000 << true << 4 << qint64(500) << QString() << true;
        // The rowids become 100007 to 121000 in steps of 7. Adding 100000 keeps the new numbers
        // clear of the old 1 to 3000, so the UPDATE cannot collide with a rowid still in use.
        QTest::newRow("3000 records, shifted copies, one run")
            << 3000 << true << 1 << (qint64(1) << 40) << QStringLiteral("UPDATE Tabell1 SET rowid = rowid * 7 + 100000")
            << true;
        // The number added is 2^62, which leaves a huge gap after record 60. With false in the
        // last column the test accepts a find that is handed back, but still compares any answer
        // the index does give.
        QTest::newRow("rowids 2^62 apart")
            << 120 << false << 2 << span
            << QStringLiteral("UPDATE Tabell1 SET rowid = rowid + 4611686018427387904 WHERE rowid > 60") << false;
    }
    void indexAgreesWithTheDatabase()
    {
        QFETCH(int, records);
        QFETCH(bool, shiftedCopies);
        QFETCH(int, handles);
        QFETCH(qint64, segmentSpan);
        QFETCH(QString, renumber);
        QFETCH(bool, answered);
        QTemporaryDir dir;
        const QString file = dir.filePath("random.db");
        // The values mix upper and lower case, LIKE wildcards, a quote, blanks at either end, an
        // empty string and letters outside ASCII. U+212A has a plain k as its lower case, so a
        // search text made from it can become pure ASCII, which shows up any difference in how the
        // index and the database treat case.
        QStringList values = {
            "Water", "water lily", "WATERFALL", "", "o'clock", "50% off", "a_b", "axb", "naïve café", "Öl",
            QString::fromUtf8("5 \u212A"), "to drink water", "x", "xx", "abcabc", "cab", "%", "_", "a b ", " lead",
        };
        if (shiftedCopies) {
            // Glosses of the kind a dictionary holds, then the same with every
            // ASCII letter shifted by 1 to 9.
            const QStringList glosses = {
                "to drink water", "the river and the sea", "there and then", "waterproof (of clothing)",
                "lit. to be in hot water", "old name for Nanjing", "see also xyz", "a kind of tea; to steep",
                "CL:個|个[ge4]", "abbr. for Beijing", "girlfriend", "thereafter", "to rain cats and dogs",
            };
            // A copy taken before anything is added, because the loop appends to values while it
            // walks base. The 20 values and 13 glosses, with nine shifted versions of each, make
            // 330 texts.
            const QStringList base = values + glosses;
            for (int k = 1; k <= 9; ++k)
                for (const QString &g : base) {
                    QString shifted = g;
                    for (QChar &ch : shifted) {
                        // The shift wraps within the alphabet: with k = 3, y is letter 24, and (24
                        // + 3) % 26 = 1 gives b. Digits, blanks and letters outside ASCII stay as
                        // they are.
                        const ushort u = ch.unicode();
                        if (u >= 'a' && u <= 'z')
                            ch = QChar(ushort('a' + (u - 'a' + k) % 26));
                        else if (u >= 'A' && u <= 'Z')
                            ch = QChar(ushort('A' + (u - 'A' + k) % 26));
                    }
                    values << shifted;
                }
            values += glosses;
        }
        QList<fixtures::Record> rows;
        // A fixed seed gives the same records and searches on each run, so a failure can be
        // repeated.
        QRandomGenerator rng(20240601);
        for (int i = 0; i < records; ++i) {
            // About one value in four is NULL; with the empty string among the values, both kinds
            // of blank field occur.
            QStringList glosses;
            for (int f = 0; f < 3; ++f)
                glosses << (rng.bounded(4) == 0 ? fixtures::kNull : values[rng.bounded(values.size())]);
            // Three leading columns stay NULL and ten translations follow, of which only the first
            // three are filled, as those are the ones the index is built on here.
            fixtures::Record r{fixtures::kNull, fixtures::kNull, fixtures::kNull};
            for (int f = 0; f < 10; ++f)
                r << (f < 3 ? glosses[f] : fixtures::kNull);
            rows << r;
        }
        QVERIFY(fixtures::makeWordDatabase(file, rows));
        if (!renumber.isEmpty())
            QVERIFY(fixtures::exec(file, [&](QSqlQuery &q) { return q.exec(renumber); }));

        platform::DataView plain; // no index: every find is a query
        QVERIFY(plain.open(file));
        // One read-only connection for each reading thread, so that the runs can be read side by
        // side.
        std::vector<sqlite3 *> dbs(size_t(handles), nullptr);
        for (sqlite3 *&db : dbs)
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
        // The index as soon as its text is read (finds scan the text), and
        // the whole index (finds go through its lists): both must agree.
        std::shared_ptr<const platform::TextIndex> textOnly;
        // The callback hands over the index while it still has only its text; keeping that pointer
        // lets both stages be tested. It must have been called by the time build() returns, since
        // textOnly is checked right afterwards.
        const auto whole = platform::TextIndex::build(
            dbs, QStringLiteral("Tabell1"), {"translation1", "translation2", "translation3"}, nullptr, segmentSpan,
            [&](const std::shared_ptr<const platform::TextIndex> &i) { textOnly = i; });
        // Closed before the first find, so the index has to answer from memory alone.
        for (sqlite3 *db : dbs)
            sqlite3_close(db);
        QVERIFY(whole && whole->hasLists());
        QVERIFY(textOnly && !textOnly->hasLists());

        // A run of finds from the first record, each from the one found
        // before; at most 25 finds, which is enough to pass several runs.
        constexpr int kLongest = 25;
        int answeredByIndex = 0, found = 0;
        for (int round = 0; round < 300; ++round) {
            const QString value = values[rng.bounded(values.size())];
            // An empty value is handled apart because bounded(0) has no valid range. From "water
            // lily", a start of 6 allows a piece of 0 to 4 letters, "lily" at the longest, so
            // empty search texts occur as well.
            const int from = value.isEmpty() ? 0 : rng.bounded(value.size());
            QString text = value.mid(from, rng.bounded(value.size() - from + 1));
            for (QChar &c : text)
                if (rng.bounded(2))
                    c = c.isUpper() ? c.toLower() : c.toUpper();
            if (round % 10 == 9) // a text no value holds, of three letters and more
                text = QStringLiteral("qzj") + text;
            const QString field = QStringLiteral("translation%1").arg(1 + rng.bounded(3));
            platform::Criterion c;
            // The four shapes are the whole value, anywhere, at the start and, with anyAfter
            // cleared, at the end: "lily" then fits "water lily" but not "lily pond".
            switch (rng.bounded(4)) {
            case 0: c = platform::Criterion::equals(field, text); break;
            case 1: c = platform::Criterion::contains(field, text); break;
            case 2: c = platform::Criterion::startsWith(field, text); break;
            default: c = platform::Criterion::contains(field, text); c.anyAfter = false; break;
            }
            // Decides whether the index may decline: a text with other letters may be handed back,
            // a plain ASCII one may not where the row expects answers.
            bool ascii = true;
            for (QChar ch : text)
                ascii = ascii && ch.unicode() < 0x80;

            QList<qint64> fromDatabase;
            for (bool ok = plain.findFirst(c); ok && fromDatabase.size() < kLongest; ok = plain.findNext(c))
                fromDatabase << plain.currentRowId();
            // The loop above ends in the same way when nothing more is found and when a query
            // fails; without this check a failure would pass for a short list.
            QVERIFY(!plain.findFailed());

            for (const auto &index : {textOnly, whole}) {
                QList<qint64> fromIndex;
                // An empty optional means the index leaves this criterion to the database, which
                // is different from answering that nothing matches.
                std::optional<qint64> answer = index->find(c, -1);
                if (!answer) {
                    QVERIFY2(!ascii || !answered,
                             qPrintable(QStringLiteral("the index handed back %1 '%2'").arg(field, text)));
                    continue;
                }
                // Only the complete index is counted, so a round adds at most one and the totals
                // below are out of 300.
                answeredByIndex += index == whole ? 1 : 0;
                while (answer && *answer >= 0 && fromIndex.size() < kLongest) {
                    fromIndex << *answer;
                    answer = index->find(c, *answer);
                }
                // Once the index has answered the first find it must answer the following ones
                // too; a hand-back halfway is an error.
                QVERIFY(answer.has_value());
                // Both lists stop after the same number of finds, so they can be compared whole,
                // order included.
                QVERIFY2(fromIndex == fromDatabase,
                         qPrintable(QStringLiteral("%1 '%2'%3").arg(field, text, index == whole ? "" : " (text only)")));
                found += !fromIndex.isEmpty() && index == whole ? 1 : 0;
            }
        }
        // The random cases must be worth their name: most are answered by the
        // index, and most of those find something.
        if (answered) {
            QVERIFY(answeredByIndex > 150);
            QVERIFY(found > 100);
        }
    }

    // A search that cannot read the database says so; it is not "no word found".
    void failedSearchIsAnError()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("gone.db");
        QVERIFY(QFile::copy(m_file, file));
        platform::DataView view;
        QVERIFY(view.open(file));
        // Dropped through fixtures::exec() after the view has opened, so that opening succeeds and
        // it is the search that fails.
        QVERIFY(fixtures::exec(file, QStringLiteral("DROP TABLE Tabell1")));
        wordsearch::WordSearch search(view);
        qint16 flag = 0;
        QCOMPARE(search.byTranslation(Kind::First, "water", flag), Outcome::Error);
        QVERIFY(!search.lastError().isEmpty());
        // The second call covers the other field and the continuing kind of search, which must
        // report the failure in the same way.
        QCOMPARE(search.byPinyin(Kind::More, "shui3", flag), Outcome::Error);
        QVERIFY(wordsearch::errorLine(UiLanguage::English, search.lastError()).startsWith(QStringLiteral("The search failed: ")));
    }

    void writingDropsTheIndex()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("w.db");
        QVERIFY(QFile::copy(m_file, file));
        platform::DataView view;
        QVERIFY(view.open(file));
        view.setIndexedFields(wordsearch::searchedFields());
        // Without this wait the index might not exist yet, and the check after addNew() would pass
        // without proving anything.
        QVERIFY(view.waitForTextIndex());
        QVERIFY(view.addNew({{"translation1", "brand new"}}));
        QVERIFY(!view.hasTextIndex());
        // With the index gone the find goes to the database, which has the new record; an index
        // built before the write would miss it.
        QVERIFY(view.findFirst(platform::Criterion::contains("translation1", "brand")));
        QCOMPARE(view.text("translation1"), QStringLiteral("brand new"));
        // Opening again builds it again.
        QVERIFY(view.open(file));
        // The indexed fields are not set again, so the view must have kept them from the first
        // opening.
        QVERIFY(view.waitForTextIndex());
        QVERIFY(view.findFirst(platform::Criterion::contains("translation1", "BRAND")));
    }
};

// Nothing here shows a window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestWordSearch)
#include "tst_wordsearch.moc"
