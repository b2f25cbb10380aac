#include "platform/ansitext.h"
#include "platform/programfolder.h"
#include "platform/twips.h"

#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void programFileJoinsFixedNames()
    {
        platform::setProgramFolder(QStringLiteral("/opt/qor/"));
        QCOMPARE(platform::programFolder(), QStringLiteral("/opt/qor"));
        QCOMPARE(platform::programFile(QStringLiteral("inst.ini")), QStringLiteral("/opt/qor/inst.ini"));
        QCOMPARE(platform::programFile(QStringLiteral("\\empty\\kinesiskBIG5kod1.db")),
                 QStringLiteral("/opt/qor/empty/kinesiskBIG5kod1.db"));
        platform::setProgramFolder(QString());
        QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
    }

    void ansiRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("MS Song") << QByteArray("MS Song");
        QTest::newRow("latin1") << QStringLiteral("Översätt å") << QByteArray("\xD6vers\xE4tt \xE5");
        QTest::newRow("euro and quotes") << QStringLiteral("€ “x”") << QByteArray("\x80 \x93x\x94");
        QTest::newRow("tone vowels in the pinyin font codes") << QString(QChar(0xED)) << QByteArray("\xED");
    }
    void ansiRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(platform::toAnsi(text), bytes);
        QCOMPARE(platform::fromAnsi(bytes), text);
    }

    void ansiUnmappableBecomesQuestionMark()
    {
        QCOMPARE(platform::toAnsi(QStringLiteral("中a")), QByteArray("?a"));
    }

    void big5UsesCp950()
    {
        bool ok = false;
        QCOMPARE(platform::fromBig5(QByteArray("\xA4\xA4\xA4\xE5", 4), &ok), QStringLiteral("中文"));
        QVERIFY(ok);
        QCOMPARE(platform::fromBig5(QByteArray("\xA1\x50", 2)), QString(QChar(0x00B7)));
        QCOMPARE(platform::toBig5(QStringLiteral("很久"), &ok), QByteArray("\xAB\xDC\xA4\x5B", 4));
        QVERIFY(ok);
        platform::toBig5(QStringLiteral("𠀀"), &ok);
        QVERIFY(!ok);
    }

    void twips()
    {
        QCOMPARE(platform::twipsToPixels(15), 1);
        QCOMPARE(platform::twipsToPixels(1440), 96);
        QCOMPARE(platform::pixelsToTwips(96), 1440);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
