// The word index answers every find it takes exactly as the database's own
// comparison does (the scan a view without index runs): for plain ASCII
// texts A-Z folded only, for any other text every letter as Qt folds it,
// also where the two rules differ (ß, İ/ı, the Kelvin sign, the long s,
// final sigma, full-width letters, letters beyond the basic plane).
#include "fulldisk.h"
#include "platform/dataview.h"
#include "platform/files.h"
#include "platform/textindex.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <utility>

namespace {

// The values of the fixture, one record each (rowid = position + 1). The
// runs of rowids are four long, so that some runs hold a letter that folds
// into ASCII and others hold none.
QStringList values()
{
    return {
        QStringLiteral("water"),
        QStringLiteral("Äta"),
        QStringLiteral("SMÖRGÅS"),
        QStringLiteral("smörgåsbord"),
        QStringLiteral("kärlek"),
        QStringLiteral("KÄRLEK"),
        QStringLiteral("Öl"),
        QStringLiteral("öl"),
        QStringLiteral("straße"),
        QStringLiteral("STRASSE"),
        QStringLiteral("strasse"),
        QStringLiteral("ẞ groß"),
        QStringLiteral("İstanbul"),
        QStringLiteral("istanbul ıı II"),
        QStringLiteral("i̇stanbul"), // i and a combining dot above
        QStringLiteral("\u212Aelvin"), // the Kelvin sign
        QStringLiteral("kelvin"),
        QStringLiteral("\u017Fun"), // the long s
        QStringLiteral("sun"),
        QStringLiteral("ΟΔΥΣΣΕΥΣ"),
        QStringLiteral("οδυσσευς"),
        QStringLiteral("ὈΔΥΣΣΕΎΣ ΐ"),
        QStringLiteral("ＦＵＬＬ ｗｉｄｔｈ"),
        QStringLiteral("full width"),
        QStringLiteral("café CAFÉ"),
        QStringLiteral("Über über"),
        QStringLiteral("shuǐ SHUǏ"),
        QStringLiteral("水 shui3"),
        QStringLiteral("中文學習"),
        QStringLiteral("\U00010400\U00010428 deseret"),
        QStringLiteral("\U0001D400 bold"),
        QStringLiteral("ǅ ǆ Ǆ"),
        QStringLiteral("\uAB70 \u13A0 cherokee"),
        QStringLiteral("ﬀ ff"),
        QString(),
        QStringLiteral("Ⱥ ⱥ"),
        QStringLiteral("\u0130\u0131"),
    };
}

// A field `word` with the values above, and a field `raw` with the same
// values except for a few that are no valid UTF-8.
bool makeFixture(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "CREATE TABLE Tabell1 (word TEXT, raw TEXT); BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO Tabell1 (word, raw) VALUES (?1, ?2)", -1, &st, nullptr) == SQLITE_OK;
    const QList<QByteArray> broken = {"caf\xC3", "\xE4\xB8 water", "sm\xF6rg\xE5s", "\xC0\xAF\xED\xA0\x80 \xC3\xA4ta"};
    const QStringList vs = values();
    for (int i = 0; ok && i < vs.size(); ++i) {
        const QByteArray word = vs[i].toUtf8();
        const QByteArray raw = i < broken.size() ? broken[i] : word;
        if (vs[i].isNull())
            sqlite3_bind_null(st, 1);
        else
            sqlite3_bind_text(st, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, raw.constData(), int(raw.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Adds `count` rows of two text fields to Tabell1, row `i` as `row(i)`
// makes it; false when one cannot be added.
bool insertRows(sqlite3 *db, int count, const std::function<std::pair<QByteArray, QByteArray>(int)> &row)
{
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT INTO Tabell1 VALUES (?1, ?2)", -1, &st, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < count; ++i) {
        const auto [first, second] = row(i);
        sqlite3_bind_text(st, 1, first.constData(), int(first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, second.constData(), int(second.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
}

// The texts to look for: every value, lower-cased, upper-cased, folded,
// and pieces of each; and some that tell the two rules apart.
QStringList texts()
{
    QStringList out = {
        QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("s"), QStringLiteral("ss"), QStringLiteral("SS"),
        QStringLiteral("ß"), QStringLiteral("ẞ"), QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("İ"),
        QStringLiteral("ı"), QStringLiteral("i̇"), QStringLiteral("\u212A"), QStringLiteral("\u212Aelvin"),
        QStringLiteral("\u017F"), QStringLiteral("\u017Fun"), QStringLiteral("ſUN"), QStringLiteral("kÄ"),
        QStringLiteral("σ"), QStringLiteral("ς"), QStringLiteral("Σ"), QStringLiteral("ευς"), QStringLiteral("ΕΥΣ"),
        QStringLiteral("ｆｕｌｌ"), QStringLiteral("Ｆ"), QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("ü"),
        QStringLiteral("ǐ"), QStringLiteral("Ǐ"), QStringLiteral("水"), QStringLiteral("學"), QStringLiteral("文學"),
        QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\U0001D400"),
        QStringLiteral("ǅ"), QStringLiteral("Ǆ"), QStringLiteral("\u13A0"), QStringLiteral("\uAB70"),
        QStringLiteral("ﬀ"), QStringLiteral("ⱥ"), QStringLiteral("Ⱥ"), QStringLiteral("öl"), QStringLiteral("äta"),
        QStringLiteral("smörgås"), QStringLiteral("kärlek"), QStringLiteral("ö"), QStringLiteral("å"),
        QStringLiteral("water"), QStringLiteral("nowhere ö"), QString(QChar(0xFFFD)), QString(QChar(0xDC00)),
    };
    for (const QString &v : values()) {
        if (v.isEmpty())
            continue;
        out << v << v.toLower() << v.toUpper() << v.toCaseFolded() << v.mid(1) << v.left(2) << v.mid(2, 3);
    }
    out.removeDuplicates();
    return out;
}

// The rowids a run of finds visits, through the database (a view without index).
QList<qint64> scan(platform::DataView &v, const platform::Criterion &c)
{
    QList<qint64> out;
    for (bool ok = v.findFirst(c); ok; ok = v.findNext(c))
        out << v.currentRowId();
    return out;
}

// The same through the index; nullopt where the index leaves it to the database.
std::optional<QList<qint64>> fromIndex(const platform::TextIndex &index, const platform::Criterion &c)
{
    QList<qint64> out;
    qint64 after = -1;
    for (;;) {
        const std::optional<qint64> r = index.find(c, after);
        if (!r)
            return std::nullopt;
        if (*r < 0)
            return out;
        out << *r;
        after = *r;
    }
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString listed(const QList<qint64> &rows)
{
    QStringList out;
    for (qint64 r : rows)
        out << QString::number(r);
    return QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']');
}

bool hasReplacementOrLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() == 0xFFFD)
            return true;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

class TestTextIndex : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void initTestCase()
    {
        m_file = m_dir.filePath(QStringLiteral("fold.db"));
        QVERIFY(makeFixture(m_file));
    }

    // The index folds a letter as Qt does, one code point for one; the
    // finds rely on a fold that keeps a text's UTF-16 length and that gives
    // the same when done twice.
    void foldingKeepsLengthAndSettles()
    {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            QVERIFY2((c >= 0x10000) == (f >= 0x10000), qPrintable(QString::number(uint(c), 16)));
            QVERIFY2(QChar::toCaseFolded(f) == f, qPrintable(QString::number(uint(c), 16)));
        }
    }

    // Every text, every kind of find, on a field of valid UTF-8 and on one
    // with a few values that are not: the index (read from the database,
    // and kept in a file and mapped again) gives the records the database
    // gives, in the same order, and leaves to the database only what it
    // must.
    void indexAnswersAsTheDatabase_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind"); // 0 contains, 1 starts with, 2 equals
        for (const QString &field : {QStringLiteral("word"), QStringLiteral("raw")})
            for (int kind = 0; kind < 3; ++kind)
                QTest::addRow("%s, %s", qPrintable(field), kind == 0 ? "contains" : kind == 1 ? "starts with" : "equals")
                    << field << kind;
    }
    void indexAnswersAsTheDatabase()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        std::vector<sqlite3 *> handles(2, nullptr);
        for (sqlite3 *&h : handles)
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_file).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const QStringList fields{QStringLiteral("word"), QStringLiteral("raw")};
        const auto built = platform::TextIndex::build(handles, QStringLiteral("Tabell1"), fields, nullptr, 4);
        const QString streamedFile = m_dir.filePath(QStringLiteral("fold-%1-%2-streamed.index").arg(field).arg(kind));
        const QString streamedError =
            platform::TextIndex::buildIntoFile(handles, QStringLiteral("Tabell1"), fields, streamedFile, "key", {}, 4);
        for (sqlite3 *h : handles)
            sqlite3_close(h);
        QVERIFY(built && built->hasLists());
        QVERIFY2(streamedError.isEmpty(), qPrintable(streamedError));
        const QString keptFile = m_dir.filePath(QStringLiteral("fold-%1-%2.index").arg(field).arg(kind));
        QVERIFY(built->save(keptFile, "key"));
        const auto kept = platform::TextIndex::load(keptFile, "key", qint64(1) << 24);
        QVERIFY(kept);
        // Written while the records are read, the file holds the same index.
        const auto streamed = platform::TextIndex::load(streamedFile, "key", qint64(1) << 24);
        QVERIFY(streamed && streamed->hasLists());
        QCOMPARE(readAll(streamedFile), readAll(keptFile));

        platform::DataView view;
        QVERIFY(view.open(m_file));
        int answered = 0;
        for (const QString &text : texts()) {
            const platform::Criterion c = kind == 0   ? platform::Criterion::contains(field, text)
                                          : kind == 1 ? platform::Criterion::startsWith(field, text)
                                                      : platform::Criterion::equals(field, text);
            const QList<qint64> expected = scan(view, c);
            QVERIFY2(!view.findFailed(), qPrintable(text));
            const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
            for (const auto &index : {built, kept, streamed}) {
                const std::optional<QList<qint64>> got = fromIndex(*index, c);
                // Only a text the index must leave to the database goes there.
                const bool mustAnswer = ascii || (field == QLatin1String("word") && !hasReplacementOrLoneSurrogate(text));
                QVERIFY2(got || !mustAnswer, qPrintable(QStringLiteral("not answered: \"%1\"").arg(text)));
                if (!got)
                    continue;
                ++answered;
                QVERIFY2(*got == expected, qPrintable(QStringLiteral("\"%1\": index %2, database %3")
                                                          .arg(text)
                                                          .arg(listed(*got), listed(expected))));
            }
        }
        QVERIFY(answered > 100);
    }

    // A field whose values the finds cannot use (one holds a NUL) leaves
    // the index of the other fields usable, also when kept in a file: the
    // file loads, and its finds are those of the index it was made of.
    void aFieldTheFindsCannotUseIsKeptToo_data()
    {
        QTest::addColumn<bool>("streamed"); // written while read, else saved after
        QTest::newRow("saved") << false;
        QTest::newRow("written while read") << true;
    }
    void aFieldTheFindsCannotUseIsKeptToo()
    {
        QFETCH(bool, streamed);
        const QString db = m_dir.filePath(QStringLiteral("nul-%1.db").arg(streamed));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "CREATE TABLE Tabell1 (word TEXT, note TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(insertRows(h, 12, [](int i) {
            const QByteArray word = (i % 3 == 0 ? "water " : "fire ") + QByteArray::number(i);
            // The sixth note holds a NUL: the runs before it were read as usable.
            const QByteArray note = i == 5 ? QByteArray("a\0b", 3) : "note " + QByteArray::number(i);
            return std::pair{word, note};
        }));
        const QStringList fields{QStringLiteral("note"), QStringLiteral("word")};
        const auto built = platform::TextIndex::build(h, QStringLiteral("Tabell1"), fields);
        const QString file = m_dir.filePath(QStringLiteral("nul-%1.index").arg(streamed));
        if (streamed)
            QCOMPARE(platform::TextIndex::buildIntoFile({h}, QStringLiteral("Tabell1"), fields, file, "key", {}, 2),
                     QString());
        sqlite3_close(h);
        QVERIFY(built && built->covers(QStringLiteral("word")) && !built->covers(QStringLiteral("note")));
        if (!streamed)
            QVERIFY(built->save(file, "key"));
        const auto kept = platform::TextIndex::load(file, "key", qint64(1) << 24);
        QVERIFY(kept);
        QVERIFY(kept->covers(QStringLiteral("word")));
        QVERIFY(!kept->covers(QStringLiteral("note")));
        for (const QString &text : {QStringLiteral("water"), QStringLiteral("fire 1"), QStringLiteral("e 1")}) {
            const platform::Criterion c = platform::Criterion::contains(QStringLiteral("word"), text);
            QCOMPARE(fromIndex(*kept, c), fromIndex(*built, c));
        }
        QCOMPARE(*fromIndex(*kept, platform::Criterion::contains(QStringLiteral("word"), QStringLiteral("water"))),
                 (QList<qint64>{1, 4, 7, 10}));
        QVERIFY(!fromIndex(*kept, platform::Criterion::contains(QStringLiteral("note"), QStringLiteral("note"))));
    }

    // An index of several megabytes (as a whole dictionary's is) is written
    // and summed in pieces, and read back and summed in pieces of another
    // size: it loads from its file, saved after it was read or written while
    // it was read, and answers as the index it was made of.
    void aLargeIndexLoadsFromItsFile_data()
    {
        QTest::addColumn<bool>("streamed"); // written while read, else saved after
        QTest::newRow("saved") << false;
        QTest::newRow("written while read") << true;
    }
    void aLargeIndexLoadsFromItsFile()
    {
        QFETCH(bool, streamed);
        const QString db = m_dir.filePath(QStringLiteral("large-%1.db").arg(streamed));
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "CREATE TABLE Tabell1 (word TEXT, gloss TEXT); BEGIN", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        constexpr int kRows = 60000;
        QVERIFY(insertRows(h, kRows, [](int i) {
            const QByteArray word = "shui" + QByteArray::number(i % 5) + " word" + QByteArray::number(i);
            const QByteArray gloss = (i % 1000 == 0 ? "water melon " : "something to drink, number ")
                                     + QByteArray::number(i * 7919 % 100003)
                                     + (i % 3 ? " Stra\xC3\x9F"
                                                "e"
                                              : "");
            return std::pair{word, gloss};
        }));
        QCOMPARE(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        const QStringList fields{QStringLiteral("word"), QStringLiteral("gloss")};
        const auto built = platform::TextIndex::build(h, QStringLiteral("Tabell1"), fields);
        QVERIFY(built && built->hasLists());
        const QString file = m_dir.filePath(QStringLiteral("large-%1.index").arg(streamed));
        if (streamed)
            QCOMPARE(platform::TextIndex::buildIntoFile({h}, QStringLiteral("Tabell1"), fields, file, "key"),
                     QString());
        else
            QVERIFY(built->save(file, "key"));
        sqlite3_close(h);
        QVERIFY2(QFileInfo(file).size() > 4 * 1024 * 1024, qPrintable(QString::number(QFileInfo(file).size())));
        const auto kept = platform::TextIndex::load(file, "key", qint64(1) << 30);
        QVERIFY(kept);
        QVERIFY(kept->hasLists());
        QVERIFY(!platform::TextIndex::load(file, "another key", qint64(1) << 30));
        const QList<platform::Criterion> finds{
            platform::Criterion::contains(QStringLiteral("gloss"), QStringLiteral("water")),
            platform::Criterion::contains(QStringLiteral("gloss"), QStringLiteral("STRAßE")),
            platform::Criterion::equals(QStringLiteral("word"), QStringLiteral("shui4 word59999")),
            platform::Criterion::startsWith(QStringLiteral("word"), QStringLiteral("SHUI2 WORD4")),
        };
        for (const platform::Criterion &c : finds) {
            const std::optional<QList<qint64>> fromBuilt = fromIndex(*built, c);
            QVERIFY(fromBuilt && !fromBuilt->isEmpty());
            QCOMPARE(fromIndex(*kept, c), fromBuilt);
        }
        QCOMPARE(fromIndex(*kept, finds.first())->size(), kRows / 1000);
    }

    // A new index that cannot be written whole (a full disk, a failed
    // step, a database that changed while it was read) leaves the kept
    // file exactly as it was, still loading under its key, and nothing
    // beside it.
    void aFailedWriteLeavesTheOldIndex_data()
    {
        QTest::addColumn<bool>("streamed"); // written while read, else saved after
        QTest::addColumn<QString>("cause");
        for (const bool streamed : {false, true}) {
            const char *how = streamed ? "written while read" : "saved";
            QTest::addRow("%s: write fails", how) << streamed << QStringLiteral("write");
            QTest::addRow("%s: flush to disk fails", how) << streamed << QStringLiteral("sync");
            QTest::addRow("%s: rename fails", how) << streamed << QStringLiteral("rename");
            QTest::addRow("%s: full disk", how) << streamed << QStringLiteral("full");
        }
        QTest::newRow("written while read: database changed meanwhile") << true << QStringLiteral("changed");
    }
    void aFailedWriteLeavesTheOldIndex()
    {
        QFETCH(bool, streamed);
        QFETCH(QString, cause);
        FullDisk disk;
        QTemporaryDir plain;
        if (cause == QLatin1String("full") && !disk.mounted())
            QSKIP("no file system of its own can be mounted here");
        const QString folder = cause == QLatin1String("full") ? disk.path() : plain.path();
        const QString file = folder + QStringLiteral("/fold.index");
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_file).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const QStringList oldFields{QStringLiteral("word")}, fields{QStringLiteral("word"), QStringLiteral("raw")};
        QCOMPARE(platform::TextIndex::buildIntoFile({h}, QStringLiteral("Tabell1"), oldFields, file, "old key", {}, 4),
                 QString());
        const QByteArray old = readAll(file);
        QVERIFY(!old.isEmpty());

        if (cause == QLatin1String("full"))
            QVERIFY(disk.fill());
        else if (cause == QLatin1String("write"))
            platform::failNextWriteForTesting(platform::WriteStep::Write, ENOSPC);
        else if (cause == QLatin1String("sync"))
            platform::failNextWriteForTesting(platform::WriteStep::Sync, EIO);
        else if (cause == QLatin1String("rename"))
            platform::failNextWriteForTesting(platform::WriteStep::Rename, EACCES);
        bool ok;
        QString error;
        if (streamed) {
            error = platform::TextIndex::buildIntoFile({h}, QStringLiteral("Tabell1"), fields, file, "new key",
                                                       [&] { return cause != QLatin1String("changed"); }, 4);
            ok = error.isEmpty();
        } else {
            const auto built = platform::TextIndex::build({h}, QStringLiteral("Tabell1"), fields, nullptr, 4);
            QVERIFY(built);
            ok = built->save(file, "new key");
        }
        sqlite3_close(h);
        if (cause == QLatin1String("full"))
            disk.unfill();
        QVERIFY(!ok);
        if (cause == QLatin1String("full") || cause == QLatin1String("write"))
            QVERIFY2(!streamed || error.contains(QLatin1String("No space left on device")), qPrintable(error));
        QCOMPARE(readAll(file), old);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(QStringLiteral("fold.index")));
        QVERIFY(platform::TextIndex::load(file, "old key", qint64(1) << 24));
        QVERIFY(!platform::TextIndex::load(file, "new key", qint64(1) << 24));
    }
};

QTEST_MAIN(TestTextIndex)
#include "tst_textindex.moc"
