// What a learner gets first from the shipped word database: the main
// window's own word search (Enter in the English or the pinyin box) on the
// generated kinesiskBIG5kod.db, for a list of everyday words
// (everydaywords.tsv) with the answers a learner accepts.
#include "dictionary/charcode.h"
#include "dictionary/wordsearch.h"
#include "platform/dataview.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

struct Word
{
    bool english = true;
    QString text;
    QStringList accepted;
};

QList<Word> everydayWords()
{
    QList<Word> out;
    QFile f(QStringLiteral(QOR_EVERYDAY_WORDS));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() != 3)
            continue;
        out.append({cols[0] == QLatin1String("english"), cols[1], cols[2].split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return out;
}

// The word the search shows first for a text ("" when it finds none).
class FirstAnswer
{
public:
    bool open()
    {
        m_view.setIndexedFields(wordsearch::searchedFields());
        return m_view.open(QDir(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR")).filePath(QStringLiteral("kinesiskBIG5kod.db")))
               && m_view.waitForTextIndex();
    }
    QString operator()(bool english, const QString &text)
    {
        wordsearch::WordSearch search(m_view);
        qint16 exactSearchStarted = 0;
        const auto outcome = english ? search.byTranslation(wordsearch::Kind::First, text, exactSearchStarted)
                                     : search.byPinyin(wordsearch::Kind::First, text, exactSearchStarted);
        if (outcome != wordsearch::Outcome::Found)
            return QString();
        return charcode::decode(m_view.text(QStringLiteral("teckenkoder")));
    }

private:
    platform::DataView m_view;
};

} // namespace

class TestEverydayWords : public QObject
{
    Q_OBJECT
    FirstAnswer m_first;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("QOR_TEST_PROGRAM_DIR"), "QOR_TEST_PROGRAM_DIR is not set");
        QVERIFY(m_first.open());
        QVERIFY(everydayWords().size() >= 100);
    }

    // Words a learner looks up first find that word first (before the data
    // was ordered by frequency they found 一學就會, 上館子, 借書證, 3C,
    // Tony老師 and 個人電腦).
    void firstAnswer_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("accepted");
        QTest::newRow("water") << true << "water" << QStringList{"水"};
        QTest::newRow("to eat") << true << "to eat" << QStringList{"吃", "吃飯"};
        QTest::newRow("library") << true << "library" << QStringList{"圖書館"};
        QTest::newRow("computer") << true << "computer" << QStringList{"電腦", "計算機"};
        QTest::newRow("hello") << true << "hello" << QStringList{"你好", "喂", "哈囉"};
        QTest::newRow("lao3 shi1") << false << "lao3 shi1" << QStringList{"老師"};
        QTest::newRow("dian4 nao3") << false << "dian4 nao3" << QStringList{"電腦"};
    }
    void firstAnswer()
    {
        QFETCH(bool, english);
        QFETCH(QString, text);
        QFETCH(QStringList, accepted);
        const QString got = m_first(english, text);
        QVERIFY2(accepted.contains(got), qPrintable(text + QStringLiteral(" gives ") + got));
    }

    // At least three of four everyday words of the list find a word a
    // learner accepts first, in each box.
    void shareOfEverydayWords_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("English box") << true;
        QTest::newRow("pinyin box") << false;
    }
    void shareOfEverydayWords()
    {
        QFETCH(bool, english);
        int asked = 0, accepted = 0;
        QStringList missed;
        for (const Word &w : everydayWords()) {
            if (w.english != english)
                continue;
            ++asked;
            const QString got = m_first(w.english, w.text);
            if (w.accepted.contains(got))
                ++accepted;
            else
                missed << w.text + QStringLiteral(" -> ") + (got.isEmpty() ? QStringLiteral("nothing") : got);
        }
        qInfo("%d of %d everyday words find an accepted word first (%.0f %%); the others: %s", accepted, asked,
              100.0 * accepted / qMax(1, asked), qPrintable(missed.join(QStringLiteral(", "))));
        QVERIFY(asked >= 20);
        QVERIFY2(4 * accepted >= 3 * asked, qPrintable(QStringLiteral("%1 of %2").arg(accepted).arg(asked)));
    }
};

QTEST_GUILESS_MAIN(TestEverydayWords)
#include "tst_everydaywords.moc"
