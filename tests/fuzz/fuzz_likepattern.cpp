// The `like` pattern of the pinyin index, against a plain reference matcher.
//
// Input: one byte n, then text; the first n % (size + 1) characters of the
// text are the pattern, the rest is matched.
#include "fuzzutil.h"

#include "pinyinindex/likepattern.h"

#include <QList>
#include <vector>

namespace {

// One element of a parsed pattern. `kind` decides which other fields count: `ch` for Char,
// `ranges` and `negate` for Set.
struct Item
{
    enum Kind { Char, One, Digit, Set, Any } kind;
    char16_t ch = 0;
    bool negate = false;
    QList<QPair<char16_t, char16_t>> ranges;
};

// Parses the pattern; false for an unclosed "[" or a descending range.
bool parse(QStringView p, QList<Item> &items)
{
    for (qsizetype i = 0; i < p.size(); ++i) {
        Item it{};
        it.kind = Item::Char;
        const char16_t c = p[i].unicode();
        if (c == u'*') {
            it.kind = Item::Any;
        } else if (c == u'?') {
            it.kind = Item::One;
        } else if (c == u'#') {
            it.kind = Item::Digit;
        } else if (c == u'[') {
            // The first "]" after the "[" closes the set, and wildcards between them are ordinary
            // characters, so "[*]" matches only a star.
            qsizetype j = i + 1;
            while (j < p.size() && p[j] != u']')
                ++j;
            if (j == p.size())
                return false;
            QStringView body = p.sliced(i + 1, j - i - 1);
            // Must come before the empty check: its `continue` relies on `i` already standing on
            // the "]".
            i = j;
            if (body.isEmpty())
                continue; // "[]": nothing at all
            it.kind = Item::Set;
            // "[!]" ends up negated with no ranges, so it matches any one character.
            if (body[0] == u'!') {
                it.negate = true;
                body = body.sliced(1);
            }
            qsizetype k = 0;
            while (k < body.size()) {
                // A "-" makes a range only with a character on both sides: "[a-c-e]" gives a to c,
                // then "-" and "e" singly.
                if (k + 2 < body.size() && body[k + 1] == u'-') {
                    if (body[k + 2] < body[k])
                        return false;
                    it.ranges.append({body[k].unicode(), body[k + 2].unicode()});
                    k += 3;
                } else {
                    it.ranges.append({body[k].unicode(), body[k].unicode()});
                    k += 1;
                }
            }
        } else {
            it.ch = c;
        }
        items.append(it);
    }
    return true;
}

bool one(const Item &it, char16_t c)
{
    switch (it.kind) {
    case Item::Char:
        return it.ch == c;
    case Item::One:
        return true;
    case Item::Digit:
        return c >= u'0' && c <= u'9';
    case Item::Set: {
        bool in = false;
        for (const auto &r : it.ranges)
            in = in || (c >= r.first && c <= r.second);
        return in != it.negate;
    }
    case Item::Any:
        break;
    }
    return false;
}

// Table matching: can items[i..] match text[t..]?
bool matches(const QList<Item> &items, QStringView text)
{
    const qsizetype n = items.size(), m = text.size();
    // Two rows are enough: `next` holds the answers for items[i+1..], `cur` those being worked out
    // for items[i..].
    std::vector<char> next(size_t(m + 1), 0), cur(size_t(m + 1), 0);
    next[size_t(m)] = 1; // no items left: only the empty rest matches
    for (qsizetype i = n - 1; i >= 0; --i) {
        // Runs from the end because a star reads cur[t + 1], which this same pass must already
        // have filled.
        for (qsizetype t = m; t >= 0; --t) {
            bool ok;
            // A star matches nothing (`next[t]`) or takes one character and stays in force (`cur[t
            // + 1]`). For "*b" on "ab", cur[1] is true through next[1], and that makes cur[0]
            // true.
            if (items[i].kind == Item::Any)
                ok = next[size_t(t)] || (t < m && cur[size_t(t + 1)]);
            else
                ok = t < m && one(items[i], text[t].unicode()) && next[size_t(t + 1)];
            cur[size_t(t)] = ok;
        }
        // The finished row becomes `next`, so next[0] answers for the whole pattern after the last
        // round, and for an empty pattern too.
        std::swap(next, cur);
    }
    return next[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const QString all = fuzz::text(data + 1, size - 1);
    // The added one lets the pattern be the whole text and avoids dividing by zero when the text
    // is empty.
    const qsizetype split = data[0] % (all.size() + 1);
    const QStringView pattern = QStringView(all).first(split);
    const QStringView text = QStringView(all).sliced(split);

    const pinyinindex::LikePattern like(pattern);
    QList<Item> items;
    const bool valid = parse(pattern, items);
    FUZZ_CHECK(like.isValid() == valid);
    // An invalid pattern must match nothing; `items` is then only partly filled and is not used.
    FUZZ_CHECK(like.matches(text) == (valid && matches(items, text)));
    // A pattern without wildcards matches only itself.
    bool plain = true;
    for (QChar c : pattern)
        plain = plain && c != u'*' && c != u'?' && c != u'#' && c != u'[';
    if (plain)
        FUZZ_CHECK(like.matches(text) == (pattern == text));
    return 0;
}
