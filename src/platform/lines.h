#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The one rule for the lines of a text or a file: a line ends at CR LF, LF
// or CR. The last line needs no line end; an empty tail after the last line
// end is no line. Bytes and text follow the same rule.
namespace platform {

constexpr bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

constexpr char16_t codeUnit(char c) { return uchar(c); }
constexpr char16_t codeUnit(QChar c) { return c.unicode(); }

// Where the line that starts at `from` ends: the index of its line end, or
// the size when it has none.
template <typename View>
qsizetype lineEnd(View text, qsizetype from)
{
    const qsizetype n = text.size();
    while (from < n && !isLineEnd(codeUnit(text[from])))
        ++from;
    return from;
}

// Where the line after a line end at `end` starts: CR LF is one line end.
template <typename View>
qsizetype nextLineStart(View text, qsizetype end)
{
    const qsizetype n = text.size();
    if (end >= n)
        return n;
    if (codeUnit(text[end]) == u'\r' && end + 1 < n && codeUnit(text[end + 1]) == u'\n')
        return end + 2;
    return end + 1;
}

// Whether a line end at `end` may still grow into CR LF once more of the
// text is read: a CR that is the last of the bytes read so far.
template <typename View>
bool mayBeHalfLineEnd(View text, qsizetype end)
{
    return end + 1 == text.size() && codeUnit(text[end]) == u'\r';
}

// The lines, as views into `bytes` / `text`.
QList<QByteArrayView> splitLines(QByteArrayView bytes);
QList<QStringView> splitLines(QStringView text);

// The text with every line end written as one LF (a last line end stays).
QString withLineFeeds(QStringView text);

} // namespace platform
