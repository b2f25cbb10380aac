// The tone rewrite of numbered pinyin ("zhong1 guo2").
#include "fuzzutil.h"

#include "characters/tonerewrite.h"

#include <QSet>

namespace {

struct Alphabet
{
    QSet<QChar> inPatterns, inReplacements;
};

const Alphabet &alphabet()
{
    static const Alphabet a = [] {
        Alphabet made;
        for (const tonerewrite::ToneRule &r : tonerewrite::PinyinToneRules()) {
            for (QChar c : r.pattern)
                made.inPatterns.insert(c);
            for (QChar c : r.replacement)
                made.inReplacements.insert(c);
        }
        return made;
    }();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString in = fuzz::text(data, size);
    const QString out = tonerewrite::rewrite(in);
    // The text keeps its length; only characters of the rules change, into
    // characters of the rules, a tone digit always into a blank.
    FUZZ_CHECK(out.size() == in.size());
    const Alphabet &a = alphabet();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (out[i] == in[i])
            continue;
        FUZZ_CHECK(a.inPatterns.contains(in[i]) && a.inReplacements.contains(out[i]));
        if (in[i] >= u'1' && in[i] <= u'4')
            FUZZ_CHECK(out[i] == u' ');
    }
    // Nothing is left to rewrite.
    FUZZ_CHECK(tonerewrite::rewrite(out) == out);
    // Text without a tone digit 1-4 stays as it is.
    bool digit = false;
    for (QChar c : in)
        digit = digit || (c >= u'1' && c <= u'4');
    if (!digit)
        FUZZ_CHECK(out == in);
    return 0;
}
