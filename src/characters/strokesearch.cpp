/*
 * Searches by total stroke count: the box text is trimmed, turned into a numeric criterion and run
 * through the shared walk(). Text that is not a plain number skips the walk and reports a count of
 * 0. A failed walk reports its error instead of a count.
 */
#include "characters/strokesearch.h"

namespace characters {

std::optional<platform::Criterion> strokeCriterion(const QString &entry)
{
    if (entry.isEmpty())
        return std::nullopt;
    for (QChar c : entry)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Compared as a number, as the field is one: 05 finds what 5 finds.
    qsizetype first = 0;
    // Stopping one short of the end keeps the last digit, so "000" becomes "0" and not empty text.
    while (first < entry.size() - 1 && entry[first] == QLatin1Char('0'))
        ++first;
    const QString digits = entry.mid(first);
    qlonglong value = -1; // no record has a negative count
    // Eighteen digits always fit in a qlonglong. Leading zeros are cut first, so they do not make
    // a small number look too long.
    if (digits.size() <= 18)
        value = digits.toLongLong();
    return platform::Criterion::equals(QStringLiteral("summa"), value);
}

QString strokeCountMessage(int count, const QString &entry)
{
    return QStringLiteral("Hittade ") + QString::number(count) + QStringLiteral(" tecken med ") + entry
           + QStringLiteral(" streck");
}

SearchResult searchStrokes(platform::DataView &view, const QString &typed)
{
    SearchResult r;
    const QString entry = trimBlanks(typed);
    int count = 0;
    if (const auto c = strokeCriterion(entry)) {
        const Walk w = walk(view, *c, FirstLine::Wide);
        r.list = w.lines;
        count = w.count;
        if (w.failed()) {
            r.message = searchFailedMessage(w.error);
            return r;
        }
    }
    r.message = strokeCountMessage(count, entry);
    return r;
}

} // namespace characters
