#pragma once
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include "platform/dataview.h"

// The character database "Qordata.db" (table "Tabell1", one record per
// character), reached through a main window's data view `Data4`.
//
// findCode() is the look-up by character code: the first record, in table
// order, whose `teckenkod` equals the code (letter case ignored). It moves the
// view, so its bound holders show the found record. Codes are looked up in an
// index of the table built on the first look-up after the view was opened
// (the program never writes this database; prepare() reads it on a worker
// thread at once), so a look-up costs one record read; lookUp() answers the
// fields the character panel needs from the index alone, without moving the
// view.
//
// forView() gives the one look-up object of a view, so that every part of a
// window that looks characters up through `Data4` shares its index.
class CharacterDatabase : public QObject
{
    Q_OBJECT
public:
    // Field names of the table.
    static constexpr const char *kCode = "teckenkod";
    static constexpr const char *kSimplified = "forenklaform";
    static constexpr const char *kTraditional = "traditionellform";
    static constexpr const char *kRadical = "kinesisktradikal";
    static constexpr const char *kStrokes = "summa";
    static constexpr const char *kPinyin = "pinyin1";

    // The database file's name, and its path in the program folder.
    static inline const QString kFile = QStringLiteral("Qordata.db");
    static QString file();

    // Works on the given view (not owned); the view may be opened and closed
    // at any time.
    explicit CharacterDatabase(platform::DataView *view, QObject *parent = nullptr);
    ~CharacterDatabase() override;
    // The look-up object of a view, created on first use as the view's child.
    static CharacterDatabase *forView(platform::DataView *view);
    platform::DataView *view() const { return m_view; }

    // What the index holds of the first record of a code.
    struct Entry
    {
        qint64 rowid = -1;
        QString simplified; // `forenklaform`
        QString radical;    // `kinesisktradikal`
    };
    // The first record of every code, kept compact: one sorted array of
    // small slots and one block of text that holds, slot after slot, the
    // upper-case code, its simplified form and its radical.
    struct Index
    {
        struct Slot
        {
            qint64 rowid = -1;
            quint32 at = 0;                                  // where the slot's text starts
            quint32 codeLength = 0, simplifiedLength = 0, radicalLength = 0;
        };
        std::vector<Slot> entries; // sorted by code (UTF-16 units), one per code
        QString text;
        bool ok = false;
        QString error; // why it could not be read (when !ok)

        QStringView code(const Slot &s) const { return QStringView(text).mid(s.at, s.codeLength); }
        // The first record of an upper-case code; nullopt when it has none.
        std::optional<Entry> find(QStringView upperCode) const;
    };
    // Starts reading the index of the view's table on a worker thread, so
    // that the first look-up finds it read (or waits only for the rest).
    void prepare();
    // The first record of the code, without moving the view; nullopt when the
    // code has no record or the view has no open table, or when the index
    // could not be read (indexFailed(), lastError() says why, and it is logged).
    std::optional<Entry> lookUp(const QString &code);
    bool indexFailed() const { return !m_error.isEmpty(); }
    QString lastError() const { return m_error; }
    // Makes a record that lookUp() gave the current record of the view.
    bool moveTo(const Entry &entry);

    // Finds the first record of the code and makes it current. On no match
    // (or when the view has no open table) the current record stays where it
    // was and noMatch() is true.
    bool findCode(const QString &code);
    bool noMatch() const { return m_noMatch; }

    // A field of the current record as its box shows it (empty for null).
    QString text(const char *field) const;

private:
    bool ensureIndex();

    QPointer<platform::DataView> m_view;
    QString m_indexedConnection;
    Index m_index;                 // every code's first record
    QFuture<Index> m_pending;      // the index being read for m_pendingConnection
    bool m_reading = false;        // m_pending holds a read not yet taken
    QString m_pendingConnection;
    QString m_error;
    bool m_noMatch = false;
};
