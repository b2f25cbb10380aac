// Word search on the generated word database and on ten times its data (the
// records again nine times, every ASCII letter of the searched fields
// shifted by 1 to 9): Enter for a common English word, for a word found only
// in a late translation field, for words found nowhere, a pinyin search,
// "Search more" and "Exact spelling", and texts beyond ASCII (Swedish words,
// accented letters, Chinese characters, tone-marked pinyin), each through
// the word view with its index, as the window runs them. The alternative,
// measured in the same run on the same rows: SQLite FTS5 with its trigram
// tokenizer in its fastest form (one query over every searched field, the
// first field and row picked in code; see FtsSearch), the record then read
// as the view reads it. Each search is timed as single calls, the searches
// and the two sides interleaved, and in a loop of its own; a search counts
// with the slower of the two medians. Also the time to build each index and
// the memory ours holds beside the disk space FTS5 takes; and at 1x the
// database's own scan of each field. Every way must give the same entries;
// the benchmark checks that it does.
//
// Prints the summary lines "search-10x: program X ms, alternative Y ms,
// ratio Z" (the slowest of the late-field and not-found searches at 10x),
// "search-nonascii:" and "search-nonascii-10x:" (the slowest of the texts
// beyond ASCII at 1x and 10x), ours and FTS5's.
//
// Usage: bench_wordsearch <program folder>
#include "benchutil.h"
#include "dictionary/wordsearch.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "platform/textindex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <cstdio>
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
    bool slow;       // a late-field or not-found search: counted in the summary
    bool nonAscii = false; // a text with letters beyond ASCII: counted in its own summary
};

// The current entry before the search (not timed).
void place(platform::DataView &view, const Search &s)
{
    if (s.startRow > 0)
        view.moveTo(s.startRow);
}

qint64 run(platform::DataView &view, const Search &s)
{
    wordsearch::WordSearch search(view);
    qint16 exact = 0;
    const Outcome o = s.pinyin ? search.byPinyin(s.kind, s.text, exact) : search.byTranslation(s.kind, s.text, exact);
    const QString line = wordsearch::resultLine(search.translations());
    Q_UNUSED(line);
    return o == Outcome::Found ? view.currentRowId() : -1;
}

// Whether a field's text holds the search text (or is it, for "=")
// ignoring letter case, as the program compares: A-Z for a plain ASCII
// text, every letter as Qt folds it for any other.
bool holds(const char *value, int size, const QString &text, const QByteArray &ascii, bool isAscii, bool exact)
{
    if (!value)
        return false;
    if (isAscii)
        return exact ? size == ascii.size() && qstrnicmp(value, ascii.constData(), size_t(size)) == 0
                     : strcasestr(value, ascii.constData()) != nullptr;
    const QString v = QString::fromUtf8(value, size);
    return exact ? v.compare(text, Qt::CaseInsensitive) == 0 : v.contains(text, Qt::CaseInsensitive);
}

// The same searches through an FTS5 trigram table, in the fastest form it
// offers: one prepared query over every searched field at once for the
// rows after a given one that hold the text somewhere (a phrase of its
// triples: it uses the index where LIKE scans), the rows in rowid order
// with their fields; the first field that holds the text, and its first
// row, picked in code (a row whose first field holds it ends the walk).
// A text of fewer than three characters has no triple; FTS5 answers no
// MATCH for it, so its rows are walked in the table itself. Then the
// record, read as the view reads it.
class FtsSearch
{
public:
    bool open(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        const QStringList fields = wordsearch::searchedFields();
        const QStringList translations = fields.mid(0, 10);
        auto prepare = [this](const QString &sql, sqlite3_stmt **st) {
            const QByteArray utf8 = sql.toUtf8();
            return sqlite3_prepare_v3(m_db, utf8.constData(), -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) == SQLITE_OK;
        };
        return prepare(QStringLiteral("SELECT rowid, %1 FROM fts WHERE fts MATCH ?1 AND rowid > ?2 ORDER BY rowid")
                           .arg(translations.join(QLatin1Char(','))),
                       &m_translations)
               && prepare(QStringLiteral("SELECT rowid, %1 FROM fts WHERE fts MATCH ?1 AND rowid > ?2 ORDER BY rowid")
                              .arg(fields[10]),
                          &m_pinyin)
               && prepare(QStringLiteral("SELECT rowid, %1 FROM Tabell1 WHERE rowid > ?1 ORDER BY rowid")
                              .arg(translations.join(QLatin1Char(','))),
                          &m_walkTranslations)
               && prepare(QStringLiteral("SELECT rowid, %1 FROM Tabell1 WHERE rowid > ?1 ORDER BY rowid").arg(fields[10]),
                          &m_walkPinyin)
               && prepare(QStringLiteral("SELECT * FROM Tabell1 WHERE rowid = ?1"), &m_record);
    }
    ~FtsSearch()
    {
        for (sqlite3_stmt *st : {m_translations, m_pinyin, m_walkTranslations, m_walkPinyin, m_record})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    // The rowid the search ends on, -1 when it finds nothing.
    qint64 run(const Search &s)
    {
        const QString text = s.text.toLower();
        const QByteArray utf8 = text.toUtf8();
        const bool isAscii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        const bool exact = s.kind == Kind::Exact;
        const qint64 after = s.kind == Kind::More ? s.startRow : 0;
        const bool walk = text.size() < 3;
        sqlite3_stmt *st = s.pinyin ? (walk ? m_walkPinyin : m_pinyin) : (walk ? m_walkTranslations : m_translations);
        QByteArray phrase = utf8;
        phrase.replace('"', "\"\"");
        phrase = "\"" + phrase + "\"";
        if (walk) {
            sqlite3_bind_int64(st, 1, after);
        } else {
            sqlite3_bind_text(st, 1, phrase.constData(), int(phrase.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, after);
        }
        const int fields = sqlite3_column_count(st) - 1;
        qint64 best = -1;
        int bestField = fields;
        while (bestField > 0 && sqlite3_step(st) == SQLITE_ROW) {
            for (int f = 0; f < bestField; ++f) {
                const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(st, f + 1));
                if (holds(v, sqlite3_column_bytes(st, f + 1), text, utf8, isAscii, exact)) {
                    best = sqlite3_column_int64(st, 0);
                    bestField = f;
                    break;
                }
            }
        }
        sqlite3_reset(st);
        if (best >= 0) {
            // The record, every field read as a bound box would show it.
            sqlite3_bind_int64(m_record, 1, best);
            if (sqlite3_step(m_record) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(m_record); ++i)
                    m_read += sqlite3_column_bytes16(m_record, i);
            sqlite3_reset(m_record);
        }
        return best;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_translations = nullptr, *m_pinyin = nullptr, *m_walkTranslations = nullptr, *m_walkPinyin = nullptr,
                 *m_record = nullptr;
    qint64 m_read = 0;
};

bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Builds the FTS5 trigram table over the word table of `file` (a copy);
// returns the seconds it took and the bytes it added to the file.
bool buildFts(const QString &file, double &seconds, qint64 &bytes)
{
    const qint64 before = QFileInfo(file).size();
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    QStringList fields = wordsearch::searchedFields();
    const QByteArray create = QStringLiteral("CREATE VIRTUAL TABLE fts USING fts5(%1, content='Tabell1', "
                                             "tokenize='trigram')")
                                  .arg(fields.join(QStringLiteral(", ")))
                                  .toUtf8();
    QElapsedTimer t;
    t.start();
    const bool ok = exec(db, create.constData()) && exec(db, "INSERT INTO fts(fts) VALUES('rebuild')");
    seconds = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    bytes = QFileInfo(file).size() - before;
    return ok;
}

// Ten times the records: the records as they are, then nine copies with
// every ASCII letter of the searched fields shifted by 1 to 9.
bool makeTenfold(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        return false;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(to).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, "PRAGMA journal_mode=OFF") && exec(db, "BEGIN");
    const QStringList searched = wordsearch::searchedFields();
    const QStringList all = worddb::fieldNames();
    sqlite3_stmt *read = nullptr, *write = nullptr;
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM Tabell1 ORDER BY rowid").arg(all.join(QLatin1Char(','))).toUtf8();
    const QByteArray insert = QStringLiteral("INSERT INTO Tabell1 (%1) VALUES (%2)")
                                  .arg(all.join(QLatin1Char(',')), QStringList(all.size(), QStringLiteral("?")).join(','))
                                  .toUtf8();
    ok = ok && sqlite3_prepare_v2(db, select.constData(), -1, &read, nullptr) == SQLITE_OK
         && sqlite3_prepare_v2(db, insert.constData(), -1, &write, nullptr) == SQLITE_OK;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<bool>> nulls;
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
        std::vector<std::string> r;
        std::vector<bool> n;
        for (int i = 0; i < int(all.size()); ++i) {
            const auto *v = reinterpret_cast<const char *>(sqlite3_column_text(read, i));
            n.push_back(v == nullptr);
            r.emplace_back(v ? v : "");
        }
        rows.push_back(std::move(r));
        nulls.push_back(std::move(n));
    }
    sqlite3_finalize(read);
    for (int k = 1; ok && k <= 9; ++k) {
        for (size_t row = 0; ok && row < rows.size(); ++row) {
            for (int i = 0; i < int(all.size()); ++i) {
                if (nulls[row][size_t(i)]) {
                    sqlite3_bind_null(write, i + 1);
                    continue;
                }
                std::string v = rows[row][size_t(i)];
                if (searched.contains(all[i]))
                    for (char &c : v) {
                        if (c >= 'a' && c <= 'z')
                            c = char('a' + (c - 'a' + k) % 26);
                        else if (c >= 'A' && c <= 'Z')
                            c = char('A' + (c - 'A' + k) % 26);
                    }
                sqlite3_bind_text(write, i + 1, v.data(), int(v.size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
        }
    }
    sqlite3_finalize(write);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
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

// Opens the view with its index and waits until the index is whole; the
// milliseconds to the index usable (its text read) and whole.
bool openIndexed(platform::DataView &view, const QString &file, double *usableMs = nullptr, double *wholeMs = nullptr)
{
    QElapsedTimer t;
    t.start();
    view.setIndexedFields(wordsearch::searchedFields());
    if (!view.open(file) || !view.waitForTextIndex())
        return false;
    if (usableMs)
        *usableMs = t.nsecsElapsed() / 1e6;
    while (view.textIndexPending()) {
        QThread::usleep(200);
        QCoreApplication::processEvents();
    }
    if (wholeMs)
        *wholeMs = t.nsecsElapsed() / 1e6;
    return view.textIndex() && view.textIndex()->hasLists();
}

struct Scale
{
    QString label;
    double slowProgram = 0, slowAlternative = 0; // ms, the slowest of the late and not-found medians
    double nonAsciiProgram = 0, nonAsciiAlternative = 0; // ms, the slowest of the texts beyond ASCII
    bool allUnder1ms = true, allAhead = true, buildFifth = false, memoryWithin = false, same = true;
};

Scale measureScale(const QString &label, const QString &file, const QString &ftsFile, const QList<Search> &searches,
                   bool plainToo)
{
    Scale sc;
    sc.label = label;
    std::printf("\n=== %s: %s\n", qPrintable(label), qPrintable(file));

    // Our index, built three times as a view opens; the median.
    std::vector<double> usable, whole;
    qsizetype memory = 0;
    for (int i = 0; i < 3; ++i) {
        platform::DataView v;
        double u = 0, w = 0;
        if (!openIndexed(v, file, &u, &w)) {
            std::fprintf(stderr, "the index could not be built\n");
            sc.same = false;
            return sc;
        }
        usable.push_back(u);
        whole.push_back(w);
        memory = v.textIndex()->memoryBytes();
    }
    std::sort(usable.begin(), usable.end());
    std::sort(whole.begin(), whole.end());
    double ftsSeconds = 0;
    qint64 ftsBytes = 0;
    if (!QFile::copy(file, ftsFile) || !buildFts(ftsFile, ftsSeconds, ftsBytes)) {
        std::fprintf(stderr, "FTS5 could not be built\n");
        sc.same = false;
        return sc;
    }
    std::printf("Index of the 11 searched fields, %d threads (median of 3): usable after %.1f ms, whole after %.1f ms;"
                " holds %.1f MB\n",
                std::clamp(QThread::idealThreadCount() / 2, 1, 4), usable[1], whole[1], memory / 1e6);
    std::printf("FTS5 trigram index (external content, one thread): built in %.1f ms; %.1f MB on disk\n",
                ftsSeconds * 1e3, ftsBytes / 1e6);
    sc.buildFifth = whole[1] * 5 <= ftsSeconds * 1e3;
    sc.memoryWithin = memory <= ftsBytes;
    std::printf("  build: ours %.1f%% of FTS5's time (goal at most 20%%): %s\n", 100 * whole[1] / (ftsSeconds * 1e3),
                sc.buildFifth ? "met" : "NOT MET");
    std::printf("  memory: ours %.0f%% of FTS5's disk space (goal at most 100%%): %s\n", 100.0 * memory / ftsBytes,
                sc.memoryWithin ? "met" : "NOT MET");

    platform::DataView indexed, plain;
    FtsSearch fts;
    if (!openIndexed(indexed, file) || !plain.open(file) || !fts.open(ftsFile)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        sc.same = false;
        return sc;
    }
    std::printf("\n%-56s %s\n", "search", "figures");
    for (const Search &s : searches) {
        place(indexed, s);
        const qint64 a = run(indexed, s);
        const qint64 b = fts.run(s);
        place(plain, s);
        const qint64 c = run(plain, s); // once, to check
        if (a != b || a != c) {
            sc.same = false;
            std::printf("  MISMATCH for %s: index %lld, FTS5 %lld, plain %lld\n", qPrintable(s.name), a, b, c);
        }
    }
    // Single calls, each search in turn and each side in turn, as a user
    // enters them (caches as they are between searches); then each search
    // in a loop of its own (hot caches).
    // 41 rounds, fewer where a round takes long (FTS5 walks the table for
    // a text of fewer than three characters): at least 5, and no new round
    // after 30 s.
    const int rounds = 41;
    std::vector<std::vector<double>> singleOurs(size_t(searches.size())), singleTheirs(size_t(searches.size()));
    QElapsedTimer t, all;
    all.start();
    for (int round = 0; round < rounds && (round < 5 || all.elapsed() < 30000); ++round)
        for (qsizetype i = 0; i < searches.size(); ++i) {
            const Search &s = searches[i];
            place(indexed, s);
            t.start();
            run(indexed, s);
            singleOurs[size_t(i)].push_back(t.nsecsElapsed() / 1000.0);
            t.start();
            fts.run(s);
            singleTheirs[size_t(i)].push_back(t.nsecsElapsed() / 1000.0);
        }
    auto medianOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (qsizetype i = 0; i < searches.size(); ++i) {
        const Search &s = searches[i];
        place(indexed, s);
        const qint64 a = run(indexed, s);
        std::printf("%s -> %s\n", qPrintable(s.name), a < 0 ? "not found" : qPrintable(QStringLiteral("record %1").arg(a)));
        const double oursOnce = medianOf(singleOurs[size_t(i)]), theirsOnce = medianOf(singleTheirs[size_t(i)]);
        // 200 calls in a loop; 5 for a search whose single call takes over 20 ms.
        auto loopRuns = [](double us) { return us > 20000 ? 5 : 200; };
        const bench::Figures ours =
            bench::measure(loopRuns(oursOnce), [&] { place(indexed, s); }, [&] { run(indexed, s); }, 2);
        const bench::Figures theirs = bench::measure(loopRuns(theirsOnce), [&] { fts.run(s); }, 2);
        bench::print(QStringLiteral("with the index, in a loop"), ours);
        bench::print(QStringLiteral("FTS5 trigram, in a loop"), theirs);
        std::printf("  %-56s median %10.1f us\n", "with the index, single calls interleaved", oursOnce);
        std::printf("  %-56s median %10.1f us\n", "FTS5 trigram, single calls interleaved", theirsOnce);
        if (plainToo) {
            const bench::Figures slow = bench::measure(5, [&] { place(plain, s); }, [&] { run(plain, s); }, 1);
            bench::print(QStringLiteral("plain scan per field (the database alone)"), slow);
        }
        // The worse of the two ways on each side.
        const double program = std::max(ours.median, oursOnce), alternative = std::max(theirs.median, theirsOnce);
        std::printf("  %-52s %.2f (loop %.2f, single %.2f)\n", "ratio (index / FTS5, medians)", program / alternative,
                    ours.median / theirs.median, oursOnce / theirsOnce);
        sc.allUnder1ms = sc.allUnder1ms && program < 1000.0;
        sc.allAhead = sc.allAhead && ours.median < theirs.median && oursOnce < theirsOnce;
        if (s.slow) {
            sc.slowProgram = std::max(sc.slowProgram, program / 1e3);
            sc.slowAlternative = std::max(sc.slowAlternative, alternative / 1e3);
        }
        if (s.nonAscii) {
            sc.nonAsciiProgram = std::max(sc.nonAsciiProgram, program / 1e3);
            sc.nonAsciiAlternative = std::max(sc.nonAsciiAlternative, alternative / 1e3);
        }
    }
    std::printf("Same entries from the index, FTS5 and the plain scan: %s\n", sc.same ? "yes" : "NO");
    std::printf("Every median under 1 ms: %s; every median ahead of FTS5: %s\n", sc.allUnder1ms ? "yes" : "NO",
                sc.allAhead ? "yes" : "NO");
    return sc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.db")), ten = dir.filePath(QStringLiteral("ten.db"));
    if (!QFile::copy(built + QLatin1Char('/') + worddb::kLiveFile, one)) {
        std::fprintf(stderr, "no word database in %s\n", qPrintable(built));
        return 1;
    }
    std::printf("Word search; %d cores (a shared machine: figures are rough, compare the ratios)\n",
                QThread::idealThreadCount());
    if (!makeTenfold(one, ten)) {
        std::fprintf(stderr, "could not make the tenfold database\n");
        return 1;
    }

    const auto [late, lateField] = lateFieldWord(one);
    std::printf("Word found only in a late field: \"%s\" (translation%d)\n", qPrintable(late), lateField);
    // "Search more" continues from the first "water" entry.
    platform::DataView first;
    if (!first.open(one))
        return 1;
    const qint64 firstWater = run(first, {QString(), false, Kind::First, QStringLiteral("water"), 0, false});
    first.close();
    QList<Search> searches = {
        {QStringLiteral("Enter \"water\""), false, Kind::First, QStringLiteral("water"), 0, false},
        {QStringLiteral("Enter \"%1\" (late field)").arg(late), false, Kind::First, late, 0, true},
        {QStringLiteral("Enter \"qzxjvwk\" (found nowhere)"), false, Kind::First, QStringLiteral("qzxjvwk"), 0, true},
        {QStringLiteral("Enter \"thereandthen\" (found nowhere)"), false, Kind::First, QStringLiteral("thereandthen"), 0,
         true},
        {QStringLiteral("Enter \"shui3\" in the pinyin box"), true, Kind::First, QStringLiteral("shui3"), 0, false},
        {QStringLiteral("\"Search more\" after the first \"water\""), false, Kind::More, QStringLiteral("water"),
         firstWater, false},
        {QStringLiteral("\"Exact spelling\" \"water\""), false, Kind::Exact, QStringLiteral("water"), 0, false},
    };
    // Texts beyond ASCII, as a learner types them into the boxes.
    for (const QString &word : {QStringLiteral("äta"), QStringLiteral("smörgås"), QStringLiteral("kärlek"),
                                QStringLiteral("öl"), QStringLiteral("Café"), QStringLiteral("über"),
                                QStringLiteral("水"), QStringLiteral("中文")})
        searches.append({QStringLiteral("Enter \"%1\"").arg(word), false, Kind::First, word, 0, false, true});
    searches.append({QStringLiteral("Enter \"shuǐ\" in the pinyin box"), true, Kind::First, QStringLiteral("shuǐ"), 0,
                     false, true});

    const Scale x1 = measureScale(QStringLiteral("1x"), one, dir.filePath(QStringLiteral("one-fts.db")), searches, true);
    const Scale x10 = measureScale(QStringLiteral("10x"), ten, dir.filePath(QStringLiteral("ten-fts.db")), searches, false);

    // The longest text a search box holds (32767 code units), in several
    // scripts, Enter in the English box: through the index, and through the
    // database alone (the search before the index is ready).
    bool longFast = true, longSame = true;
    {
        platform::DataView plain, indexed;
        if (!plain.open(one) || !openIndexed(indexed, one))
            return 1;
        const QList<QPair<QString, QString>> longTexts = {
            {QStringLiteral("ASCII"), QString(32767, QLatin1Char('w'))},
            {QStringLiteral("Latin (accented)"), QString(32767, QChar(0xE9))},
            {QStringLiteral("Cyrillic"), QString(32767, QChar(0x0416))},
            {QStringLiteral("CJK"), QString(32767, QChar(0x6C34))},
            {QStringLiteral("emoji (surrogate pairs)"),
             QString::fromUcs4(std::u32string(16383, U'\U0001F600').data(), 16383)},
        };
        std::printf("\nThe longest text a box holds, Enter in the English box (1x)\n");
        for (const auto &[script, text] : longTexts) {
            const Search s{QString(), false, Kind::First, text, 0, false};
            const qint64 a = run(plain, s), b = run(indexed, s);
            if (a != b || a >= 0) {
                longSame = false;
                std::printf("  MISMATCH or found for %s: %lld vs %lld\n", qPrintable(script), a, b);
            }
            const bench::Figures fast = bench::measure(20, [&] { run(indexed, s); }, 1);
            const bench::Figures slow = bench::measure(3, [&] { run(plain, s); }, 0);
            bench::print(QStringLiteral("%1, with the index").arg(script), fast);
            bench::print(QStringLiteral("%1, database only").arg(script), slow);
            longFast = longFast && fast.median < 100000.0;
        }
    }

    const bool same = x1.same && x10.same && longSame;
    std::printf("\nSame entries every way: %s\n", same ? "yes" : "NO");
    std::printf("The longest text answered in under 100 ms with the index: %s\n", longFast ? "yes" : "NO");
    for (const Scale &s : {x1, x10})
        std::printf("%s: every median under 1 ms: %s; ahead of FTS5 on every search: %s; built in a fifth of FTS5's "
                    "time: %s; memory within FTS5's disk space: %s\n",
                    qPrintable(s.label), s.allUnder1ms ? "yes" : "NO", s.allAhead ? "yes" : "NO",
                    s.buildFifth ? "yes" : "NO", s.memoryWithin ? "yes" : "NO");
    bench::summary("search-10x", x10.slowProgram, x10.slowAlternative, "ms");
    bench::summary("search-nonascii", x1.nonAsciiProgram, x1.nonAsciiAlternative, "ms");
    bench::summary("search-nonascii-10x", x10.nonAsciiProgram, x10.nonAsciiAlternative, "ms");
    return same && longFast ? 0 : 1;
}
