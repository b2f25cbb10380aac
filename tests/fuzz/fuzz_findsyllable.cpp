// The prefix look-up of the pinyin index, on both loaded sets.
//
// Input: one byte choosing the set (even: simplified, odd: traditional),
// then the typed prefix.
#include "fuzzutil.h"

#include "pinyinindex/likepattern.h"
#include "pinyinindex/pinyinindex.h"

namespace {

struct Set
{
    QStringList chars;
    QList<SyllableRange> syllables;
};

const Set &set(bool traditional)
{
    static const Set sets[2] = {[] {
                                    LoadSimplifiedTables();
                                    return Set{gChars, gSyllables};
                                }(),
                                [] {
                                    LoadTraditionalTables();
                                    return Set{gChars, gSyllables};
                                }()};
    return sets[traditional ? 1 : 0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    const Set &s = set(data[0] & 1);
    gChars = s.chars;
    gSyllables = s.syllables;
    const QString prefix = fuzz::text(data + 1, size - 1);

    const SyllableRange r = FindSyllable(prefix);
    FUZZ_CHECK(r.syllable.isEmpty());
    const bool found = r.first >= 0;
    if (!found) {
        FUZZ_CHECK(r.first == -1 && r.last == 0);
    } else {
        // A range of filled character elements.
        FUZZ_CHECK(r.first <= r.last && r.last < gChars.size());
    }
    if (prefix.isEmpty() || !pinyinindex::LikePattern(QString(prefix + u'*')).isValid())
        FUZZ_CHECK(!found);

    // A prefix without wildcards: the syllables that start with it, which
    // stand next to each other in the index.
    bool plain = !prefix.isEmpty();
    for (QChar c : prefix)
        plain = plain && c != u'*' && c != u'?' && c != u'#' && c != u'[';
    if (plain) {
        int first = -1, last = 0;
        for (qsizetype i = 1; i < gSyllables.size(); ++i) {
            const SyllableRange &rec = gSyllables[i];
            if (!rec.syllable.isEmpty() && rec.syllable.startsWith(prefix)) {
                if (first < 0)
                    first = rec.first;
                last = rec.last;
            }
        }
        FUZZ_CHECK(r.first == first && r.last == last);
    }
    // The look-up changes neither set.
    FUZZ_CHECK(gChars.size() == s.chars.size() && gSyllables.size() == s.syllables.size());
    return 0;
}
