#include "platform/dataview.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestDataView : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void initTestCase()
    {
        m_file = m_dir.filePath(QStringLiteral("words.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(m_file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE Tabell1 (word TEXT, n INTEGER)"));
            const char *words[] = {"", "it is 5 o'clock", "50% off", "a_b", "axb", "Water", "WATERFALL",
                                   "Översätt", "öVERSÄTT här", "drink water"};
            int n = 0;
            for (const char *w : words) {
                q.prepare("INSERT INTO Tabell1 (word, n) VALUES (?, ?)");
                q.addBindValue(QString::fromUtf8(w));
                q.addBindValue(n++);
                QVERIFY(q.exec());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    void missingFileLeavesTheViewUnbound()
    {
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
        QTest::newRow("underscore") << "a_b" << QList<int>{3};
        QTest::newRow("star is a star") << "a*b" << QList<int>{};
        QTest::newRow("question mark is literal") << "a?b" << QList<int>{};
        QTest::newRow("case ignored") << "water" << QList<int>{5, 6, 9};
        QTest::newRow("case ignored beyond ascii") << "översätt" << QList<int>{7, 8};
        QTest::newRow("sql text stays text") << "x' OR '1'='1" << QList<int>{};
        QTest::newRow("NUL is a character") << QString(QChar(0)) << QList<int>{};
        QTest::newRow("NUL after the text") << QString(QStringLiteral("water") + QChar(0)) << QList<int>{};
        QTest::newRow("U+FEFF first is a character") << QString(QChar(0xFEFF) + QStringLiteral("water")) << QList<int>{};
        QTest::newRow("U+FFFE alone is a character") << QString(QChar(0xFFFE)) << QList<int>{};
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
        QVERIFY(v.open(m_file, QStringLiteral("tabell1")));
        const auto c = platform::Criterion::contains(QStringLiteral("word"), text);
        QList<int> found;
        for (bool ok = v.findFirst(c); ok; ok = v.findNext(c))
            found << v.value(QStringLiteral("n")).toInt();
        QCOMPARE(found, rows);
        QVERIFY(v.noMatch());
    }

    void equalsAndStartsWith()
    {
        platform::DataView v;
        QVERIFY(v.open(m_file));
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("word"), QStringLiteral("WATER"))));
        QCOMPARE(v.value("n").toInt(), 5);
        QVERIFY(v.findFirst(platform::Criterion::startsWith(QStringLiteral("word"), QStringLiteral("wat"))));
        QCOMPARE(v.value("n").toInt(), 5);
        QVERIFY(v.findNext(platform::Criterion::startsWith(QStringLiteral("word"), QStringLiteral("wat"))));
        QCOMPARE(v.value("n").toInt(), 6);
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("n"), 9)));
        QCOMPARE(v.text("word"), QStringLiteral("drink water"));
    }

    void failedFindKeepsTheCurrentRecordAndItsBoxes()
    {
        platform::DataView v;
        QVERIFY(v.open(m_file));
        QLineEdit box;
        v.bind(&box, QStringLiteral("word"));
        QVERIFY(v.findFirst(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("fall"))));
        QCOMPARE(box.text(), QStringLiteral("WATERFALL"));
        QVERIFY(!v.findNext(platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("fall"))));
        QVERIFY(v.noMatch());
        QCOMPARE(box.text(), QStringLiteral("WATERFALL"));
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
        const int before = v.recordCount();
        QVERIFY(v.addNew({{QStringLiteral("word"), QStringLiteral("new")}, {QStringLiteral("n"), 42}}));
        QCOMPARE(v.text("word"), QStringLiteral("new"));
        QVERIFY(v.update({{QStringLiteral("word"), QStringLiteral("newer")}}));
        QCOMPARE(v.recordCount(), before + 1);
        QVERIFY(v.findFirst(platform::Criterion::equals(QStringLiteral("n"), 42)));
        QCOMPARE(v.text("word"), QStringLiteral("newer"));
        QVERIFY(!v.addNew({{QStringLiteral("bogus"), 1}}));
    }
};

QTEST_MAIN(TestDataView)
#include "tst_dataview.moc"
