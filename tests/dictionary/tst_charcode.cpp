#include "dictionary/charcode.h"

#include <QtTest>

class TestCharCode : public QObject
{
    Q_OBJECT
private slots:
    void codes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("codes");
        QTest::newRow("zhongwen") << QStringLiteral("中文") << QStringLiteral("&H4E2D&H6587");
        QTest::newRow("middle dot is padded") << QStringLiteral("·中") << QStringLiteral("&H00B7&H4E2D");
        QTest::newRow("full-width comma") << QStringLiteral("，") << QStringLiteral("&HFF0C");
        QTest::newRow("empty") << QString() << QString();
    }
    void codes()
    {
        QFETCH(QString, word);
        QFETCH(QString, codes);
        QCOMPARE(charcode::CharCodeString(word), codes);
        QCOMPARE(charcode::CharCodeString(word).size(), word.size() * 6);
        QCOMPARE(charcode::decode(codes), word);
    }

    void readingCodes()
    {
        QCOMPARE(charcode::character(QStringLiteral("&h4e2d")), std::optional<QChar>(QChar(0x4E2D)));
        QCOMPARE(charcode::character(QStringLiteral("&HB7")), std::optional<QChar>(QChar(0xB7)));
        QVERIFY(!charcode::character(QStringLiteral("4E2D")));
        QVERIFY(!charcode::character(QStringLiteral("&HXYZ")));
        QCOMPARE(charcode::pieces(QStringLiteral("&H4E2D&H65")), (QStringList{"&H4E2D", "&H65"}));
    }
};

QTEST_GUILESS_MAIN(TestCharCode)
#include "tst_charcode.moc"
