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
    // text (a boundary depends on what stands before it and on the next
    // character, which may be a surrogate pair), so a prefix is enough as
    // long as that character lies wholly inside it; it grows only for texts
    // with long runs of combining marks.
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
        // The code unit after the boundary may be the first half of a
        // combining mark outside the Basic Multilingual Plane: the boundary
        // holds only when the code point after it is whole in the prefix.
        if (count == characters && (whole || pos + 1 < head.size()))
            return pos >= text.size() ? text : text.left(pos) + QStringLiteral("…");
        if (whole)
            return text; // no more characters than the limit
    }
}

} // namespace lookup
