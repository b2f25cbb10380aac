#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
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
class TextIndex
{
public:
    // Reads the fields of every record of a table through a handle that
    // no other thread uses meanwhile. Null when the table cannot be read
    // or `cancel` becomes true.
    static std::shared_ptr<const TextIndex> build(sqlite3 *db, const QString &table, const QStringList &fields,
                                                  const std::atomic<bool> *cancel = nullptr);
    // The same with the columns shared out over several handles on one
    // file, each read on a thread of its own (all handles must be free).
    static std::shared_ptr<const TextIndex> build(const std::vector<sqlite3 *> &handles, const QString &table,
                                                  const QStringList &fields, const std::atomic<bool> *cancel = nullptr);

    QString tableName() const { return m_table; }
    bool covers(const QString &field) const;

    // The rowid of the first record after `afterRowId` (in rowid order) that
    // meets the criterion; -1 when none does; nullopt when the index cannot
    // answer this criterion.
    std::optional<qint64> find(const Criterion &c, qint64 afterRowId) const;

private:
    struct Column
    {
        QString name;
        bool usable = true;          // false when a value holds the separator byte
        qsizetype longest = 0;       // UTF-16 length of the longest value
        QByteArray text;             // "\0" v1 "\0" v2 "\0" ... : values folded to lower-case ASCII
        std::vector<quint32> starts; // offset of each value in text
        std::vector<qint64> rowids;  // its record; ascending
        std::vector<quint64> trigrams; // bit set of the (hashed) byte triples present in text
        bool mayContain(const QByteArray &needle) const;
    };
    const Column *column(const QString &field) const;
    static bool readColumns(sqlite3 *db, const QString &table, const std::vector<Column *> &group,
                            const std::atomic<bool> *cancel);

    QString m_table;
    std::vector<std::unique_ptr<Column>> m_columns;
};

} // namespace platform
