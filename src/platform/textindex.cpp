#include "platform/textindex.h"

#include "platform/dataview.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace platform {

namespace {

constexpr char kSeparator = '\0';
constexpr int kTrigramBits = 20; // 2^20 bits per column: few collisions for a dictionary's glosses

inline char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline quint32 trigramSlot(unsigned char a, unsigned char b, unsigned char c)
{
    const quint32 key = (quint32(a) << 16) | (quint32(b) << 8) | quint32(c);
    return (key * 2654435761u) >> (32 - kTrigramBits);
}

bool plainAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() == 0)
            return false;
    return true;
}

} // namespace

bool TextIndex::Column::mayContain(const QByteArray &needle) const
{
    for (qsizetype i = 0; i + 2 < needle.size(); ++i) {
        const quint32 slot = trigramSlot(uchar(needle[i]), uchar(needle[i + 1]), uchar(needle[i + 2]));
        if (!(trigrams[slot >> 6] & (quint64(1) << (slot & 63))))
            return false;
    }
    return true;
}

std::shared_ptr<const TextIndex> TextIndex::build(sqlite3 *db, const QString &table, const QStringList &fields,
                                                  const std::atomic<bool> *cancel)
{
    return build(std::vector<sqlite3 *>{db}, table, fields, cancel);
}

std::shared_ptr<const TextIndex> TextIndex::build(const std::vector<sqlite3 *> &handles, const QString &table,
                                                  const QStringList &fields, const std::atomic<bool> *cancel)
{
    if (handles.empty() || fields.isEmpty())
        return nullptr;
    for (sqlite3 *db : handles)
        if (!db)
            return nullptr;
    auto index = std::make_shared<TextIndex>();
    index->m_table = table;
    for (const QString &f : fields) {
        auto col = std::make_unique<Column>();
        col->name = f;
        index->m_columns.push_back(std::move(col));
    }
    // The columns are shared out over the handles, one reading thread each.
    const size_t workers = std::min(handles.size(), index->m_columns.size());
    std::vector<std::vector<Column *>> groups(workers);
    for (size_t i = 0; i < index->m_columns.size(); ++i)
        groups[i % workers].push_back(index->m_columns[i].get());
    std::vector<char> ok(workers, 0);
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back([&, w] { ok[w] = readColumns(handles[w], table, groups[w], cancel); });
    ok[0] = readColumns(handles[0], table, groups[0], cancel);
    for (std::thread &t : threads)
        t.join();
    for (char good : ok)
        if (!good)
            return nullptr;
    return index;
}

bool TextIndex::readColumns(sqlite3 *db, const QString &table, const std::vector<Column *> &group,
                            const std::atomic<bool> *cancel)
{
    QStringList columns;
    for (const Column *col : group)
        columns << quoteIdentifier(col->name);
    const QByteArray sql = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                               .arg(columns.join(QLatin1Char(',')), quoteIdentifier(table))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return false;
    for (Column *col : group)
        col->text.append(kSeparator);

    int rc;
    qint64 rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (cancel && (++rows & 4095) == 0 && cancel->load(std::memory_order_relaxed))
            break;
        const qint64 rowid = sqlite3_column_int64(stmt, 0);
        for (int i = 0; i < int(group.size()); ++i) {
            Column &col = *group[i];
            if (sqlite3_column_type(stmt, i + 1) == SQLITE_NULL)
                continue;
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i + 1));
            const int size = sqlite3_column_bytes(stmt, i + 1);
            if (size > 0 && std::memchr(value, kSeparator, size))
                col.usable = false;
            col.starts.push_back(quint32(col.text.size()));
            col.rowids.push_back(rowid);
            const qsizetype at = col.text.size();
            col.text.resize(at + size + 1);
            char *out = col.text.data() + at;
            qsizetype units = 0;
            for (int k = 0; k < size; ++k) {
                const char ch = value[k];
                out[k] = foldAscii(ch);
                // One UTF-16 unit per character, two for a four-byte one.
                units += (uchar(ch) & 0xC0) != 0x80 ? 1 : 0;
                units += uchar(ch) >= 0xF0 ? 1 : 0;
            }
            out[size] = kSeparator;
            col.longest = std::max(col.longest, units);
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE || (cancel && cancel->load()))
        return false;

    for (Column *col : group) {
        if (quint64(col->text.size()) > 0xFFFFFFF0u)
            col->usable = false;
        col->trigrams.assign(size_t(1) << (kTrigramBits - 6), 0);
        const auto *t = reinterpret_cast<const uchar *>(col->text.constData());
        for (qsizetype i = 0; i + 2 < col->text.size(); ++i) {
            const quint32 slot = trigramSlot(t[i], t[i + 1], t[i + 2]);
            col->trigrams[slot >> 6] |= quint64(1) << (slot & 63);
        }
    }
    return true;
}

const TextIndex::Column *TextIndex::column(const QString &field) const
{
    for (const auto &col : m_columns)
        if (col->name.compare(field, Qt::CaseInsensitive) == 0)
            return col->usable ? col.get() : nullptr;
    return nullptr;
}

bool TextIndex::covers(const QString &field) const { return column(field) != nullptr; }

std::optional<qint64> TextIndex::find(const Criterion &c, qint64 afterRowId) const
{
    const Column *col = column(c.field);
    if (!col || c.value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString literal = c.value.toString();
    if (!plainAscii(literal)) {
        // No value holds a NUL (the column would not be usable), and none is
        // longer than the longest (letter case keeps the length), so such a
        // text is in no record. Other texts go to the database.
        if (literal.contains(QChar(u'\0')) || literal.size() > col->longest)
            return qint64(-1);
        return std::nullopt;
    }

    // The pattern to look for in the folded text: the separators stand for
    // the ends of a value where the criterion pins the literal to them.
    const bool pinStart = c.op == Criterion::Op::Equal || !c.anyBefore;
    const bool pinEnd = c.op == Criterion::Op::Equal || !c.anyAfter;
    QByteArray pattern;
    pattern.reserve(literal.size() + 2);
    if (pinStart)
        pattern.append(kSeparator);
    for (QChar ch : literal)
        pattern.append(foldAscii(char(ch.unicode())));
    if (pinEnd)
        pattern.append(kSeparator);

    // First value of a record after afterRowId.
    const auto first = std::upper_bound(col->rowids.begin(), col->rowids.end(), afterRowId);
    if (first == col->rowids.end())
        return qint64(-1);
    const size_t k = size_t(first - col->rowids.begin());
    if (pattern.isEmpty()) // "like '**'": any value, the empty one included
        return col->rowids[k];
    if (!col->mayContain(pattern))
        return qint64(-1);

    const char *text = col->text.constData();
    const size_t from = col->starts[k] - (pinStart ? 1 : 0);
    const size_t size = size_t(col->text.size());
    const void *hit = memmem(text + from, size - from, pattern.constData(), size_t(pattern.size()));
    if (!hit)
        return qint64(-1);
    // The value that holds the hit (the one after the leading separator).
    const quint32 offset = quint32(static_cast<const char *>(hit) - text + (pinStart ? 1 : 0));
    const auto row = std::upper_bound(col->starts.begin(), col->starts.end(), offset) - 1;
    return col->rowids[size_t(row - col->starts.begin())];
}

} // namespace platform
