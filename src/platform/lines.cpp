/*
 * Walks a text line by line with the header's lineEnd and nextLineStart, either collecting views
 * of the lines or copying them with uniform line ends.
 */
#include "platform/lines.h"

namespace platform {

namespace {

template <typename View>
QList<View> split(View text)
{
    QList<View> lines;
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        // For "a\r\n\nb" start goes 0, 3, 4, giving "a", an empty line and "b".
        const qsizetype end = lineEnd(text, start);
        lines << text.sliced(start, end - start);
        start = nextLineStart(text, end);
    }
    return lines;
}

} // namespace

QList<QByteArrayView> splitLines(QByteArrayView bytes) { return split(bytes); }

QList<QStringView> splitLines(QStringView text) { return split(text); }

QString withLineFeeds(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        const qsizetype end = lineEnd(text, start);
        out += text.sliced(start, end - start);
        // At end == n the last line had no line end, so none is added.
        if (end < n)
            out += QLatin1Char('\n');
        start = nextLineStart(text, end);
    }
    return out;
}

} // namespace platform
