#include "lookup/boundedhead.h"

#include <QTest>

using lookup::boundedHead;

class TestBoundedHead : public QObject
{
    Q_OBJECT
private slots:
    void head_data();
    void head();
    void hugeTextGivesItsHead();
};

void TestBoundedHead::head_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("shown");

    const QString ext = u"𠀀"_qs;      // a surrogate pair (CJK extension B)
    const QString accented = u"e\u0301"_qs; // e and a combining acute accent
    QCOMPARE(accented.size(), 2);
    const QString hangul = u"\u1112\u1161\u11AB"_qs; // 한 as three jamo: one character

    QTest::newRow("empty") << QString() << 100 << QString();
    QTest::newRow("exactly the limit") << QString(100, 'a') << 100 << QString(100, 'a');
    QTest::newRow("one more") << QString(101, 'a') << 100 << QString(100, 'a') + u"…"_qs;
    QTest::newRow("chinese") << QString(300, u'水') << 100 << QString(100, u'水') + u"…"_qs;
    QTest::newRow("surrogate pairs") << ext.repeated(150) << 100 << ext.repeated(100) + u"…"_qs;
    QTest::newRow("pair at the limit") << QString(99, QLatin1Char('a')) + ext + u"b"_qs << 100 << QString(99, 'a') + ext + u"…"_qs;
    QTest::newRow("pairs within the limit in code units beyond it")
        << ext.repeated(80) << 100 << ext.repeated(80);
    QTest::newRow("combining marks") << accented.repeated(150) << 100 << accented.repeated(100) + u"…"_qs;
    QTest::newRow("hangul jamo") << hangul.repeated(120) << 100 << hangul.repeated(100) + u"…"_qs;
    // One character of 2,001 code units: the head reaches past it.
    const QString heavy = "a" + QString(2000, QChar(0x0301));
    QTest::newRow("long run of marks") << heavy + QString(200, QLatin1Char('b')) << 100 << heavy + QString(99, 'b') + u"…"_qs;
    QTest::newRow("marks stay with the last character") << u"abc\u0301\u0302d"_qs << 3 << u"abc\u0301\u0302…"_qs;
    // A combining mark outside the Basic Multilingual Plane (a surrogate
    // pair) just where the examined head of the text ends: it belongs to the
    // character before it and is never cut off.
    const QString tremolo = u"\U0001D167"_qs; // musical symbol combining tremolo-1
    QCOMPARE(tremolo.size(), 2);
    const QString longMarked = u"b"_qs + QString(715, QChar(0x0301)) + tremolo;
    QTest::newRow("a mark in two code units where the head ends")
        << QString(99, QLatin1Char('a')) + longMarked + u"cd"_qs << 100 << QString(99, 'a') + longMarked + u"…"_qs;
    QTest::newRow("a line end counts as one") << u"ab\r\ncd"_qs << 3 << u"ab\r\n…"_qs;
}

void TestBoundedHead::head()
{
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(QString, shown);
    QCOMPARE(boundedHead(text, characters), shown);
}

void TestBoundedHead::hugeTextGivesItsHead()
{
    const QString huge(10 * 1024 * 1024, 'a');
    QCOMPARE(boundedHead(huge), QString(100, 'a') + u"…"_qs);
}

QTEST_GUILESS_MAIN(TestBoundedHead)
#include "tst_boundedhead.moc"
