#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

struct Criterion;

// A copy of some text fields of one table, for a data view whose finds
// scan the whole table. It answers the same finds as the view's SQL (same
// records, same table order) for the criteria it can take: "like" and "="
// on an indexed field with any text, letter case ignored as the view's SQL
// ignores it: for a plain ASCII text A-Z only (as SQLite compares), for any
// other text every letter as Qt folds it for a comparison that ignores
// case. A text that no value can hold (one with a NUL, or longer than the
// longest value) is answered at once. It leaves to the database only a
// text with a lone surrogate or a replacement character, and texts beyond
// ASCII on a field where some value is no valid UTF-8.
//
// The records are read in runs of rowids (segments), several runs at once,
// one thread per database handle. In each segment every field keeps its
// values' text (folded) and, for each triple of bytes, the list of values
// that hold it, so that a find looks only at the values that hold every
// triple of its text. An index kept in a file is used in place, through a
// mapping of the file, rather than copied into memory.
class TextIndex
{
public:
    // Rowids per segment unless the caller says otherwise.
    static constexpr qint64 kSegmentSpan = 16384;
    // Told of the index as soon as the text is read, before the lists of
    // byte triples are made; it answers every find already, by scanning
    // the text.
    using TextRead = std::function<void(const std::shared_ptr<const TextIndex> &)>;

    // Reads the fields of every record of a table through a handle that
    // no other thread uses meanwhile. Null when the table cannot be read
    // or `cancel` becomes true.
    static std::shared_ptr<const TextIndex> build(sqlite3 *db, const QString &table, const QStringList &fields,
                                                  const std::atomic<bool> *cancel = nullptr);
    // The same with the segments shared out over several handles on one
    // file, each read on a thread of its own (all handles must be free).
    // `segmentSpan` is the number of rowids a segment covers.
    static std::shared_ptr<const TextIndex> build(const std::vector<sqlite3 *> &handles, const QString &table,
                                                  const QStringList &fields, const std::atomic<bool> *cancel = nullptr,
                                                  qint64 segmentSpan = kSegmentSpan, const TextRead &textRead = {});

    QString tableName() const { return m_table; }
    bool covers(const QString &field) const;
    // False while only the text is read (finds scan it).
    bool hasLists() const { return m_lists; }

    // The rowid of the first record after `afterRowId` (in rowid order) that
    // meets the criterion; -1 when none does; nullopt when the index cannot
    // answer this criterion.
    std::optional<qint64> find(const Criterion &c, qint64 afterRowId) const;

    // Writes the whole index to a file, atomically, under a key that says
    // what it was read from; false when it cannot be written.
    bool save(const QString &file, const QByteArray &key) const;
    // Reads the fields of every record of a table as build does and writes
    // the index to a file under a key as save does, a few runs of records
    // at a time, so that the whole index is never in memory at once. The
    // new file takes the place of the old one (atomically) only when all of
    // it is written and `keep`, asked then, says yes; on any failure the old
    // file stays as it was. An empty text when the file was written; else
    // why not, in a few words (for the log).
    static QString buildIntoFile(const std::vector<sqlite3 *> &handles, const QString &table, const QStringList &fields,
                                 const QString &file, const QByteArray &key, const std::function<bool()> &keep = {},
                                 qint64 segmentSpan = kSegmentSpan);
    // The index a file holds under this key; null when the file is missing,
    // no regular file, larger than `limit` bytes, holds another key, or is
    // damaged in any way.
    static std::shared_ptr<const TextIndex> load(const QString &file, const QByteArray &key, qint64 limit);

    // Bytes the index holds (its text, lists and tables).
    qsizetype memoryBytes() const;

    // A run of numbers or bytes, owned by the index (its own storage or its
    // file's mapping).
    template<typename T>
    struct Span
    {
        const T *data = nullptr;
        size_t count = 0;
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const T &operator[](size_t i) const { return data[i]; }
        const T *begin() const { return data; }
        const T *end() const { return data + count; }
        const T &back() const { return data[count - 1]; }
    };
    // One field's values in one run of rowids.
    struct Values
    {
        qint64 base = 0;     // rowid that `rows` count from
        Span<quint32> rows;  // rowid - base of each value; ascending
        Span<quint32> starts; // offset of each value's first byte in text
        Span<char> text;     // "\0" v0 "\0" v1 "\0" ... "\0": values folded (see textindex.cpp)
        // The same values with every letter folded as Qt folds it, for the
        // few runs where that differs from `text` (a letter beyond ASCII
        // that folds into ASCII, such as the Kelvin sign); empty elsewhere.
        Span<quint32> foldedStarts;
        Span<char> folded;
        // Storage of a segment read from the database.
        std::vector<quint32> rowStore, startStore, foldedStartStore;
        std::string textStore, foldedStore;
        void seal();
    };
    // For each byte triple (as a key) of those values, the values that hold it.
    struct Lists
    {
        Span<quint16> keys;    // the keys present, ascending
        Span<quint32> lists;   // keys.size() + 1 offsets into postings
        Span<uchar> postings;  // per key: the numbers of the values holding it, delta-coded
        std::vector<quint16> keyStore;
        std::vector<quint32> listStore;
        std::vector<uchar> postingStore;
        void seal();
    };
    struct Segment
    {
        std::shared_ptr<const Values> values;
        std::shared_ptr<const Lists> lists; // null until made
        qint64 rowid(size_t value) const { return values->base + qint64(values->rows[value]); }
        // The first value from `fromValue` on that holds the pattern; -1 if none.
        qsizetype find(const QByteArray &pattern, bool pinStart, size_t fromValue) const;
        // The same in the text folded as Qt folds (no lists).
        qsizetype findFolded(const QByteArray &pattern, bool pinStart, size_t fromValue) const;
    };

private:
    struct Column
    {
        QString name;
        bool usable = true;    // false when a value holds the separator byte or does not fit
        bool validUtf8 = true; // every value is valid UTF-8
        qsizetype longest = 0; // at least the UTF-16 length of the longest value
        std::vector<Segment> segments; // in rowid order, each with values
        // For each byte triple key, one bit per segment whose lists hold it
        // (`keyBytes` bytes a key), so that a find passes over the segments
        // that cannot hold its text without looking into them. Empty while
        // the segments have no lists.
        std::vector<uchar> keySegments;
        size_t keyBytes = 0;
        void mapKeys();
    };
    const Column *column(const QString &field) const;

    QString m_table;
    std::vector<Column> m_columns;
    int m_segmentCount = 0;
    bool m_lists = false;
    std::shared_ptr<const void> m_mapping; // the file the spans point into, while they do
};

} // namespace platform
