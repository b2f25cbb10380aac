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

QTEST_GUILESS_MAIN(TestTraditionalForms)
#include "tst_traditionalforms.moc"
