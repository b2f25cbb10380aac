// Word search on the full generated word database: Enter for a common English
// word, for a word found only in a late translation field, for words found
// nowhere, a pinyin search and "Search more", each through the word view
// with its in-memory index of the searched fields, beside the plain approach
// measured in the same run (one LIKE '%word%' scan of the table per
// translation field, the word view without its index). Both must give the
// same entries; the benchmark checks that they do.
//
// Usage: bench_wordsearch <program folder>
#include "dictionary/wordsearch.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "benchutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using wordsearch::Kind;
using wordsearch::Outcome;

// One search as the window runs it: the finds, then the result line.
struct Search
{
    QString name;
    bool pinyin;
    Kind kind;
    QString text;
    qint64 startRow; // the current entry before the search (for "Search more")
};

qint64 run(platform::DataView &view, const Search &s, Outcome *outcome = nullptr)
{
    if (s.startRow > 0)
        view.moveTo(s.startRow);
    wordsearch::WordSearch search(view);
    qint16 exact = 0;
    const Outcome o = s.pinyin ? search.byPinyin(s.kind, s.text, exact) : search.byTranslation(s.kind, s.text, exact);
    const QString line = wordsearch::resultLine(search.translations());
    Q_UNUSED(line);
    if (outcome)
        *outcome = o;
    return o == Outcome::Found ? view.currentRowId() : -1;
}

// A word of a late translation field that no earlier field holds anywhere:
// the search then scans the earlier fields to their ends first.
QPair<QString, int> lateFieldWord(const QString &file)
{
    QPair<QString, int> best{QString(), 0};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("late"));
        db.setDatabaseName(file);
        if (db.open()) {
            for (int field = worddb::kTranslations; field >= 4 && best.second == 0; --field) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT translation%1 FROM Tabell1 WHERE translation%1 IS NOT NULL").arg(field));
                QStringList candidates;
                while (q.next() && candidates.size() < 400)
                    for (const QString &w : q.value(0).toString().split(QRegularExpression(QStringLiteral("[^a-z]+"))))
                        if (w.size() >= 6)
                            candidates << w;
                for (const QString &w : candidates) {
                    bool earlier = false;
                    for (int f = 1; f < field && !earlier; ++f) {
                        QSqlQuery e(db);
                        e.prepare(QStringLiteral("SELECT 1 FROM Tabell1 WHERE translation%1 LIKE ? LIMIT 1").arg(f));
                        e.addBindValue(QLatin1Char('%') + w + QLatin1Char('%'));
                        earlier = e.exec() && e.next();
                    }
                    if (!earlier) {
                        best = {w, field};
                        break;
                    }
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("late"));
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + worddb::kLiveFile;
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "no word database at %s\n", qPrintable(file));
        return 1;
    }

    platform::DataView plain, indexed;
    if (!plain.open(file) || !indexed.open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    std::printf("Word database: %s, %d records\n", qPrintable(file), plain.recordCount());

    QElapsedTimer t;
    t.start();
    indexed.setIndexedFields(wordsearch::searchedFields());
    if (!indexed.waitForTextIndex()) {
        std::fprintf(stderr, "the index could not be built\n");
        return 1;
    }
    std::printf("Index of the 11 searched fields built in %.1f ms (on a worker thread while the window opens)\n",
                t.nsecsElapsed() / 1e6);

    const auto [late, lateField] = lateFieldWord(file);
    std::printf("Word found only in a late field: \"%s\" (translation%d)\n", qPrintable(late), lateField);

    // "Search more" continues from the first "water" entry.
    Outcome o;
    plain.moveFirst();
    const qint64 firstWater = run(plain, {QString(), false, Kind::First, QStringLiteral("water"), 0});
    const QList<Search> searches = {
        {QStringLiteral("Enter \"water\""), false, Kind::First, QStringLiteral("water"), 0},
        {QStringLiteral("Enter \"%1\" (late field)").arg(late), false, Kind::First, late, 0},
        {QStringLiteral("Enter \"qzxjvwk\" (found nowhere)"), false, Kind::First, QStringLiteral("qzxjvwk"), 0},
        {QStringLiteral("Enter \"thereandthen\" (found nowhere)"), false, Kind::First, QStringLiteral("thereandthen"), 0},
        {QStringLiteral("Enter \"shui3\" in the pinyin box"), true, Kind::First, QStringLiteral("shui3"), 0},
        {QStringLiteral("\"Search more\" after the first \"water\""), false, Kind::More, QStringLiteral("water"),
         firstWater},
        {QStringLiteral("\"Exact spelling\" \"water\""), false, Kind::Exact, QStringLiteral("water"), 0},
    };

    bool allSame = true, allFast = true;
    double notFoundRatio = 1e9;
    std::printf("\n%-56s %s\n", "search", "figures");
    for (const Search &s : searches) {
        const qint64 a = run(plain, s, &o);
        const qint64 b = run(indexed, s);
        if (a != b) {
            allSame = false;
            std::printf("  MISMATCH for %s: %lld vs %lld\n", qPrintable(s.name), a, b);
        }
        std::printf("%s -> %s\n", qPrintable(s.name),
                    a < 0 ? "not found" : qPrintable(QStringLiteral("record %1").arg(a)));
        const bench::Figures fast = bench::measure(200, [&] { run(indexed, s); });
        const bench::Figures slow = bench::measure(15, [&] { run(plain, s); });
        bench::print(QStringLiteral("with the index"), fast);
        bench::print(QStringLiteral("plain LIKE scan per field"), slow);
        const double ratio = slow.median / std::max(fast.median, 0.001);
        std::printf("  %-52s %.0fx\n", "ratio (plain / index, medians)", ratio);
        allFast = allFast && fast.median < 5000.0;
        if (a < 0)
            notFoundRatio = std::min(notFoundRatio, ratio);
    }
    // The longest text a search box holds (32767 code units), in several
    // scripts, Enter in the English box: through the index, and through the
    // database alone (the search before the index is ready).
    bool longFast = true;
    const QList<QPair<QString, QString>> longTexts = {
        {QStringLiteral("ASCII"), QString(32767, QLatin1Char('w'))},
        {QStringLiteral("Latin (accented)"), QString(32767, QChar(0xE9))},
        {QStringLiteral("Cyrillic"), QString(32767, QChar(0x0416))},
        {QStringLiteral("CJK"), QString(32767, QChar(0x6C34))},
        {QStringLiteral("emoji (surrogate pairs)"), QString::fromUcs4(std::u32string(16383, U'\U0001F600').data(), 16383)},
    };
    std::printf("\nThe longest text a box holds, Enter in the English box\n");
    for (const auto &[script, text] : longTexts) {
        const Search s{QString(), false, Kind::First, text, 0};
        const qint64 a = run(plain, s), b = run(indexed, s);
        if (a != b || a >= 0) {
            allSame = false;
            std::printf("  MISMATCH or found for %s: %lld vs %lld\n", qPrintable(script), a, b);
        }
        const bench::Figures fast = bench::measure(20, [&] { run(indexed, s); }, 1);
        const bench::Figures slow = bench::measure(3, [&] { run(plain, s); }, 0);
        bench::print(QStringLiteral("%1, with the index").arg(script), fast);
        bench::print(QStringLiteral("%1, database only").arg(script), slow);
        longFast = longFast && fast.median < 100000.0;
    }

    std::printf("\nSame entries with and without the index: %s\n", allSame ? "yes" : "NO");
    std::printf("The longest text answered in under 100 ms with the index: %s\n", longFast ? "yes" : "NO");
    std::printf("Every median under 5 ms: %s\n", allFast ? "yes" : "NO");
    std::printf("Not-found search at least 20x faster than the plain scans: %s (%.0fx)\n",
                notFoundRatio >= 20 ? "yes" : "NO", notFoundRatio);
    return allSame && allFast && longFast && notFoundRatio >= 20 ? 0 : 1;
}
