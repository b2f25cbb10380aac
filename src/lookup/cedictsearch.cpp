#include "lookup/cedictsearch.h"

#include "lookup/boundedhead.h"
#include "lookup/copiedtext.h"
#include "lookup/big5text.h"
#include "lookup/logging.h"
#include "lookup/traditionalforms.h"
#include "platform/ansitext.h"
#include "platform/files.h"
#include "platform/lines.h"
#include "platform/programfolder.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lookup {

// ---- the file in memory ------------------------------------------------------

CedictFile::CedictFile(const QString &path) : m_path(path) {}

std::shared_ptr<CedictFile> CedictFile::shared(const QString &path)
{
    static QHash<QString, std::shared_ptr<CedictFile>> files;
    std::shared_ptr<CedictFile> &file = files[path];
    if (!file)
        file = std::make_shared<CedictFile>(path);
    return file;
}

bool CedictFile::refresh(QString *error)
{
    const QFileInfo info(m_path);
    if (m_loaded && info.isFile() && info.size() == m_size && info.lastModified() == m_modified)
        return true;
    // Only a regular file within the limit is read: a named pipe would block
    // the look-up, and a file many times the size of the whole CEDICT would
    // freeze it and take its size in memory.
    platform::FileContents read = platform::readRegularFile(m_path, kFileLimit);
    if (!read.result.ok()) {
        m_loaded = false;
        m_bytes.clear();
        if (error)
            *error = read.result.reason();
        return false;
    }
    m_bytes = std::move(read.bytes);
    m_longestLine = 0;
    qsizetype run = 0;
    for (char c : std::as_const(m_bytes)) {
        if (platform::isLineEnd(platform::codeUnit(c))) {
            m_longestLine = std::max(m_longestLine, run);
            run = 0;
        } else {
            ++run;
        }
    }
    m_longestLine = std::max(m_longestLine, run);
    m_size = info.size();
    m_modified = info.lastModified();
    m_loaded = true;
    ++m_reads;
    qCDebug(lcLookup) << "read" << m_path << m_bytes.size() << "bytes";
    return true;
}

// ---- the search --------------------------------------------------------------

namespace {

// Whether a match at `matchPos` (0-based) of a line starts on a character
// boundary: a byte above 160 opens a two-byte character whose second byte,
// whatever its value, is skipped.
bool onBoundary(QByteArrayView line, qsizetype matchPos)
{
    bool flag = true;
    for (qsizetype i = 0; i < matchPos; ++i)
        flag = !(flag && uchar(line[i]) > 160);
    return flag;
}

QString decodeBig5(QByteArrayView bytes)
{
    QStringDecoder dec(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

} // namespace

CedictSearch::CedictSearch(const QString &path)
    : m_file(CedictFile::shared(path.isEmpty() ? platform::programFile(QStringLiteral("cedict.b5")) : path))
{
}

CedictSearch::~CedictSearch() = default;

QString CedictSearch::searchingCaption(const QString &shownQuery)
{
    return QStringLiteral(" Searching CEDICT for { ") + boundedHead(shownQuery) + QStringLiteral(" }");
}

QByteArray CedictSearch::queryBytes(const QString &text, QString *unencodable)
{
    if (unencodable)
        unencodable->clear();
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() > 0x7F) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1().toLower();
    // Characters that Big5 cannot hold make the query match nothing; they
    // are named, never searched as "?".
    const QString missing = charactersBig5CannotHold(text);
    if (unencodable)
        *unencodable = missing;
    if (!missing.isEmpty())
        return {};
    QStringEncoder enc(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = enc.encode(text);
    for (char c : bytes)
        if (uchar(c) > 127)
            return bytes;
    return bytes.toLower();
}

namespace {

// Where the next match of any query starts, at or after `from`; -1 when
// there is none. One query is found by memmem; several in one pass over the
// data, through a table of the pairs of bytes that start them.
class NextMatch
{
public:
    explicit NextMatch(const QList<QByteArray> &queries) : m_queries(queries)
    {
        for (const QByteArray &q : m_queries)
            m_empty = m_empty || q.isEmpty();
        if (m_queries.size() < 2 || m_empty)
            return;
        m_starts.assign(65536 / 64, 0);
        for (const QByteArray &q : m_queries) {
            const unsigned first = uchar(q[0]) << 8;
            for (unsigned second = 0; second < 256; ++second)
                if (q.size() == 1 || second == uchar(q[1]))
                    m_starts[(first | second) >> 6] |= quint64(1) << ((first | second) & 63);
        }
    }

    qsizetype operator()(QByteArrayView data, qsizetype from) const
    {
        const char *d = data.data();
        const qsizetype n = data.size();
        if (m_empty) // an empty query matches at the start of every line
            return from < n ? from : -1;
        if (m_queries.size() == 1) {
            const QByteArray &q = m_queries.first();
            const void *hit = ::memmem(d + from, size_t(n - from), q.constData(), size_t(q.size()));
            return hit ? static_cast<const char *>(hit) - d : -1;
        }
        for (qsizetype i = from; i < n; ++i) {
            const unsigned pair = uchar(d[i]) << 8 | (i + 1 < n ? uchar(d[i + 1]) : 0u);
            if (!(m_starts[pair >> 6] >> (pair & 63) & 1))
                continue;
            for (const QByteArray &q : m_queries)
                if (q.size() <= n - i && std::memcmp(d + i, q.constData(), size_t(q.size())) == 0)
                    return i;
        }
        return -1;
    }

private:
    QList<QByteArray> m_queries;
    bool m_empty = false;
    std::vector<quint64> m_starts; // one bit for each pair of bytes that starts a query
};

} // namespace

QByteArray CedictSearch::gather(QByteArrayView data, QByteArrayView query)
{
    return gather(data, QList<QByteArray>{query.toByteArray()});
}

QByteArray CedictSearch::gather(QByteArrayView data, const QList<QByteArray> &queries)
{
    // A line never holds a line end, so neither can a query that matches.
    QList<QByteArray> searched;
    for (const QByteArray &q : queries)
        if (!q.contains('\r') && !q.contains('\n'))
            searched << q;
    if (searched.isEmpty())
        return {};
    const NextMatch nextMatch(searched);
    const char *d = data.data();
    const qsizetype n = data.size();
    // For each query, the lines whose headword it is; then the lines that
    // hold a query on a character boundary.
    std::vector<std::vector<QByteArrayView>> front(size_t(searched.size()));
    std::vector<QByteArrayView> back;
    qsizetype total = 0;

    qsizetype pos = 0; // always the start of a line not yet looked at
    while (pos < n && total < kTakeLimit) {
        const qsizetype hit = nextMatch(data, pos);
        if (hit < 0)
            break;
        // The line that holds the hit: it starts after the last line end
        // before the hit (or at pos).
        qsizetype start = pos;
        const void *lf = ::memrchr(d + pos, '\n', size_t(hit - pos));
        const void *cr = ::memrchr(d + pos, '\r', size_t(hit - pos));
        if (lf)
            start = std::max(start, qsizetype(static_cast<const char *>(lf) - d) + 1);
        if (cr)
            start = std::max(start, qsizetype(static_cast<const char *>(cr) - d) + 1);
        const qsizetype end = platform::lineEnd(data, hit);
        pos = platform::nextLineStart(data, end);
        const QByteArrayView line = fn017D(QByteArrayView(d + start, end - start));
        if (line.isEmpty())
            continue; // only an empty query stops at an empty line, and it matches no character there

        // The headword of the first query it is, else the first occurrence
        // of each query decides whether the line is taken.
        qsizetype headwordOf = -1;
        for (qsizetype i = 0; i < searched.size() && headwordOf < 0; ++i) {
            const QByteArray &q = searched[i];
            if (line.size() > q.size() && line.startsWith(q) && line[q.size()] == ' ')
                headwordOf = i;
        }
        if (headwordOf >= 0) {
            front[size_t(headwordOf)].push_back(line);
        } else if (std::any_of(searched.cbegin(), searched.cend(), [&](const QByteArray &q) {
                       const qsizetype at = line.indexOf(q);
                       return at >= 0 && onBoundary(line, at);
                   })) {
            back.push_back(line);
        } else {
            continue;
        }
        total += line.size() + kNewLine.size();
    }

    QByteArray out;
    out.reserve(total);
    for (const auto &headwords : front)
        for (auto it = headwords.rbegin(); it != headwords.rend(); ++it) {
            out.append(it->data(), it->size());
            out.append(kNewLine);
        }
    for (QByteArrayView line : back) {
        out.append(line.data(), line.size());
        out.append(kNewLine);
    }
    return out;
}

QByteArray CedictSearch::finalText(const QByteArray &taken)
{
    qsizetype cut = taken.size();
    if (cut > kShowLimit) {
        cut = kShowLimit;
        // Walk the cut line from its start, a character at a time, so that a
        // two-byte character is never split.
        const qsizetype lineStart = taken.lastIndexOf('\n', cut - 1) + 1;
        for (qsizetype i = lineStart; i < cut;) {
            const qsizetype step = uchar(taken[i]) >= 0x81 ? 2 : 1;
            if (i + step > cut) {
                cut = i;
                break;
            }
            i += step;
        }
    }
    return taken.left(cut) + kCompleted;
}

void CedictSearch::setTraditionalForms(std::shared_ptr<const TraditionalForms> forms) { m_forms = std::move(forms); }

namespace {

bool isLineBreak(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch.unicode() == 0x85 || ch.unicode() == 0x2028
           || ch.unicode() == 0x2029;
}

// A copy of several lines as a caption shows it: each line break (CR LF
// counted once) as "⏎".
QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            out += text[i];
            continue;
        }
        out += QChar(0x23CE);
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
    }
    return out;
}

} // namespace

CedictResult CedictSearch::search(const QString &clipboardText)
{
    CedictResult r;
    // Blanks and line ends around a copy are no part of the word.
    r.shownQuery = strippedCopy(clipboardText);
    r.query = queryBytes(r.shownQuery);

    QString error;
    if (!m_file->refresh(&error)) {
        r.fileFailed = true;
        r.boxText = QStringLiteral("------ The CEDICT file cannot be read: ") + m_file->path() + QStringLiteral("  (")
                    + error + QStringLiteral(")");
        r.caption = QStringLiteral(" SEARCH FAILED:  cannot read cedict.b5");
        qCWarning(lcLookup) << "cannot read" << m_file->path() << error;
        return r;
    }
    // Nothing copied (or blanks only): no search, which would list the start
    // of the file.
    if (r.shownQuery.isEmpty()) {
        r.boxText = QStringLiteral("------ Nothing to look up: copy a word, and its CEDICT entries are shown here");
        r.caption = QStringLiteral(" SEARCH COMPLETED:  nothing to look up");
        return r;
    }
    // Every entry is one line: a copy of several lines matches none, in any form.
    if (std::any_of(r.shownQuery.cbegin(), r.shownQuery.cend(), isLineBreak)) {
        const QString named = QStringLiteral("{ ") + boundedHead(oneLine(r.shownQuery)) + QStringLiteral(" }");
        r.boxText = QStringLiteral("------ No matching entries in CEDICT for  ") + named
                    + QStringLiteral("\r\n------ A copy of several lines is no entry: copy one word or one line");
        r.caption = QStringLiteral(" SEARCH COMPLETED:  a copy of several lines is no entry  ") + named;
        return r;
    }
    // The copy as it stands and its traditional forms. A copy longer than
    // every line (each character is one byte or more) matches nothing in any
    // form: it is not converted.
    const bool mayConvert = r.shownQuery.size() <= 2 * m_file->longestLine();
    const CopyForms forms = copyForms(r.shownQuery, mayConvert ? m_forms.get() : nullptr);
    r.forms = forms.forms;
    r.unencodable = forms.unencodable;
    r.conversionError = forms.conversionError;
    QList<QByteArray> queries;
    for (const QString &form : forms.forms)
        if (const QByteArray q = queryBytes(form); !queries.contains(q))
            queries << q;
    r.query = queries.value(0);
    r.taken = gather(m_file->bytes(), queries);

    // Captions and messages name the heads of the forms searched (and of the
    // copy, where it was not searched itself); the search uses all of them.
    const QString named = forms.caption();
    QString noMatch = QStringLiteral("------ No matching entries in CEDICT for  ") + named;
    if (!r.conversionError.isEmpty())
        noMatch += QStringLiteral("\r\n------ Simplified characters are searched as copied: ") + r.conversionError;

    if (!r.unencodable.isEmpty()) {
        r.boxText = noMatch;
        r.caption = QStringLiteral(" SEARCH COMPLETED:  CEDICT cannot hold  { ") + boundedHead(r.unencodable)
                    + QStringLiteral(" }");
        return r;
    }
    const QByteArray shown = finalText(r.taken);
    r.entryCount = int(shown.count('\n'));
    r.boxText = r.taken.isEmpty() ? noMatch : decodeBig5(shown);
    if (r.entryCount == 1)
        r.caption = QStringLiteral("  SEARCH COMPLETED:  One matching entry for  ") + named;
    else if (r.entryCount > 1)
        r.caption = QStringLiteral(" SEARCH COMPLETED: %1 matching entries for  ").arg(r.entryCount) + named;
    else
        r.caption = QStringLiteral(" SEARCH COMPLETED");
    return r;
}

} // namespace lookup
