// The radical box read as a number of strokes, and the stroke search on a
// small character database.
#include "boxfixture.h"

#include "characters/strokesearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const QString typed = fuzz::text(data, size);
    platform::DataView &view = fuzz::boxView();

    // A criterion only for one or more ASCII digits, blanks around them left out.
    const QString entry = characters::trimBlanks(typed);
    bool digits = !entry.isEmpty();
    for (QChar c : entry)
        digits = digits && c >= u'0' && c <= u'9';
    const std::optional<platform::Criterion> c = characters::strokeCriterion(entry);
    FUZZ_CHECK(c.has_value() == digits);
    if (!c) {
        const characters::SearchResult r = characters::searchStrokes(view, typed);
        FUZZ_CHECK(r.list.isEmpty() && r.message == characters::strokeCountMessage(0, entry));
        return 0;
    }
    FUZZ_CHECK(c->op == platform::Criterion::Op::Equal && c->field == QStringLiteral("summa"));

    // The count is the records with that many strokes.
    QString significant = entry;
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    int expected = 0;
    for (const fuzz::BoxRecord &r : fuzz::boxRecords())
        expected += significant.size() <= 3 && QString::number(r.strokes) == significant;
    const characters::Walk fast = characters::walk(view, *c, characters::FirstLine::Wide);
    const characters::Walk slow = characters::walkByFind(view, *c, characters::FirstLine::Wide);
    FUZZ_CHECK(fast.count == expected);
    FUZZ_CHECK(fast.lines == slow.lines && fast.count == slow.count && fast.lastRowId == slow.lastRowId);
    const characters::SearchResult r = characters::searchStrokes(view, typed);
    FUZZ_CHECK(r.list == fast.lines && r.pictureRadical == 0);
    FUZZ_CHECK(r.message == characters::strokeCountMessage(expected, entry));
    return 0;
}
