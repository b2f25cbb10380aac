#include "lookup/boundedhead.h"

#include <QTextBoundaryFinder>

namespace lookup {

QString boundedHead(const QString &text, int characters)
{
    if (characters <= 0)
        return text.isEmpty() ? QString() : QStringLiteral("…");
    // Every character takes at least one code unit.
    if (text.size() <= characters)
        return text;
    // Boundaries found before the end of a prefix are those of the whole
    // text (a boundary depends on what stands before it and on the next code
    // unit), so a prefix is enough; it grows only for texts with long runs of
    // combining marks.
    for (qsizetype prefix = qsizetype(characters) * 8 + 16;; prefix *= 2) {
        const bool whole = prefix >= text.size();
        const QString head = whole ? text : text.left(prefix);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
        int count = 0;
        qsizetype pos = 0;
        while (count < characters) {
            pos = finder.toNextBoundary();
            if (pos < 0)
                break;
            ++count;
        }
        if (count == characters && (whole || pos < head.size()))
            return pos >= text.size() ? text : text.left(pos) + QStringLiteral("…");
        if (whole)
            return text; // no more characters than the limit
    }
}

} // namespace lookup
