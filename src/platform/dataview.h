#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QFuture>
#include <QVariant>

#include "platform/sqlconnection.h"

#include <atomic>
#include <memory>
#include <optional>

struct sqlite3;
class QSqlQuery;

namespace platform {

class TextIndex;
struct ReadHandle;
struct IndexBuild;
struct FileStamp;

// One condition on one field of a table. The value is always passed to the
// database as a bound parameter; it is never spliced into SQL text.
//  - Equal: the field is the value and nothing more (text ignores letter case).
//  - Like: the field matches a pattern made of optional "any run" wildcards
//    around a literal text; every character of the literal, %, _, *, ?, [
//    and ' included, stands for itself. Letter case is ignored.
// A text value is matched whole, whatever code units it holds (a NUL or a
// byte order mark included): it never ends early, and a character no
// record holds matches nothing.
struct Criterion
{
    enum class Op { Equal, Like };
    QString field;
    Op op = Op::Equal;
    QVariant value;
    bool anyBefore = false; // "*" before the literal
    bool anyAfter = false;  // "*" after the literal

    static Criterion equals(const QString &field, const QVariant &value);
    static Criterion contains(const QString &field, const QString &text);   // like '*text*'
    static Criterion startsWith(const QString &field, const QString &text); // like 'text*'
};

// A view of one table of one SQLite file: find first / find next in table
// order (rowid), a no-match flag, the current record and its fields, adding
// and updating records. A find that matches nothing (or fails) sets the no-match flag and leaves the current record
// where it was; lastFind() tells the two apart.
class DataView : public QObject
{
    Q_OBJECT
public:
    explicit DataView(QObject *parent = nullptr);
    ~DataView() override;

    // Binds the view to a table of a database file. Returns false, leaving
    // the view unbound, when the file is missing or holds no such table.
    // The text index (setIndexedFields) is read from this very file, even
    // when another file is renamed over its path later.
    [[nodiscard]] bool open(const QString &file, const QString &table = QStringLiteral("Tabell1"));
    void close();
    bool isBound() const { return m_db != nullptr; }
    QString fileName() const { return m_file; }
    QString tableName() const { return m_table; }
    QString lastError() const { return m_error; }
    // Name of the underlying connection, for queries the view does not cover
    // (read-only walks that need one indexed query). Empty when unbound.
    QString connectionName() const { return m_db ? m_db->name() : QString(); }

    // True when a record was found (it is then current).
    bool findFirst(const Criterion &c);
    bool findNext(const Criterion &c);
    // True after a find that found nothing or failed.
    bool noMatch() const { return m_noMatch; }
    // How the last find ended; lastError() says why it failed.
    FindOutcome lastFind() const { return m_lastFind; }
    bool findFailed() const { return m_lastFind == FindOutcome::Error; }

    // Moves to the first record of the table: Found, NoMatch when it is
    // empty, Error when it cannot be read (lastError() says why).
    FindOutcome moveFirst();
    // Makes a record current by its rowid (for walks that found it otherwise).
    bool moveTo(qint64 rowid);

    bool hasCurrent() const { return m_rowid >= 0; }
    qint64 currentRowId() const { return m_rowid; }
    QVariant value(const QString &field) const;
    // The field as its bound box shows it: empty for NULL.
    QString text(const QString &field) const;
    // The number of records; nullopt when they cannot be counted
    // (lastError() says why).
    std::optional<qint64> recordCount();

    // Adds a record with these field values and makes it current. False
    // (nothing written, lastError() says why) for a field the table lacks,
    // no field at all, or a failed write.
    [[nodiscard]] bool addNew(const QVariantHash &values);
    // Changes fields of the current record; false as addNew, and without a
    // current record.
    [[nodiscard]] bool update(const QVariantHash &values);

    // Keeps a copy of these text fields (TextIndex) so that finds
    // on them need not scan the table; the finds give the same records
    // either way. The copy is read on a worker thread, from the file the
    // view opened, as soon as the view opens (set the fields first) or at
    // once when it is open already, on a few threads. It is usable as soon
    // as the text is read (finds then scan the text); its lists of byte
    // triples follow. Until the text is read a find on these fields gets a
    // few milliseconds from the database (a record near the start) and then
    // waits for the copy rather than scan the table; after the view writes a
    // record, finds go to the database.
    void setIndexedFields(const QStringList &fields);
    bool hasTextIndex() const { return m_index != nullptr; }
    // The copy the finds use now (null while none is usable).
    std::shared_ptr<const TextIndex> textIndex() const { return m_index; }
    // True while the copy is being read.
    bool textIndexPending() const { return m_build != nullptr; }
    // Waits until the copy is usable (or could not be made); true when usable.
    bool waitForTextIndex();

    // Starts reading the text index of these fields of a table now, before a
    // view opens the file: the next view that opens this path, finds the
    // same file unchanged (inode, size, time and SQLite change counter) and
    // indexes the same table and fields takes the index, read or being read,
    // instead of reading it again; a view that finds anything else stops it.
    // Needs the application object, which lets what no view took end.
    static void readAhead(const QString &file, const QString &table, const QStringList &fields);
    // Waits until every read-ahead that no view took yet is read.
    static void waitForReadAheads();
    // Whether the view's index came from a read-ahead.
    bool textIndexReadAhead() const { return m_fromReadAhead; }

    // Keeps each text index also in a file of this folder (named after the
    // database's path), so that a later run reads it there instead of from
    // the database while the database is unchanged (inode, size, time,
    // SQLite change counter; a file with a write-ahead log is never kept).
    // A kept index that does not match, or is damaged, is read again. Empty
    // (the default): nothing is kept.
    static void setTextIndexFolder(const QString &folder);
    // Whether the view's index was read from a kept file.
    bool textIndexFromFile() const { return m_fromFile; }

    // The file beside a database that keeps its text index ("words.db" keeps
    // it in "words.index"). Whoever writes a database can write its index
    // there (keepTextIndex) so that no view need read it from the database:
    // a view takes it from there, before the folder of kept indexes, while
    // it matches the database (as above; renaming the database along with
    // it keeps it matching).
    static QString keptTextIndexFile(const QString &file);
    // Reads the text index of these fields of a table from the database and
    // writes it, whole or not at all, into the database's kept index file.
    // Empty on success, else why it was not written.
    static QString keepTextIndex(const QString &file, const QString &table, const QStringList &fields);

signals:
    // The text index became usable.
    void textIndexReady();

private:
    bool find(const Criterion &c, qint64 afterRowId);
    bool fail(const QString &error);
    bool refuseWrite(const QString &reason);
    // The first of the given fields that the table does not have; empty
    // when it has them all.
    QString unknownField(const QVariantHash &values) const;
    bool sqlFind(const QString &field, const Criterion &c, qint64 afterRowId, bool budgeted, qint64 &rowid,
                 bool &interrupted);
    void startIndexBuild();
    void dropIndex();
    void takeBuiltIndex();
    void adoptIndex(const std::shared_ptr<const TextIndex> &index);
    bool takeReadAhead();
    void buildEnded(quint64 generation);
    // Starts a build of the text index on the pool (QtConcurrent).
    static QFuture<void> startBuild(const std::shared_ptr<ReadHandle> &reader, const QString &table,
                                    const QStringList &fields, const std::shared_ptr<IndexBuild> &build,
                                    const QString &besidePath, const QString &indexPath, const QByteArray &indexKey,
                                    qint64 indexLimit);
    // The build becomes this view's; its end is told to buildEnded.
    void watchBuild(const QFuture<void> &build, quint64 generation);
    bool load(qint64 rowid);

    std::unique_ptr<SqlConnection> m_db; // while bound
    QString m_file;
    QString m_table;
    QString m_error;
    QStringList m_fields; // as the table declares them
    QHash<QString, QVariant> m_current; // keyed by lower-case field name
    qint64 m_rowid = -1;
    bool m_noMatch = false;
    FindOutcome m_lastFind = FindOutcome::NoMatch;
    QStringList m_indexFields;
    std::shared_ptr<ReadHandle> m_reader; // read-only handle on the same file, for the index
    std::shared_ptr<const TextIndex> m_index;
    QFuture<void> m_indexBuild; // the newest build of this view
    std::shared_ptr<IndexBuild> m_build; // the running build of this generation
    std::shared_ptr<FileStamp> m_stamp;  // the file as the view opened it
    bool m_fromReadAhead = false;
    bool m_fromFile = false;
    quint64 m_indexGeneration = 0;
};

// Quotes an SQL identifier (a field or table name from the fixed lists).
QString quoteIdentifier(const QString &name);

// The SQL condition on a (quoted) column that selects what a criterion
// matches, with its parameters to bind in order. Queries that walk what a
// run of finds would visit use it, so they select exactly the same records.
// The connection must be a SqlConnection's (it holds the matching function).
void criterionCondition(const QString &column, const Criterion &c, QString &sql, QVariantList &params);

} // namespace platform
