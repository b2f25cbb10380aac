#include "lookup/big5text.h"
#include "lookup/lookupdatabases.h"
#include "lookup/traditionalforms.h"
#include "lookupfixtures.h"
#include "testfolder.h"

#include <QTest>

using lookup::TraditionalForms;

namespace {

TraditionalForms::Alternatives ganJing()
{
    // 干 has the traditional forms 乾 and 幹 (and is one itself); 净 has 淨 and 凈.
    return {{U'干', {U'乾', U'幹'}}, {U'净', {U'淨', U'凈'}}};
}

int changes(const QString &a, const QString &b)
{
    int n = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

} // namespace

class TestTraditionalForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void conversion_data();
    void conversion();
    void otherFormsAreTriedFewestChangesFirst();
    void candidatesAreLimited();
    void missingOpenccIsSaid();
    void big5Holds_data();
    void big5Holds();
    void formsFromTheCharacterDatabase();
    void copyIsSearchedInEveryForm_data();
    void copyIsSearchedInEveryForm();
    void copyWithoutFormsIsSearchedAsItStands();
};

void TestTraditionalForms::initTestCase()
{
    TraditionalForms forms;
    if (!forms.available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms.error()));
}

void TestTraditionalForms::conversion_data()
{
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("traditional");
    QTest::newRow("railway station") << u"火车站"_qs << u"火車站"_qs;
    QTest::newRow("to learn") << u"学习"_qs << u"學習"_qs;
    QTest::newRow("computer") << u"电脑"_qs << u"電腦"_qs;
    QTest::newRow("we") << u"我们"_qs << u"我們"_qs;
    QTest::newRow("with latin letters") << u"ab学习c"_qs << u"ab學習c"_qs;
    // The forms Big5 and the dictionary's headwords use, not "s2t"'s 爲, 裏, 麪.
    QTest::newRow("for") << u"为"_qs << u"為"_qs;
    QTest::newRow("because") << u"因为"_qs << u"因為"_qs;
    QTest::newRow("inside") << u"里面"_qs << u"裡面"_qs;
    QTest::newRow("where") << u"哪里"_qs << u"哪裡"_qs;
    QTest::newRow("bread") << u"面包"_qs << u"麵包"_qs;
    QTest::newRow("what") << u"什么"_qs << u"什麼"_qs;
    QTest::newRow("afterwards") << u"以后"_qs << u"以後"_qs;
    QTest::newRow("traditional stays") << u"火車站"_qs << u"火車站"_qs;
    QTest::newRow("hangul stays") << u"한국"_qs << u"한국"_qs;
}

void TestTraditionalForms::conversion()
{
    QFETCH(QString, simplified);
    QFETCH(QString, traditional);
    TraditionalForms forms;
    QCOMPARE(forms.convert(simplified), traditional);
    QCOMPARE(forms.candidates(simplified).value(0), traditional);
}

void TestTraditionalForms::otherFormsAreTriedFewestChangesFirst()
{
    TraditionalForms forms(TraditionalForms::systemConfig(), ganJing);
    const QString base = *forms.convert(u"干净"_qs);
    const QStringList c = forms.candidates(u"干净"_qs);
    QCOMPARE(c.value(0), base);
    // 干 may become 乾, 幹 or 干, 净 淨 or 凈: every pair, each once.
    QCOMPARE(c.size(), 3 * 2);
    QCOMPARE(QSet<QString>(c.begin(), c.end()).size(), c.size());
    for (const QString &t : c) {
        QVERIFY(QStringList({u"乾"_qs, u"幹"_qs, u"干"_qs}).contains(t.left(1)));
        QVERIFY(QStringList({u"淨"_qs, u"凈"_qs}).contains(t.mid(1)));
    }
    for (int i = 1; i < c.size(); ++i)
        QVERIFY2(changes(base, c[i - 1]) <= changes(base, c[i]), qPrintable(c.join(' ')));
    // Characters without other forms stay as converted.
    QCOMPARE(forms.candidates(u"干净的水"_qs).size(), 6);
    QVERIFY(forms.candidates(u"干净的水"_qs).last().endsWith(u"的水"_qs));
}

void TestTraditionalForms::candidatesAreLimited()
{
    TraditionalForms forms(TraditionalForms::systemConfig(), ganJing);
    const QString many = QString(u"干净"_qs).repeated(20);
    QCOMPARE(forms.candidates(many).size(), TraditionalForms::kMaxCandidates);
    QCOMPARE(forms.candidates(many, 5).size(), 5);
    // The first changes are single ones.
    const QStringList c = forms.candidates(many);
    for (int i = 1; i < c.size(); ++i)
        QCOMPARE(changes(c[0], c[i]), 1);
}

void TestTraditionalForms::missingOpenccIsSaid()
{
    TraditionalForms forms(u"/nonexistent/opencc/s2t.json"_qs, ganJing);
    QVERIFY(!forms.available());
    QVERIFY2(forms.error().contains(u"/nonexistent/opencc/s2t.json"_qs), qPrintable(forms.error()));
    QVERIFY(!forms.convert(u"学习"_qs));
    QVERIFY(forms.candidates(u"学习"_qs).isEmpty());
    // A configuration that is no OpenCC configuration.
    TestProgramFolder folder;
    QVERIFY(folder.write("s2t.json", "not json"));
    TraditionalForms damaged(folder.file("s2t.json"));
    QVERIFY(!damaged.available());
    QVERIFY(!damaged.error().isEmpty());
}

void TestTraditionalForms::big5Holds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<QString>("missing");
    QTest::newRow("traditional") << u"火車站 water"_qs << true << QString();
    QTest::newRow("simplified") << u"火车站 车"_qs << false << u"车"_qs;
    QTest::newRow("hangul and simplified") << u"한车한们"_qs << false << u"한车们"_qs;
    QTest::newRow("beyond the basic plane") << u"𠀀a"_qs << false << u"𠀀"_qs;
    // Lone surrogates are named as U+FFFD, never joined into a pair.
    QTest::newRow("lone surrogates") << u"𠀀"_qs + QChar(0xD840) + u"x"_qs + QChar(0xDC00) << false
                                     << u"𠀀\uFFFD"_qs;
    QTest::newRow("empty") << QString() << true << QString();
}

void TestTraditionalForms::big5Holds()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QFETCH(QString, missing);
    QCOMPARE(lookup::big5HoldsAll(text), holds);
    QCOMPARE(lookup::charactersBig5CannotHold(text), missing);
}

void TestTraditionalForms::formsFromTheCharacterDatabase()
{
    TestProgramFolder folder;
    QVERIFY(fixture::writeQordata(folder.file("Qordata.db"),
                                  {
                                      lookupfixture::character(u'乾', "gan1", {"dry"}, u"干"_qs),
                                      lookupfixture::character(u'干', "gan1", {"to concern"}, QString(), u"乾"_qs),
                                      lookupfixture::character(u'幹', "gan4", {"to do"}, u"干"_qs),
                                      lookupfixture::character(u'学', "xue2", {"learn"}, QString(), u"學"_qs),
                                      lookupfixture::character(u'水', "shui3", {"water"}),
                                  }));
    QString error;
    const auto forms = lookup::LookupDatabases::readTraditionalForms(folder.file("Qordata.db"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(forms.value(U'干'), (QList<char32_t>{U'乾', U'幹'}));
    QCOMPARE(forms.value(U'学'), QList<char32_t>{U'學'});
    QVERIFY(!forms.contains(U'水'));
    const auto none = lookup::LookupDatabases::readTraditionalForms(folder.file("none.db"), &error);
    QVERIFY(none.isEmpty());
    QVERIFY(error.contains("none.db"));
}

void TestTraditionalForms::copyIsSearchedInEveryForm_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("forms"); // in the order they are searched
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unencodable");
    // 么 and 后 are Big5 characters: the copy is searched as it stands, and
    // in its conversion.
    QTest::newRow("simplified, Big5 holds it")
        << u"什么"_qs << QStringList{u"什么"_qs, u"什麼"_qs} << u"{ 什么 / 什麼 }"_qs << QString();
    QTest::newRow("a word as it stands and converted")
        << u"后"_qs << QStringList{u"后"_qs, u"後"_qs} << u"{ 后 / 後 }"_qs << QString();
    QTest::newRow("simplified, Big5 holds part of it")
        << u"以后"_qs << QStringList{u"以后"_qs, u"以後"_qs} << u"{ 以后 / 以後 }"_qs << QString();
    // A copy Big5 cannot hold: its conversion and the other forms only.
    QTest::newRow("Big5 cannot hold the copy") << u"学习"_qs << QStringList{u"學習"_qs} << u"{ 學習 } (学习)"_qs << QString();
    // The conversion before the other forms, though the character database
    // names the other form first; 干 itself is one of them.
    QTest::newRow("conversion before other forms")
        << u"干净"_qs << QStringList{u"乾淨"_qs, u"幹淨"_qs, u"干淨"_qs} << u"{ 乾淨 / 幹淨 / 干淨 } (干净)"_qs << QString();
    // Nothing Big5 holds: the conversion is named with what Big5 cannot hold.
    QTest::newRow("nothing Big5 holds") << u"车한"_qs << QStringList() << u"{ 車한 } (车한)"_qs << u"한"_qs;
    QTest::newRow("English") << u"water"_qs << QStringList{u"water"_qs} << u"{ water }"_qs << QString();
}

void TestTraditionalForms::copyIsSearchedInEveryForm()
{
    QFETCH(QString, copied);
    QFETCH(QStringList, forms);
    QFETCH(QString, caption);
    QFETCH(QString, unencodable);
    // 干 has two other forms here, the wrong one first: the conversion's 乾
    // must still come before both.
    TraditionalForms traditional(TraditionalForms::systemConfig(), [] {
        return TraditionalForms::Alternatives{{U'干', {U'幹', U'乾'}}};
    });
    const lookup::CopyForms f = lookup::copyForms(copied, &traditional);
    QCOMPARE(f.forms, forms);
    QCOMPARE(f.caption(), caption);
    QCOMPARE(f.unencodable, unencodable);
    QCOMPARE(f.beyondTheCopy(), caption != u"{ "_qs + copied + u" }"_qs);
    QVERIFY(f.conversionError.isEmpty());
}

void TestTraditionalForms::copyWithoutFormsIsSearchedAsItStands()
{
    lookup::CopyForms f = lookup::copyForms(u"什么"_qs, nullptr);
    QCOMPARE(f.forms, QStringList{u"什么"_qs});
    QVERIFY(!f.beyondTheCopy());
    QCOMPARE(f.caption(), u"{ 什么 }"_qs);
    // OpenCC missing: said for a copy that might have had another form.
    TraditionalForms missing(u"/nonexistent/opencc/s2tw.json"_qs);
    f = lookup::copyForms(u"学习"_qs, &missing);
    QVERIFY(f.forms.isEmpty());
    QVERIFY(!f.beyondTheCopy());
    QCOMPARE(f.unencodable, u"学习"_qs);
    QVERIFY(f.conversionError.contains(u"/nonexistent/opencc/s2tw.json"_qs));
    f = lookup::copyForms(u"water"_qs, &missing);
    QCOMPARE(f.forms, QStringList{u"water"_qs});
    QVERIFY(f.conversionError.isEmpty());
    // A long copy is named by the heads of its forms.
    const QString many = QString(300, u'后');
    TraditionalForms forms;
    f = lookup::copyForms(many, &forms);
    QCOMPARE(f.forms.value(0), many);
    QVERIFY2(f.caption().size() < 120, qPrintable(f.caption()));
}

QTEST_GUILESS_MAIN(TestTraditionalForms)
#include "tst_traditionalforms.moc"
