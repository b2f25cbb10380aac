#include "lookup/lookupdatabases.h"

#include "dictionary/charcode.h"
#include "lookup/logging.h"
#include "platform/dataview.h"
#include "platform/programfolder.h"
#include "platform/sqlconnection.h"
#include "platform/textindex.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>

#include <QSqlError>
#include <QSqlQuery>

namespace lookup {

namespace {

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

const QString kWordColumns = QStringLiteral("rowid, teckenkoder, pinyin, translation1, translation2, translation3, "
                                            "translation4, translation5, translation6, translation7, translation8, "
                                            "translation9, translation10");
const QString kCharColumns = QStringLiteral("teckenkod, nummer, forenklaform, traditionellform, pinyin1, meaning1, "
                                            "meaning2, meaning3, meaning4, meaning5, meaning6, meaning7, meaning8, "
                                            "meaning9, meaning10");
const QString kCodesField = QStringLiteral("teckenkoder");

// The first record of a character code (letter case ignored), of a code
// point, and of a word's codes (letter case ignored); each takes one value.
const QString kCharByCode =
    QStringLiteral("SELECT %1 FROM Tabell1 WHERE teckenkod = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(kCharColumns);
const QString kCharByNumber = QStringLiteral("SELECT %1 FROM Tabell1 WHERE nummer = ? ORDER BY rowid LIMIT 1").arg(kCharColumns);
const QString kWordExact =
    QStringLiteral("SELECT %1 FROM Tabell1 WHERE teckenkoder = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(kWordColumns);
const QString kWordByRowid = QStringLiteral("SELECT %1 FROM Tabell1 WHERE rowid = ?").arg(kWordColumns);

WordRecord wordFrom(const QSqlQuery &q)
{
    WordRecord w;
    w.rowid = q.value(0).toLongLong();
    w.teckenkoder = textOf(q.value(1));
    w.pinyin = textOf(q.value(2));
    for (int i = 0; i < 10; ++i)
        w.translations << textOf(q.value(3 + i));
    return w;
}

// The in-memory copies of `teckenkoder`, one per word database file, kept
// while the file is unchanged and shared by every window.
struct IndexCache
{
    QMutex mutex;
    struct Entry
    {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const platform::TextIndex> index;
    };
    QHash<QString, Entry> entries;
};

IndexCache &indexCache()
{
    static IndexCache cache;
    return cache;
}

std::shared_ptr<const platform::TextIndex> wordIndexFor(const QString &file)
{
    const QFileInfo info(file);
    IndexCache &cache = indexCache();
    QMutexLocker lock(&cache.mutex);
    IndexCache::Entry &e = cache.entries[info.absoluteFilePath()];
    if (e.index && e.size == info.size() && e.modified == info.lastModified())
        return e.index;
    QElapsedTimer t;
    t.start();
    platform::SqliteHandle db;
    if (db.open(file))
        e.index = platform::TextIndex::build(db.get(), QStringLiteral("Tabell1"), {kCodesField});
    else
        e.index.reset();
    if (!e.index)
        qCWarning(lcLookup) << "the codes of" << file << "cannot be held in memory:" << db.error();
    e.size = info.size();
    e.modified = info.lastModified();
    qCDebug(lcLookup) << "codes of" << file << "held in memory in" << t.elapsed() << "ms";
    return e.index;
}

} // namespace

LookupDatabases::LookupDatabases(const QString &wordFile, const QString &characterFile)
    : m_wordFile(wordFile.isEmpty() ? platform::programFile(QStringLiteral("kinesiskBIG5kod.db")) : wordFile)
    , m_charFile(characterFile.isEmpty() ? platform::programFile(QStringLiteral("Qordata.db")) : characterFile)
{
}

LookupDatabases::~LookupDatabases() { closeAll(); }

void LookupDatabases::closeAll()
{
    m_word.reset();
    m_char.reset();
}

bool LookupDatabases::openOne(const QString &file, std::unique_ptr<platform::SqlConnection> &connection,
                              const QString &probeField, const QStringList &statements)
{
    if (connection)
        return true;
    auto db = std::make_unique<platform::SqlConnection>();
    if (!db->open(file, QStringLiteral("lookup"))) {
        m_error = QStringLiteral("cannot open ") + file + QStringLiteral(": ") + db->error();
        return false;
    }
    QSqlQuery probe(db->database());
    if (!probe.exec(QStringLiteral("SELECT %1 FROM Tabell1 LIMIT 1").arg(platform::quoteIdentifier(probeField)))) {
        m_error = QStringLiteral("cannot read ") + file + QStringLiteral(": ") + probe.lastError().text();
        return false;
    }
    probe.finish();
    for (const QString &sql : statements)
        if (const platform::PreparedFind &s = db->statement(sql); !s.isPrepared()) {
            m_error = QStringLiteral("cannot read ") + file + QStringLiteral(": ") + s.error();
            return false;
        }
    connection = std::move(db);
    return true;
}

bool LookupDatabases::open()
{
    if (!m_failed && m_word && m_char)
        return true;
    closeAll();
    m_error.clear();
    m_failed = false;
    m_codeCache.clear();
    m_numberCache.clear();
    const bool ok = openOne(m_wordFile, m_word, kCodesField, {kWordExact, kWordByRowid})
                    && openOne(m_charFile, m_char, QStringLiteral("teckenkod"), {kCharByCode, kCharByNumber});
    if (!ok) {
        qCWarning(lcLookup) << m_error;
        closeAll();
        m_failed = true;
    }
    return ok;
}

void LookupDatabases::fail(const QString &what)
{
    m_failed = true;
    m_error = what;
    qCWarning(lcLookup) << what;
}

std::optional<CharacterRecord> LookupDatabases::character(const QString &sql, const QVariant &value)
{
    std::optional<CharacterRecord> out;
    platform::PreparedFind &find = m_char->statement(sql);
    const platform::FindOutcome outcome = find.first({value}, [&out](const QSqlQuery &q) {
        CharacterRecord r;
        r.teckenkod = textOf(q.value(0));
        r.nummer = q.value(1).toInt();
        r.forenklaform = textOf(q.value(2));
        r.traditionellform = textOf(q.value(3));
        r.pinyin1 = textOf(q.value(4));
        for (int i = 0; i < 10; ++i)
            r.meanings << textOf(q.value(5 + i));
        out = r;
    });
    if (outcome == platform::FindOutcome::Error)
        fail(QStringLiteral("cannot read ") + m_charFile + QStringLiteral(": ") + find.error());
    return out;
}

std::optional<CharacterRecord> LookupDatabases::characterByCode(const QString &charCode)
{
    if (charCode.isEmpty() || !open())
        return std::nullopt;
    const QString key = charCode.toUpper();
    if (const auto it = m_codeCache.constFind(key); it != m_codeCache.constEnd())
        return *it;
    const auto r = character(kCharByCode, charCode);
    if (!m_failed)
        m_codeCache.insert(key, r);
    return r;
}

std::optional<CharacterRecord> LookupDatabases::characterByNumber(int nummer)
{
    if (!open())
        return std::nullopt;
    if (const auto it = m_numberCache.constFind(nummer); it != m_numberCache.constEnd())
        return *it;
    const auto r = character(kCharByNumber, nummer);
    if (!m_failed)
        m_numberCache.insert(nummer, r);
    return r;
}

std::optional<WordRecord> LookupDatabases::wordExact(const QString &key)
{
    if (key.isEmpty() || !open())
        return std::nullopt;
    return firstWord(kWordExact, key);
}

std::optional<WordRecord> LookupDatabases::wordAt(qint64 rowid)
{
    return firstWord(kWordByRowid, rowid);
}

// The first record a prepared word query gives for its one value.
std::optional<WordRecord> LookupDatabases::firstWord(const QString &sql, const QVariant &value)
{
    std::optional<WordRecord> out;
    platform::PreparedFind &find = m_word->statement(sql);
    if (find.first({value}, [&out](const QSqlQuery &q) { out = wordFrom(q); }) == platform::FindOutcome::Error)
        fail(QStringLiteral("cannot read ") + m_wordFile + QStringLiteral(": ") + find.error());
    return out;
}

bool LookupDatabases::prepareWordIndex()
{
    if (!open())
        return false;
    m_wordIndex = wordIndexFor(m_wordFile);
    return m_wordIndex && m_wordIndex->covers(kCodesField);
}

QList<WordRecord> LookupDatabases::wordsContaining(const QString &key, qint64 afterRowId, int limit)
{
    QList<WordRecord> out;
    if (key.isEmpty() || !open())
        return out;
    const platform::Criterion c = platform::Criterion::contains(kCodesField, key);
    if (m_indexEnabled && prepareWordIndex()) {
        qint64 after = afterRowId;
        while (limit < 0 || out.size() < limit) {
            const auto next = m_wordIndex->find(c, after);
            if (!next)
                break; // the copy cannot answer this key: ask the database
            if (*next < 0)
                return out;
            const auto w = wordAt(*next);
            if (!w)
                return out;
            out << *w;
            after = *next;
        }
        if (limit >= 0 && out.size() >= limit)
            return out;
        out.clear();
    }
    // One query from the given entry on.
    QString condition;
    QVariantList params;
    platform::criterionCondition(kCodesField, c, condition, params);
    params.prepend(afterRowId);
    platform::PreparedFind &find =
        m_word->statement(QStringLiteral("SELECT %1 FROM Tabell1 WHERE rowid > ? AND %2 ORDER BY rowid%3")
                              .arg(kWordColumns, condition, limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()));
    if (find.run(params, [&out](const QSqlQuery &q) {
            out << wordFrom(q);
            return true;
        })
        == platform::FindOutcome::Error)
        fail(QStringLiteral("cannot read ") + m_wordFile + QStringLiteral(": ") + find.error());
    return out;
}

QHash<char32_t, QList<char32_t>> LookupDatabases::readTraditionalForms(const QString &characterFile, QString *error)
{
    QHash<char32_t, QList<char32_t>> forms;
    platform::SqlConnection db;
    const bool open = db.open(characterFile, QStringLiteral("lookup-forms"));
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    {
        if (!open
            || !q.exec(QStringLiteral("SELECT teckenkod, forenklaform, traditionellform FROM Tabell1 "
                                      "WHERE forenklaform <> '' OR traditionellform <> '' ORDER BY rowid"))) {
            const QString why = open ? q.lastError().text() : db.error();
            if (error)
                *error = QStringLiteral("cannot read ") + characterFile + QStringLiteral(": ") + why;
            qCWarning(lcLookup) << "cannot read the traditional forms of" << characterFile << why;
        } else {
            QHash<char32_t, char32_t> usual;
            QList<std::pair<char32_t, char32_t>> others; // simplified, traditional
            while (q.next()) {
                const auto ch = charcode::character(textOf(q.value(0)));
                const auto simplified = charcode::character(textOf(q.value(1)));
                const auto traditional = charcode::character(textOf(q.value(2)));
                if (!ch)
                    continue;
                if (traditional && !usual.contains(ch->unicode()))
                    usual.insert(ch->unicode(), traditional->unicode());
                if (simplified)
                    others.append({simplified->unicode(), ch->unicode()});
            }
            for (auto it = usual.cbegin(); it != usual.cend(); ++it)
                forms[it.key()].append(it.value());
            for (const auto &[simplified, traditional] : others) {
                QList<char32_t> &list = forms[simplified];
                if (!list.contains(traditional))
                    list.append(traditional);
            }
        }
    }
    return forms;
}

} // namespace lookup
