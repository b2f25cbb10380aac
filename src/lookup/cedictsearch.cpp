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

QByteArray CedictSearch::gather(QByteArrayView data, QByteArrayView query)
{
    // A line never holds a line end, so neither can a query that matches.
    if (query.contains('\r') || query.contains('\n'))
        return {};
    const char *d = data.data();
    const qsizetype n = data.size();
    const qsizetype qlen = query.size();
    std::vector<QByteArrayView> front, back;
    qsizetype total = 0;

    // Takes a line whose first match is at `matchPos` (0-based), or not.
    auto consider = [&](QByteArrayView line, qsizetype matchPos) {
        if (line.size() > qlen && line.startsWith(query) && line[qlen] == ' ') {
            front.push_back(fn017D(line));
        } else if (onBoundary(line, matchPos)) {
            back.push_back(fn017D(line));
        } else {
            return;
        }
        total += line.size() + kNewLine.size();
    };

    qsizetype pos = 0; // always the start of a line not yet looked at
    while (pos < n && total < kTakeLimit) {
        if (qlen == 0) {
            const qsizetype end = platform::lineEnd(data, pos);
            if (end > pos)
                consider(QByteArrayView(d + pos, end - pos), 0);
            pos = platform::nextLineStart(data, end);
            continue;
        }
        const void *hitPtr = ::memmem(d + pos, size_t(n - pos), query.data(), size_t(qlen));
        if (!hitPtr)
            break;
        const qsizetype hit = static_cast<const char *>(hitPtr) - d;
        // The line that holds the hit: it starts after the last line end
        // before the hit (or at pos), and the hit is its first match.
        qsizetype start = pos;
        const void *lf = ::memrchr(d + pos, '\n', size_t(hit - pos));
        const void *cr = ::memrchr(d + pos, '\r', size_t(hit - pos));
        if (lf)
            start = std::max(start, qsizetype(static_cast<const char *>(lf) - d) + 1);
        if (cr)
            start = std::max(start, qsizetype(static_cast<const char *>(cr) - d) + 1);
        const qsizetype end = platform::lineEnd(data, hit + qlen);
        consider(QByteArrayView(d + start, end - start), hit - start);
        pos = platform::nextLineStart(data, end);
    }

    QByteArray out;
    out.reserve(total);
    for (auto it = front.rbegin(); it != front.rend(); ++it) {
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

CedictResult CedictSearch::search(const QString &clipboardText)
{
    CedictResult r;
    // Blanks and line ends around a copy are no part of the word.
    r.shownQuery = strippedCopy(clipboardText);
    r.query = queryBytes(r.shownQuery, &r.unencodable);

    QString error;
    if (!m_file->refresh(&error)) {
        r.fileFailed = true;
        r.boxText = QStringLiteral("------ The CEDICT file cannot be read: ") + m_file->path() + QStringLiteral("  (")
                    + error + QStringLiteral(")");
        r.caption = QStringLiteral(" SEARCH FAILED:  cannot read cedict.b5");
        qCWarning(lcLookup) << "cannot read" << m_file->path() << error;
        return r;
    }
    // The copy as it stands; where that finds nothing, its traditional forms.
    // A copy longer than every line (each character is one byte or more) or
    // holding a line end matches nothing in any form: it is not converted.
    const bool mayConvert = !r.shownQuery.contains(QLatin1Char('\r')) && !r.shownQuery.contains(QLatin1Char('\n'))
                            && r.shownQuery.size() <= 2 * m_file->longestLine();
    const CopySearch s = searchCopy(r.shownQuery, mayConvert ? m_forms.get() : nullptr, [&](const QString &text) {
        r.query = queryBytes(text);
        r.taken = gather(m_file->bytes(), r.query);
        return !r.taken.isEmpty();
    });
    if (s.searched != r.shownQuery)
        r.searchedText = s.searched;
    r.unencodable = s.unencodable;
    r.conversionError = s.conversionError;
    if (!s.found) {
        r.taken.clear();
        r.query = queryBytes(s.searched);
    }

    // Captions and messages show the copied text's head (and the head of the
    // text searched instead); the search uses all of it.
    QString named = QStringLiteral("{ ") + boundedHead(r.searchedText.isEmpty() ? r.shownQuery : r.searchedText)
                    + QStringLiteral(" }");
    if (!r.searchedText.isEmpty())
        named += QStringLiteral(" (") + boundedHead(r.shownQuery) + QStringLiteral(")");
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
