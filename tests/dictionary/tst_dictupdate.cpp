/*
 * Runs the dictionary update in a test program folder and reads back what it leaves there: the
 * rebuilt database, the index and mark files beside it, and the counts in the result. setUp lays
 * out the template, the Big5 table and the live file, and a test then writes a dictionary, runs
 * the update and compares. Other tests change the finished files and look at how the later check
 * or a view reacts, or provoke failures and compare the folder before and after. main has a second
 * role: with QOR_TEST_UPDATE_CHILD set it performs one update and exits, so that the kill test can
 * start this program again as its victim.
 */
#include "dictfixtures.h"
#include "ordinaryuser.h"
#include "testfolder.h"

#include "dictionary/dictionaryupdate.h"
#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "platform/dataview.h"
#include "platform/files.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::record;
using fixtures::Record;

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// The same dictionary in every line-end convention: a comment, a blank
// line, 中文, 很久 (trail byte 0x5B), 門口 (門 missing from the Big5 table)
// and an entry with an over-long first gloss.
QByteArray cedict(const QByteArray &eol)
{
    // Of the six lines the comment and the blank one are skipped, which leaves four entries.
    const QList<QByteArray> lines = {
        "# CC-CEDICT",
        hex("A4A4A4E5") + " [zhong1 wen2] /Chinese/Chinese language/",
        "",
        hex("ABDCA45B") + " [hen3 jiu3] /(for) a long time/",
        hex("AAF9A466") + " [men2 kou3] /doorway/gate/",
        hex("A4F4") + " [shui3] /" + QByteArray(160, 'w') + "/water/",
    };
    // join puts the line end between lines only, so the last one is added here.
    return lines.join(eol) + eol;
}

// The records in table order. An all-null record comes before the entries, and `record` turns the
// empty texts given here into nulls. The code &H9580 of 門 comes from decoding, since setUp's table
// has no row for AAF9.
QList<Record> expectedRecords()
{
    return {
        record({}, {}, {}, {}),
        record("A4A4A4E5", "&H4E2D&H6587", "zhong1 wen2", {"Chinese", "Chinese language"}),
        record("ABDCA45B", "&H5F88&H4E45", "hen3 jiu3", {"(for) a long time"}),
        record("AAF9A466", "&H9580&H53E3", "men2 kou3", {"doorway", "gate"}),
        record("A4F4", "&H6C34", "shui3", {QString(160, QLatin1Char('w')), "water"}),
    };
}

} // namespace

class TestDictUpdate : public QObject
{
    Q_OBJECT

    // A program folder with the template, the Big5 table and a live word database.
    void setUp(TestProgramFolder &folder)
    {
        // SQLite creates a missing database file but not a missing folder, so this comes before
        // the databases are written.
        QVERIFY(QDir().mkpath(folder.file("empty")));
        QVERIFY(worddb::createEmpty(folder.file(worddb::kTemplateFile)));
        QVERIFY(fixtures::makeBig5Table(folder.file(worddb::kBig5File), {{"A4A4", QChar(0x4E2D)},
                                                                          {"A4E5", QChar(0x6587)},
                                                                          {"ABDC", QChar(0x5F88)},
                                                                          {"A45B", QChar(0x4E45)},
                                                                          {"A466", QChar(0x53E3)},
                                                                          {"A4F4", QChar(0x6C34)}}));
        // Plain text, not a database: the tests compare it byte for byte afterwards, and the
        // update has to work without reading a dictionary from it.
        QVERIFY(folder.write(worddb::kLiveFile, "the live database"));
    }

    // Hidden files are included because the update's temporary file starts with a dot and would
    // otherwise go unnoticed. Sorting by name makes two listings comparable.
    QStringList folderFiles(const TestProgramFolder &folder)
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void writesTheRecords_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void writesTheRecords()
    {
        QFETCH(QByteArray, eol);
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("cedict.b5", cedict(eol)));
        // Starting at -1 lets a first progress report of 0 pass the check in the callback.
        qint64 last = -1, total = 0;
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5")),
                                                     [&](qint64 done, qint64 size) {
                                                         // Progress may stand still but not go back. A failed
                                                         // check here leaves only the callback, though Qt
                                                         // still counts the test as failed.
                                                         QVERIFY(done >= last);
                                                         last = done;
                                                         total = size;
                                                     });
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.entries, 4);
        // The comment and the blank line, in each line-end convention: a CR LF read as two ends
        // would raise this number.
        QCOMPARE(r.skippedLines, 2);
        // 門 is missing from the table but can be decoded, so its line is not damaged.
        QCOMPARE(r.damagedLines, 0);
        QVERIFY(r.big5Table);
        // The last report must reach the full size, or a progress bar would stop short of its end.
        QCOMPARE(last, total);
        QCOMPARE(fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile)), expectedRecords());
        // The new file takes the template's permissions, but the owner can always read and write
        // it, even when the template is read-only.
        QCOMPARE(QFile::permissions(folder.file(worddb::kRebuiltFile)),
                 QFile::permissions(folder.file(worddb::kTemplateFile)) | QFile::ReadOwner | QFile::WriteOwner);
        // The live database is left alone, and no temporary file stays behind.
        QCOMPARE(folder.read(worddb::kLiveFile), QByteArray("the live database"));
        // The three additions are the rebuilt database, its mark (.complete) and its word index
        // (.index).
        QCOMPARE(folderFiles(folder),
                 (QStringList{"BIG5.db", "cedict.b5", "kinesiskBIG5kod.db", "kinesiskBIG5kod1.complete",
                              "kinesiskBIG5kod1.db", "kinesiskBIG5kod1.index"}));
    }

    // The update keeps the word index of the new database beside it, so the
    // next view of the database reads the index from there instead of
    // building it. A kept file that is missing, or that no longer matches
    // the database, is not used: the view reads the index from the database,
    // and its finds are the database's.
    void theWordIndexIsKeptBesideTheDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("kept") << "kept";
        QTest::newRow("missing") << "missing";
        QTest::newRow("database changed since") << "stale";
        QTest::newRow("damaged") << "damaged";
    }
    void theWordIndexIsKeptBesideTheDatabase()
    {
        QFETCH(QString, how);
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("cedict.b5", cedict("\r\n")));
        QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5"))).ok());
        const QString database = folder.file(worddb::kRebuiltFile);
        const QString kept = platform::DataView::keptTextIndexFile(database);
        // The index file's name is the database's with .index in place of .db, so it is found from
        // the database's path alone.
        QCOMPARE(kept, folder.file("kinesiskBIG5kod1.index"));
        QVERIFY(QFileInfo(kept).isFile());
        if (how == "missing")
            QVERIFY(QFile::remove(kept));
        // Changes the database behind the kept index, which still knows shui3. A view that used it
        // anyway would miss shui4 below.
        if (how == "stale")
            QVERIFY(fixtures::exec(database, [](QSqlQuery &q) {
                return q.exec("UPDATE Tabell1 SET pinyin = 'shui4' WHERE pinyin = 'shui3'");
            }));
        // Six bytes in the middle are replaced and the length stays the same, so the size alone
        // cannot give the damage away.
        if (how == "damaged") {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(f.size() / 2));
            QVERIFY(f.write("damage") == 6);
        }
        platform::DataView view;
        view.setIndexedFields(wordsearch::searchedFields());
        QVERIFY(view.open(database, worddb::kTable));
        // The index must be ready before the view is asked where it came from.
        QVERIFY(view.waitForTextIndex());
        // Only the untouched file may be used. The other three rows must fall back to the database
        // without an error.
        QCOMPARE(view.textIndexFromFile(), how == "kept");
        // The pinyin that is in the database now must be found, and the other one must not. In the
        // stale row this is what tells the current data from the old index.
        QVERIFY(view.findFirst(platform::Criterion::equals("pinyin", how == "stale" ? "shui4" : "shui3")));
        QCOMPARE(view.text("pinyin"), how == "stale" ? QStringLiteral("shui4") : QStringLiteral("shui3"));
        QVERIFY(!view.findFirst(platform::Criterion::equals("pinyin", how == "stale" ? "shui3" : "shui4")));
    }

    // The update marks the file it wrote whole, so that the check before it
    // goes in place need not look at every page: a check of that very file,
    // unchanged, is as short for a large dictionary as for a small one. Any
    // other file, and the file changed since in any way, is checked page by
    // page, and one that is damaged is refused.
    void theUpdatesMarkSparesTheLookAtEveryPage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("everyPage");  // for a file that may go in place: whether every page was looked at
        QTest::addColumn<QString>("problem"); // a word of the reason; empty when it may go in place
        QTest::newRow("as the update left it") << QString() << false << QString();
        QTest::newRow("no mark") << "no mark" << true << QString();
        QTest::newRow("mark damaged") << "bad mark" << true << QString();
        QTest::newRow("mark of the file before") << "older mark" << true << QString();
        QTest::newRow("changed in place since") << "sql" << true << QString();
        QTest::newRow("a copy renamed over it") << "copy" << true << QString();
        // For the two rows with a problem the everyPage column is not compared, because a damaged
        // file may be refused before its pages are looked at.
        QTest::newRow("cut short since") << "cut" << true << "malformed";
        QTest::newRow("pages overwritten since") << "overwritten" << true << "damaged";
    }
    void theUpdatesMarkSparesTheLookAtEveryPage()
    {
        QFETCH(QString, change);
        QFETCH(bool, everyPage);
        QFETCH(QString, problem);
        TestProgramFolder folder;
        setUp(folder);
        // Large enough that a cut or overwritten page leaves the first one whole.
        QVERIFY(folder.write("cedict.b5", fixtures::numberedEntries(4000)));
        // The mark's path, like the index's, is derived from the database's path.
        const QString database = folder.file(worddb::kRebuiltFile);
        const QString mark = dictupdate::completeMarkFile(database);
        QCOMPARE(mark, folder.file("kinesiskBIG5kod1.complete"));
        QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5"))).ok());
        QVERIFY(QFileInfo(mark).isFile());
        const qint64 size = QFileInfo(database).size();
        // Above 64 KB the damage stays away from the start: overwritePagesInTheMiddle begins at
        // half the size, rounded down to a page, which is 32768 or later.
        QVERIFY(size > 64 * 1024);
        if (change == "no mark")
            QVERIFY(QFile::remove(mark));
        // A readable mark whose numbers do not belong to this database counts as no mark: the file
        // may still go in place, but after a look at every page.
        if (change == "bad mark")
            QVERIFY(folder.write("kinesiskBIG5kod1.complete", "Qorlexikon word database written whole\n1 2 3 4 5\n"));
        // The second run uses the same dictionary, yet its mark must differ from the first. The
        // mark thus belongs to one particular written file, and putting the older one back must
        // not vouch for the newer file.
        if (change == "older mark") {
            const QByteArray older = folder.read("kinesiskBIG5kod1.complete");
            QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5"))).ok());
            QVERIFY(folder.read("kinesiskBIG5kod1.complete") != older);
            QVERIFY(folder.write("kinesiskBIG5kod1.complete", older));
        }
        // numberedEntries places "entry 7" after the gloss "Chinese", so it is translation2 and
        // this changes a single row. The database stays sound and is accepted, but the mark no
        // longer covers it.
        if (change == "sql")
            QVERIFY(fixtures::exec(database, [](QSqlQuery &q) {
                return q.exec("UPDATE Tabell1 SET pinyin = 'zhong4 wen2' WHERE translation2 = 'entry 7'");
            }));
        // The content and the name are the same as before, but it is another file. rename replaces
        // the old one in a single step, and the mark must not carry over to the newcomer.
        if (change == "copy") {
            QVERIFY(QFile::copy(database, folder.file("copy.db")));
            QCOMPARE(std::rename(QFile::encodeName(folder.file("copy.db")).constData(),
                                 QFile::encodeName(database).constData()),
                     0);
        }
        if (change == "cut")
            QVERIFY(fixtures::cutToHalf(database));
        if (change == "overwritten")
            QVERIFY(fixtures::overwritePagesInTheMiddle(database));
        // Starts as the opposite of what is expected, so a check that never sets it fails the
        // comparison below.
        bool checkedEveryPage = !everyPage;
        const QString reason = dictupdate::checkRebuiltDatabase(database, &checkedEveryPage);
        // An empty reason means the file may go in place; otherwise the text names what is wrong.
        if (problem.isEmpty()) {
            QCOMPARE(reason, QString());
            QCOMPARE(checkedEveryPage, everyPage);
        } else {
            // Refused, whether at the opening or by the look at every page.
            QVERIFY2(reason.contains(problem), qPrintable(reason));
        }
    }

    // The four entries of a.b5 must be gone after the run on b.b5. The result is the template's
    // empty record and the one new entry, not additions to the earlier rebuilt file.
    void aSecondRunStartsFromTheTemplate()
    {
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("a.b5", cedict("\r\n")));
        QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file("a.b5"))).ok());
        QVERIFY(folder.write("b.b5", hex("A4F4") + " [shui3] /water/\r\n"));
        QVERIFY(dictupdate::run(dictupdate::programFolderOptions(folder.file("b.b5"))).ok());
        QCOMPARE(fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile)),
                 (QList<Record>{record({}, {}, {}, {}), record("A4F4", "&H6C34", "shui3", {"water"})}));
    }

    // The template's indexes are in the rebuilt file as declared, holding
    // every row (they are made after the rows, in one go).
    void theTemplatesIndexesAreKept()
    {
        TestProgramFolder folder;
        setUp(folder);
        // The same text is used to create the index and to compare afterwards, since SQLite keeps
        // the CREATE statement in sqlite_master.
        const QString declared = QStringLiteral("CREATE INDEX teckenkoder_index ON Tabell1 (teckenkoder COLLATE NOCASE)");
        {
            // The inner block ends the life of the QSqlDatabase object before removeDatabase is
            // called; Qt warns that a connection is still in use when a copy remains.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("templ"));
            db.setDatabaseName(folder.file(worddb::kTemplateFile));
            QVERIFY(db.open());
            // The query is a temporary and is gone before the database is closed.
            QVERIFY(QSqlQuery(db).exec(declared));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("templ"));
        QVERIFY(folder.write("cedict.b5", cedict("\r\n")));
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5")));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(dictupdate::checkRebuiltDatabase(folder.file(worddb::kRebuiltFile)), QString());
        QStringList indexes;
        qint64 inIndex = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rebuilt"));
            db.setDatabaseName(folder.file(worddb::kRebuiltFile));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Automatic indexes would appear here with a null text, so the comparison below also
            // shows that there are none.
            QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index'")));
            while (q.next())
                indexes << q.value(0).toString();
            // INDEXED BY makes the statement fail when this index cannot be used, so the count
            // comes from the index and not from a walk through the table. The condition repeats
            // the index's NOCASE collation, without which the index would not fit it.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Tabell1 INDEXED BY teckenkoder_index "
                                          "WHERE teckenkoder >= '' COLLATE NOCASE")));
            QVERIFY(q.next());
            inIndex = q.value(0).toLongLong();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rebuilt"));
        QCOMPARE(indexes, QStringList{declared});
        // Five rows are in the table. A null is not >= '', so the first record is not counted and
        // four remain.
        QCOMPARE(inIndex, 4); // the empty first record has no codes
    }

    // Two lines follow the four good entries: one without brackets or slashes, and one with a lone
    // lead byte in its headword. They are counted under different headings, and a few such lines
    // do not stop the update.
    void aFewBadLinesAreStillStored()
    {
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("cedict.b5", cedict("\n") + "no entry here\n" + hex("A4F4A4") + " [shui3] /water/\n"));
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5")));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.entries, 6);
        QCOMPARE(r.malformedLines, 1);
        QCOMPARE(r.damagedLines, 1);
        const QList<Record> records = fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile));
        // Six entries and the empty first record.
        QCOMPARE(records.size(), 7);
        // With no bracket or slash the whole line becomes the headword. Its blanks are dropped,
        // and the 11 letters give 22 hex digits in tecken and 11 codes.
        QCOMPARE(records[5], record("6E6F656E74727968657265",
                                    "&H006E&H006F&H0065&H006E&H0074&H0072&H0079&H0068&H0065&H0072&H0065",
                                    {}, {}));
        // tecken keeps the raw byte A4, while the codes show it as FFFD.
        QCOMPARE(records[6], record("A4F4A4", "&H6C34&HFFFD", "shui3", {"water"}));
    }

    // A good file with one undecodable line in its middle: every good entry
    // is written as it stands, and only that line is reported.
    void oneBadLineInAGoodFile_data()
    {
        // The pinyin is given for each row because in the last one the damage lies in the pinyin
        // itself.
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("badPinyin");
        QTest::newRow("unmapped pair in a gloss") << QByteArray(hex("A4F4") + " [shui3] /wa" + hex("A3C0") + "ter/")
                                                  << "shui3";
        QTest::newRow("lone lead byte at the end") << QByteArray(hex("A4F4") + " [shui3] /water/" + hex("A4"))
                                                   << "shui3";
        // The undecodable byte becomes one U+FFFD, and the blank and the 3 after it survive.
        QTest::newRow("lead byte without trail in the pinyin") << QByteArray(hex("A4F4") + " [shui\x81 3] /water/")
                                                               << QString("shui\uFFFD 3");
    }
    void oneBadLineInAGoodFile()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, badPinyin);
        TestProgramFolder folder;
        setUp(folder);
        // Twenty good entries, the bad line, twenty more good entries.
        QByteArray file;
        QList<Record> expected{record({}, {}, {}, {})};
        // Adds an entry to the file and its record to the expected list in one step, which keeps
        // the two in the same order. The running number makes each gloss different, so a lost,
        // doubled or shifted entry shows.
        auto good = [&](int i) {
            const QString gloss = QStringLiteral("word %1").arg(i);
            file += hex("A4A4A4E5") + " [zhong1 wen2] /" + gloss.toLatin1() + "/\r\n";
            expected << record("A4A4A4E5", "&H4E2D&H6587", "zhong1 wen2", {gloss});
        };
        for (int i = 0; i < 20; ++i)
            good(i);
        file += bad + "\r\n";
        // Holds the bad line's place at index 21, after the empty record (0) and twenty good ones
        // (1 to 20).
        expected << Record();
        for (int i = 20; i < 40; ++i)
            good(i);
        QVERIFY(folder.write("cedict.b5", file));
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5")));
        QVERIFY2(r.ok(), qPrintable(r.message));
        // Twenty, the bad line and twenty more.
        QCOMPARE(r.entries, 41);
        QCOMPARE(r.damagedLines, 1);
        QCOMPARE(r.malformedLines, 0);
        QList<Record> records = fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile));
        // Compared first, so that index 21 below is known to exist.
        QCOMPARE(records.size(), expected.size());
        // The bad line is stored too, its undecodable bytes shown as U+FFFD.
        QCOMPARE(records[21][0], QStringLiteral("A4F4"));
        QCOMPARE(records[21][1], QStringLiteral("&H6C34"));
        QCOMPARE(records[21][2], badPinyin);
        // Blanked like its place in the expected list once its fields have been checked, so that
        // one comparison covers all the other records.
        records[21] = Record();
        QCOMPARE(records, expected);
    }

    // The Big5 table may be missing: the update still succeeds, says in big5Table that it went
    // without, and writes the same records.
    void withoutTheBig5TableCodesComeFromDecoding()
    {
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(QFile::remove(folder.file(worddb::kBig5File)));
        QVERIFY(folder.write("cedict.b5", cedict("\n")));
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(folder.file("cedict.b5")));
        QVERIFY(r.ok());
        QVERIFY(!r.big5Table);
        QCOMPARE(fixtures::readWordDatabase(folder.file(worddb::kRebuiltFile)), expectedRecords());
    }

    // Every failure says why, never "Ready", and leaves an earlier rebuilt
    // database and the live one as they were.
    void failuresLeaveEverythingAsItWas_data()
    {
        // The problem names what the test below sets up; status and message part are what the
        // update must answer with. Two rows share the problem "no file" to check both the general
        // sentence and the reason in it.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("missing template") << "template" << int(dictupdate::Result::Status::MissingTemplate)
                                          << "is missing";
        QTest::newRow("damaged template") << "bad template" << int(dictupdate::Result::Status::BadTemplate)
                                          << "is damaged";
        QTest::newRow("missing file") << "no file" << int(dictupdate::Result::Status::UnreadableFile)
                                      << "Could not read the dictionary file";
        QTest::newRow("missing file, its reason") << "no file" << int(dictupdate::Result::Status::UnreadableFile)
                                                  << "the file was not found";
        QTest::newRow("folder for a file") << "folder" << int(dictupdate::Result::Status::UnreadableFile)
                                           << "Could not read the dictionary file";
        QTest::newRow("FIFO") << "fifo" << int(dictupdate::Result::Status::UnreadableFile)
                              << "it is a named pipe, not a regular file";
        QTest::newRow("/dev/zero") << "device" << int(dictupdate::Result::Status::UnreadableFile)
                                   << "it is a device, not a regular file";
        QTest::newRow("larger than 256 MB") << "large" << int(dictupdate::Result::Status::UnreadableFile)
                                           << "more than the 256 MB allowed";
        QTest::newRow("unreadable") << "unreadable" << int(dictupdate::Result::Status::UnreadableFile)
                                    << "Permission denied";
        QTest::newRow("cannot write") << "unwritable" << int(dictupdate::Result::Status::WriteFailed)
                                      << "Could not write the new word database";
        QTest::newRow("stopped") << "cancel" << int(dictupdate::Result::Status::Cancelled) << "stopped";
        QTest::newRow("empty file") << "empty" << int(dictupdate::Result::Status::NotDictionary)
                                    << "holds no dictionary entries";
        QTest::newRow("comments only") << "comments" << int(dictupdate::Result::Status::NotDictionary)
                                       << "holds no dictionary entries";
        // These bytes are text with entries in it, but not in Big5. A few undecodable lines are
        // stored, while a file like this is refused as a whole.
        QTest::newRow("UTF-8 file") << "utf-8" << int(dictupdate::Result::Status::NotDictionary)
                                    << "is not a CEDICT file in Big5";
    }
    void failuresLeaveEverythingAsItWas()
    {
        QFETCH(QString, problem);
        QFETCH(int, status);
        QFETCH(QString, messagePart);
        TestProgramFolder folder;
        setUp(folder);
        QVERIFY(folder.write("cedict.b5", cedict("\r\n")));
        // Stands where the update would put its output, so a failed run that had already replaced
        // or emptied it would be noticed.
        QVERIFY(folder.write(worddb::kRebuiltFile, "an earlier rebuilt database"));
        dictupdate::Options o = dictupdate::programFolderOptions(folder.file("cedict.b5"));
        std::atomic<bool> cancel = false;
        if (problem == "template")
            QVERIFY(QFile::remove(o.templateFile));
        // The template is removed first, or the statement would add a table to it. What results is
        // a sound SQLite file without the word table, which is damaged as a template.
        if (problem == "bad template") {
            QVERIFY(QFile::remove(o.templateFile));
            QVERIFY(fixtures::exec(o.templateFile, [](QSqlQuery &q) { return q.exec("CREATE TABLE other (x TEXT)"); }));
        }
        if (problem == "no file")
            o.cedictFile = folder.file("nothere.b5");
        if (problem == "folder")
            o.cedictFile = folder.path();
        // Nobody writes to this pipe, so an ordinary open for reading would wait without end. The
        // update has to look at the kind of file before it opens it.
        if (problem == "fifo") {
            o.cedictFile = folder.file("pipe.b5");
            QCOMPARE(::mkfifo(QFile::encodeName(o.cedictFile).constData(), 0600), 0);
        }
        // /dev/zero never ends, so reading until the end of the file would not finish.
        if (problem == "device")
            o.cedictFile = QStringLiteral("/dev/zero");
        // 256 MB is 268435456 bytes, and the file is one byte larger: the smallest size that must
        // be refused.
        if (problem == "large") {
            QFile large(folder.file("cedict.b5"));
            QVERIFY(large.open(QIODevice::ReadWrite));
            QVERIFY(large.resize(256 * 1024 * 1024 + 1));
        }
        if (problem == "unreadable") {
            // Read by an ordinary user (the superuser reads every file), who
            // may work in the folder.
            QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                     | QFileDevice::ExeOther);
            // Leaves the owner write permission only, so the user who runs the update cannot read
            // the file.
            QFile::setPermissions(folder.file("cedict.b5"), QFileDevice::WriteOwner);
        }
        // The folders in this path do not exist, so the output cannot be created.
        if (problem == "unwritable")
            o.outputFile = folder.file("no/such/folder/kinesiskBIG5kod1.db");
        // Set before the run begins, so the update must notice the stop whatever the size of the
        // file.
        if (problem == "cancel")
            cancel = true;
        if (problem == "empty")
            QVERIFY(folder.write("cedict.b5", QByteArray()));
        if (problem == "comments")
            QVERIFY(folder.write("cedict.b5", "# one\r\n\r\n# two\r\n"));
        if (problem == "utf-8")
            QVERIFY(folder.write("cedict.b5", QStringLiteral("中文 [zhong1 wen2] /Chinese/\n很久 [hen3 jiu3] /long/\n"
                                                             "門口 [men2 kou3] /doorway/\n").toUtf8()));
        // Taken after the problem is set up and before the run, so a difference afterwards is the
        // update's doing.
        const QStringList before = folderFiles(folder);

        // Returns a bool instead of using QVERIFY, so that the same check can also be handed to
        // asOrdinaryUser. A message with "Unknown error" fails even when the expected part is
        // there, because the reason has to be a real one.
        auto failsAsExpected = [&] {
            const dictupdate::Result r = dictupdate::run(o, {}, &cancel);
            if (int(r.status) != status || r.ok() || !r.message.contains(messagePart)
                || r.message.contains(QStringLiteral("Unknown error"))) {
                // The caller sees only false, so the actual status and message are written out
                // here.
                qWarning() << "status" << int(r.status) << "message" << r.message;
                return false;
            }
            return true;
        };
        // The other problems fail for any user. Only the unreadable file needs an ordinary one.
        QVERIFY(problem == "unreadable" ? asOrdinaryUser(failsAsExpected) : failsAsExpected());
        QCOMPARE(folder.read(worddb::kRebuiltFile), QByteArray("an earlier rebuilt database"));
        QCOMPARE(folder.read(worddb::kLiveFile), QByteArray("the live database"));
        // The same names as before: no temporary file, index or mark is left by a failed run.
        QCOMPARE(folderFiles(folder), before);
    }

    // kill -9 in the middle of an update leaves its temporary file; the
    // next start removes it, while an update that runs keeps its own.
    void killedUpdateLeavesNothingAfterTheNextStart()
    {
        TestProgramFolder folder;
        setUp(folder);
        // 400000 entries keep the child busy long enough to be caught while it writes.
        QVERIFY(folder.write("cedict.b5", fixtures::numberedEntries(400000, "/Chinese/Chinese language/")));
        QVERIFY(folder.write(worddb::kRebuiltFile, "an earlier rebuilt database"));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tells main in the child to run one update on this file instead of the tests.
        env.insert(QStringLiteral("QOR_TEST_UPDATE_CHILD"), folder.file("cedict.b5"));
        child.setProcessEnvironment(env);
        // Starts this same program again; the environment set above decides what it does.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // The temporary file's name is the output's with a dot in front and ".qor-" and six
        // letters or digits behind.
        const QRegularExpression temporary(QStringLiteral("^\\.kinesiskBIG5kod1\\.db\\.qor-[A-Za-z0-9]{6}$"));
        // Asked anew on each call, since the file appears and disappears while the child runs.
        auto temporaries = [&] {
            QStringList found;
            for (const QString &f : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
                if (temporary.match(f).hasMatch())
                    found << f;
            return found;
        };
        // Killed once its temporary file is being filled.
        QTRY_VERIFY_WITH_TIMEOUT(temporaries().size() == 1
                                     && QFileInfo(folder.file(temporaries().first())).size() > 64 * 1024,
                                 60000);
        // While it runs, the start leaves its file alone, however old.
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        // The path is kept, because the same file is needed again after the child is gone.
        const QByteArray file = QFile::encodeName(folder.file(temporaries().first()));
        // Sets the access and modification times an hour back. Age alone would then make the file
        // look abandoned, and only the running child speaks against it.
        QCOMPARE(::utimensat(AT_FDCWD, file.constData(), hourAgo, 0), 0);
        // An empty list means that nothing was removed. SIGKILL, sent next, cannot be caught, so
        // the child gets no chance to tidy up.
        QVERIFY(platform::removeStaleTemporaryFiles(folder.path()).isEmpty());
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits until the child has really ended; until then its file still counts as in use.
        QVERIFY(child.waitForFinished());
        QCOMPARE(temporaries().size(), 1);

        // The child may have written after the first call and so renewed the time; the file is
        // made old again.
        QCOMPARE(::utimensat(AT_FDCWD, file.constData(), hourAgo, 0), 0);
        // Same name and same age as before, but its writer is gone: now the file is removed.
        QCOMPARE(platform::removeStaleTemporaryFiles(folder.path()).size(), 1);
        QVERIFY(temporaries().isEmpty());
        QCOMPARE(folder.read(worddb::kRebuiltFile), QByteArray("an earlier rebuilt database"));
        QCOMPARE(folder.read(worddb::kLiveFile), QByteArray("the live database"));
    }
};

// Written out instead of using a QTEST macro because the child's branch must be taken before any
// test starts.
int main(int argc, char **argv)
{
    // The child of the kill test: an update that runs until it is killed.
    if (qEnvironmentVariableIsSet("QOR_TEST_UPDATE_CHILD")) {
        // The application object comes first, since Qt needs it to load its database drivers.
        QCoreApplication app(argc, argv);
        const QString cedictFile = qEnvironmentVariable("QOR_TEST_UPDATE_CHILD");
        // The child has no TestProgramFolder of its own, so the dictionary's folder is made the
        // program folder before the options are derived from it.
        platform::setProgramFolder(QFileInfo(cedictFile).absolutePath());
        const dictupdate::Result r = dictupdate::run(dictupdate::programFolderOptions(cedictFile));
        // Reached only if the update ends before the kill. The parent looks at the files, not at
        // this code.
        return r.ok() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestDictUpdate test;
    // Part of what the QTEST macros do: it records where this source file lies, so that test data
    // can be found.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dictupdate.moc"
