// How useful the two character lists are to a learner, apart from the facts
// they must meet: the 1,000 most frequent characters of either script stand
// under every reading that has a large share of their uses, in each list that
// holds them, and under no syllable they are never read as; every GB2312
// level-1 character is in the simplified list. Frequencies and readings: commonreadings.tsv (kHanyuPinlu of Unihan,
// the reading counts of the Modern Chinese frequency dictionary; written by
// tools/pinyin/common.py).
#include "pinyinindex/pinyinindex.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>

namespace {

struct Common
{
    QChar character;
    int rank = 0;
    QStringList main; // readings with at least a tenth of the uses
    QStringList all;  // every reading any source gives
};

struct Fixture
{
    QString level1;
    QHash<QString, QList<Common>> lists;
};

const Fixture &fixture()
{
    static const Fixture f = [] {
        Fixture out;
        QFile file(QStringLiteral(QOR_COMMON_READINGS));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList cols = line.split(QLatin1Char('\t'));
            if (cols.value(0) == QLatin1String("gb2312-level1")) {
                out.level1 = cols.value(1);
                continue;
            }
            if (cols.size() != 5 || cols[1].size() != 1)
                continue;
            out.lists[cols[0]].append({cols[1].at(0), cols[2].toInt(), cols[3].split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                       cols[4].split(QLatin1Char(' '), Qt::SkipEmptyParts)});
        }
        return out;
    }();
    return f;
}

// Character -> the syllables it stands under in the loaded list, and the
// list's syllables.
struct Loaded
{
    QHash<QChar, QSet<QString>> under;
    QSet<QString> syllables;
};

Loaded load(const QString &list)
{
    if (list == QLatin1String("traditional"))
        LoadTraditionalTables();
    else
        LoadSimplifiedTables();
    Loaded out;
    for (const SyllableRange &r : std::as_const(gSyllables)) {
        if (r.syllable.isEmpty())
            continue;
        out.syllables.insert(r.syllable);
        for (int i = r.first; i <= r.last && i < gChars.size(); ++i)
            if (gChars.at(i).size() == 1)
                out.under[gChars.at(i).at(0)].insert(r.syllable);
    }
    return out;
}

// Cases that a fact of the index makes impossible: "list char syllable".
// Missing from a main reading ("-") or under a syllable never read ("+").
struct Exception
{
    const char *list;
    const char16_t *character;
    const char *syllable;
    char kind;
    const char *reason;
};
const Exception kExceptions[] = {
    // A count asks for three entries of the character in a stretch where it has two readings.
    {"simplified", u"呢", "nen", '+', "three entries of 呢 in elements 2720-4395, read only ne and ni"},
    {"simplified", u"脚", "hu", '+', "three entries of 脚 in elements 1045-2719, read only jiao and jue"},
    // Literal entries.
    {"traditional", u"說", "shui", '+', "literal entry at element 9115"},
    {"traditional", u"和", "han", '+', "literal entry at element 3303"},
    {"traditional", u"什", "she", '+', "literal entry at element 8756"},
    {"traditional", u"戠", "shi", '+', "literal entry at element 8955"},
    {"traditional", u"甚", "she", '+', "literal entry at element 8759"},
    {"traditional", u"麼", "ma", '+', "literal entry at element 6380"},
    {"traditional", u"麼", "mo", '+', "literal entry at element 6785"},
    {"traditional", u"藥", "yue", '+', "literal entry at element 12499"},
    {"traditional", u"射", "shi", '+', "literal entry at element 8902"},
    {"traditional", u"遍", "pian", '+', "literal entry at element 7489"},
    {"traditional", u"嗯", "en", '+', "literal entry at element 2289"},
    {"traditional", u"率", "shuo", '+', "literal entry at element 9138"},
    {"traditional", u"哈", "ka", '+', "literal entry at element 5073"},
    {"traditional", u"适", "duo", '+', "every Big5 character is in the list; its groups kuo and shi hold literal entries only"},
    // Groups that hold literal entries only.
    {"traditional", u"地", "de", '-', "every element of \"de\" is a literal entry"},
    {"traditional", u"什", "shen", '-', "every element of \"shen\" is a literal entry"},
    {"traditional", u"儿", "r", '-', "every element of \"r\" is a literal entry"},
    {"traditional", u"兒", "r", '-', "every element of \"r\" is a literal entry"},
    {"traditional", u"吶", "ne", '-', "every element of \"ne\" is a literal entry"},
    {"traditional", u"朮", "shu", '-', "every element of \"shu\" is a literal entry"},
    {"traditional", u"似", "shi", '-', "every element of \"shi\" is a literal entry"},
    {"traditional", u"离", "li", '-', "every element of \"li\" is a literal entry"},
    {"traditional", u"胜", "sheng", '-', "every element of \"sheng\" is a literal entry"},
    {"traditional", u"呵", "a", '-', "every element of \"a\" is a literal entry"},
    {"traditional", u"适", "shi", '-', "every element of \"shi\" is a literal entry"},
    {"traditional", u"嗯", "n", '-', "every element of \"n\" is a literal entry"},
    {"traditional", u"嗯", "ng", '-', "every element of \"ng\" is a literal entry"},
};

QString key(const QString &list, QChar c, const QString &syllable, char kind)
{
    return list + QLatin1Char(' ') + c + QLatin1Char(' ') + syllable + QLatin1Char(' ') + QLatin1Char(kind);
}

QSet<QString> exceptionKeys()
{
    QSet<QString> out;
    for (const Exception &e : kExceptions)
        out.insert(key(QLatin1String(e.list), QChar(e.character[0]), QLatin1String(e.syllable), e.kind));
    return out;
}

} // namespace

class TestPinyinQuality : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(fixture().lists.value(QStringLiteral("simplified")).size(), 1000);
        // The traditional list's own 1,000 and the simplified 1,000 it holds besides.
        QVERIFY(fixture().lists.value(QStringLiteral("traditional")).size() > 1000);
        QCOMPARE(fixture().level1.size(), 3755);
    }

    // Everyday characters that the traditional script writes as the
    // simplified one does are offered under their readings there too.
    void everydayCandidates_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("character");
        QTest::newRow("traditional ha 哈") << "traditional" << "ha" << QStringLiteral("哈");
        QTest::newRow("traditional dui 堆") << "traditional" << "dui" << QStringLiteral("堆");
        QTest::newRow("traditional xue 削") << "traditional" << "xue" << QStringLiteral("削");
        QTest::newRow("simplified ha 哈") << "simplified" << "ha" << QStringLiteral("哈");
    }
    void everydayCandidates()
    {
        QFETCH(QString, list);
        QFETCH(QString, syllable);
        QFETCH(QString, character);
        const Loaded loaded = load(list);
        QVERIFY(loaded.syllables.contains(syllable));
        QVERIFY2(loaded.under.value(character.at(0)).contains(syllable),
                 qPrintable(character + QStringLiteral(" is not offered for ") + syllable));
    }

    // A place under a syllable that is not a character's modern reading goes
    // to a rarer character than these: 瘟 (wen; wo only in old dictionaries)
    // and 喲 (yo) are written far more often than the rare characters read wo.
    void noCommonCharacterUnderAnOldReading_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("character");
        QTest::newRow("traditional wo 瘟") << "traditional" << "wo" << QStringLiteral("瘟");
        QTest::newRow("traditional wo 喲") << "traditional" << "wo" << QStringLiteral("喲");
    }
    void noCommonCharacterUnderAnOldReading()
    {
        QFETCH(QString, list);
        QFETCH(QString, syllable);
        QFETCH(QString, character);
        const Loaded loaded = load(list);
        QVERIFY(loaded.syllables.contains(syllable));
        QVERIFY2(!loaded.under.value(character.at(0)).contains(syllable),
                 qPrintable(character + QStringLiteral(" is offered for ") + syllable));
    }

    void commonCharacters_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("simplified") << QStringLiteral("simplified");
        QTest::newRow("traditional") << QStringLiteral("traditional");
    }
    void commonCharacters()
    {
        QFETCH(QString, list);
        const Loaded loaded = load(list);
        const QSet<QString> allowed = exceptionKeys();
        QStringList missing, foreign, excused;
        for (const Common &c : fixture().lists.value(list)) {
            const QSet<QString> have = loaded.under.value(c.character);
            for (const QString &r : c.main) {
                if (!loaded.syllables.contains(r) || have.contains(r))
                    continue;
                const QString k = key(list, c.character, r, '-');
                (allowed.contains(k) ? excused : missing) << k;
            }
            for (const QString &s : have) {
                if (c.all.contains(s))
                    continue;
                const QString k = key(list, c.character, s, '+');
                (allowed.contains(k) ? excused : foreign) << k;
            }
        }
        qInfo("%s: %lld missing from a main reading, %lld under a syllable never read, %lld excused by a fact",
              qPrintable(list), qlonglong(missing.size()), qlonglong(foreign.size()), qlonglong(excused.size()));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing from a main reading: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("under a syllable never read: ") + foreign.join(QStringLiteral(", "))));
        // Every exception is still needed.
        int own = 0;
        for (const Exception &e : kExceptions)
            own += list == QLatin1String(e.list);
        QCOMPARE(excused.size(), own);
    }

    void everyLevel1CharacterIsInTheSimplifiedList()
    {
        const Loaded loaded = load(QStringLiteral("simplified"));
        QString absent;
        for (QChar c : fixture().level1)
            if (!loaded.under.contains(c))
                absent += c;
        QVERIFY2(absent.isEmpty(), qPrintable(absent));
    }
};

QTEST_MAIN(TestPinyinQuality)
#include "tst_pinyinquality.moc"
