#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>

namespace lookup {

// The dictionary file "cedict.b5" held in memory: read once, and again only
// when the file on disk changes (size or modification time).
class CedictFile
{
public:
    // A larger file is not read (the dictionary update refuses it too): the
    // whole CEDICT is a tenth of it.
    static constexpr qint64 kFileLimit = 256 * 1024 * 1024;

    explicit CedictFile(const QString &path);
    // The one file of `path` that every search of it shares, held for the
    // program's life: a window made anew at each opening does not read the
    // dictionary again. For the windows' thread only.
    static std::shared_ptr<CedictFile> shared(const QString &path);
    QString path() const { return m_path; }
    // Makes the bytes current; false (with a reason) when the file cannot be
    // read. A file that could not be read is tried again on the next call.
    bool refresh(QString *error = nullptr);
    const QByteArray &bytes() const { return m_bytes; }
    // The length in bytes of the longest line (line ends not counted).
    qsizetype longestLine() const { return m_longestLine; }
    // How often the file was read from disk (for tests).
    int reads() const { return m_reads; }

private:
    QString m_path;
    QByteArray m_bytes;
    qsizetype m_longestLine = 0;
    qint64 m_size = -1;
    QDateTime m_modified;
    bool m_loaded = false;
    int m_reads = 0;
};

// One search of the CEDICT file for a copied text (the search `sub00F8` of
// the CEDICT window, without the window): what the result box and the caption
// show afterwards. The window applies it, colours the text and empties the
// clipboard.
struct CedictResult
{
    QString shownQuery;   // the text as copied, its blank ends stripped
    QByteArray query;     // `cedictQuery`: the Big5 bytes searched for
    QByteArray taken;     // the taken lines, each followed by CR LF, before the cut
    QString boxText;      // the text the result box shows
    QString caption;      // the window caption
    int entryCount = 0;   // n: line feeds in the final text
    bool fileFailed = false;   // the dictionary file could not be read
    QString unencodable;       // characters of the copy's forms that Big5 cannot hold: none was searched
    // The forms searched, in the order their headwords are shown: the copy
    // as it stands (where Big5 holds it), its conversion, its other forms.
    QStringList forms;
    // Why a copy was searched as copied only (no OpenCC).
    QString conversionError;
};

class TraditionalForms;

class CedictSearch
{
public:
    // Limits, in bytes of the Big5 text.
    static constexpr int kTakeLimit = 29000;  // lines are taken while the result is shorter
    static constexpr int kShowLimit = 30000;  // the final text is cut here
    static inline const QByteArray kNewLine = QByteArrayLiteral("\r\n");
    static inline const QByteArray kCompleted = QByteArrayLiteral("****** Search completed ******");

    // Searches the given file (the one shared: CedictFile::shared); by
    // default "cedict.b5" of the program folder.
    explicit CedictSearch(const QString &path = QString());
    ~CedictSearch();

    CedictResult search(const QString &clipboardText);
    CedictFile &file() { return *m_file; }
    // Besides the copy as it stands, its traditional forms are searched.
    // Without them, a copy that Big5 cannot hold matches nothing.
    void setTraditionalForms(std::shared_ptr<const TraditionalForms> forms);

    // The formatting step every taken line passes through; in the reading
    // mode the window uses ("pyOnly") it gives the line unchanged.
    static QByteArrayView fn017D(QByteArrayView line) { return line; }

    // The caption of step 3, shown while a search runs.
    static QString searchingCaption(const QString &shownQuery);

    // The byte-level scan: the lines of `data` that a search for `query`
    // takes, in result order (headword lines first, the last found first),
    // each followed by CR LF. Lines end at CR LF, LF or CR.
    static QByteArray gather(QByteArrayView data, QByteArrayView query);
    // The same for several queries (the forms of one copy): first the lines
    // whose headword is one of them, in the order of the queries (for each,
    // the last found first), then the other lines that hold any of them, in
    // file order; each line once. One scan of the file, whose take limit
    // counts the lines in file order.
    static QByteArray gather(QByteArrayView data, const QList<QByteArray> &queries);
    // The query as searched: Big5 bytes, lower-cased when every byte is
    // ASCII. Characters Big5 cannot hold are collected in `unencodable`;
    // the query is then empty, and no search is made with it.
    static QByteArray queryBytes(const QString &text, QString *unencodable = nullptr);
    // Cuts `taken` to the show limit (dropping a lead byte whose trail byte
    // falls beyond it) and adds the completion marker.
    static QByteArray finalText(const QByteArray &taken);

private:
    std::shared_ptr<CedictFile> m_file;
    std::shared_ptr<const TraditionalForms> m_forms;
};

} // namespace lookup
