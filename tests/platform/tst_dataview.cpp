/*
 * Checks which records platform::DataView lands on when it searches small SQLite files, and how it
 * reports a find, a write or a move that cannot be done. Finds are run against the database itself
 * and through a text index, which may be built after opening, read ahead, or loaded from a kept
 * file. Records are told apart by their n, so the expected lists depend on the order in which
 * makeTable inserts the words. One database is built before the tests and is only read; tests that
 * change data work on a copy or on files of their own, in temporary folders.
 */
#include "databasefile.h"
#include "platform/dataview.h"
#include "platform/textindex.h"

#include <QSqlDatabase>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A table "Tabell1" (word TEXT, n INTEGER) with the words in order, n from 0.
bool makeTable(const QString &file, const QStringList &words)
{
    // Kept outside the block below, because the result is needed after the connection's objects
    // are gone.
    bool ok = false;
    {
        // The inner block ends the life of db and q before removeDatabase is called; Qt warns that
        // a connection is still in use if a handle or query on it is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        // CREATE TABLE fails when Tabell1 already exists, so the file must not hold one yet; the
        // function then returns false and no word is inserted.
        ok = db.open() && q.exec("CREATE TABLE Tabell1 (word TEXT, n INTEGER)");
        int n = 0;
        for (const QString &w : words) {
            // Bound values keep quotes and percent signs in the words as plain data. The counter
            // gives {"water", "river"} the n values 0 and 1.
            q.prepare("INSERT INTO Tabell1 (word, n) VALUES (?, ?)");
            q.addBindValue(w);
            q.addBindValue(n++);
            // After the first failure the && skips the remaining inserts, so true means that every
            // word is in the table.
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// The n of every record a run of finds visits.
QList<int> findAll(platform::DataView &v, const platform::Criterion &c)
{
    // The run ends at the first find that returns false. A find that fails returns false just as
    // one without a match does, so the list alone does not tell the two apart; lastFind() and
    // findFailed() do.
    QList<int> found;
    for (bool ok = v.findFirst(c); ok; ok = v.findNext(c))
        found << v.value(QStringLiteral("n")).toInt();
    return found;
}

// Record 1 becomes a "water melon", with the file's size and, to the
// nanosecond, its time as they were.
void changeInPlace(const QString &file)
{
    // The state is taken before the write, since it is what gets restored. Record 1 held "it is 5
    // o'clock", 15 characters, and gets 11, so the database needs no further page and its size
    // stays.
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    QVERIFY(fixtures::exec(file, QStringLiteral("UPDATE Tabell1 SET word = 'water melon' WHERE n = 1")));
    // utimensat takes the access time first and the modification time second. The inode's change
    // time cannot be put back this way: it moves on with the call itself.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    // Confirms that size and modification time really give no hint of the change; otherwise the
    // tests using this helper would pass for a simpler reason.
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Another database ("water", "river") is renamed over the file.
void renameAnotherOver(const QString &file)
{
    // Built in the same folder as the file it replaces, because rename does not work across file
    // systems. The new file has "water" at n 0, which is the row the "renamed" cases expect.
    const QString other = QFileInfo(file).dir().filePath(QStringLiteral("other.db"));
    QVERIFY(makeTable(other, {"water", "river"}));
    QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
}

// Made from a QChar because a NUL written inside a char literal would end the text when it is
// converted to QString.
const QString kNul(QChar(u'\0'));
// At the start of encoded text this code unit is often taken for a marker and dropped, which would
// turn a search for it into a search for less than was typed.
const QString kBom(QChar(0xFEFF));

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its _data slot. The tests do not hand results on to each other; what they share is the
// database made in initTestCase.
class TestDataView : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Tests open this file for reading only. One that writes must copy it first, or the rows
    // expected by later tests no longer hold. It is deleted together with m_dir.
    QString m_file;

private slots:
    void initTestCase()
    {
        // The position in this list is the record's n: "" is 0, "Water" 5, "to swat" 10. Inserting
        // a word in the middle shifts the expected rows of many tests, and a new word containing
        // "water" changes them wherever it stands. "axb" is there to be wrongly matched by "a_b"
        // if the underscore acted as a wildcard.
        m_file = m_dir.filePath(QStringLiteral("words.db"));
        QVERIFY(makeTable(m_file, {"", "it is 5 o'clock", "50% off", "a_b", "axb", "Water", "WATERFALL",
                                   QString::fromUtf8("Översätt"), QString::fromUtf8("öVERSÄTT här"), "drink water",
                                   "to swat"}));
    }

    void missingFileLeavesTheViewUnbound()
    {
        // A view that failed to open can still be asked to find: it returns false and reports no
        // match. The last line shows that an existing file is refused too when the named table is
        // not in it.
        platform::DataView v;
        QVERIFY(!v.open(m_dir.filePath(QStringLiteral("none.db"))));
        QVERIFY(!v.isBound());
        QVERIFY(!v.findFirst(platform::Criterion::equals("word", "x")));
        QVERIFY(v.noMatch());
        QVERIFY(!v.open(m_file, QStringLiteral("NoSuchTable")));
    }

    void literalContains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows"); // values of n in find order
        QTest::newRow("quote") << "o'clock" << QList<int>{1};
        QTest::newRow("percent") << "50%" << QList<int>{2};
        // As a LIKE wildcard the underscore would also match "axb", record 4.
        QTest::newRow("underscore") << "a_b" << QList<int>{3};
        // Read as wildcards, this text and the next one would match "a_b" and "axb", records 3 and
        // 4.
        QTest::newRow("star is a star") << "a*b" << QList<int>{};
        QTest::newRow("question mark is literal") << "a?b" << QList<int>{};
        // Records 5, 6 and 9 are "Water", "WATERFALL" and "drink water"; the shorter "wat" in the
        // next row adds 10, "to swat".
        QTest::newRow("case ignored") << "water" << QList<int>{5, 6, 9};
        QTest::newRow("case ignored, part of a word") << "wat" << QList<int>{5, 6, 9, 10};
        // SQLite's own LIKE folds the case of ASCII letters only, so by itself it would find
        // neither "Översätt" nor "öVERSÄTT här".
        QTest::newRow("case ignored beyond ascii") << "översätt" << QList<int>{7, 8};
        // Pasted into the statement, the quote would end the value and the rest would be read as
        // SQL.
        QTest::newRow("sql text stays text") << "x' OR '1'='1" << QList<int>{};
        // Cut at the NUL, this text would be empty, and every word contains the empty text. In the
        // next row the cut would leave "water" and wrongly find 5, 6 and 9.
        QTest::newRow("NUL is a character") << QString(QChar(0)) << QList<int>{};
        QTest::newRow("NUL after the text") << QString(QStringLiteral("water") + QChar(0)) << QList<int>{};
        QTest::newRow("U+FEFF first is a character") << QString(QChar(0xFEFF) + QStringLiteral("water")) << QList<int>{};
        QTest::newRow("U+FFFE alone is a character") << QString(QChar(0xFFFE)) << QList<int>{};
        // An unpaired surrogate has no valid UTF-8 form, so a conversion must replace or drop it.
        // Dropping it would leave an empty text here and "water" in the next row, both of which
        // match records.
        QTest::newRow("unpaired surrogate matches nothing") << QString(QChar(0xDF7A)) << QList<int>{};
        QTest::newRow("unpaired surrogate then text") << QString(QChar(0xD800) + QStringLiteral("water"))
                                                      << QList<int>{};
        QTest::newRow("NUL inside the text") << QString(QStringLiteral("wa") + QChar(0) + QStringLiteral("ter"))
                                             << QList<int>{};
    }
    void literalContains()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        platform::DataView v;
        // The table was created as "Tabell1"; opening it in lower case checks that the name is
        // matched without regard to case.
        QVERIFY(v.open(m_file, QStringLiteral("tabell1")));
        const auto c = platform::Criterion::contains(QStringLiteral("word"), text);
        QList<int> found;
        for (bool ok = v.findFirst(c); ok; ok = v.findNext(c))
            found << v.value(QStringLiteral("n")).toInt();
        QCOMPARE(found, rows);
        QVERIFY(v.noMatch());
    }

    // A typed text is matched whole and literally, whatever code units it
    // holds, with the index and without it: a NUL does not end it, a byte
    // order mark is a character like any other.
    void wholeTextIsMatched_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("equal"); // "=" instead of "like '*text*'"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");
        // Each text is tried both ways, nine rows without the index and nine with it, because the
        // two paths must give the same records.
        for (const bool indexed : {false, true}) {
            const char *how = indexed ? "indexed" : "database";
            QTest::addRow("%s: leading NUL", how) << indexed << false << kNul + "water" << QList<int>{};
            // Cut at the NUL this would be "wat", which is in records 5, 6, 9 and 10.
            QTest::addRow("%s: NUL inside", how) << indexed << false << "wat" + kNul + "erzz" << QList<int>{};
            QTest::addRow("%s: NUL alone", how) << indexed << false << kNul << QList<int>{};
            // Cut at the NUL this would equal "Water", record 5, since equality ignores case.
            QTest::addRow("%s: equal with a NUL after", how) << indexed << true << "water" + kNul << QList<int>{};
            QTest::addRow("%s: byte order mark alone", how) << indexed << false << kBom << QList<int>{};
            QTest::addRow("%s: byte order mark first", how) << indexed << false << kBom + "water" << QList<int>{};
            // With the mark dropped the text would be empty and equal the word of record 0.
            QTest::addRow("%s: equal byte order mark", how) << indexed << true << kBom << QList<int>{};
            // The one row that must find something; without it, finds that never matched would
            // pass the whole table.
            QTest::addRow("%s: plain text still found", how) << indexed << false << "swat" << QList<int>{10};
            // U+6C34 takes three bytes in UTF-8, so the text is 98,301 bytes long, above SQLite's
            // default limit of 50,000 bytes for a LIKE pattern. The find must still end as "no
            // match".
            QTest::addRow("%s: longest text a box holds", how)
                << indexed << false << QString(32767, QChar(0x6C34)) << QList<int>{};
        }
    }
    void wholeTextIsMatched()
    {
        QFETCH(bool, indexed);
        QFETCH(bool, equal);
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        platform::DataView v;
        if (indexed)
            v.setIndexedFields({QStringLiteral("word")});
        QVERIFY(v.open(m_file));
        // The wait returns false when no field is indexed. Comparing it with the flag proves that
        // the "indexed" rows have an index and the "database" rows have none.
        QCOMPARE(v.waitForTextIndex(), indexed);
        const auto c = equal ? platform::Criterion::equals(QStringLiteral("word"), text)
                             : platform::Criterion::contains(QStringLiteral("word"), text);
        QCOMPARE(findAll(v, c), rows);
        // The run of finds must have ended on a find that moved to no record, whether or not
        // earlier ones matched.
        QVERIFY(v.noMatch());
    }

    // The index answers a text no value can hold itself (one with a NUL,
    // one longer than every value), in any script, without asking the
    // database.
    void indexAnswersTextsNoValueHolds_data()
    {
        QTest::addColumn<QString>("text");
        // The three long texts have the same number of characters but differ in UTF-8 size: 98,301
        // bytes here, 65,534 for the Cyrillic letters and 32,767 for the ASCII ones.
        QTest::newRow("32767 ideographs") << QString(32767, QChar(0x6C34));
        QTest::newRow("32767 Cyrillic letters") << QString(32767, QChar(0x0416));
        QTest::newRow("32767 ASCII letters") << QString(32767, QLatin1Char('w'));
        QTest::newRow("a NUL") << "wat" + kNul + "er";
    }
    void indexAnswersTextsNoValueHolds()
    {
        QFETCH(QString, text);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto index = platform::TextIndex::build(db, QStringLiteral("Tabell1"), {QStringLiteral("word")});
        // The connection is closed before the index is asked, so the answers below have to come
        // from what build() read.
        sqlite3_close(db);
        QVERIFY(index);
        for (const auto &c : {platform::Criterion::contains(QStringLiteral("word"), text),
                              platform::Criterion::equals(QStringLiteral("word"), text)}) {
            // An empty optional and -1 are different results: the first is no answer from the
            // index, the second is the answer that no record matches. The value is therefore
            // tested for presence before it is compared.
            const std::optional<qint64> answer = index->find(c, -1);
            QVERIFY(answer.has_value());
            QCOMPARE(*answer, qint64(-1));
        }
    }

    // The view opened one file; then another is renamed over its path (a
    // rebuilt word database put in place when a second main window opens).
    // The index must be read from the file the view reads, whether its
    // fields were set before the view opened or after.
    void indexReadsTheFileTheViewOpened_data()
    {
        QTest::addColumn<bool>("fieldsFirst");
        QTest::newRow("fields set before opening") << true;
        QTest::newRow("fields set after the rename") << false;
    }
    void indexReadsTheFileTheViewOpened()
    {
        QFETCH(bool, fieldsFirst);
        QTemporaryDir dir;
        const QString live = dir.filePath(QStringLiteral("live.db"));
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.db"));
        // The two files share no word, so a single find shows which of them an index was read
        // from.
        QVERIFY(makeTable(live, {"banana", "apple"}));
        QVERIFY(makeTable(rebuilt, {"river", "water"}));
        platform::DataView v;
        if (fieldsFirst)
            v.setIndexedFields({QStringLiteral("word")});
        QVERIFY(v.open(live));
        // The rename gives the path to the new file, while a file already open keeps its old
        // contents. An index built by opening the path again would now read "river" and "water".
        QCOMPARE(std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(live).constData()), 0);
        if (!fieldsFirst)
            v.setIndexedFields({QStringLiteral("word")});
        QVERIFY(v.waitForTextIndex());
        QCOMPARE(findAll(v, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("banana"))),
                 QList<int>{0});
        // "water" is only in the file that was renamed into place, so a match here would mean that
        // the index came from the wrong file.
        QCOMPARE(findAll(v, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))),
                 QList<int>{});
        // The find for "water" failed and left the view on the record found before it, so this
        // also shows that the record's text comes from the opened file.
        QCOMPARE(v.text(QStringLiteral("word")), QStringLiteral("banana"));
    }

    // A find that cannot run is an error, never "no match".
    void failedFindIsNoNoMatch()
    {
        // This test drops the table, so it uses a database of its own rather than the shared one.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gone.db"));
        QVERIFY(makeTable(file, {"water"}));
        platform::DataView v;
        QVERIFY(v.open(file));
        QVERIFY(v.findFirst(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))));
        QCOMPARE(v.lastFind(), platform::FindOutcome::Found);
        // The table has a single record, so the second find runs out of records: an ordinary end,
        // with findFailed() still false.
        QVERIFY(!v.findNext(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))));
        QCOMPARE(v.lastFind(), platform::FindOutcome::NoMatch);
        QVERIFY(!v.findFailed());

        // An unknown field is reported as an error even though the view is bound and its table can
        // be read.
        QVERIFY(!v.findFirst(platform::Criterion::contains(QStringLiteral("nosuchfield"), QStringLiteral("a"))));
        QCOMPARE(v.lastFind(), platform::FindOutcome::Error);
        QVERIFY(!v.lastError().isEmpty());

        // The table goes away behind the view's back: the query fails.
        QVERIFY(fixtures::exec(file, QStringLiteral("DROP TABLE Tabell1")));
        QVERIFY(!v.findFirst(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))));
        // noMatch() is true after an error as well, so a caller that must not show a failure as
        // "not found" has to ask findFailed() or lastFind().
        QVERIFY(v.noMatch());
        QVERIFY(v.findFailed());
        QVERIFY(!v.lastError().isEmpty());

        platform::DataView unbound;
        QVERIFY(!unbound.findFirst(platform::Criterion::equals(QStringLiteral("word"), QStringLiteral("x"))));
        QVERIFY(unbound.findFailed());
    }

    void equalsAndStartsWith()
    {
        platform::DataView v;
        QVERIFY(v.open(m_file));
        // Equality ignores case but takes the whole value: "WATER" finds "Water", record 5.
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("word"), QStringLiteral("WATER"))));
        QCOMPARE(v.value("n").toInt(), 5);
        // "wat" begins records 5 and 6; in 9, "drink water", it stands later in the text.
        QVERIFY(v.findFirst(platform::Criterion::startsWith(QStringLiteral("word"), QStringLiteral("wat"))));
        QCOMPARE(v.value("n").toInt(), 5);
        QVERIFY(v.findNext(platform::Criterion::startsWith(QStringLiteral("word"), QStringLiteral("wat"))));
        QCOMPARE(v.value("n").toInt(), 6);
        // A criterion can also hold a number, compared here with the INTEGER column.
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("n"), 9)));
        QCOMPARE(v.text("word"), QStringLiteral("drink water"));
    }

    void failedFindKeepsTheCurrentRecord()
    {
        platform::DataView v;
        QVERIFY(v.open(m_file));
        QVERIFY(v.findFirst(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("fall"))));
        QCOMPARE(v.text(QStringLiteral("word")), QStringLiteral("WATERFALL"));
        // "fall" occurs in record 6 alone, so the second find has nowhere to go and the view must
        // stay on 6.
        QVERIFY(!v.findNext(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("fall"))));
        QVERIFY(v.noMatch());
        QCOMPARE(v.text(QStringLiteral("word")), QStringLiteral("WATERFALL"));
        // A find that ends in an error must leave the current record alone too, not just one
        // without a match.
        QVERIFY(!v.findFirst(platform::Criterion::contains(QStringLiteral("nosuchfield"), QStringLiteral("a"))));
        QCOMPARE(v.value("n").toInt(), 6);
    }

    void addAndUpdate()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_file, copy));
        platform::DataView v;
        QVERIFY(v.open(copy));
        const std::optional<qint64> before = v.recordCount();
        QVERIFY(before);
        // addNew makes the new record the current one, which is why its text can be read and then
        // updated without a find in between. The fixture's n runs from 0 to 10, so 42 belongs to
        // this record alone.
        QVERIFY(v.addNew({{QStringLiteral("word"), QStringLiteral("new")}, {QStringLiteral("n"), 42}}));
        QCOMPARE(v.text("word"), QStringLiteral("new"));
        QVERIFY(v.update({{QStringLiteral("word"), QStringLiteral("newer")}}));
        // One more record than before: update changed the added record and did not insert another.
        QCOMPARE(v.recordCount(), std::optional<qint64>(*before + 1));
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("n"), 42)));
        QCOMPARE(v.text("word"), QStringLiteral("newer"));
        QVERIFY(!v.addNew({{QStringLiteral("bogus"), 1}}));
    }

    // A write that is refused says why, and writes nothing.
    void refusedWritesSayWhy_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QVariantHash>("values");
        QTest::addColumn<QString>("reason");
        // One field is known and one is not. The whole write must be refused, not carried out for
        // the known field alone.
        QTest::newRow("add, unknown field") << true << QVariantHash{{QStringLiteral("word"), QStringLiteral("x")},
                                                                    {QStringLiteral("bogus"), 1}}
                                            << "has no field bogus";
        QTest::newRow("add, no field") << true << QVariantHash{} << "at least one field";
        QTest::newRow("update, unknown field") << false << QVariantHash{{QStringLiteral("bogus"), 1}}
                                               << "has no field bogus";
        QTest::newRow("update, no field") << false << QVariantHash{} << "no field to change";
    }
    void refusedWritesSayWhy()
    {
        QFETCH(bool, adding);
        QFETCH(QVariantHash, values);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_file, copy));
        platform::DataView v;
        QVERIFY(v.open(copy));
        // update() works on the current record, so the view is put on one first; the refusal is
        // then due to the values and not to a missing record.
        QCOMPARE(v.moveFirst(), platform::FindOutcome::Found);
        const std::optional<qint64> before = v.recordCount();
        const QString firstWord = v.text("word");
        QVERIFY(!(adding ? v.addNew(values) : v.update(values)));
        QVERIFY2(v.lastError().contains(reason), qPrintable(v.lastError()));
        // The count would show a record added in spite of the refusal, and the first record's
        // word, compared below, would show a changed one.
        QCOMPARE(v.recordCount(), before);
        QCOMPARE(v.moveFirst(), platform::FindOutcome::Found);
        QCOMPARE(v.text("word"), firstWord);
    }

    // Moving to the first record and counting tell an empty table from one
    // that cannot be read.
    void moveFirstAndCountTellFailureApart()
    {
        // The copy goes through three states while the view stays open: with records, emptied, and
        // without its table. They give Found, NoMatch and Error.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_file, copy));
        platform::DataView v;
        QVERIFY(v.open(copy));
        QCOMPARE(v.moveFirst(), platform::FindOutcome::Found);
        QVERIFY(fixtures::exec(copy, QStringLiteral("DELETE FROM Tabell1")));
        QCOMPARE(v.moveFirst(), platform::FindOutcome::NoMatch);
        // An empty table counts as 0, whereas the dropped table below gives no value at all, so
        // callers must test the optional before using the number.
        QCOMPARE(v.recordCount(), std::optional<qint64>(0));
        QVERIFY(fixtures::exec(copy, QStringLiteral("DROP TABLE Tabell1")));
        QCOMPARE(v.moveFirst(), platform::FindOutcome::Error);
        QVERIFY2(v.lastError().contains(QStringLiteral("Tabell1")), qPrintable(v.lastError()));
        QCOMPARE(v.recordCount(), std::nullopt);
        QVERIFY(v.lastError().contains(QStringLiteral("Tabell1")));
    }

    // An index read ahead, before any view opened the file, goes only to a
    // view that opens the same file as it was read, for the same fields: a
    // view finds what its own file holds when the file was changed in place
    // (its size and time kept) or another file was renamed over its path.
    void readAheadGoesOnlyToTheSameFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QList<int>>("water");
        QTest::newRow("unchanged") << QString() << true << QList<int>{5, 6, 9};
        // Record 1 is now "water melon". An index read before the change would miss it and give 5,
        // 6 and 9.
        QTest::newRow("changed in place") << QStringLiteral("in place") << false << QList<int>{1, 5, 6, 9};
        QTest::newRow("another file renamed over it") << QStringLiteral("renamed") << false << QList<int>{0};
        // The records found are the same as in the first row; what differs is that an index of
        // "word" alone must not serve a view that asks for "word" and "n".
        QTest::newRow("other fields") << QStringLiteral("fields") << false << QList<int>{5, 6, 9};
    }
    void readAheadGoesOnlyToTheSameFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, taken);
        QFETCH(QList<int>, water);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ahead.db"));
        QVERIFY(QFile::copy(m_file, file));
        platform::DataView::readAhead(file, QStringLiteral("Tabell1"), {QStringLiteral("word")});
        // The reading must be finished before the file is changed, so that the index surely holds
        // the old contents.
        platform::DataView::waitForReadAheads();
        if (change == QLatin1String("in place"))
            changeInPlace(file);
        else if (change == QLatin1String("renamed"))
            renameAnotherOver(file);
        // A failed check in a helper returns from the helper only, so the test has to look for the
        // failure itself and stop.
        if (QTest::currentTestFailed())
            return;
        platform::DataView v;
        v.setIndexedFields(change == QLatin1String("fields") ? QStringList{QStringLiteral("word"), QStringLiteral("n")}
                                                             : QStringList{QStringLiteral("word")});
        QVERIFY(v.open(file));
        QVERIFY(v.waitForTextIndex());
        // The finds give 5, 6 and 9 in two rows whether or not the read-ahead index was used, so
        // its use is checked separately.
        QCOMPARE(v.textIndexReadAhead(), taken);
        QCOMPARE(findAll(v, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))), water);
    }

    // Reading ahead a FIFO in the database's place returns at once, and
    // reads nothing.
    void readAheadOfAFifoReturns()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.db"));
        // Opening a FIFO for reading normally blocks until something opens it for writing, which
        // nothing does here. A plain open would therefore leave the wait below hanging.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        platform::DataView::readAhead(fifo, QStringLiteral("Tabell1"), {QStringLiteral("word")});
        platform::DataView::waitForReadAheads();
        platform::DataView v;
        v.setIndexedFields({QStringLiteral("word")});
        QVERIFY(!v.open(fifo));
        QVERIFY(!v.textIndexReadAhead());
    }

    // An index kept in a file serves the next view of the same database, as
    // it was, with the same fields; anything else (the database changed in
    // place or replaced, other fields, a damaged or cut file) has the index
    // read from the database again, and kept again.
    void keptIndex_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QList<int>>("water");
        QTest::newRow("unchanged") << QString() << true << QList<int>{5, 6, 9};
        QTest::newRow("database changed in place") << QStringLiteral("in place") << false << QList<int>{1, 5, 6, 9};
        QTest::newRow("another database renamed over it") << QStringLiteral("renamed") << false << QList<int>{0};
        QTest::newRow("other fields") << QStringLiteral("fields") << false << QList<int>{5, 6, 9};
        // This and the two rows after it spoil the kept file and leave the database as it was, so
        // the finds must still give 5, 6 and 9, from an index read anew.
        QTest::newRow("one byte of the file changed") << QStringLiteral("flipped") << false << QList<int>{5, 6, 9};
        QTest::newRow("file cut short") << QStringLiteral("cut") << false << QList<int>{5, 6, 9};
        QTest::newRow("a FIFO in its place") << QStringLiteral("fifo") << false << QList<int>{5, 6, 9};
    }
    void keptIndex()
    {
        QFETCH(QString, change);
        QFETCH(bool, fromFile);
        QFETCH(QList<int>, water);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kept.db"));
        const QString folder = dir.filePath(QStringLiteral("indexes"));
        QVERIFY(QFile::copy(m_file, file));
        // Set before the first view opens, so that its index is written to this folder.
        platform::DataView::setTextIndexFolder(folder);
        const QStringList word{QStringLiteral("word")};
        {
            // The first view fills the folder and is destroyed at the end of the block, before the
            // database or the kept file is changed.
            platform::DataView first;
            first.setIndexedFields(word);
            QVERIFY(first.open(file));
            QVERIFY(first.waitForTextIndex());
            // waitForTextIndex() can return while work on the index is still going on. The folder
            // is looked into only after nothing is pending, with the event loop running meanwhile.
            QTRY_VERIFY(!first.textIndexPending());
            QVERIFY(!first.textIndexFromFile());
        }
        const QStringList kept = QDir(folder).entryList(QDir::Files);
        // Exactly one file is expected, and its name is taken from the listing, so the test does
        // not depend on how kept files are named.
        QCOMPARE(kept.size(), 1);
        const QString keptFile = folder + QLatin1Char('/') + kept.first();
        if (change == QLatin1String("in place")) {
            changeInPlace(file);
        } else if (change == QLatin1String("renamed")) {
            renameAnotherOver(file);
        } else if (change == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(keptFile));
            QCOMPARE(::mkfifo(QFile::encodeName(keptFile).constData(), 0600), 0);
        } else if (change == QLatin1String("flipped") || change == QLatin1String("cut")) {
            QFile f(keptFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            if (change == QLatin1String("cut")) {
                // Integer division: 3,000 bytes would lose 1,000 and keep the first 2,000.
                bytes.chop(bytes.size() / 3);
            } else {
                // A byte of a value's text, as a bad disk block might change it.
                const qsizetype at = bytes.indexOf("waterfall");
                // indexOf gives -1 when the text is absent. The fixture's word is "WATERFALL", so
                // finding "waterfall" relies on the kept file holding the text in lower case.
                QVERIFY(at > 0);
                // One letter changes and the length stays, so the file's size cannot give the
                // damage away.
                bytes[at] = 'W';
            }
            // readAll left the position at the end, hence the seek, and without the truncation a
            // shortened copy would keep the old tail. The file is closed at the end of this block,
            // before the next view opens.
            QVERIFY(f.resize(0) && f.seek(0) && f.write(bytes) == bytes.size());
        }
        if (QTest::currentTestFailed())
            return;
        platform::DataView v;
        v.setIndexedFields(change == QLatin1String("fields") ? QStringList{QStringLiteral("word"), QStringLiteral("n")}
                                                             : word);
        QVERIFY(v.open(file));
        QVERIFY(v.waitForTextIndex());
        QTRY_VERIFY(!v.textIndexPending());
        // Tells whether the index was loaded or built again; the finds alone cannot show that in
        // the rows where the database is unchanged.
        QCOMPARE(v.textIndexFromFile(), fromFile);
        QCOMPARE(findAll(v, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))), water);
        // The folder is set on the class and not on one view, so it would otherwise go on naming a
        // temporary folder that is deleted when this test returns.
        platform::DataView::setTextIndexFolder(QString());
    }

    // The view takes the index as soon as its text is read, tells of it
    // once, and then takes the whole index with its lists.
    void indexComesTextFirstThenWhole()
    {
        platform::DataView v;
        // The spy is attached before the view opens, so that no signal is missed.
        QSignalSpy ready(&v, &platform::DataView::textIndexReady);
        v.setIndexedFields({QStringLiteral("word")});
        QVERIFY(v.open(m_file));
        QVERIFY(v.waitForTextIndex());
        QTRY_VERIFY(!v.textIndexPending());
        // Delivers signals still queued, so that a second textIndexReady would be counted below.
        QCoreApplication::processEvents();
        // hasLists() shows that the view has gone on from the text-only index to the whole one,
        // although it announced the index once.
        QVERIFY(v.textIndex() && v.textIndex()->hasLists());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(findAll(v, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("WATER"))),
                 (QList<int>{5, 6, 9}));
    }
};

// Besides running the tests, the macro creates the application object whose event loop QTRY_VERIFY
// and processEvents need.
QTEST_MAIN(TestDataView)
#include "tst_dataview.moc"
