#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace platform {

struct Criterion;

// An in-memory copy of some text fields of one table, for a data view whose
// finds scan the whole table. It answers the same finds as the view's SQL
// (same records, same table order) for the criteria it can take: "like"
// and "=" on an indexed field with a plain ASCII text (letter case ignored
// for A-Z only, exactly as the database compares), and any text that no
// value can hold (one with a NUL, or longer than the longest value).
// Anything else it leaves to the database.
//
// The records are read in runs of rowids (segments), several runs at once,
// one thread per database handle. In each segment every field keeps its
// values' text (folded to lower-case ASCII) and, for each triple of bytes,
// the list of values that hold it, so that a find looks only at the values
// that hold every triple of its text.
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
    // The index a file holds under this key; null when the file is missing,
    // no regular file, larger than `limit` bytes, holds another key, or is
    // damaged in any way.
    static std::shared_ptr<const TextIndex> load(const QString &file, const QByteArray &key, qint64 limit);

    // Bytes the index holds (its text, lists and tables).
    qsizetype memoryBytes() const;
    // Number of runs of rowids the table was read in.
    int segmentCount() const { return m_segmentCount; }

    // One field's values in one run of rowids.
    struct Values
    {
        qint64 base = 0;             // rowid that `rows` count from
        std::vector<quint32> rows;   // rowid - base of each value; ascending
        std::vector<quint32> starts; // offset of each value's first byte in text
        QByteArray text;             // "\0" v0 "\0" v1 "\0" ... "\0": values folded to lower-case ASCII
    };
    // For each byte triple (as a key) of those values, the values that hold it.
    struct Lists
    {
        std::vector<quint16> keys;   // the keys present, ascending
        std::vector<quint32> lists;  // keys.size() + 1 offsets into postings
        std::vector<uchar> postings; // per key: the numbers of the values holding it, delta-coded
    };
    struct Segment
    {
        std::shared_ptr<const Values> values;
        std::shared_ptr<const Lists> lists; // null until made
        qint64 rowid(size_t value) const { return values->base + qint64(values->rows[value]); }
        // The first value from `fromValue` on that holds the pattern; -1 if none.
        qsizetype find(const QByteArray &pattern, bool pinStart, size_t fromValue) const;
    };

private:
    struct Column
    {
        QString name;
        bool usable = true;    // false when a value holds the separator byte or does not fit
        qsizetype longest = 0; // UTF-16 length of the longest value
        std::vector<Segment> segments; // in rowid order, each with values
    };
    const Column *column(const QString &field) const;

    QString m_table;
    std::vector<Column> m_columns;
    int m_segmentCount = 0;
    bool m_lists = false;
};

} // namespace platform
