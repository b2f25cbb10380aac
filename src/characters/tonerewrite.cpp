/*
 * Replaces each numbered final in pinyin text by the pinyin font's code for its marked vowel and
 * the rest of the final. The rules are built once, on the first call of PinyinToneRules(), and
 * rewrite() tries them in order at each vowel of its copy of the text. Pattern and replacement
 * must have equal length, because rewrite() takes the text size once and keeps its index across
 * replacements.
 */
#include "characters/tonerewrite.h"

#include "characters/pinyinfont.h"

namespace tonerewrite {

namespace {

QList<ToneRule> makeRules()
{
    struct Final
    {
        const char *final;
        pinyinfont::Vowel vowel;
        const char *after; // what follows the marked vowel's code, before the tone's blank
    };
    // Longer finals first; "uu" stands for ü and keeps no second u.
    static const Final finals[] = {
        {"ang", pinyinfont::a, "ng"}, {"eng", pinyinfont::e, "ng"}, {"ing", pinyinfont::i, "ng"},
        {"ong", pinyinfont::o, "ng"}, {"an", pinyinfont::a, "n"},   {"en", pinyinfont::e, "n"},
        {"in", pinyinfont::i, "n"},   {"un", pinyinfont::u, "n"},   {"ai", pinyinfont::a, "i"},
        {"ei", pinyinfont::e, "i"},   {"ao", pinyinfont::a, "o"},   {"ou", pinyinfont::o, "u"},
        {"er", pinyinfont::e, "r"},   {"uu", pinyinfont::uu, " "},  {"a", pinyinfont::a, ""},
        {"e", pinyinfont::e, ""},     {"o", pinyinfont::o, ""},     {"u", pinyinfont::u, ""},
        {"i", pinyinfont::i, ""},
    };
    QList<ToneRule> rules;
    for (const Final &f : finals) {
        for (int tone = 1; tone <= 4; ++tone) {
            ToneRule r;
            r.pattern = QLatin1String(f.final) + QChar(u'0' + tone);
            // The blank stands in for the tone digit: "ang1" becomes the code, "ng" and a blank,
            // four characters each. "uu1" becomes the code and two blanks, one for the second u
            // and one for the digit.
            r.replacement = pinyinfont::code(f.vowel, tone) + QLatin1String(f.after) + QLatin1Char(' ');
            Q_ASSERT(r.pattern.size() == r.replacement.size());
            rules.append(r);
        }
    }
    return rules;
}

} // namespace

const QList<ToneRule> &PinyinToneRules()
{
    static const QList<ToneRule> rules = makeRules();
    return rules;
}

QString rewrite(const QString &numbered)
{
    const QList<ToneRule> &rules = PinyinToneRules();
    QString s = numbered;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Every pattern starts with a lower-case vowel: nothing else can match here.
        const QChar c = s.at(i);
        if (c != u'a' && c != u'e' && c != u'i' && c != u'o' && c != u'u')
            continue;
        for (const ToneRule &r : rules) {
            const qsizetype len = r.pattern.size();
            // In "guo2" nothing matches at u, since "u2" needs its digit at once; the next step
            // finds "o2" at o.
            if (i + len <= n && QStringView(s).mid(i, len) == r.pattern)
                s.replace(i, len, r.replacement);
        }
    }
    return s;
}

} // namespace tonerewrite
