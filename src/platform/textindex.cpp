#include "platform/textindex.h"

#include "platform/dataview.h"
#include "platform/files.h"
#include "platform/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kSeparator = '\0';
// A byte triple's key: each byte by its class. Letters, the blank and the
// separator have classes of their own; digits and other signs share a few;
// a byte beyond ASCII has one of 32 classes by its low five bits. A triple
// of ASCII classes (five bits each) is its own key below 32768; a triple
// with a byte beyond ASCII is hashed into the keys from 32768 on (a shared
// key only adds values to look at, never hides one).
constexpr int kClassBits = 5;
constexpr quint32 kKeyCount = quint32(1) << 16;
// More segments than this make each one cover more rowids.
constexpr quint64 kMaxSegments = 4096;

struct ByteTables
{
    std::array<uchar, 256> cls{};   // class of a folded byte (32 and up: beyond ASCII)
    std::array<char, 256> fold{};   // A-Z to a-z, every other byte itself
};

constexpr ByteTables makeTables()
{
    ByteTables t;
    for (int b = 0; b < 256; ++b) {
        const int folded = (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b;
        t.fold[b] = char(folded);
        if (folded == 0)
            t.cls[b] = 0;
        else if (folded >= 'a' && folded <= 'z')
            t.cls[b] = uchar(1 + folded - 'a');
        else if (folded == ' ')
            t.cls[b] = 27;
        else if (folded >= '0' && folded <= '9')
            t.cls[b] = 28;
        else if (folded < 0x80)
            t.cls[b] = uchar(29 + folded % 2);
        else
            t.cls[b] = uchar(32 + (b & 31));
    }
    return t;
}
constexpr ByteTables kBytes = makeTables();

inline quint16 keyOf(const uchar *t)
{
    const quint32 a = kBytes.cls[t[0]], b = kBytes.cls[t[1]], c = kBytes.cls[t[2]];
    if ((a | b | c) < 32)
        return quint16((a << (2 * kClassBits)) | (b << kClassBits) | c);
    const quint32 v = (a << 12) | (b << 6) | c;
    return quint16(0x8000 | ((v * 2654435761u) >> 17));
}

inline char foldAscii(char c) { return kBytes.fold[uchar(c)]; }

bool plainAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return false;
    return true;
}

// Letters folded as Qt folds them when it compares ignoring case (one code
// point for one, QChar::toCaseFolded): a table for the basic plane.
const char16_t *bmpFolds()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c)
            t[c] = (c >= 0xD800 && c <= 0xDFFF) ? char16_t(c) : char16_t(QChar::toCaseFolded(c));
        return t;
    }();
    return table.data();
}

inline char32_t foldCodePoint(char32_t c, const char16_t *bmp)
{
    return c < 0x10000 ? char32_t(bmp[c]) : QChar::toCaseFolded(c);
}

// One UTF-8 character (shortest form, no surrogate, at most U+10FFFF) at
// `s`: its length, or 0 when the bytes there are no such character.
inline int decodeUtf8(const uchar *s, size_t left, char32_t &cp)
{
    const uchar b = s[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    auto cont = [&](size_t i) { return i < left && (s[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = (char32_t(b & 0x1F) << 6) | (s[1] & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2) || (b == 0xE0 && s[1] < 0xA0) || (b == 0xED && s[1] > 0x9F))
            return 0;
        cp = (char32_t(b & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3) || (b == 0xF0 && s[1] < 0x90) || (b == 0xF4 && s[1] > 0x8F))
            return 0;
        cp = (char32_t(b & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) | (char32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
        return 4;
    }
    return 0;
}

inline void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// What folding a value told about it.
struct Folding
{
    qsizetype units = 0;     // at least its UTF-16 length
    bool valid = true;       // valid UTF-8
    bool intoAscii = false;  // a letter beyond ASCII that folds into ASCII is kept as it is
};

// Appends a value to a segment's text: A-Z as a-z; a letter beyond ASCII
// as Qt folds it, unless it folds into ASCII (SQLite's comparison of an
// ASCII text must not find it there), then as it is; bytes that are no
// UTF-8 as they are. With `full`, letters that fold into ASCII fold too.
Folding foldValue(std::string &out, const uchar *v, size_t size, bool full, const char16_t *bmp)
{
    Folding f;
    size_t k = 0;
    while (k < size) {
        const uchar b = v[k];
        if (b < 0x80) {
            out += kBytes.fold[b];
            ++f.units;
            ++k;
            continue;
        }
        char32_t cp;
        const int n = decodeUtf8(v + k, size - k, cp);
        if (n == 0) {
            out += char(b);
            ++f.units; // an upper bound: the decoder makes at most one unit of a byte
            f.valid = false;
            ++k;
            continue;
        }
        const char32_t folded = foldCodePoint(cp, bmp);
        if (folded < 0x80 && !full) {
            out.append(reinterpret_cast<const char *>(v + k), size_t(n));
            f.intoAscii = true;
        } else {
            appendUtf8(out, folded);
        }
        f.units += cp >= 0x10000 ? 2 : 1;
        k += size_t(n);
    }
    return f;
}

inline int varintSize(quint32 v) { return v < (1u << 7) ? 1 : v < (1u << 14) ? 2 : v < (1u << 21) ? 3 : v < (1u << 28) ? 4 : 5; }

inline uchar *putVarint(uchar *out, quint32 v)
{
    while (v >= 0x80) {
        *out++ = uchar(v | 0x80);
        v >>= 7;
    }
    *out++ = uchar(v);
    return out;
}

// Walks one list of value numbers in ascending order.
class ListReader
{
public:
    ListReader() = default;
    ListReader(const uchar *from, const uchar *to) : m_at(from), m_end(to) {}
    size_t bytes() const { return size_t(m_end - m_at); }
    // The next value number; false at the end of the list.
    bool next(quint32 &value)
    {
        if (m_at == m_end)
            return false;
        quint32 delta = 0;
        int shift = 0;
        uchar b;
        do {
            b = *m_at++;
            delta |= quint32(b & 0x7F) << shift;
            shift += 7;
        } while ((b & 0x80) && m_at != m_end);
        m_mark += delta;
        value = m_mark - 1;
        return true;
    }
    // Moves to the first number at least `value`; false when none is left.
    bool reach(quint32 value, quint32 &current)
    {
        if (m_started && m_current >= value) {
            current = m_current;
            return true;
        }
        m_started = true;
        while (next(m_current))
            if (m_current >= value) {
                current = m_current;
                return true;
            }
        return false;
    }

private:
    const uchar *m_at = nullptr;
    const uchar *m_end = nullptr;
    quint32 m_mark = 0;
    quint32 m_current = 0;
    bool m_started = false;
};

// Work space of one reading thread, reused for each segment it builds.
struct Scratch
{
    struct Key
    {
        quint32 last = 0; // the last value (number + 1) listed under the key
        quint32 size = 0; // bytes of its list, then its write position
    };
    std::vector<Key> state = std::vector<Key>(kKeyCount);
    std::vector<quint16> keys; // the key of the triple at each text position
    std::vector<quint16> touched;
};

// The lists of a segment's values.
std::shared_ptr<const TextIndex::Lists> buildLists(const TextIndex::Values &values, Scratch &s)
{
    auto out = std::make_shared<TextIndex::Lists>();
    const auto *t = reinterpret_cast<const uchar *>(values.text.data);
    const size_t n = values.starts.size();
    const size_t textSize = values.text.size();
    s.keys.resize(textSize);
    for (size_t p = 0; p + 2 < textSize; ++p)
        s.keys[p] = keyOf(t + p);
    // Each value is looked at with the separators on both sides of it.
    auto forEachKey = [&](auto &&f) {
        for (size_t v = 0; v < n; ++v) {
            const size_t begin = values.starts[v] - 1;
            const size_t end = v + 1 < n ? values.starts[v + 1] : textSize;
            const quint32 mark = quint32(v + 1);
            for (size_t p = begin; p + 2 < end; ++p)
                f(s.state[s.keys[p]], s.keys[p], mark);
        }
    };
    forEachKey([&](Scratch::Key &k, quint16 key, quint32 mark) {
        if (k.last == mark)
            return;
        if (k.size == 0)
            s.touched.push_back(key);
        k.size += quint32(varintSize(mark - k.last));
        k.last = mark;
    });
    std::sort(s.touched.begin(), s.touched.end());
    out->keyStore.assign(s.touched.begin(), s.touched.end());
    out->listStore.resize(s.touched.size() + 1);
    quint32 total = 0;
    for (size_t j = 0; j < s.touched.size(); ++j) {
        Scratch::Key &k = s.state[s.touched[j]];
        out->listStore[j] = total;
        const quint32 bytes = k.size;
        k.size = total;
        total += bytes;
        k.last = 0;
    }
    out->listStore.back() = total;
    out->postingStore.resize(total);
    uchar *postings = out->postingStore.data();
    forEachKey([&](Scratch::Key &k, quint16, quint32 mark) {
        if (k.last == mark)
            return;
        k.size = quint32(putVarint(postings + k.size, mark - k.last) - postings);
        k.last = mark;
    });
    for (quint16 key : s.touched)
        s.state[key] = {};
    s.touched.clear();
    out->seal();
    return out;
}

// What each reading thread learns about each column, merged at the end.
struct ColumnFacts
{
    bool usable = true;
    bool validUtf8 = true;
    qsizetype longest = 0;
};

// What every reading thread learnt of one field, together.
ColumnFacts mergedFacts(const std::vector<std::vector<ColumnFacts>> &facts, size_t column)
{
    ColumnFacts merged;
    for (const auto &f : facts) {
        merged.usable = merged.usable && f[column].usable;
        merged.validUtf8 = merged.validUtf8 && f[column].validUtf8;
        merged.longest = std::max(merged.longest, f[column].longest);
    }
    return merged;
}

qsizetype bytesOf(const TextIndex::Values &v)
{
    return qsizetype(sizeof(v) + (v.rows.size() + v.starts.size() + v.foldedStarts.size()) * 4 + v.text.size()
                     + v.folded.size());
}

qsizetype bytesOf(const TextIndex::Lists &l)
{
    return qsizetype(sizeof(l) + l.keys.size() * 2 + l.lists.size() * 4 + l.postings.size());
}

template<typename T, typename Store>
TextIndex::Span<T> spanOf(const Store &store)
{
    return {reinterpret_cast<const T *>(store.data()), store.size()};
}

// The first value from `fromValue` on whose text holds the pattern, by a
// plain search of the text; -1 if none.
qsizetype scanText(const TextIndex::Span<char> &text, const TextIndex::Span<quint32> &starts, const QByteArray &pattern,
                   bool pinStart, size_t fromValue)
{
    const size_t from = starts[fromValue] - (pinStart ? 1 : 0);
    const void *hit = memmem(text.data + from, text.size() - from, pattern.constData(), size_t(pattern.size()));
    if (!hit)
        return -1;
    // The value that holds the hit (the one after the leading separator).
    const quint32 offset = quint32(static_cast<const char *>(hit) - text.data + (pinStart ? 1 : 0));
    return std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
}


// The runs of rowids a table's records are read in: `count` runs of `span`
// rowids from `low` up to `high`.
struct Runs
{
    qint64 low = 0, high = -1;
    quint64 span = 1, count = 0;
    qint64 first(quint64 s) const { return qint64(quint64(low) + s * span); }
    qint64 last(quint64 s) const
    {
        const qint64 f = first(s);
        return quint64(high) - quint64(f) < span - 1 ? high : qint64(quint64(f) + span - 1);
    }
};

// The runs a table's rowids span; nullopt when the table cannot be read.
std::optional<Runs> runsOf(sqlite3 *db, const QString &table, qint64 segmentSpan)
{
    Runs r;
    const QByteArray sql = QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(quoteIdentifier(table)).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        r.low = sqlite3_column_int64(stmt, 0);
        r.high = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return std::nullopt;
    r.span = quint64(std::max<qint64>(segmentSpan, 1));
    if (r.high >= r.low) {
        const quint64 range = quint64(r.high) - quint64(r.low);
        r.count = range / r.span + 1;
        if (r.count > kMaxSegments) {
            r.span = range / kMaxSegments + 1;
            r.count = range / r.span + 1;
        }
    }
    return r;
}

// The statement that reads the fields of a run of records.
QByteArray runQuery(const QString &table, const QStringList &fields)
{
    QStringList columns;
    for (const QString &f : fields)
        columns << quoteIdentifier(f);
    return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
        .arg(columns.join(QLatin1Char(',')), quoteIdentifier(table))
        .toUtf8();
}

// Runs `work(w)` for each w below `workers`: the first here, the others on
// the pool; a share that no pool thread has taken yet is run here too when
// its turn to be waited for comes.
void onThreads(size_t workers, const std::function<void(size_t)> &work)
{
    std::vector<QFuture<void>> others;
    for (size_t w = 1; w < workers; ++w)
        others.push_back(QtConcurrent::run([&work, w] { work(w); }));
    work(0);
    for (QFuture<void> &f : others)
        f.waitForFinished();
}

// Reads the records of the rowids from `first` to `last` through `stmt`
// (runQuery) into one new segment per column, folded, and learns about each
// column into `facts`; false when the database fails or `stopped` says so.
template<typename Stopped>
bool readRun(sqlite3_stmt *stmt, qint64 first, qint64 last, std::vector<ColumnFacts> &facts, const char16_t *bmp,
             const Stopped &stopped, std::vector<std::shared_ptr<TextIndex::Values>> &out)
{
    using Values = TextIndex::Values;
    const size_t columnCount = facts.size();
    sqlite3_bind_int64(stmt, 1, first);
    sqlite3_bind_int64(stmt, 2, last);
    out.assign(columnCount, nullptr);
    for (size_t c = 0; c < columnCount; ++c) {
        out[c] = std::make_shared<Values>();
        out[c]->base = first;
        out[c]->textStore += kSeparator;
    }
    std::vector<char> intoAscii(columnCount, 0);
    int rc;
    quint32 rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++rows & 1023) == 0 && stopped())
            break;
        const quint64 offset = quint64(sqlite3_column_int64(stmt, 0)) - quint64(first);
        for (size_t c = 0; c < columnCount; ++c) {
            const int i = int(c) + 1;
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            if (!value) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    continue;
                value = ""; // an empty blob
            }
            const int size = sqlite3_column_bytes(stmt, i);
            Values &seg = *out[c];
            ColumnFacts &f = facts[c];
            if (size > 0 && std::memchr(value, kSeparator, size))
                f.usable = false;
            // A folded letter takes at most one byte more than it did.
            if (offset > std::numeric_limits<quint32>::max()
                || quint64(seg.textStore.size()) + 2 * quint64(size) + 1 > std::numeric_limits<quint32>::max()) {
                f.usable = false;
                continue;
            }
            seg.rowStore.push_back(quint32(offset));
            seg.startStore.push_back(quint32(seg.textStore.size()));
            const auto *bytes = reinterpret_cast<const uchar *>(value);
            bool ascii = true;
            for (int k = 0; k < size && ascii; ++k)
                ascii = bytes[k] < 0x80;
            qsizetype units = size;
            if (ascii) {
                const size_t at = seg.textStore.size();
                seg.textStore.resize(at + size_t(size));
                char *text = seg.textStore.data() + at;
                for (int k = 0; k < size; ++k)
                    text[k] = kBytes.fold[bytes[k]];
            } else {
                const Folding folding = foldValue(seg.textStore, bytes, size_t(size), false, bmp);
                units = folding.units;
                f.validUtf8 = f.validUtf8 && folding.valid;
                intoAscii[c] = intoAscii[c] || folding.intoAscii;
            }
            seg.textStore += kSeparator;
            f.longest = std::max(f.longest, units);
        }
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE || stopped())
        return false;
    for (size_t c = 0; c < columnCount; ++c) {
        Values *seg = out[c].get();
        // Where a letter folds into ASCII, the text as Qt folds it too (for
        // the finds of texts beyond ASCII).
        if (intoAscii[c]) {
            seg->foldedStore += kSeparator;
            const auto *t = reinterpret_cast<const uchar *>(seg->textStore.data());
            const size_t n = seg->startStore.size();
            for (size_t v = 0; v < n; ++v) {
                const size_t begin = seg->startStore[v];
                const size_t end = (v + 1 < n ? seg->startStore[v + 1] : seg->textStore.size()) - 1;
                seg->foldedStartStore.push_back(quint32(seg->foldedStore.size()));
                foldValue(seg->foldedStore, t + begin, end - begin, true, bmp);
                seg->foldedStore += kSeparator;
            }
            seg->foldedStore.shrink_to_fit();
        }
        seg->textStore.shrink_to_fit();
        seg->rowStore.shrink_to_fit();
        seg->startStore.shrink_to_fit();
        seg->seal();
    }
    return true;
}

} // namespace

void TextIndex::Values::seal()
{
    rows = spanOf<quint32>(rowStore);
    starts = spanOf<quint32>(startStore);
    text = spanOf<char>(textStore);
    foldedStarts = spanOf<quint32>(foldedStartStore);
    folded = spanOf<char>(foldedStore);
}

void TextIndex::Lists::seal()
{
    keys = spanOf<quint16>(keyStore);
    lists = spanOf<quint32>(listStore);
    postings = spanOf<uchar>(postingStore);
}

qsizetype TextIndex::Segment::findFolded(const QByteArray &pattern, bool pinStart, size_t fromValue) const
{
    return scanText(values->folded, values->foldedStarts, pattern, pinStart, fromValue);
}

qsizetype TextIndex::Segment::find(const QByteArray &pattern, bool pinStart, size_t fromValue) const
{
    const Values &val = *values;
    const char *t = val.text.data;
    const size_t n = val.starts.size();
    const size_t textSize = val.text.size();
    if (pattern.size() < 3 || !lists)
        return scanText(val.text, val.starts, pattern, pinStart, fromValue);

    // The lists of the pattern's triples; a triple no value holds ends it.
    const Lists &l = *lists;
    const auto *p = reinterpret_cast<const uchar *>(pattern.constData());
    std::vector<quint16> wanted;
    wanted.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i + 2 < pattern.size(); ++i)
        wanted.push_back(keyOf(p + i));
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<ListReader> readers;
    readers.reserve(wanted.size());
    for (quint16 key : wanted) {
        const auto at = std::lower_bound(l.keys.begin(), l.keys.end(), key);
        if (at == l.keys.end() || *at != key)
            return -1;
        const size_t j = size_t(at - l.keys.begin());
        readers.emplace_back(l.postings.data + l.lists[j], l.postings.data + l.lists[j + 1]);
    }
    // The shortest list names the values to look at; the next two shortest
    // leave out those they lack; the text decides.
    std::sort(readers.begin(), readers.end(), [](const ListReader &a, const ListReader &b) { return a.bytes() < b.bytes(); });
    readers.resize(std::min<size_t>(readers.size(), 3));
    quint32 v;
    while (readers[0].next(v)) {
        if (v >= n) // a damaged list: nothing beyond it is trusted
            return -1;
        if (v < fromValue)
            continue;
        bool inAll = true;
        for (size_t r = 1; r < readers.size() && inAll; ++r) {
            quint32 at;
            if (!readers[r].reach(v, at))
                return -1;
            inAll = at == v;
        }
        if (!inAll)
            continue;
        const size_t begin = val.starts[v] - 1;
        const size_t end = v + 1 < n ? val.starts[v + 1] : textSize;
        if (memmem(t + begin, end - begin, pattern.constData(), size_t(pattern.size())))
            return qsizetype(v);
    }
    return -1;
}

std::shared_ptr<const TextIndex> TextIndex::build(sqlite3 *db, const QString &table, const QStringList &fields,
                                                  const std::atomic<bool> *cancel)
{
    return build(std::vector<sqlite3 *>{db}, table, fields, cancel);
}

std::shared_ptr<const TextIndex> TextIndex::build(const std::vector<sqlite3 *> &handles, const QString &table,
                                                  const QStringList &fields, const std::atomic<bool> *cancel,
                                                  qint64 segmentSpan, const TextRead &textRead)
{
    if (handles.empty() || fields.isEmpty())
        return nullptr;
    for (sqlite3 *db : handles)
        if (!db)
            return nullptr;
    const size_t columnCount = size_t(fields.size());

    const std::optional<Runs> runs = runsOf(handles[0], table, segmentSpan);
    if (!runs)
        return nullptr;
    const quint64 segments = runs->count;
    // values[column][segment]
    std::vector<std::vector<std::shared_ptr<Values>>> values(columnCount, std::vector<std::shared_ptr<Values>>(segments));
    const QByteArray sql = runQuery(table, fields);

    const size_t workers = size_t(std::min<quint64>(handles.size(), std::max<quint64>(segments, 1)));
    std::vector<std::vector<ColumnFacts>> facts(workers, std::vector<ColumnFacts>(columnCount));
    std::vector<char> ok(workers, 0);
    std::atomic<quint64> next{0};
    auto stopped = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    // First the text: each thread reads whole runs of records.
    const char16_t *bmp = bmpFolds();
    onThreads(workers, [&](size_t w) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(handles[w], sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            return;
        bool good = true;
        std::vector<std::shared_ptr<Values>> run;
        for (quint64 s; good && (s = next.fetch_add(1)) < segments;) {
            good = !stopped() && readRun(stmt, runs->first(s), runs->last(s), facts[w], bmp, stopped, run);
            for (size_t c = 0; good && c < columnCount; ++c)
                values[c][s] = std::move(run[c]);
        }
        sqlite3_finalize(stmt);
        ok[w] = good;
    });
    for (char good : ok)
        if (!good)
            return nullptr;
    if (stopped())
        return nullptr;

    auto index = std::make_shared<TextIndex>();
    index->m_table = table;
    index->m_segmentCount = int(segments);
    index->m_columns.resize(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        Column &col = index->m_columns[c];
        col.name = fields[int(c)];
        const ColumnFacts merged = mergedFacts(facts, c);
        col.usable = merged.usable;
        col.validUtf8 = merged.validUtf8;
        col.longest = merged.longest;
        // Runs without values need not be looked at.
        for (const auto &v : values[c])
            if (!v->starts.empty())
                col.segments.push_back({v, nullptr});
    }
    values.clear();
    if (textRead)
        textRead(index);

    // Then the lists, a segment of a column at a time, on the same threads.
    std::vector<std::pair<size_t, size_t>> work; // (column, segment)
    for (size_t c = 0; c < columnCount; ++c)
        if (index->m_columns[c].usable)
            for (size_t s = 0; s < index->m_columns[c].segments.size(); ++s)
                work.emplace_back(c, s);
    auto full = std::make_shared<TextIndex>(*index);
    full->m_lists = true;
    next = 0;
    onThreads(workers, [&](size_t) {
        Scratch scratch;
        for (quint64 i; (i = next.fetch_add(1)) < work.size();) {
            if (stopped())
                return;
            Segment &seg = full->m_columns[work[i].first].segments[work[i].second];
            seg.lists = buildLists(*seg.values, scratch);
        }
    });
    if (stopped())
        return nullptr;
    for (Column &col : full->m_columns)
        col.mapKeys();
    return full;
}

void TextIndex::Column::mapKeys()
{
    keySegments.clear();
    keyBytes = 0;
    if (!usable || segments.empty())
        return;
    for (const Segment &seg : segments)
        if (!seg.lists)
            return;
    keyBytes = (segments.size() + 7) / 8;
    keySegments.assign(kKeyCount * keyBytes, 0);
    for (size_t i = 0; i < segments.size(); ++i)
        for (quint16 key : segments[i].lists->keys)
            keySegments[size_t(key) * keyBytes + i / 8] |= uchar(1u << (i % 8));
}

namespace {

// The index as a file: a fixed head, the body, and a check sum of the body.
// The body holds the key, the table and its fields' names, then the
// segments a run of rowids at a time (each run with a segment, or none, of
// every field), then what was learnt of each field. So a file can be
// written while the records are read, a few runs at a time. Numbers and
// arrays as this machine holds them in memory (the head names the byte
// order and sizes, so another machine's file is refused); every array
// starts at a multiple of eight bytes from the file's start, so that the
// finds read it where the file is mapped.
constexpr char kMagic[8] = {'Q', 'o', 'r', 'T', 'x', 'I', '3', char(sizeof(void *))};
constexpr quint32 kByteOrder = 0x01020304;
constexpr size_t kHead = 16; // magic, byte order, four bytes unused
constexpr size_t kAlign = 8;

// A fast 64-bit sum of a body (a multiple of eight bytes long) that any
// changed byte changes, taken a piece at a time as the body is written.
class CheckSum
{
public:
    // The next `size` bytes, a multiple of eight.
    void add(const char *data, size_t size)
    {
        for (size_t i = 0; i + 8 <= size; i += 8) {
            quint64 w;
            std::memcpy(&w, data + i, 8);
            m_h = (m_h ^ w) * 0xFF51AFD7ED558CCDull;
            m_h ^= m_h >> 29;
        }
        m_size += size;
    }
    quint64 value() const
    {
        const quint64 h = (m_h ^ m_size) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 32);
    }

private:
    quint64 m_h = 0x9E3779B97F4A7C15ull;
    quint64 m_size = 0;
};

// The sum of a mapped file's body, a piece at a time, each piece let go of
// after it is read: the pages come back from the file cache when a find
// needs them, and the whole file is never resident at once for this.
quint64 checkSumMapped(const char *data, size_t size, const char *mapStart)
{
    constexpr size_t kPiece = size_t(1) << 20; // a multiple of eight
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const uintptr_t page = pageSize > 0 ? uintptr_t(pageSize) : 0;
    uintptr_t released = uintptr_t(mapStart); // pages below this are let go of
    CheckSum sum;
    for (size_t i = 0; i < size;) {
        const size_t piece = std::min(size - i, kPiece);
        sum.add(data + i, piece);
        i += piece;
        if (page) {
            const uintptr_t upTo = uintptr_t(mapStart) + (uintptr_t(data + i) - uintptr_t(mapStart)) / page * page;
            if (upTo > released) {
                ::madvise(reinterpret_cast<void *>(released), upTo - released, MADV_DONTNEED);
                released = upTo;
            }
        }
    }
    return sum.value();
}

// Writes the head, then the body a piece at a time as it is made (summing
// it on the way), then the sum.
class Writer
{
public:
    explicit Writer(FileWriter &file) : m_file(file)
    {
        char head[kHead] = {};
        std::memcpy(head, kMagic, sizeof kMagic);
        std::memcpy(head + sizeof kMagic, &kByteOrder, 4);
        m_file.write(head, qint64(kHead));
    }
    template<typename T>
    void number(T v)
    {
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void align()
    {
        while ((kHead + m_written + size_t(m_out.size())) % kAlign != 0)
            m_out.append('\0');
    }
    void bytes(const char *data, size_t size)
    {
        align();
        number(quint64(size));
        m_out.append(data, qsizetype(size));
        align();
        if (m_out.size() >= kPiece)
            pass();
    }
    template<typename T>
    void array(const TextIndex::Span<T> &v)
    {
        bytes(reinterpret_cast<const char *>(v.data), v.size() * sizeof(T));
    }
    void text(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        bytes(u.constData(), size_t(u.size()));
    }
    // One field's segment of a run, or none.
    void segment(const TextIndex::Values *v, const TextIndex::Lists *l)
    {
        number(quint8(v != nullptr));
        if (!v)
            return;
        align();
        number(v->base);
        array(v->rows);
        array(v->starts);
        array(v->text);
        array(v->foldedStarts);
        array(v->folded);
        number(quint8(l != nullptr));
        if (l) {
            array(l->keys);
            array(l->lists);
            array(l->postings);
        }
    }
    bool failed() const { return !m_file.result().ok(); }
    // The rest of the body and its sum; false when the file could not be written.
    bool finish()
    {
        align();
        pass();
        const quint64 sum = m_sum.value();
        return m_file.write(reinterpret_cast<const char *>(&sum), 8);
    }

private:
    static constexpr qsizetype kPiece = qsizetype(1) << 20;
    // Writes what is made so far (it ends aligned, after each array).
    void pass()
    {
        if (m_out.isEmpty())
            return;
        m_sum.add(m_out.constData(), size_t(m_out.size()));
        m_file.write(m_out.constData(), m_out.size());
        m_written += size_t(m_out.size());
        m_out.clear();
    }
    FileWriter &m_file;
    QByteArray m_out;
    size_t m_written = 0; // bytes of the body written
    CheckSum m_sum;
};

// The start of a body: what the index was read from and its fields.
void writeStart(Writer &w, const QByteArray &key, const QString &table, int segmentCount, bool lists,
                const QStringList &fields)
{
    w.bytes(key.constData(), size_t(key.size()));
    w.text(table);
    w.number(qint32(segmentCount));
    w.number(quint8(lists));
    w.align();
    w.number(quint64(fields.size()));
    for (const QString &f : fields)
        w.text(f);
}

// A run marker: another run follows, or (false) the runs end.
void writeRunMark(Writer &w, bool another) { w.number(quint8(another)); }

// What was learnt of a field, after all its runs.
void writeFacts(Writer &w, bool usable, bool validUtf8, qsizetype longest)
{
    w.number(quint8(usable));
    w.number(quint8(validUtf8));
    w.align();
    w.number(qint64(longest));
}

// Reads the body in place: arrays are spans into it.
class Reader
{
public:
    Reader(const char *fileStart, const char *data, size_t size) : m_file(fileStart), m_at(data), m_end(data + size) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    template<typename T>
    T number()
    {
        T v{};
        if (size_t(m_end - m_at) < sizeof v) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_at, sizeof v);
        m_at += sizeof v;
        return v;
    }
    // A piece of known length; null when the data is shorter.
    const char *piece(size_t &size)
    {
        skipPadding();
        size = size_t(number<quint64>());
        if (!m_ok || size > size_t(m_end - m_at)) {
            m_ok = false;
            size = 0;
            return nullptr;
        }
        const char *p = m_at;
        m_at += size;
        skipPadding();
        return p;
    }
    template<typename T>
    TextIndex::Span<T> array()
    {
        size_t size;
        const char *p = piece(size);
        if (!p || size % sizeof(T) != 0 || uintptr_t(p) % alignof(T) != 0) {
            m_ok = false;
            return {};
        }
        return {reinterpret_cast<const T *>(p), size / sizeof(T)};
    }
    QByteArray bytes()
    {
        size_t size;
        const char *p = piece(size);
        return p ? QByteArray(p, qsizetype(size)) : QByteArray();
    }
    QString text() { return QString::fromUtf8(bytes()); }

    void align() { skipPadding(); }

private:
    void skipPadding()
    {
        while (m_ok && size_t(m_at - m_file) % kAlign != 0) {
            if (m_at == m_end) {
                m_ok = false;
                return;
            }
            ++m_at;
        }
    }
    const char *m_file;
    const char *m_at;
    const char *m_end;
    bool m_ok = true;
};

// Whether a value's text and starts are ones the finds can walk safely
// (the text itself is not read: its sum was checked, and reading it would
// make the whole file resident).
bool wellFormedText(const TextIndex::Span<char> &text, const TextIndex::Span<quint32> &starts, size_t n)
{
    const size_t size = text.size();
    if (starts.size() != n || size < 2 || size > std::numeric_limits<quint32>::max() || text[0] != kSeparator
        || text[size - 1] != kSeparator)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (starts[i] < 1 || starts[i] >= size)
            return false;
        if (i > 0 && starts[i] <= starts[i - 1])
            return false;
    }
    return true;
}

// Whether a segment read from a file is one the finds can walk safely.
bool wellFormed(const TextIndex::Values &v, const TextIndex::Lists *l)
{
    const size_t n = v.starts.size();
    if (n == 0 || v.rows.size() != n || !wellFormedText(v.text, v.starts, n))
        return false;
    if ((!v.folded.empty() || !v.foldedStarts.empty()) && !wellFormedText(v.folded, v.foldedStarts, n))
        return false;
    for (size_t i = 1; i < n; ++i)
        if (v.rows[i] <= v.rows[i - 1])
            return false;
    if (!l)
        return true;
    if (l->lists.size() != l->keys.size() + 1 || l->lists.back() != l->postings.size())
        return false;
    // Every 16-bit key is one of the kKeyCount keys; they must rise.
    static_assert(kKeyCount == quint32(std::numeric_limits<quint16>::max()) + 1);
    for (size_t j = 0; j < l->keys.size(); ++j)
        if ((j > 0 && l->keys[j] <= l->keys[j - 1]) || l->lists[j] > l->lists[j + 1])
            return false;
    return true;
}

// A file mapped for reading, for as long as an index points into it.
struct Mapping
{
    QFile file;
    uchar *data = nullptr;
    qint64 size = 0;
    ~Mapping()
    {
        if (data)
            file.unmap(data);
    }
};

QString notWritten(const QString &file, const FileResult &result)
{
    return QStringLiteral("the index file %1 could not be written: %2").arg(file, result.reason());
}

} // namespace

bool TextIndex::save(const QString &file, const QByteArray &key) const
{
    FileWriter out(file);
    Writer w(out);
    QStringList names;
    for (const Column &col : m_columns)
        names << col.name;
    writeStart(w, key, m_table, m_segmentCount, m_lists, names);
    // The runs in rowid order: a field has no segment for a run where it
    // has no value.
    std::vector<size_t> at(m_columns.size(), 0);
    for (;;) {
        qint64 base = std::numeric_limits<qint64>::max();
        bool any = false;
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (at[c] < m_columns[c].segments.size()) {
                base = std::min(base, m_columns[c].segments[at[c]].values->base);
                any = true;
            }
        if (!any)
            break;
        writeRunMark(w, true);
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const std::vector<Segment> &segs = m_columns[c].segments;
            if (at[c] < segs.size() && segs[at[c]].values->base == base) {
                w.segment(segs[at[c]].values.get(), segs[at[c]].lists.get());
                ++at[c];
            } else {
                w.segment(nullptr, nullptr);
            }
        }
        if (w.failed())
            break;
    }
    writeRunMark(w, false);
    for (const Column &col : m_columns)
        writeFacts(w, col.usable, col.validUtf8, col.longest);
    const FileResult written = w.finish() ? out.commit() : out.result();
    if (!written.ok())
        qCWarning(lcPlatform).noquote() << notWritten(file, written);
    return written.ok();
}

QString TextIndex::buildIntoFile(const std::vector<sqlite3 *> &handles, const QString &table, const QStringList &fields,
                                 const QString &file, const QByteArray &key, const std::function<bool()> &keep,
                                 qint64 segmentSpan)
{
    const QString unreadable = QStringLiteral("the table %1 cannot be read").arg(table);
    if (handles.empty() || fields.isEmpty() || std::find(handles.begin(), handles.end(), nullptr) != handles.end())
        return unreadable;
    const size_t columnCount = size_t(fields.size());
    const std::optional<Runs> runs = runsOf(handles[0], table, segmentSpan);
    if (!runs)
        return unreadable;
    FileWriter out(file);
    if (!out.result().ok())
        return notWritten(file, out.result());
    Writer w(out);
    writeStart(w, key, table, int(runs->count), true, fields);

    // Each thread reads a run of records and makes its lists; the runs are
    // written in order by whichever thread holds the next one, and a thread
    // waits before it reads a run far ahead of the last written, so that
    // only a few runs are in memory at once.
    const QByteArray sql = runQuery(table, fields);
    const size_t workers = size_t(std::min<quint64>(handles.size(), std::max<quint64>(runs->count, 1)));
    const quint64 ahead = quint64(workers) + 1;
    struct Run
    {
        std::vector<std::shared_ptr<Values>> values; // null: no segment of that field
        std::vector<std::shared_ptr<const Lists>> lists;
    };
    std::vector<std::vector<ColumnFacts>> facts(workers, std::vector<ColumnFacts>(columnCount));
    std::unique_ptr<std::atomic<bool>[]> unusable(new std::atomic<bool>[columnCount]);
    for (size_t c = 0; c < columnCount; ++c)
        unusable[c] = false;
    std::mutex mutex;
    std::condition_variable progressed;
    std::map<quint64, Run> ready;
    quint64 written = 0;
    bool writing = false;
    bool failed = false;
    std::atomic<quint64> next{0};
    const char16_t *bmp = bmpFolds();
    auto never = [] { return false; };
    onThreads(workers, [&](size_t wk) {
        sqlite3_stmt *stmt = nullptr;
        bool good = sqlite3_prepare_v2(handles[wk], sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK;
        Scratch scratch;
        std::vector<ColumnFacts> &mine = facts[wk];
        for (quint64 s; good && (s = next.fetch_add(1)) < runs->count;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                progressed.wait(lock, [&] { return failed || s < written + ahead; });
                if (failed)
                    break;
            }
            Run run;
            if (!readRun(stmt, runs->first(s), runs->last(s), mine, bmp, never, run.values)) {
                good = false;
                break;
            }
            run.lists.resize(columnCount);
            for (size_t c = 0; c < columnCount; ++c) {
                // A field that cannot be used keeps no more segments.
                if (!mine[c].usable)
                    unusable[c] = true;
                if (unusable[c] || run.values[c]->starts.empty())
                    run.values[c] = nullptr;
                else
                    run.lists[c] = buildLists(*run.values[c], scratch);
            }
            std::unique_lock<std::mutex> lock(mutex);
            ready.emplace(s, std::move(run));
            if (writing)
                continue;
            writing = true;
            for (auto it = ready.find(written); !failed && it != ready.end(); it = ready.find(written)) {
                Run mineNow = std::move(it->second);
                ready.erase(it);
                lock.unlock();
                bool any = false;
                for (const auto &v : mineNow.values)
                    any = any || v;
                if (any) {
                    writeRunMark(w, true);
                    for (size_t c = 0; c < columnCount; ++c)
                        w.segment(mineNow.values[c].get(), mineNow.lists[c].get());
                }
                const bool bad = w.failed();
                mineNow = Run();
                lock.lock();
                failed = failed || bad;
                ++written;
                progressed.notify_all();
            }
            writing = false;
        }
        sqlite3_finalize(stmt);
        if (!good) {
            const std::lock_guard<std::mutex> lock(mutex);
            failed = true;
            progressed.notify_all();
        }
    });
    if (w.failed())
        return notWritten(file, out.result());
    if (failed || written != runs->count)
        return unreadable;
    writeRunMark(w, false);
    for (size_t c = 0; c < columnCount; ++c) {
        const ColumnFacts merged = mergedFacts(facts, c);
        writeFacts(w, merged.usable, merged.validUtf8, merged.longest);
    }
    if (!w.finish())
        return notWritten(file, out.result());
    if (keep && !keep())
        return QStringLiteral("not kept");
    const FileResult committed = out.commit();
    return committed.ok() ? QString() : notWritten(file, committed);
}

std::shared_ptr<const TextIndex> TextIndex::load(const QString &file, const QByteArray &key, qint64 limit)
{
    // Only a regular file of a size an index can have is mapped: a FIFO
    // would block, a device never end.
    auto mapping = std::make_shared<Mapping>();
    if (!openRegularFile(file, limit, mapping->file).ok())
        return nullptr;
    mapping->size = mapping->file.size();
    if (mapping->size < qint64(kHead + 8) || (mapping->size - qint64(kHead)) % qint64(kAlign) != 0)
        return nullptr;
    mapping->data = mapping->file.map(0, mapping->size);
    if (!mapping->data)
        return nullptr;
    const char *all = reinterpret_cast<const char *>(mapping->data);
    if (std::memcmp(all, kMagic, sizeof kMagic) != 0 || std::memcmp(all + sizeof kMagic, &kByteOrder, 4) != 0)
        return nullptr;
    const char *body = all + kHead;
    const size_t bodySize = size_t(mapping->size) - kHead - 8;
    quint64 sum;
    std::memcpy(&sum, body + bodySize, 8);
    Reader r(all, body, bodySize);
    // The key first: a file of another database (or of this one changed) is
    // refused before its sum is even worked out.
    if (r.bytes() != key || !r.ok() || checkSumMapped(body, bodySize, all) != sum)
        return nullptr;

    auto index = std::make_shared<TextIndex>();
    index->m_mapping = mapping;
    index->m_table = r.text();
    index->m_segmentCount = r.number<qint32>();
    index->m_lists = r.number<quint8>() != 0;
    r.align();
    const quint64 columns = r.number<quint64>();
    if (!r.ok() || columns > 4096)
        return nullptr;
    index->m_columns.resize(size_t(columns));
    for (Column &col : index->m_columns)
        col.name = r.text();
    for (quint64 runs = 0; r.number<quint8>() != 0; ++runs) {
        if (!r.ok() || runs >= kMaxSegments)
            return nullptr;
        for (Column &col : index->m_columns) {
            if (r.number<quint8>() == 0)
                continue;
            auto values = std::make_shared<Values>();
            r.align();
            values->base = r.number<qint64>();
            values->rows = r.array<quint32>();
            values->starts = r.array<quint32>();
            values->text = r.array<char>();
            values->foldedStarts = r.array<quint32>();
            values->folded = r.array<char>();
            std::shared_ptr<Lists> lists;
            if (r.number<quint8>() != 0) {
                lists = std::make_shared<Lists>();
                lists->keys = r.array<quint16>();
                lists->lists = r.array<quint32>();
                lists->postings = r.array<uchar>();
            }
            if (!r.ok() || !wellFormed(*values, lists.get()))
                return nullptr;
            col.segments.push_back({values, lists});
        }
    }
    for (Column &col : index->m_columns) {
        col.usable = r.number<quint8>() != 0;
        col.validUtf8 = r.number<quint8>() != 0;
        r.align();
        col.longest = qsizetype(r.number<qint64>());
        for (size_t i = 1; i < col.segments.size(); ++i)
            if (col.segments[i].values->base <= col.segments[i - 1].rowid(col.segments[i - 1].values->rows.size() - 1))
                return nullptr;
        // A field the finds use has the lists of every segment where the index has lists.
        if (col.usable && index->m_lists)
            for (const Segment &seg : col.segments)
                if (!seg.lists)
                    return nullptr;
    }
    r.align();
    if (!r.ok() || !r.atEnd())
        return nullptr;
    for (Column &col : index->m_columns)
        col.mapKeys();
    // What the checks read is let go of too; the finds read what they need.
    ::madvise(mapping->data, size_t(mapping->size), MADV_DONTNEED);
    return index;
}

const TextIndex::Column *TextIndex::column(const QString &field) const
{
    for (const Column &col : m_columns)
        if (col.name.compare(field, Qt::CaseInsensitive) == 0)
            return col.usable ? &col : nullptr;
    return nullptr;
}

bool TextIndex::covers(const QString &field) const { return column(field) != nullptr; }

qsizetype TextIndex::memoryBytes() const
{
    qsizetype total = qsizetype(sizeof(TextIndex));
    for (const Column &col : m_columns) {
        total += qsizetype(sizeof(Column) + col.segments.capacity() * sizeof(Segment) + col.keySegments.capacity());
        for (const Segment &seg : col.segments)
            total += bytesOf(*seg.values) + (seg.lists ? bytesOf(*seg.lists) : 0);
    }
    return total;
}

std::optional<qint64> TextIndex::find(const Criterion &c, qint64 afterRowId) const
{
    const Column *col = column(c.field);
    if (!col || c.value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString literal = c.value.toString();
    // No value is longer than the longest (letter case keeps the length),
    // and none holds a NUL (the column would not be usable), so such a text
    // is in no record.
    if (literal.size() > col->longest || literal.contains(QChar(u'\0')))
        return qint64(-1);
    // A text beyond ASCII is compared as Qt folds letters: the text is
    // folded the same way (code point by code point, which keeps its
    // length) and looked for in the folded values. A lone surrogate or a
    // replacement character (which the database's decoder makes of bytes
    // that are no UTF-8) goes to the database, and so does any such text on
    // a field where some value is no valid UTF-8.
    const bool ascii = plainAscii(literal);
    std::string folded;
    if (!ascii) {
        if (!col->validUtf8)
            return std::nullopt;
        const char16_t *bmp = bmpFolds();
        const qsizetype n = literal.size();
        folded.reserve(size_t(n) * 3);
        for (qsizetype i = 0; i < n; ++i) {
            char32_t code = literal.at(i).unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < n && literal.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(char16_t(code), literal.at(++i).unicode());
            else if (QChar::isSurrogate(code) || code == 0xFFFD)
                return std::nullopt;
            appendUtf8(folded, foldCodePoint(code, bmp));
        }
    }

    // The pattern to look for in the folded text: the separators stand for
    // the ends of a value where the criterion pins the literal to them.
    const bool pinStart = c.op == Criterion::Op::Equal || !c.anyBefore;
    const bool pinEnd = c.op == Criterion::Op::Equal || !c.anyAfter;
    QByteArray pattern;
    pattern.reserve(literal.size() + 2);
    if (pinStart)
        pattern.append(kSeparator);
    if (ascii)
        for (QChar ch : literal)
            pattern.append(foldAscii(char(ch.unicode())));
    else
        pattern.append(folded.data(), qsizetype(folded.size()));
    if (pinEnd)
        pattern.append(kSeparator);

    // The segments that hold every byte triple of the pattern (each of
    // them is in the lists of such a segment); all while there are no lists.
    std::vector<uchar> candidates;
    if (col->keyBytes > 0 && pattern.size() >= 3) {
        candidates.assign(col->keyBytes, 0xFF);
        const auto *p = reinterpret_cast<const uchar *>(pattern.constData());
        for (qsizetype i = 0; i + 2 < pattern.size(); ++i) {
            const uchar *bits = col->keySegments.data() + size_t(keyOf(p + i)) * col->keyBytes;
            for (size_t b = 0; b < col->keyBytes; ++b)
                candidates[b] &= bits[b];
        }
    }
    // The segments from the one that holds the first value after afterRowId.
    auto seg = std::partition_point(col->segments.begin(), col->segments.end(), [afterRowId](const Segment &s) {
        return s.rowid(s.values->rows.size() - 1) <= afterRowId;
    });
    for (; seg != col->segments.end(); ++seg) {
        const Values &val = *seg->values;
        const bool foldedText = !ascii && !val.folded.empty();
        const size_t number = size_t(seg - col->segments.begin());
        if (!candidates.empty() && !foldedText && !(candidates[number / 8] & (1u << (number % 8))))
            continue;
        size_t from = 0;
        if (afterRowId >= val.base) {
            const quint64 after = quint64(afterRowId) - quint64(val.base);
            from = after > std::numeric_limits<quint32>::max()
                       ? val.rows.size()
                       : size_t(std::upper_bound(val.rows.begin(), val.rows.end(), quint32(after)) - val.rows.begin());
        }
        if (from == val.rows.size())
            continue;
        if (pattern.isEmpty()) // "like '**'": any value, the empty one included
            return seg->rowid(from);
        // A run where some letter folds into ASCII keeps the values as Qt
        // folds them beside its text.
        const qsizetype v = foldedText ? seg->findFolded(pattern, pinStart, from) : seg->find(pattern, pinStart, from);
        if (v >= 0)
            return seg->rowid(size_t(v));
    }
    return qint64(-1);
}

} // namespace platform
