#include "data/builtdata.h"
#include "lookup/big5text.h"
#include "lookup/cedictsearch.h"
#include "lookup/lookupdatabases.h"
#include "lookup/traditionalforms.h"
#include "lookupfixtures.h"
#include "platform/ansitext.h"
#include "testfolder.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using lookup::CedictResult;
using lookup::CedictSearch;

namespace {

QByteArray big5(const QString &s)
{
    bool ok = false;
    const QByteArray b = platform::toBig5(s, &ok);
    Q_ASSERT(ok);
    return b;
}

// A file of these lines (Big5), with the given line end after each.
QByteArray fileOf(const QStringList &lines, const QByteArray &end = "\r\n")
{
    QByteArray out;
    for (const QString &l : lines)
        out += big5(l) + end;
    return out;
}

// The lines of a search's result, as the box shows them.
QStringList linesOf(const QByteArray &taken)
{
    QStringDecoder dec(platform::big5CodecName());
    QStringList lines = QString(dec.decode(taken)).split(u"\r\n"_qs);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestCedictSearch : public QObject
{
    Q_OBJECT
private slots:
    void gather_data();
    void gather();
    void gatherOfSeveralForms_data();
    void gatherOfSeveralForms();
    void trailByteIsNoMatch();
    void headwordLinesFirstLastFoundFirst();
    void lineEnds_data();
    void lineEnds();
    void takeLimitIsCheckedBeforeEachLine();
    void cutNeverSplitsACharacter();
    void captions_data();
    void captions();
    void upperCaseQueryIsSearchedInLowerCase();
    void emptyQueryShowsTheStartOfTheFile();
    void queryBig5CannotHold();
    void simplifiedCopyIsSearchedInItsTraditionalForm_data();
    void simplifiedCopyIsSearchedInItsTraditionalForm();
    void copyIsStrippedAtBothEnds_data();
    void copyIsStrippedAtBothEnds();
    void otherTraditionalFormsAreSearched();
    void conversionComesBeforeOtherForms();
    void simplifiedCopyIsFoundInTheBuiltDictionary_data();
    void simplifiedCopyIsFoundInTheBuiltDictionary();
    void frequentWordsAreFoundFromSimplifiedCopies();
    void copyIsShownInEveryForm_data();
    void copyIsShownInEveryForm();
    void everydayEntriesOfFrequentCopiesComeFirst();
    void copyOfSeveralLinesIsNoEntry_data();
    void copyOfSeveralLinesIsNoEntry();
    void emptyCopyIsNothingToLookUp_data();
    void emptyCopyIsNothingToLookUp();
    void missingOpenccIsSaidAndTheCopySearchedAsCopied();
    void longCopyIsShownByItsHead_data();
    void longCopyIsShownByItsHead();
    void missingFileIsNamed();
    void whatIsNoDictionaryFileIsRefusedAndNamed_data();
    void whatIsNoDictionaryFileIsRefusedAndNamed();
    void fileIsReadAgainOnlyWhenChanged();
};

void TestCedictSearch::gather_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("taken");
    auto q = [](const QString &s) { return CedictSearch::queryBytes(s); };

    const QStringList dict{u"水 [shui3] /water/"_qs, u"水平 [shui3 ping2] /level/"_qs, u"中文 [zhong1 wen2] /Chinese/"_qs,
                           u"平 [ping2] /flat/"_qs};
    QTest::newRow("english") << dict << q("water") << QStringList{dict[0]};
    QTest::newRow("headword first, then file order")
        << dict << q(u"平"_qs) << QStringList{dict[3], dict[1]};
    QTest::newRow("chinese in the middle of a headword") << dict << q(u"文"_qs) << QStringList{dict[2]};
    QTest::newRow("no match") << dict << q("tea") << QStringList{};
    QTest::newRow("trailing blank matches only with its blank")
        << dict << q("level ") << QStringList{};
    QTest::newRow("a carriage return matches nothing") << dict << q("water\r") << QStringList{};
    QTest::newRow("blank after the headword only") << dict << q(u"水 "_qs) << QStringList{dict[0]};
    // 文 is A4E5 and 中 A4A4: "E5 A4" occurs in 文中 only across the two
    // characters, starting on a second byte; the line is not taken.
    QTest::newRow("across two characters")
        << QStringList{u"文中 [x] /y/"_qs} << QByteArray("\xE5\xA4") << QStringList{};
    QTest::newRow("same bytes on a boundary")
        << QStringList{u"文中 [x] /y/"_qs} << QByteArray("\xA4\xE5") << QStringList{u"文中 [x] /y/"_qs};
}

void TestCedictSearch::gather()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, query);
    QFETCH(QStringList, taken);
    QCOMPARE(CedictSearch::gather(fileOf(lines), query), fileOf(taken));
}

// Several forms in one scan: the headword lines of each form, in the order
// of the forms (each form's last found first), then the lines holding any
// form on a character boundary, in file order; each line once.
void TestCedictSearch::gatherOfSeveralForms_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<QByteArray>>("forms");
    QTest::addColumn<QList<int>>("taken"); // lines, in the order taken
    auto q = [](const QString &s) { return CedictSearch::queryBytes(s); };
    const QStringList dict{u"水平 [shui3 ping2] /level/"_qs, u"河 [he2] /river/"_qs, u"水 [shui3] /water/"_qs,
                           u"河水 [he2 shui3] /river water/"_qs, u"水 [shui3] /a river/"_qs, u"平 [ping2] /flat/"_qs};
    QTest::newRow("headwords of each form first, then file order")
        << dict << QList<QByteArray>{q(u"河"_qs), q(u"水"_qs)} << QList<int>{1, 4, 2, 0, 3};
    QTest::newRow("the other order of the forms")
        << dict << QList<QByteArray>{q(u"水"_qs), q(u"河"_qs)} << QList<int>{4, 2, 1, 0, 3};
    QTest::newRow("a form found nowhere")
        << dict << QList<QByteArray>{q(u"山"_qs), q(u"平"_qs)} << QList<int>{5, 0};
    QTest::newRow("the same form twice counts once")
        << dict << QList<QByteArray>{q(u"平"_qs), q(u"平"_qs)} << QList<int>{5, 0};
    QTest::newRow("English and Chinese") << dict << QList<QByteArray>{q("river"), q(u"平"_qs)} << QList<int>{5, 0, 1, 3, 4};
    // "E5 A4" stands across 文中 only: that form does not take the line,
    // whose glosses hold the other form.
    QTest::newRow("each form's first occurrence decides")
        << QStringList{u"文中 [x] /y 中/"_qs, u"中文 [z] /w/"_qs} << QList<QByteArray>{QByteArray("\xE5\xA4"), q(u"中"_qs)}
        << QList<int>{0, 1};
    QTest::newRow("a form across two characters only")
        << QStringList{u"文中 [x] /y/"_qs, u"水 [shui3] /water/"_qs}
        << QList<QByteArray>{QByteArray("\xE5\xA4"), q(u"水"_qs)} << QList<int>{1};
    QTest::newRow("a form of one byte among longer ones")
        << QStringList{u"x [x] /ex/"_qs, u"水 [shui3] /water/"_qs} << QList<QByteArray>{q(u"水"_qs), QByteArray("x")}
        << QList<int>{1, 0};
}

void TestCedictSearch::gatherOfSeveralForms()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<QByteArray>, forms);
    QFETCH(QList<int>, taken);
    QStringList expected;
    for (int i : taken)
        expected << lines[i];
    QCOMPARE(CedictSearch::gather(fileOf(lines), forms), fileOf(expected));
    // The take limit counts the lines of every form in file order: 30 lines
    // of 1,000 bytes, holding one form or the other, then a headword line of
    // the second form, which comes too late.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("w%1 [x] /%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "odd" : "even").leftJustified(998, QLatin1Char('.'));
    many << "odd [x] /headword/";
    const QByteArray both = CedictSearch::gather(fileOf(many), QList<QByteArray>{"even", "odd"});
    QCOMPARE(both.size(), 29000);
    QVERIFY(!both.contains("headword"));
}

void TestCedictSearch::trailByteIsNoMatch()
{
    // 地 is A6 61: its second byte is "a". The line's first "a" is that
    // byte, so the line is not taken although its glosses hold an "a" too.
    const QStringList lines{u"地 [di4] /earth/ground/land/"_qs, u"水 [shui3] /water/"_qs};
    QCOMPARE(big5(u"地"_qs), QByteArray("\xA6\x61"));
    QCOMPARE(CedictSearch::gather(fileOf(lines), "a"), fileOf({lines[1]}));
    // The same glosses behind an ASCII headword are taken.
    QCOMPARE(CedictSearch::gather(fileOf({u"di [di4] /earth/"_qs}), "a"), fileOf({u"di [di4] /earth/"_qs}));
}

void TestCedictSearch::headwordLinesFirstLastFoundFirst()
{
    const QStringList lines{u"水 [shui3] /water/"_qs, u"水平 [shui3 ping2] /level/"_qs, u"山水 [shan1 shui3] /landscape/"_qs,
                            u"水 [shui3] /river/"_qs};
    QCOMPARE(CedictSearch::gather(fileOf(lines), big5(u"水"_qs)), fileOf({lines[3], lines[0], lines[1], lines[2]}));
}

void TestCedictSearch::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestCedictSearch::lineEnds()
{
    QFETCH(QByteArray, end);
    const QStringList lines{u"水 [shui3] /water/"_qs, u"河 [he2] /river/"_qs, u"水平 [shui3 ping2] /level (of water)/"_qs};
    TestProgramFolder folder;
    QByteArray file = fileOf(lines, end);
    file.chop(end.size()); // the last line without a line end
    QVERIFY(folder.write("cedict.b5", file));
    CedictSearch search;
    const CedictResult r = search.search("water");
    QCOMPARE(r.taken, fileOf({lines[0], lines[2]}));
    QCOMPARE(r.entryCount, 2);
    QCOMPARE(r.boxText, lines[0] + "\r\n" + lines[2] + "\r\n****** Search completed ******");
}

void TestCedictSearch::takeLimitIsCheckedBeforeEachLine()
{
    // 30 lines of 1000 bytes (CR LF included) hold "x"; after 29 lines the
    // result holds 29,000 bytes and no further line is taken, not even a
    // headword line.
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("w%1 [x] /x").arg(i, 2, 10, QLatin1Char('0')).leftJustified(998, QLatin1Char('.'));
    lines << "x [x] /headword/";
    const QByteArray taken = CedictSearch::gather(fileOf(lines), "x");
    QCOMPARE(taken.size(), 29000);
    QVERIFY(!taken.contains("headword"));
    // One byte less before the limit: the 30th line goes in whole.
    lines[0].chop(1);
    QCOMPARE(CedictSearch::gather(fileOf(lines), "x").size(), 29999);
}

void TestCedictSearch::cutNeverSplitsACharacter()
{
    // Lines of ASCII up to just before byte 30,000, then Chinese across it:
    // the cut falls between the two bytes of a character, which is dropped.
    QStringList lines;
    for (int i = 0; i < 28; ++i)
        lines << QStringLiteral("w [x] /x").leftJustified(998, QLatin1Char('.'));
    // 28,000 bytes so far; the next line starts at 28,000 and is 2,200 bytes
    // of "水" pairs after an odd prefix, so that byte 30,000 is a second byte.
    QString chinese = u"y [x] /"_qs; // 7 bytes
    for (int i = 0; i < 1100; ++i)
        chinese += u"水"_qs;
    lines << chinese;
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf(lines)));
    CedictSearch search;
    const CedictResult r = search.search("x");
    QVERIFY(r.taken.size() > 30000);
    // 28,000 + 7 = 28,007: pairs at odd offsets; 29,999 is a lead byte.
    QVERIFY(r.boxText.endsWith(u"水****** Search completed ******"_qs));
    QVERIFY(!r.boxText.contains(QChar::ReplacementCharacter));
    const qsizetype shownChinese = r.boxText.count(u"水"_qs);
    QCOMPARE(shownChinese, (29999 - 28007) / 2);
    QCOMPARE(r.entryCount, 28);
}

void TestCedictSearch::captions_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << 0 << " SEARCH COMPLETED";
    QTest::newRow("one") << 1 << "  SEARCH COMPLETED:  One matching entry for  { tea }";
    QTest::newRow("twelve") << 12 << " SEARCH COMPLETED: 12 matching entries for  { tea }";
}

void TestCedictSearch::captions()
{
    QFETCH(int, lines);
    QFETCH(QString, caption);
    QStringList file{u"水 [shui3] /water/"_qs};
    for (int i = 0; i < lines; ++i)
        file << QStringLiteral("cha%1 [cha2] /tea/").arg(i);
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf(file)));
    CedictSearch search;
    const CedictResult r = search.search("tea");
    QCOMPARE(r.caption, caption);
    QCOMPARE(r.entryCount, lines);
    if (lines == 0)
        QCOMPARE(r.boxText, u"------ No matching entries in CEDICT for  { tea }"_qs);
    QCOMPARE(CedictSearch::searchingCaption("tea"), u" Searching CEDICT for { tea }"_qs);
}

void TestCedictSearch::upperCaseQueryIsSearchedInLowerCase()
{
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs, u"X [x] /Water/"_qs})));
    CedictSearch search;
    const CedictResult r = search.search("Water");
    QCOMPARE(r.query, QByteArray("water"));
    QCOMPARE(r.taken, fileOf({u"水 [shui3] /water/"_qs}));
    QCOMPARE(r.caption, u"  SEARCH COMPLETED:  One matching entry for  { Water }"_qs);
    // A query with a byte above 127 keeps its case.
    QCOMPARE(CedictSearch::queryBytes(u"水W"_qs), big5(u"水"_qs) + "W");
}

void TestCedictSearch::emptyQueryShowsTheStartOfTheFile()
{
    const QStringList lines{u"水 [shui3] /water/"_qs, u" blank-led"_qs, QString(), u"河 [he2] /river/"_qs};
    QCOMPARE(CedictSearch::gather(fileOf(lines), ""), fileOf({lines[1], lines[0], lines[3]}));
}

void TestCedictSearch::queryBig5CannotHold()
{
    // 们 is simplified only; Big5 has no such character. The query matches
    // nothing (it never becomes "?"), and the caption names the character.
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"我 [wo3] /I/"_qs, u"? [x] /question/"_qs})));
    CedictSearch search;
    const CedictResult r = search.search(u"我们"_qs);
    QCOMPARE(r.unencodable, u"们"_qs);
    QVERIFY(r.taken.isEmpty());
    QCOMPARE(r.boxText, u"------ No matching entries in CEDICT for  { 我们 }"_qs);
    QVERIFY(r.caption.contains(u"们"_qs));
    QVERIFY(!r.fileFailed);
}

void TestCedictSearch::simplifiedCopyIsSearchedInItsTraditionalForm_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    const QString one = u"  SEARCH COMPLETED:  One matching entry for  "_qs;
    QTest::newRow("railway station") << u"火车站"_qs << u"火車站 [huo3 che1 zhan4] /railway station/"_qs
                                     << one + u"{ 火車站 } (火车站)"_qs;
    QTest::newRow("to learn") << u"学习"_qs << u"學習 [xue2 xi2] /to learn/"_qs << one + u"{ 學習 } (学习)"_qs;
    QTest::newRow("computer") << u"电脑"_qs << u"電腦 [dian4 nao3] /computer/"_qs << one + u"{ 電腦 } (电脑)"_qs;
    QTest::newRow("we") << u"我们"_qs << u"我們 [wo3 men5] /we/"_qs << one + u"{ 我們 } (我们)"_qs;
    // Text that Big5 holds is searched as copied.
    QTest::newRow("traditional") << u"火車站"_qs << u"火車站 [huo3 che1 zhan4] /railway station/"_qs
                                 << one + u"{ 火車站 }"_qs;
    // Characters without a Big5 form are named; the conversion is searched.
    QTest::newRow("hangul besides")
        << u"车한"_qs << u"------ No matching entries in CEDICT for  { 車한 } (车한)"_qs
        << u" SEARCH COMPLETED:  CEDICT cannot hold  { 한 }"_qs;
    QTest::newRow("converted, no entry")
        << u"们车"_qs << u"------ No matching entries in CEDICT for  { 們車 } (们车)"_qs << u" SEARCH COMPLETED"_qs;
}

void TestCedictSearch::simplifiedCopyIsSearchedInItsTraditionalForm()
{
    QFETCH(QString, copied);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    auto forms = std::make_shared<lookup::TraditionalForms>();
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"火車站 [huo3 che1 zhan4] /railway station/"_qs,
                                              u"學習 [xue2 xi2] /to learn/"_qs, u"電腦 [dian4 nao3] /computer/"_qs,
                                              u"我們 [wo3 men5] /we/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(copied);
    QCOMPARE(r.boxText.section("\r\n", 0, 0), box);
    QCOMPARE(r.caption, caption);
    QCOMPARE(r.shownQuery, copied);
}

void TestCedictSearch::copyIsStrippedAtBothEnds_data()
{
    // Triple-click copies a line end with the word; a selection may take a
    // blank. The word is searched, and the caption names it.
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("simplified");
    const QString one = u"  SEARCH COMPLETED:  One matching entry for  "_qs;
    QTest::newRow("line end after") << u"火車站\n"_qs << u"火車站"_qs << one + u"{ 火車站 }"_qs << false;
    QTest::newRow("CR LF after") << u"火車站\r\n"_qs << u"火車站"_qs << one + u"{ 火車站 }"_qs << false;
    QTest::newRow("blank before") << u" 火車站"_qs << u"火車站"_qs << one + u"{ 火車站 }"_qs << false;
    QTest::newRow("tabs and ideographic spaces")
        << u"\t\u3000火車站\u3000\t"_qs << u"火車站"_qs << one + u"{ 火車站 }"_qs << false;
    QTest::newRow("every kind at both ends")
        << u"\r\n \t\u3000火車站 \t\u3000\r\n\r"_qs << u"火車站"_qs << one + u"{ 火車站 }"_qs << false;
    QTest::newRow("English word") << u"  water\n"_qs << u"water"_qs << one + u"{ water }"_qs << false;
    QTest::newRow("blank inside stays") << u" 火車 站 "_qs << u"火車 站"_qs << u" SEARCH COMPLETED"_qs << false;
    QTest::newRow("simplified with a line end")
        << u"火车站\n"_qs << u"火车站"_qs << one + u"{ 火車站 } (火车站)"_qs << true;
    QTest::newRow("simplified with blanks")
        << u"\u3000火车站 \r\n"_qs << u"火车站"_qs << one + u"{ 火車站 } (火车站)"_qs << true;
}

void TestCedictSearch::copyIsStrippedAtBothEnds()
{
    QFETCH(QString, copied);
    QFETCH(QString, searched);
    QFETCH(QString, caption);
    QFETCH(bool, simplified);
    auto forms = std::make_shared<lookup::TraditionalForms>();
    if (simplified && !forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"火車站 [huo3 che1 zhan4] /railway station/"_qs,
                                              u"水 [shui3] /water/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(copied);
    QCOMPARE(r.shownQuery, searched);
    QCOMPARE(r.caption, caption);
    if (caption != u" SEARCH COMPLETED"_qs)
        QCOMPARE(r.entryCount, 1);
}

void TestCedictSearch::otherTraditionalFormsAreSearched()
{
    // 干净: OpenCC gives one traditional form of 干; the dictionary holds the
    // word with the other one.
    auto forms = std::make_shared<lookup::TraditionalForms>(lookup::TraditionalForms::systemConfig(), [] {
        return lookup::TraditionalForms::Alternatives{{U'干', {U'乾', U'幹'}}};
    });
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    const QString converted = *forms->convert(u"干净"_qs);
    const QString other = converted.startsWith(u"乾"_qs) ? u"幹淨"_qs : u"乾淨"_qs;
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({other + u" [gan1 jing4] /clean/"_qs, u"水 [shui3] /water/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(u"干净"_qs);
    QCOMPARE(r.forms, (QStringList{converted, other, u"干淨"_qs}));
    QCOMPARE(r.taken, fileOf({other + u" [gan1 jing4] /clean/"_qs}));
    QCOMPARE(r.caption, u"  SEARCH COMPLETED:  One matching entry for  { "_qs + converted + u" / "_qs + other
                            + u" / 干淨 } (干净)"_qs);
    // Nothing found in any form: the forms are named.
    const QString more = *forms->convert(u"干净了"_qs);
    QVERIFY(search.search(u"干净了"_qs)
                .boxText.startsWith(u"------ No matching entries in CEDICT for  { "_qs + more + u" / "_qs));
}

void TestCedictSearch::conversionComesBeforeOtherForms()
{
    // The dictionary holds 干净 in three traditional forms, the conversion's
    // last, and the character database names the other form first: the
    // lines of OpenCC's conversion 乾淨 come first, then those of the other
    // forms in the order of the forms.
    auto forms = std::make_shared<lookup::TraditionalForms>(lookup::TraditionalForms::systemConfig(), [] {
        return lookup::TraditionalForms::Alternatives{{U'干', {U'幹', U'乾'}}, {U'净', {U'凈', U'淨'}}};
    });
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"幹淨 [gan4 jing4] /other form/"_qs, u"干淨 [gan1 jing4] /as copied/"_qs,
                                              u"乾淨 [gan1 jing4] /clean/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(u"干净"_qs);
    QCOMPARE(r.forms.value(0), u"乾淨"_qs);
    QCOMPARE(r.taken, fileOf({u"乾淨 [gan1 jing4] /clean/"_qs, u"幹淨 [gan4 jing4] /other form/"_qs,
                              u"干淨 [gan1 jing4] /as copied/"_qs}));
    QVERIFY2(r.caption.startsWith(u" SEARCH COMPLETED: 3 matching entries for  { 乾淨 / 幹淨 / 干淨 / "_qs),
             qPrintable(r.caption));
    QVERIFY(r.caption.endsWith(u" } (干净)"_qs));
}

void TestCedictSearch::simplifiedCopyIsFoundInTheBuiltDictionary_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("headword");
    // Every character of these copies is a Big5 character too (么, 后, 里,
    // 面, 干): searched as they stand they find nothing.
    QTest::newRow("what") << u"什么"_qs << u"什麼"_qs;
    QTest::newRow("afterwards") << u"以后"_qs << u"以後"_qs;
    QTest::newRow("finally") << u"最后"_qs << u"最後"_qs;
    QTest::newRow("then") << u"然后"_qs << u"然後"_qs;
    QTest::newRow("behind") << u"后面"_qs << u"後面"_qs;
    QTest::newRow("inside") << u"里面"_qs << u"裡面"_qs;
    QTest::newRow("where") << u"哪里"_qs << u"哪裡"_qs;
    QTest::newRow("what to do") << u"干什么"_qs << u"幹什麼"_qs;
    QTest::newRow("how") << u"怎么"_qs << u"怎麼"_qs;
    QTest::newRow("bread") << u"面包"_qs << u"麵包"_qs;
    // Copies Big5 cannot hold, found in the forms Big5 has (為, not 爲).
    QTest::newRow("for") << u"为"_qs << u"為"_qs;
    QTest::newRow("because") << u"因为"_qs << u"因為"_qs;
    QTest::newRow("railway station") << u"火车站"_qs << u"火車站"_qs;
    // Traditional text is found as it stands.
    QTest::newRow("Taipei as copied") << u"台北"_qs << QString();
}

void TestCedictSearch::simplifiedCopyIsFoundInTheBuiltDictionary()
{
    QFETCH(QString, copied);
    QFETCH(QString, headword);
    auto forms = std::make_shared<lookup::TraditionalForms>();
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    TestProgramFolder folder;
    QVERIFY(folder.copyFromBuilt("cedict.b5"));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(copied);
    // The copy as it stands is searched where Big5 holds it, and its
    // conversion; the word's line is among the headword lines, which come
    // before every longer entry.
    QCOMPARE(r.forms.value(0) == copied, lookup::big5HoldsAll(copied));
    const QString word = headword.isEmpty() ? copied : headword;
    QVERIFY2(r.forms.contains(word), qPrintable(r.forms.join(u' ')));
    bool longer = false, shown = false;
    for (const QString &line : linesOf(r.taken)) {
        const bool headwordLine = r.forms.contains(line.section(QLatin1Char(' '), 0, 0));
        if (!headwordLine)
            longer = true;
        else
            QVERIFY2(!longer, qPrintable(line));
        shown = shown || (headwordLine && line.startsWith(word + u" ["_qs));
    }
    QVERIFY2(shown, qPrintable(r.boxText.left(300)));
    QString named = u"{ "_qs + r.forms.join(u" / "_qs) + u" }"_qs;
    if (r.forms.value(0) != copied)
        named += u" ("_qs + copied + u")"_qs;
    QVERIFY2(r.caption.endsWith(named), qPrintable(r.caption));
}

void TestCedictSearch::frequentWordsAreFoundFromSimplifiedCopies()
{
    // The 1,000 most frequent words of the dictionary (its lines stand by
    // word frequency), copied in simplified characters: each finds lines.
    auto forms = std::make_shared<lookup::TraditionalForms>();
    lookup::TraditionalForms toSimplified(
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("opencc/tw2s.json")));
    if (!forms->available() || !toSimplified.available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error() + toSimplified.error()));
    TestProgramFolder folder;
    QVERIFY(folder.copyFromBuilt("cedict.b5"));
    QStringList words;
    {
        QStringDecoder dec(platform::big5CodecName());
        const QString whole = dec.decode(folder.read("cedict.b5"));
        const QStringList lines = whole.split(u"\r\n"_qs);
        for (const QString &line : lines) {
            const QString w = line.section(QLatin1Char(' '), 0, 0);
            if (!w.isEmpty() && !line.startsWith(QLatin1Char('#')) && !words.contains(w))
                words << w;
            if (words.size() == 1000)
                break;
        }
    }
    QCOMPARE(words.size(), 1000);
    CedictSearch search;
    search.setTraditionalForms(forms);
    QStringList missed, elsewhere;
    for (const QString &w : std::as_const(words)) {
        const QString copied = *toSimplified.convert(w);
        const CedictResult r = search.search(copied);
        if (r.taken.isEmpty())
            missed << copied;
        else if (!r.taken.startsWith(big5(w + u" ["_qs)) && !r.taken.contains("\n" + big5(w + u" ["_qs)))
            elsewhere << copied + u" → "_qs + r.forms.join(u'/');
    }
    QVERIFY2(missed.isEmpty(), qPrintable(u"%1 missed: "_qs.arg(missed.size()) + missed.join(u' ')));
    // A simplified copy that is a traditional character too (后 "queen")
    // finds that one as it stands, not the word it was converted from; how
    // many find other lines than the word's own is shown.
    qInfo().noquote() << elsewhere.size() << "of the 1,000 find other lines than the word's own:"
                      << elsewhere.join(u", "_qs);
}

// A small dictionary in learner order: a copy is searched as it stands, in
// its conversion and in the other forms of its characters; the lines whose
// headword is one of the forms come first (in the order of the forms), then
// the longer entries that hold any of them, each line once.
const QStringList kForms{
    u"后 [Hou4] /surname Hou/"_qs,                                 // 0
    u"後 [hou4] /back/behind/after/"_qs,                           // 1
    u"后 [hou4] /empress/queen/"_qs,                               // 2
    u"皇后 [huang2 hou4] /empress/"_qs,                            // 3
    u"以後 [yi3 hou4] /after/later/"_qs,                           // 4
    u"政治舞台 [zheng4 zhi4 wu3 tai2] /political arena/"_qs,       // 5
    u"舞臺劇 [wu3 tai2 ju4] /stage play/"_qs,                      // 6
    u"鏡框舞台 [jing4 kuang4 wu3 tai2] /proscenium stage/"_qs,     // 7
    u"舞臺 [wu3 tai2] /stage/arena/"_qs,                           // 8
    u"電視臺 [dian4 shi4 tai2] /variant of 電視台[dian4 shi4 tai2]/"_qs, // 9
    u"電視台 [dian4 shi4 tai2] /television station/"_qs,           // 10
    u"臺北 [Tai2 bei3] /Taipei/"_qs,                               // 11
    u"台北 [Tai2 bei3] /Taipei, capital of Taiwan/"_qs,            // 12
    u"水 [shui3] /water/"_qs,                                      // 13
};

void TestCedictSearch::copyIsShownInEveryForm_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QList<int>>("shown"); // lines of kForms, in the order shown
    QTest::addColumn<QString>("caption");
    const QString entries = u" SEARCH COMPLETED: %1 matching entries for  "_qs;
    // The copy's own lines (the last in the file first), then 後, then the
    // longer entries holding either form in file order.
    QTest::newRow("后, both headwords before 皇后")
        << u"后"_qs << QList<int>{2, 0, 1, 3, 4} << entries.arg(5) + u"{ 后 / 後 }"_qs;
    // Only longer entries hold the copy as it stands: the conversion's own
    // line comes first all the same.
    QTest::newRow("舞台, 舞臺's line first")
        << u"舞台"_qs << QList<int>{8, 5, 6, 7} << entries.arg(4) + u"{ 舞台 / 舞臺 / 舞檯 / 舞颱 }"_qs;
    // The variant line names 電視台 too: it is shown once.
    QTest::newRow("电视台, the variant and the station")
        << u"电视台"_qs << QList<int>{9, 10} << entries.arg(2) + u"{ 電視臺 / 電視檯 / 電視颱 / 電視台 } (电视台)"_qs;
    QTest::newRow("台北, its own lines first")
        << u"台北"_qs << QList<int>{12, 11} << entries.arg(2) + u"{ 台北 / 臺北 / 檯北 / 颱北 }"_qs;
    QTest::newRow("a word without other forms")
        << u"水"_qs << QList<int>{13} << u"  SEARCH COMPLETED:  One matching entry for  { 水 }"_qs;
}

void TestCedictSearch::copyIsShownInEveryForm()
{
    QFETCH(QString, copied);
    QFETCH(QList<int>, shown);
    QFETCH(QString, caption);
    // The forms the character data gives for 后 and 台 (besides OpenCC's).
    auto forms = std::make_shared<lookup::TraditionalForms>(lookup::TraditionalForms::systemConfig(), [] {
        return lookup::TraditionalForms::Alternatives{{U'后', {U'後'}}, {U'台', {U'臺', U'檯', U'颱'}}};
    });
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf(kForms)));
    CedictSearch search;
    search.setTraditionalForms(forms);
    const CedictResult r = search.search(copied);
    QStringList expected;
    for (int i : shown)
        expected << kForms[i];
    QCOMPARE(linesOf(r.taken), expected);
    QCOMPARE(r.entryCount, shown.size());
    QCOMPARE(r.caption, caption);
}

// On the generated dictionary: the 500 most frequent single characters and
// the 1,000 most frequent words of jieba's list, copied as the list writes
// them (simplified), show the line whose headword is their OpenCC form
// among the first lines, where the dictionary has such a line.
void TestCedictSearch::everydayEntriesOfFrequentCopiesComeFirst()
{
    constexpr int kFirstLines = 5;
    const QString characters = builtdata::programFile(u"Qordata.db"_qs);
    const std::shared_ptr<lookup::TraditionalForms> forms = lookupfixture::formsRecordedIn(characters);
    if (!forms->available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms->error()));
    QFile list(qEnvironmentVariable("QOR_TEST_JIEBA_DICT"));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
    struct Counted
    {
        QString word;
        qint64 count;
    };
    QList<Counted> single, words;
    while (!list.atEnd()) {
        const QStringList f = QString::fromUtf8(list.readLine()).trimmed().split(QLatin1Char(' '));
        if (f.size() < 2 || f[0].isEmpty() || f[0][0].unicode() < 0x3400)
            continue;
        (f[0].size() == 1 ? single : words) << Counted{f[0], f[1].toLongLong()};
    }
    const auto byCount = [](const Counted &a, const Counted &b) { return a.count > b.count; };
    std::stable_sort(single.begin(), single.end(), byCount);
    std::stable_sort(words.begin(), words.end(), byCount);
    QVERIFY(single.size() >= 500 && words.size() >= 1000);
    single.resize(500);
    words.resize(1000);

    TestProgramFolder folder;
    QVERIFY(folder.copyFromBuilt("cedict.b5"));
    QSet<QString> headwords;
    for (const QString &line : linesOf(folder.read("cedict.b5")))
        headwords.insert(line.section(QLatin1Char(' '), 0, 0));
    CedictSearch search;
    search.setTraditionalForms(forms);
    QStringList missed;
    int checked = 0;
    for (const Counted &c : single + words) {
        const QString form = *forms->convert(c.word);
        if (!headwords.contains(form))
            continue;
        ++checked;
        const QStringList first = linesOf(search.search(c.word).taken).mid(0, kFirstLines);
        const bool shown = std::any_of(first.begin(), first.end(),
                                       [&](const QString &l) { return l.startsWith(form + u" ["_qs); });
        if (!shown)
            missed << c.word + u" ("_qs + form + u")"_qs;
    }
    QVERIFY2(checked > 1200, qPrintable(QString::number(checked)));
    QVERIFY2(missed.isEmpty(),
             qPrintable(u"%1 of %2 do not show their entry among the first %3 lines: "_qs.arg(missed.size())
                            .arg(checked)
                            .arg(kFirstLines)
                        + missed.join(u' ')));
}

void TestCedictSearch::copyOfSeveralLinesIsNoEntry_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("shown");
    // Two lines, and two paragraphs as a word processor copies them.
    QTest::newRow("simplified, two lines") << u"学习\n中文"_qs << u"学习⏎中文"_qs;
    QTest::newRow("traditional, two paragraphs") << u"學習\r\n\r\n中文\r\n"_qs << u"學習⏎⏎中文"_qs;
    QTest::newRow("paragraph separator") << u"學習\u2029中文"_qs << u"學習⏎中文"_qs;
}

void TestCedictSearch::copyOfSeveralLinesIsNoEntry()
{
    QFETCH(QString, copied);
    QFETCH(QString, shown);
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"學習 [xue2 xi2] /to learn/"_qs, u"中文 [zhong1 wen2] /Chinese/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(std::make_shared<lookup::TraditionalForms>());
    const CedictResult r = search.search(copied);
    QVERIFY(r.taken.isEmpty());
    QCOMPARE(r.entryCount, 0);
    QCOMPARE(r.caption, u" SEARCH COMPLETED:  a copy of several lines is no entry  { "_qs + shown + u" }"_qs);
    QCOMPARE(r.boxText, u"------ No matching entries in CEDICT for  { "_qs + shown
                            + u" }\r\n------ A copy of several lines is no entry: copy one word or one line"_qs);
}

void TestCedictSearch::emptyCopyIsNothingToLookUp_data()
{
    QTest::addColumn<QString>("copied");
    QTest::newRow("nothing") << QString();
    QTest::newRow("blanks and line ends") << u" \r\n\t\u3000"_qs;
}

void TestCedictSearch::emptyCopyIsNothingToLookUp()
{
    QFETCH(QString, copied);
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"# CC-CEDICT"_qs, u"水 [shui3] /water/"_qs})));
    CedictSearch search;
    const CedictResult r = search.search(copied);
    QVERIFY(r.taken.isEmpty());
    QCOMPARE(r.entryCount, 0);
    QCOMPARE(r.caption, u" SEARCH COMPLETED:  nothing to look up"_qs);
    QCOMPARE(r.boxText, u"------ Nothing to look up: copy a word, and its CEDICT entries are shown here"_qs);
}

void TestCedictSearch::missingOpenccIsSaidAndTheCopySearchedAsCopied()
{
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"我們 [wo3 men5] /we/"_qs})));
    CedictSearch search;
    search.setTraditionalForms(std::make_shared<lookup::TraditionalForms>(folder.file("opencc/s2t.json")));
    const CedictResult r = search.search(u"我们"_qs);
    QVERIFY(r.taken.isEmpty());
    QCOMPARE(r.caption, u" SEARCH COMPLETED:  CEDICT cannot hold  { 们 }"_qs);
    QVERIFY(r.boxText.startsWith(u"------ No matching entries in CEDICT for  { 我们 }\r\n"_qs));
    QVERIFY(r.boxText.contains(u"Simplified characters are searched as copied"_qs));
    QVERIFY(r.boxText.contains(folder.file("opencc/s2t.json")));
    QVERIFY(!r.fileFailed);
}

void TestCedictSearch::longCopyIsShownByItsHead_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("caption");

    const QString dots = u"…"_qs;
    QTest::newRow("1 MB of a, no break points") << QString(1 << 20, QLatin1Char('a')) << " SEARCH COMPLETED";
    QTest::newRow("10 MB of a") << QString(10 << 20, QLatin1Char('a')) << " SEARCH COMPLETED";
    QTest::newRow("1 MB of Chinese Big5 holds") << QString(1 << 19, u'水') << " SEARCH COMPLETED";
    // Hangul: Big5 holds none of it; the caption names the first 100 of
    // the 300 syllables it cannot hold.
    QString hangul, syllables;
    for (int i = 0; i < 300; ++i)
        syllables += QChar(char16_t(0xAC00 + i));
    while (hangul.size() < (1 << 19))
        hangul += syllables;
    QTest::newRow("1 MB of Hangul") << hangul
                                    << u" SEARCH COMPLETED:  CEDICT cannot hold  { "_qs + syllables.left(100) + dots + " }";
}

void TestCedictSearch::longCopyIsShownByItsHead()
{
    QFETCH(QString, copied);
    QFETCH(QString, caption);
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs, u"河 [he2] /river/"_qs})));
    CedictSearch search;
    const QString head = copied.left(100) + u"…"_qs;
    QCOMPARE(CedictSearch::searchingCaption(copied), u" Searching CEDICT for { "_qs + head + " }");
    const CedictResult r = search.search(copied);
    QCOMPARE(r.shownQuery.size(), copied.size()); // searched whole
    QVERIFY(r.taken.isEmpty());
    QCOMPARE(r.boxText, u"------ No matching entries in CEDICT for  { "_qs + head + " }");
    QCOMPARE(r.caption, caption);
}

void TestCedictSearch::missingFileIsNamed()
{
    TestProgramFolder folder;
    CedictSearch search;
    const CedictResult r = search.search("water");
    QVERIFY(r.fileFailed);
    QVERIFY(r.boxText.contains(folder.file("cedict.b5")));
    QVERIFY(!r.boxText.contains("No matching"));
    QVERIFY(!r.caption.contains("COMPLETED"));
    // A file that appears later is read.
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs})));
    QCOMPARE(search.search("water").entryCount, 1);
}

// A file far beyond any dictionary's size, a named pipe or a folder in the
// file's place is not read: the search says why and names the file, and a
// good file put in its place is read.
void TestCedictSearch::whatIsNoDictionaryFileIsRefusedAndNamed_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("beyond the limit") << "large" << "it is 256.1 MB, more than the 256 MB allowed";
    QTest::newRow("named pipe") << "pipe" << "it is a named pipe, not a regular file";
    QTest::newRow("folder") << "folder" << "it is a folder, not a file";
}

void TestCedictSearch::whatIsNoDictionaryFileIsRefusedAndNamed()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    TestProgramFolder folder;
    const QString file = folder.file("cedict.b5");
    if (what == "large") {
        // A sparse file: its size costs no disk and no time to make.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(fileOf({u"水 [shui3] /water/"_qs})) > 0);
        QVERIFY(f.resize(lookup::CedictFile::kFileLimit + 100 * 1024));
    } else if (what == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkdir(file));
    }
    CedictSearch search;
    const CedictResult r = search.search("water");
    QVERIFY(r.fileFailed);
    QCOMPARE(search.file().reads(), 0);
    QVERIFY(search.file().bytes().isEmpty());
    QVERIFY2(r.boxText.contains(file), qPrintable(r.boxText));
    QVERIFY2(r.boxText.contains(reason), qPrintable(r.boxText));
    QVERIFY(!r.boxText.contains("No matching"));
    QVERIFY(!r.caption.contains("COMPLETED"));

    if (what == "folder")
        QVERIFY(QDir().rmdir(file));
    else
        QVERIFY(QFile::remove(file));
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs})));
    QCOMPARE(search.search("water").entryCount, 1);
}

void TestCedictSearch::fileIsReadAgainOnlyWhenChanged()
{
    TestProgramFolder folder;
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs})));
    CedictSearch search;
    QCOMPARE(search.search("water").entryCount, 1);
    QCOMPARE(search.search("river").entryCount, 0);
    QCOMPARE(search.file().reads(), 1);
    QVERIFY(folder.write("cedict.b5", fileOf({u"水 [shui3] /water/"_qs, u"河 [he2] /river/"_qs})));
    QCOMPARE(search.search("river").entryCount, 1);
    QCOMPARE(search.file().reads(), 2);
}

QTEST_GUILESS_MAIN(TestCedictSearch)
#include "tst_cedictsearch.moc"
