#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSqlQuery;

namespace platform {
class SqlConnection;
class TextIndex;
}

// Read-only look-ups in the word database (kinesiskBIG5kod.db) and the
// character database (Qordata.db) for the IME search window and the page
// translator. Every value goes to SQLite as a bound parameter.
namespace lookup {

struct CharacterRecord
{
    QString teckenkod;
    int nummer = 0;
    QString forenklaform;      // simplified form's CharCode, empty when none
    QString traditionellform;  // traditional form's CharCode, empty when none
    QString pinyin1;
    QStringList meanings;      // meaning1 .. meaning10, empty texts kept
};

struct WordRecord
{
    qint64 rowid = -1;
    QString teckenkoder;
    QString pinyin;
    QStringList translations;  // translation1 .. translation10, empty texts kept
    // pinyin, translation1 .. translation10: the bound boxes `Text2`(0..10)
    QStringList fields() const { return QStringList{pinyin} + translations; }
};

class LookupDatabases
{
public:
    // Files default to the program folder's word and character databases.
    LookupDatabases(const QString &wordFile = QString(), const QString &characterFile = QString());
    ~LookupDatabases();
    LookupDatabases(const LookupDatabases &) = delete;
    LookupDatabases &operator=(const LookupDatabases &) = delete;

    QString wordFile() const { return m_wordFile; }
    QString characterFile() const { return m_charFile; }

    // Opens both files (again, when an earlier open failed); false with
    // error() naming the file that cannot be read.
    bool open();
    QString error() const { return m_error; }

    // The first record (table order) of a character code ("teckenkod =").
    // nullopt when there is none; a failing query sets failed().
    std::optional<CharacterRecord> characterByCode(const QString &charCode);
    // The first record whose `nummer` is the code point.
    std::optional<CharacterRecord> characterByNumber(int nummer);
    // The first word whose `teckenkoder` is the key ("teckenkoder ="); an
    // empty key finds nothing.
    std::optional<WordRecord> wordExact(const QString &key);
    // Every word after `afterRowId`, in table order, whose `teckenkoder`
    // contains the key (like '*key*'); at most `limit` (no limit when < 0).
    // An empty key finds nothing. Answered from an in-memory copy of the
    // `teckenkoder` column (made once per file and kept while the file is
    // unchanged), or by one query when the copy cannot be made.
    QList<WordRecord> wordsContaining(const QString &key, qint64 afterRowId, int limit = -1);
    // Makes the in-memory copy now (a window does this when it opens);
    // false when it cannot be made.
    bool prepareWordIndex();
    // Whether wordsContaining() uses the copy (tests compare both ways).
    void setWordIndexEnabled(bool on) { m_indexEnabled = on; }

    bool failed() const { return m_failed; }

    // For each simplified character of a character database, its traditional
    // forms: the record's own `traditionellform` first, then every character
    // whose `forenklaform` it is, in table order. Empty (with `error`) when
    // the file cannot be read.
    static QHash<char32_t, QList<char32_t>> readTraditionalForms(const QString &characterFile,
                                                                  QString *error = nullptr);

private:
    bool openOne(const QString &file, std::unique_ptr<platform::SqlConnection> &connection, const QString &probeField,
                 const QStringList &statements);
    void closeAll();
    std::optional<CharacterRecord> character(const QString &sql, const QVariant &value);
    std::optional<WordRecord> firstWord(const QString &sql, const QVariant &value);
    std::optional<WordRecord> wordAt(qint64 rowid);
    void fail(const QString &what);

    QString m_wordFile;
    QString m_charFile;
    std::unique_ptr<platform::SqlConnection> m_word, m_char;
    QString m_error;
    bool m_failed = false;
    bool m_indexEnabled = true;
    // The character database does not change while the program runs: each
    // character is read once per object.
    QHash<QString, std::optional<CharacterRecord>> m_codeCache;
    QHash<int, std::optional<CharacterRecord>> m_numberCache;
    std::shared_ptr<const platform::TextIndex> m_wordIndex;
};

} // namespace lookup
