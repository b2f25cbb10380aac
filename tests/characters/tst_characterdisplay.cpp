/*
 * Checks the path from a string of character codes to the characters, radical texts and radical
 * numbers that the panel shows, and the index that finds a character's record on the way. The
 * fixture database is written once and read through one shared view. Tests that need another
 * table, a broken one or a closed one open a view of their own. A look-up also moves the view's
 * current record, so the view's state is part of what is checked. The last tests cover the reading
 * of a radical number from its text and the picture store, which is one instance for the whole
 * process and is cleared before use.
 */
#include "characters/characterdatabase.h"
#include "characters/characterdisplay.h"
#include "characters/radicalpicturestore.h"
#include "dictionary/charcode.h"
#include "platform/dataview.h"
#include "displayfixture.h"
#include "qordatafixture.h"
#include "testfolder.h"
#include "databasefile.h"
#include "logcapture.h"

#include <QtTest>

using characterdisplay::Form;

namespace {

// Gathers the radical texts in slot order, so that one comparison checks them all. A character
// without a record adds an empty string and so keeps its place: 門丁口 gives "169.0", "", "30.0".
QStringList slotTexts(const characterdisplay::Result &r)
{
    QStringList out;
    for (const auto &s : r.radicalSlots)
        out << s.text;
    return out;
}

// The same row as numbers, where -1 marks a slot without a usable radical. That is so for a
// missing record, but also for a text such as "300.2", which itself stays in the slot.
QList<int> slotRadicals(const characterdisplay::Result &r)
{
    QList<int> out;
    for (const auto &s : r.radicalSlots)
        out << s.radical;
    return out;
}

} // namespace

class TestCharacterDisplay : public QObject
{
    Q_OBJECT
    TestProgramFolder m_folder;
    // Declared after the folder and so destroyed before it: the view lets go of its file before
    // the folder is taken down.
    platform::DataView m_view;

private slots:
    // The file has to be written before the view opens it. When a check fails here, Qt Test runs
    // none of the test functions, so the others may take an open view for granted.
    void initTestCase()
    {
        QVERIFY(fixture::writeCharacterDatabase(CharacterDatabase::file()));
        QVERIFY(m_view.open(CharacterDatabase::file()));
    }

    void show_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("simplified");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("radicals");

        const QString menkou = QStringLiteral("門口");
        // 門 names 门 as its simplified form, and both records carry 169.0, so this pair of rows
        // differs in the characters alone.
        QTest::newRow("門口 traditional") << menkou << false << QStringLiteral("門口") << QStringList{"169.0", "30.0"}
                                         << QList<int>{169, 30};
        QTest::newRow("門口 simplified") << menkou << true << QStringLiteral("门口") << QStringList{"169.0", "30.0"}
                                        << QList<int>{169, 30};
        // 丁 has no record: itself, with an empty slot, and never the radical of 門 before it.
        QTest::newRow("middle character without record") << QStringLiteral("門丁口") << true << QStringLiteral("门丁口")
                                                         << QStringList{"169.0", "", "30.0"} << QList<int>{169, -1, 30};
        // The database has a second record of 中 with "99.9"; getting "2.3" shows that the order in
        // the table decides.
        QTest::newRow("first record of a code wins") << QStringLiteral("中") << false << QStringLiteral("中")
                                                     << QStringList{"2.3"} << QList<int>{2};
        // Without a full stop the whole text is the number, so "85" gives 85 just as "85.0" would.
        QTest::newRow("radical text without full stop") << QStringLiteral("水") << false << QStringLiteral("水")
                                                        << QStringList{"85"} << QList<int>{85};
        // The record holds "&h6587" while the code asked for begins with "&H", so an exact
        // comparison would miss it.
        QTest::newRow("letter case of the stored code") << QStringLiteral("文") << false << QStringLiteral("文")
                                                        << QStringList{"67.0"} << QList<int>{67};
        QTest::newRow("radical beyond 214 has no picture") << QStringLiteral("人") << false << QStringLiteral("人")
                                                           << QStringList{"300.2"} << QList<int>{-1};
        // "&HZZ" cannot be turned into a character, so 大 stands for itself and keeps its own
        // radical. The 語 after it is still simplified, which shows that one bad form does not stop
        // the rest.
        QTest::newRow("broken simplified form shows the character") << QStringLiteral("大語") << true << QStringLiteral("大语")
                                                                    << QStringList{"37.0", "149.7"} << QList<int>{37, 149};
        // The simplified display takes the slot from the simplified form's own record.
        QTest::newRow("線電 traditional") << QStringLiteral("線電") << false << QStringLiteral("線電")
                                        << QStringList{"120.9", "173.5"} << QList<int>{120, 173};
        // 線 has 120.9 and its form 线 has 120.5, so only the text changes. 電 has 173.5 and 电 has
        // 102.0, so the radical number changes too.
        QTest::newRow("線電 simplified: own records") << QStringLiteral("線電") << true << QStringLiteral("线电")
                                                  << QStringList{"120.5", "102.0"} << QList<int>{120, 102};
        // 语 has no record in the fixture. The character changes all the same, and the slot falls
        // back on the "149.7" of 語.
        QTest::newRow("simplified form without record keeps the stored one") << QStringLiteral("語") << true
                                                                              << QStringLiteral("语") << QStringList{"149.7"}
                                                                              << QList<int>{149};
        QTest::newRow("empty word") << QString() << true << QString() << QStringList{} << QList<int>{};
    }
    // Runs one row through a database object of its own, so no index is carried over from the row
    // before. The third argument of the call asks for the radical slots.
    void show()
    {
        QFETCH(QString, word);
        QFETCH(bool, simplified);
        QFETCH(QString, characters);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, radicals);
        CharacterDatabase db(&m_view);
        const auto r = characterdisplay::show(charcode::CharCodeString(word),
                                              simplified ? Form::Simplified : Form::Traditional, true, db);
        QCOMPARE(r.characters, characters);
        QCOMPARE(slotTexts(r), texts);
        QCOMPARE(slotRadicals(r), radicals);
    }

    void twelveCharactersFillTenSlots()
    {
        CharacterDatabase db(&m_view);
        // Two more characters than there are slots. The tenth character is the second 文, so slot 9
        // must hold "67.0", while the text still shows all twelve.
        const QString word = QStringLiteral("門口中水文門口中水文門口");
        const auto r = characterdisplay::show(charcode::CharCodeString(word), Form::Simplified, true, db);
        QCOMPARE(r.characters, QStringLiteral("门口中水文门口中水文门口"));
        QCOMPARE(r.radicalSlots.size(), 10);
        QCOMPARE(r.radicalSlots[9].text, QStringLiteral("67.0"));

        // With the slots switched off the characters are still worked out, but the list of slots
        // is empty rather than filled with empty slots.
        const auto none = characterdisplay::show(charcode::CharCodeString(word), Form::Traditional, false, db);
        QCOMPARE(none.characters, word);
        QVERIFY(none.radicalSlots.isEmpty());
    }

    void oddCodeStrings_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("characters");
        // "&H53" has too few digits for a code and is dropped; the 中 before it stays.
        QTest::newRow("short trailing piece") << "&H4E2D&H53" << QStringLiteral("中");
        QTest::newRow("blanks around") << "  &H4E2D&H53E3 " << QStringLiteral("中口");
        // A bad piece in the middle is left out without a gap, and the piece after it is still
        // read.
        QTest::newRow("piece that is no code") << "&H4E2D&HZZZZ&H53E3" << QStringLiteral("中口");
        // The character is made from the code itself, so it appears although no record holds it.
        QTest::newRow("code of a character without record") << "&H00B7" << QStringLiteral("·");
    }
    void oddCodeStrings()
    {
        QFETCH(QString, codes);
        QFETCH(QString, characters);
        CharacterDatabase db(&m_view);
        QCOMPARE(characterdisplay::show(codes, Form::Traditional, true, db).characters, characters);
    }

    // An index that cannot be read is no "no match": the look-up says why
    // (SQLite's own words) and logs it.
    void unreadableIndexSaysWhy()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Qordata.db"));
        QVERIFY(fixtures::exec(file, QStringLiteral("CREATE TABLE Tabell1 (teckenkod TEXT, forenklaform TEXT, "
                                                     "kinesisktradikal TEXT)")));
        platform::DataView view;
        // The table is still there at this point, so opening succeeds and the failure shows first
        // in the look-up below.
        QVERIFY(view.open(file));
        // The table goes away under the open view (another program's doing).
        QVERIFY(fixtures::exec(file, QStringLiteral("ALTER TABLE Tabell1 RENAME TO Gone")));
        CharacterDatabase db(&view);
        // Must exist before the look-up, since it has to catch the warning which that look-up
        // writes.
        LogCapture log;
        QVERIFY(!db.lookUp(QStringLiteral("&H4E2D")));
        QVERIFY(db.indexFailed());
        QVERIFY2(db.lastError().contains(QStringLiteral("Tabell1")), qPrintable(db.lastError()));
        QVERIFY(log.warnings(QStringLiteral("qorlexikon.characters")).join(u'\n').contains(QStringLiteral("Tabell1")));
        // The other way of searching has to fail as well, and not report a record from a view it
        // could not index.
        QVERIFY(!db.findCode(QStringLiteral("&H4E2D")));

        // The counterpart: on a readable table a look-up succeeds and the failure flag stays down,
        // so the flag does tell an unreadable index from a plain miss.
        CharacterDatabase good(&m_view);
        QVERIFY(good.lookUp(QStringLiteral("&H4E2D")));
        QVERIFY(!good.indexFailed());
    }

    // The index answers every code of the program's whole character table
    // as the table does: the first record of the code in table order, letter
    // case ignored; codes that are not there have no record.
    void indexAnswersAsTheWholeTable()
    {
        QTemporaryDir dir;
        // Works on a copy, so the program's own data file is neither locked nor changed by the
        // test.
        const QString file = dir.filePath(CharacterDatabase::kFile);
        QVERIFY(QFile::copy(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR") + QLatin1Char('/') + CharacterDatabase::kFile,
                            file));
        platform::DataView view;
        QVERIFY(view.open(file));
        CharacterDatabase db(&view);

        // A second, direct connection works out the expected answers without the class under test.
        // It has a name of its own, so it does not replace another connection.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("whole-table"));
        sql.setDatabaseName(file);
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        QVERIFY(q.exec(QStringLiteral("SELECT rowid, teckenkod, forenklaform, kinesisktradikal FROM Tabell1 "
                                      "WHERE teckenkod IS NOT NULL ORDER BY rowid")));
        // Keyed by the code in capitals. The rows arrive by rowid and a code already present is
        // not overwritten, so the entry that stays is the first in the table.
        QHash<QString, CharacterDatabase::Entry> first;
        while (q.next()) {
            const QString code = q.value(1).toString().toUpper();
            if (!first.contains(code))
                first.insert(code, {q.value(0).toLongLong(), q.value(2).toString(), q.value(3).toString()});
        }
        // The query ends and the last handle is dropped before the connection is removed; Qt warns
        // of a connection still in use when a handle to it is alive.
        q.finish();
        sql.close();
        sql = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("whole-table"));
        // Without this check an empty or tiny table would let the loop below pass with next to
        // nothing compared.
        QVERIFY(first.size() > 10000);
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            // Asks for each code in capitals and in small letters; both must lead to the same
            // record.
            for (const QString &asked : {it.key(), it.key().toLower()}) {
                const auto found = db.lookUp(asked);
                QVERIFY2(found, qPrintable(asked));
                QCOMPARE(found->rowid, it->rowid);
                QCOMPARE(found->simplified, it->simplified);
                QCOMPARE(found->radical, it->radical);
            }
        }
        // Near misses that a loose comparison might accept: no code, the bare prefix, one digit
        // too few, one too many, five digits, other text, and the character itself in place of its
        // code.
        for (const QString &absent : {QString(), QStringLiteral("&H"), QStringLiteral("&H4E2"),
                                      QStringLiteral("&H4E2D0"), QStringLiteral("&HFFFFF"), QStringLiteral("zzz"),
                                      QString(QChar(0x4E2D))})
            QVERIFY2(!db.lookUp(absent), qPrintable(absent));
    }

    // The first record of a code wins, whatever the letter case each record
    // writes the code in; a record without a code is not indexed.
    void firstRecordOfACodeWins()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(CharacterDatabase::kFile);
        // Starts as a full record of 中 and then has its code replaced by a null value, which is
        // stored as NULL.
        QVariantHash noCode = fixture::character("&H4E2D", "1.1", 1, "a1", {});
        noCode.insert(QStringLiteral("teckenkod"), QVariant());
        QVERIFY(fixture::writeQordata(file, {noCode, fixture::character("&h4e2d", "2.2", 4, "zhong1", {}),
                                             fixture::character("&H4E2D", "3.3", 4, "zhong1", {}),
                                             fixture::character("&H4E00", "1.0", 1, "yi1", {})}));
        platform::DataView view;
        QVERIFY(view.open(file));
        CharacterDatabase db(&view);
        QCOMPARE(db.lookUp(QStringLiteral("&H4E2D"))->radical, QStringLiteral("2.2"));
        // Rowids follow the order of insertion: the record without a code is 1, "&h4e2d" is 2 and
        // "&H4E2D" is 3. So 2 means that the first was passed over and the small letters were
        // accepted.
        QCOMPARE(db.lookUp(QStringLiteral("&H4E2D"))->rowid, 2);
        QCOMPARE(db.lookUp(QStringLiteral("&H4E00"))->radical, QStringLiteral("1.0"));
    }

    void viewFollowsTheLookUps()
    {
        // These read the shared view and not the database object, to show that the look-ups leave
        // the view on the record they found.
        auto text1 = [&] { return m_view.text(QStringLiteral("forenklaform")); };
        auto radikalnummer = [&] { return m_view.text(QStringLiteral("kinesisktradikal")); };
        CharacterDatabase db(&m_view);
        const auto r = characterdisplay::show(QStringLiteral("&H53E3&H9580"), Form::Traditional, true, db);
        // The traditional display ends on the last code, &H9580, and the view stands on that
        // record, whose fields the next two checks read.
        QCOMPARE(r.lastPiece, QStringLiteral("&H9580"));
        QCOMPARE(text1(), QStringLiteral("&H95E8"));
        QCOMPARE(radikalnummer(), QStringLiteral("169.0"));
        QVERIFY(db.findCode(QStringLiteral("&H53E3")));
        QVERIFY(!db.findCode(QStringLiteral("&H4E01")));
        QVERIFY(db.noMatch());
        QCOMPARE(radikalnummer(), QStringLiteral("30.0")); // a miss leaves the record where it was
        // The simplified display reports no last piece, even for a single character that has a
        // record.
        QCOMPARE(characterdisplay::show(QStringLiteral("&H9580"), Form::Simplified, true, db).lastPiece, QString());
    }

    void missingDatabaseShowsTheCharactersThemselves()
    {
        // A view whose opening failed. No record can name a simplified form, so 門 stays 門 although
        // the simplified display is asked for, and each character still gets its empty slot.
        platform::DataView unbound;
        QVERIFY(!unbound.open(m_folder.file("none.db")));
        CharacterDatabase db(&unbound);
        const auto r = characterdisplay::show(charcode::CharCodeString(QStringLiteral("門口")), Form::Simplified, true, db);
        QCOMPARE(r.characters, QStringLiteral("門口"));
        QCOMPARE(slotTexts(r), (QStringList{"", ""}));
        QCOMPARE(slotRadicals(r), (QList<int>{-1, -1}));
    }

    void reopenedViewIsIndexedAgain()
    {
        platform::DataView view;
        CharacterDatabase db(&view);
        // This look-up comes before any file is open. Its failure must not be remembered as an
        // empty index, or the same call after opening would fail too.
        QVERIFY(!db.findCode(QStringLiteral("&H4E2D")));
        QVERIFY(view.open(CharacterDatabase::file()));
        QVERIFY(db.findCode(QStringLiteral("&H4E2D")));
        QCOMPARE(db.text(CharacterDatabase::kRadical), QStringLiteral("2.3"));
    }

    // The index read ahead on a worker thread belongs to the file the view
    // had open then: a view opened on another file meanwhile is indexed
    // again, from its own file.
    void preparedIndexFollowsTheView()
    {
        const QString other = m_folder.file("other.db");
        QVERIFY(fixture::writeQordata(other, {fixture::character("&H4E2D", "7.7", 4, "zhong1", {})}));
        platform::DataView view;
        QVERIFY(view.open(CharacterDatabase::file()));
        CharacterDatabase db(&view);
        // The view changes file straight after this, without waiting for the reading to end. In
        // the first file 中 is the fourth record, while other.db has a single one, so an index kept
        // from the first file would lead nowhere.
        db.prepare();
        QVERIFY(view.open(other));
        QVERIFY(db.findCode(QStringLiteral("&H4E2D")));
        QCOMPARE(db.text(CharacterDatabase::kRadical), QStringLiteral("7.7"));
        QVERIFY(view.open(CharacterDatabase::file()));
        db.prepare();
        // Back on the first file, the answer comes from a newly prepared index: "2.3", not the
        // "7.7" of the file in between.
        QCOMPARE(db.lookUp(QStringLiteral("&h4e2d"))->radical, QStringLiteral("2.3"));
    }

    void radicalNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("radical");
        QTest::newRow("R.S") << "85.3" << 85;
        QTest::newRow("no full stop") << "85" << 85;
        // Zero is returned as a number; only text that gives no number from 0 to 214 yields -1, as
        // the rows for 214 and 215 show at the upper end.
        QTest::newRow("zero") << "0.4" << 0;
        QTest::newRow("last radical") << "214.0" << 214;
        QTest::newRow("beyond") << "215.1" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "ab.1" << -1;
        QTest::newRow("full stop beyond six characters") << "1234567.1" << -1;
    }
    void radicalNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, radical);
        QCOMPARE(characterdisplay::radicalNumber(text), radical);
    }

    void pictureStore()
    {
        // Each file gets its own width, so the picture tells which file was read.
        QVERIFY(fixture::writeRadicalPictures(m_folder));
        auto &store = RadicalPictureStore::instance();
        // The store outlives a single test and keeps what it has read, so it is emptied before the
        // widths are compared.
        store.clear();
        QCOMPARE(RadicalPictureStore::imageIndex(120), 1);
        QCOMPARE(RadicalPictureStore::imageIndex(169), 8);
        QCOMPARE(RadicalPictureStore::imageIndex(213), 21);
        // 0 stands for a radical without a separate traditional picture. That is why radical 30
        // gives the same 30 pixels for both shapes further down.
        QCOMPARE(RadicalPictureStore::imageIndex(30), 0);
        QCOMPARE(store.slotPicture(169, true).width(), 169);  // 門
        QCOMPARE(store.slotPicture(169, false).width(), 69);  // 门
        QCOMPARE(store.image(8).width(), 169);
        // 13 is the width of rs213.gif, while r213.gif is 213 wide: where a radical has two files,
        // this call gives the simplified shape.
        QCOMPARE(store.radikalbild(213).width(), 13);
        QCOMPARE(store.slotPicture(30, true).width(), 30);
        QCOMPARE(store.slotPicture(30, false).width(), 30);
        QCOMPARE(store.radikalbild(0).width(), 1); // element 0 holds radical 1
        // Numbers outside the range give a null picture instead of reading past the table, and so
        // does a radical whose file is missing.
        QVERIFY(store.radikalbild(215).isNull());
        QVERIFY(store.radikalbild(-1).isNull());
        QVERIFY(store.radikalbild(5).isNull()); // no file: an empty slot
        // Kept in memory: a file removed after the first read is still shown.
        QVERIFY(QFile::remove(m_folder.file("r030.gif")));
        QCOMPARE(store.radikalbild(30).width(), 30);
    }
};

QTEST_MAIN(TestCharacterDisplay)
#include "tst_characterdisplay.moc"
