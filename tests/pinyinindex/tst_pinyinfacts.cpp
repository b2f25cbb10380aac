// Every fact of facts.json, checked against the lists as the real loaders
// leave them. Prints how many facts hold.
#include "factcheck.h"

#include "pinyinindex/pinyinindex.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Turns the entries of the facts array into data rows and checks them one by one. The loaders
// write to shared global tables, so both lists are loaded in turn and a snapshot of each is kept.
// Facts of kind "find" load their list again and query the live index, while the rest go to
// checkFact with the two snapshots. Running totals are printed at the end.
class TestPinyinFacts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void facts_data();
    void facts();
    void cleanupTestCase();

private:
    QJsonArray m_facts;
    LoadedList m_simplified, m_traditional;
    int m_held = 0;
    int m_checked = 0;
};

void TestPinyinFacts::initTestCase()
{
    QFile file(QStringLiteral(QOR_PINYIN_FACTS));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(!doc.isNull(), qPrintable(error.errorString()));
    // A missing key or a value of another type yields an empty array; the next check then stops
    // the run, which would otherwise have no facts to test.
    m_facts = doc.object().value("facts").toArray();
    QVERIFY(!m_facts.isEmpty());
    LoadTraditionalTables();
    // Must be taken before the next load, which replaces the global tables.
    m_traditional = snapshotLoaded("traditional");
    LoadSimplifiedTables();
    m_simplified = snapshotLoaded("simplified");
}

void TestPinyinFacts::facts_data()
{
    QTest::addColumn<int>("row");
    QHash<QString, int> seen;
    for (int i = 0; i < m_facts.size(); ++i) {
        const QJsonObject f = m_facts[i].toObject();
        QString name = f.value("list").toString().left(4) + ' ' + f.value("kind").toString();
        if (f.contains("syllable"))
            name += ' ' + f.value("syllable").toString();
        if (f.contains("index"))
            name += ' ' + QString::number(f.value("index").toInt());
        if (f.contains("prefix"))
            name += " \"" + f.value("prefix").toString() + '"';
        if (f.contains("first") && !f.contains("syllable"))
            name += QStringLiteral(" %1..%2").arg(f.value("first").toInt()).arg(f.value("last").toInt());
        // A new name starts at 0 and stays plain; its second use gets " #2", which keeps row names
        // distinct.
        const int n = seen[name]++;
        if (n)
            name += QStringLiteral(" #%1").arg(n + 1);
        QTest::newRow(qPrintable(name)) << i;
    }
}

void TestPinyinFacts::facts()
{
    QFETCH(int, row);
    const QJsonObject f = m_facts[row].toObject();
    QString why;
    bool ok;
    if (f.value("kind").toString() == "find") {
        // the look-up runs on the real index of its list
        if (f.value("list").toString() == "simplified")
            LoadSimplifiedTables();
        else
            LoadTraditionalTables();
        const SyllableRange r = FindSyllable(f.value("prefix").toString());
        ok = r.syllable.isEmpty() && r.first == f.value("first").toInt() && r.last == f.value("last").toInt();
        why = QStringLiteral("found %1..%2").arg(r.first).arg(r.last);
    } else {
        ok = checkFact(f, m_simplified, m_traditional, &why);
    }
    // Counted ahead of QVERIFY2, which returns from the function on failure, so failed rows still
    // enter the totals.
    ++m_checked;
    m_held += ok;
    QVERIFY2(ok, qPrintable(why));
}

void TestPinyinFacts::cleanupTestCase()
{
    qInfo("facts held: %d of %d (checked %d)", m_held, int(m_facts.size()), m_checked);
}

QTEST_GUILESS_MAIN(TestPinyinFacts)
#include "tst_pinyinfacts.moc"
