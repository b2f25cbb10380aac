/*
 * Looks copied rich text up with ImeLookup and compares the result with exact strings: the text
 * shown, the key of joined codes and the forms named. The two databases are built once, in
 * initTestCase, and the tests that only look words up share them. Tests of the conversion to
 * traditional characters go through lookUpCopy, which hands in the forms; the others leave the
 * forms out or hand in ones that cannot load. LookupDatabases is given no path, so the test folder
 * and its files must be there before a look-up runs.
 */
#include "lookup/imelookup.h"
#include "lookup/lookupdatabases.h"
#include "lookup/traditionalforms.h"
#include "lookupfixtures.h"
#include "testfolder.h"

#include <QTest>

using lookup::CodeLists;
using lookup::ImeLookup;
using lookup::LookupDatabases;
using lookupfixture::rtfOf;

class TestImeLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void result_data();
    void result();
    void simplifiedFormsGoIntoTheThirdList();
    void keyIsTheCopiedCodes();
    void simplifiedCopyIsLookedUpInItsTraditionalForm_data();
    void simplifiedCopyIsLookedUpInItsTraditionalForm();
    void copyIsShownInEveryForm_data();
    void copyIsShownInEveryForm();
    void missingOpenccIsSaid();
    void longCopyIsShownWhole();
    void inMemoryCodesAndQueryAgree();
    void missingDatabaseIsOneFailure_data();
    void missingDatabaseIsOneFailure();

private:
    // The IME window's look-up of `copied` (as rich text), in its forms.
    static ImeLookup::Result lookUpCopy(const lookup::TraditionalForms &forms, const QString &copied, bool traditional);

    // Held by value, so the folder and its databases live as long as the test object and serve
    // every test function.
    TestProgramFolder m_folder;
};

// Databases, look-up and lists are new for each call, so no row sees what an earlier one left.
// Callers check that `forms` is available first.
ImeLookup::Result TestImeLookup::lookUpCopy(const lookup::TraditionalForms &forms, const QString &copied,
                                            bool traditional)
{
    LookupDatabases db;
    ImeLookup ime(db, &forms);
    CodeLists lists;
    return ime.lookUp(rtfOf(copied), traditional, lists);
}

void TestImeLookup::initTestCase()
{
    // If either file cannot be made, Qt Test runs none of the test functions: they would fail for
    // want of data and not for a wrong look-up.
    QVERIFY(lookupfixture::makeWords(m_folder.file("kinesiskBIG5kod.db")));
    QVERIFY(lookupfixture::makeCharacters(m_folder.file("Qordata.db")));
}

void TestImeLookup::result_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("text");

    QTest::newRow("word with later entries")
        << rtfOf(u"中文"_qs) << false
        << u"中文, zhong1 wen2, Chinese, Chinese language\r\n"
           u"中文系, zhong1 wen2 xi4, Chinese department\r\n"
           u"学中文, xue2 zhong1 wen2, to study Chinese\r\n"_qs;
    // The tick changes the characters of the later entries, not which entries are found or their
    // order: 学中文 above is 學中文 here.
    QTest::newRow("traditional ticked")
        << rtfOf(u"中文"_qs) << true
        << u"中文, zhong1 wen2, Chinese, Chinese language\r\n"
           u"中文系, zhong1 wen2 xi4, Chinese department\r\n"
           u"學中文, xue2 zhong1 wen2, to study Chinese\r\n"_qs;
    QTest::newRow("copied traditional shown simplified")
        << rtfOf(u"學習"_qs) << false << u"学习, xue2 xi2, to learn, to study\r\n"_qs;
    QTest::newRow("no entry") << rtfOf(u"文中"_qs) << false << u"文中\r\n"_qs;
    QTest::newRow("character without a record") << rtfOf(u"水"_qs) << false << u"水\r\n"_qs;
    QTest::newRow("no escapes") << QByteArray("{\\rtf1 water}") << false << u"\r\n"_qs;
    QTest::newRow("no rich text") << QByteArray() << false << u"\r\n"_qs;
    QTest::newRow("code zero adds no NUL") << QByteArray("{\\u00000 ?}") << false << u"\r\n"_qs;
}

void TestImeLookup::result()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, traditional);
    QFETCH(QString, text);
    LookupDatabases db;
    // No forms are handed in, so these rows are looked up as copied, without conversion.
    ImeLookup ime(db);
    CodeLists lists;
    const auto r = ime.lookUp(rtf, traditional, lists);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, text);
    QVERIFY(!r.text.contains(QChar(0)));
}

void TestImeLookup::simplifiedFormsGoIntoTheThirdList()
{
    LookupDatabases db;
    ImeLookup ime(db);
    CodeLists lists;
    ime.lookUp(rtfOf(u"學中"_qs), false, lists);
    // One place for each copied character, in order: 學 has the simplified form 学 (5B66), while 中
    // has none and keeps an empty place, so that positions still match the copy.
    QCOMPARE(lists.count(), 2);
    QCOMPARE(lists.formCode(0), u"&H5B66"_qs);
    QVERIFY(lists.formCode(1).isEmpty());
}

void TestImeLookup::keyIsTheCopiedCodes()
{
    // Without the conversion, a word copied in simplified characters keeps
    // its own codes as the key; the word database holds the traditional
    // ones, so it is not found.
    LookupDatabases db;
    ImeLookup ime(db);
    CodeLists lists;
    const auto r = ime.lookUp(rtfOf(u"学习"_qs), false, lists);
    // The key is "&H" and the hexadecimal code of each character, joined: 学 is 5B66 and 习 is 4E60.
    // The word is stored under 學習, which has other codes.
    QCOMPARE(r.joinedCodes, u"&H5B66&H4E60"_qs);
    QCOMPARE(r.text, u"学习\r\n"_qs);
}

void TestImeLookup::simplifiedCopyIsLookedUpInItsTraditionalForm_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // in the caption; empty where only the copy was looked up
    QTest::addColumn<QString>("key");
    // In the caption the braces hold the forms looked up. The copy follows in parentheses when it
    // is not one of them, as here; 以后 below is one, and stands inside the braces.
    QTest::newRow("simplified") << u"学习"_qs << false << u"学习, xue2 xi2, to learn, to study\r\n"_qs
                                << u"{ 學習 } (学习)"_qs << u"學習"_qs;
    QTest::newRow("simplified, traditional ticked")
        << u"学习"_qs << true << u"学习, xue2 xi2, to learn, to study\r\n"_qs << u"{ 學習 } (学习)"_qs << u"學習"_qs;
    QTest::newRow("one simplified character")
        << u"學习"_qs << false << u"学习, xue2 xi2, to learn, to study\r\n"_qs << u"{ 學習 } (學习)"_qs << u"學習"_qs;
    QTest::newRow("traditional, as copied")
        << u"學習"_qs << false << u"学习, xue2 xi2, to learn, to study\r\n"_qs << QString() << u"學習"_qs;
    // A conversion that finds no word still sets the key (們) and the caption, while the text shows
    // the copied 们.
    QTest::newRow("converted, no entry") << u"们"_qs << false << u"们\r\n"_qs << u"{ 們 } (们)"_qs << u"們"_qs;
    // 后 is a Big5 character: 以后 as copied is no word, its conversion is.
    QTest::newRow("simplified, Big5 holds it")
        << u"以后"_qs << false << u"以后, yi3 hou4, afterwards\r\n"_qs << u"{ 以后 / 以後 }"_qs << u"以後"_qs;
}

void TestImeLookup::simplifiedCopyIsLookedUpInItsTraditionalForm()
{
    QFETCH(QString, copied);
    QFETCH(bool, traditional);
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, key);
    const auto forms = lookupfixture::formsRecordedIn(m_folder.file("Qordata.db"));
    // Without OpenCC there is no conversion to check, so the row is skipped, not failed.
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    const ImeLookup::Result r = lookUpCopy(*forms, copied, traditional);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, text);
    QCOMPARE(r.copiedText, copied);
    QCOMPARE(r.namedForms, named);
    QCOMPARE(r.joinedCodes, lookupfixture::codes(key));
}

// A copy is looked up in every form: the entry of each form that is a word
// first, in the order of the forms (as copied, converted, the others), then
// the entries that hold any form, each once.
void TestImeLookup::copyIsShownInEveryForm_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    // 后 is a word as copied and as converted; 以後 holds 後.
    QTest::newRow("后, both words before 以後")
        << u"后"_qs << false
        << u"后, hou4, queen\r\n"
           u"后, hou4, behind\r\n"
           u"以后, yi3 hou4, afterwards\r\n"_qs
        << u"{ 后 / 後 }"_qs;
    // With the tick off both words read 后; here the second shows its own form 後, which tells the
    // two entries apart.
    QTest::newRow("后, traditional ticked")
        << u"后"_qs << true
        << u"后, hou4, queen\r\n"
           u"後, hou4, behind\r\n"
           u"以後, yi3 hou4, afterwards\r\n"_qs
        << u"{ 后 / 後 }"_qs;
    // 舞台 as copied is no word, but a longer one holds it.
    QTest::newRow("舞台, 舞臺 first")
        << u"舞台"_qs << true
        << u"舞台, wu3 tai2, stage\r\n"
           u"政治舞台, zheng4 zhi4 wu3 tai2, political arena\r\n"
           u"舞臺劇, wu3 tai2 ju4, stage play\r\n"_qs
        << u"{ 舞台 / 舞臺 / 舞檯 }"_qs;
    QTest::newRow("电视台, the variant and the station")
        << u"电视台"_qs << true
        << u"电视台, dian4 shi4 tai2, variant of 電視台\r\n"
           u"電視台, dian4 shi4 tai2, television station\r\n"_qs
        << u"{ 電視臺 / 電視檯 / 電視台 } (电视台)"_qs;
    // Three forms are looked up and one line comes out: a form without an entry adds no line.
    QTest::newRow("台北, as copied") << u"台北"_qs << false << u"台北, Tai2 bei3, Taipei\r\n"_qs
                                     << u"{ 台北 / 臺北 / 檯北 }"_qs;
}

void TestImeLookup::copyIsShownInEveryForm()
{
    QFETCH(QString, copied);
    QFETCH(bool, traditional);
    QFETCH(QString, text);
    QFETCH(QString, named);
    const auto forms = lookupfixture::formsRecordedIn(m_folder.file("Qordata.db"));
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    const ImeLookup::Result r = lookUpCopy(*forms, copied, traditional);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, text);
    QCOMPARE(r.namedForms, named);
}

void TestImeLookup::missingOpenccIsSaid()
{
    // Nothing puts this file into the folder, so the conversion cannot load.
    lookup::TraditionalForms forms(m_folder.file("opencc/s2t.json"));
    LookupDatabases db;
    ImeLookup ime(db, &forms);
    CodeLists lists;
    const auto r = ime.lookUp(rtfOf(u"学习"_qs), false, lists);
    // A missing conversion is no failure: the copy is looked up under its own codes, and the
    // reason, with the path, follows the result.
    QVERIFY(r.ok);
    QVERIFY(r.namedForms.isEmpty());
    QCOMPARE(r.joinedCodes, lookupfixture::codes(u"学习"_qs));
    QVERIFY(r.text.startsWith(u"学习\r\n------ Simplified characters are looked up as copied: "_qs));
    QVERIFY(r.text.contains(m_folder.file("opencc/s2t.json")));
}

void TestImeLookup::longCopyIsShownWhole()
{
    // Two paragraphs from a word processor: every character is on line 1.
    const QString copied = QString(120, u'中') + u"。"_qs + QString(80, u'文') + u"。"_qs;
    LookupDatabases db;
    ImeLookup ime(db);
    CodeLists lists;
    const auto r = ime.lookUp(rtfOf(copied), false, lists);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, copied + u"\r\n"_qs);
    QCOMPARE(r.copiedText, copied);
}

void TestImeLookup::inMemoryCodesAndQueryAgree()
{
    LookupDatabases db;
    const auto exact = db.wordExact(lookupfixture::codes(u"中文"_qs));
    QVERIFY(exact);
    // The last key is 文 with a small h, where the keys elsewhere have "&H": both ways of searching
    // must find it all the same.
    for (const QString &key : {lookupfixture::codes(u"中"_qs), lookupfixture::codes(u"中文"_qs), u"&h6587"_qs}) {
        // The same object answers twice, from memory and then by query. The index stays off after
        // the loop, so the two checks below it go through the query.
        db.setWordIndexEnabled(true);
        const auto fromMemory = db.wordsContaining(key, exact->rowid);
        db.setWordIndexEnabled(false);
        const auto fromQuery = db.wordsContaining(key, exact->rowid);
        // The sizes come first: a difference ends the test here, before the loop could read past
        // the shorter list.
        QCOMPARE(fromMemory.size(), fromQuery.size());
        for (int i = 0; i < fromMemory.size(); ++i)
            QCOMPARE(fromMemory[i].rowid, fromQuery[i].rowid);
        // Two empty lists would agree as well, and prove nothing.
        QVERIFY(!fromMemory.isEmpty());
    }
    QCOMPARE(db.wordsContaining(lookupfixture::codes(u"中"_qs), exact->rowid, 2).size(), 2);
    // An empty key is part of every string, yet it must find no entry and not all of them.
    QVERIFY(db.wordsContaining(QString(), 0).isEmpty());
}

void TestImeLookup::missingDatabaseIsOneFailure_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("word database") << "kinesiskBIG5kod.db";
    QTest::newRow("character database") << "Qordata.db";
    // "damaged" is no file name: both databases are made, and the word database is then
    // overwritten.
    QTest::newRow("damaged word database") << "damaged";
}

void TestImeLookup::missingDatabaseIsOneFailure()
{
    QFETCH(QString, missing);
    // A folder of its own, so that the databases of the other tests stay whole. It stands before
    // `db`, which looks for its files there.
    TestProgramFolder folder;
    if (missing != "kinesiskBIG5kod.db")
        QVERIFY(lookupfixture::makeWords(folder.file("kinesiskBIG5kod.db")));
    if (missing != "Qordata.db")
        QVERIFY(lookupfixture::makeCharacters(folder.file("Qordata.db")));
    if (missing == "damaged")
        QVERIFY(folder.write("kinesiskBIG5kod.db", QByteArray(4096, 'x')));
    LookupDatabases db;
    ImeLookup ime(db);
    CodeLists lists;
    const auto r = ime.lookUp(rtfOf(u"中文"_qs), false, lists);
    QVERIFY(!r.ok);
    // The error must name the file concerned; for the damaged row that is the word database.
    QVERIFY2(r.error.contains(missing == "damaged" ? u"kinesiskBIG5kod.db"_qs : missing), qPrintable(r.error));
    // Opening a missing database could leave an empty file behind. The damaged row has its file,
    // so it asks for a name that nothing creates.
    QVERIFY(!QFileInfo::exists(folder.file(missing == "damaged" ? "none" : missing))); // nothing was created
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImeLookup)
#include "tst_imelookup.moc"
