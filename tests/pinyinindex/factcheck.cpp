/*
 * Compares statements about the pinyin index, each given as a JSON object, with a copy of the
 * index taken from its global arrays. snapshotLoaded() must run once the arrays are filled. It
 * turns them into a LoadedList of characters, syllable records and one group of characters per
 * record. checkFact() picks the list a fact speaks of and branches on its "kind", handing counts
 * to checkStats() and kinds it does not know itself to checkOrder(). A check that fails returns
 * false and leaves its reason in `why`. The level functions sort characters by their place in
 * GB2312 or Big5, and much of the order checking rests on them.
 */
#include "factcheck.h"

#include "pinyinindex/pinyinindex.h"
#include "platform/ansitext.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace {

// Only the basic block counts. An ideograph from an extension block, such as U+3400, is treated
// like a symbol by the checks below.
bool isIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
// The 37 letters from U+3105 to U+3129. Tone marks and the letters added after them fall outside.
bool isBopomofo(char16_t c) { return c >= 0x3105 && c <= 0x3129; }
// Facts write character codes as hexadecimal strings: "4E00" gives 19968. A JSON number is no
// string, so it would come out as 0.
int hexCode(const QJsonValue &v) { return v.toString().toInt(nullptr, 16); }

QList<int> codesOf(const QJsonValue &v)
{
    QList<int> out;
    for (const QJsonValue &x : v.toArray())
        out.append(hexCode(x));
    return out;
}

// Works on UTF-16 units, as the loaded elements do, so a character beyond the basic plane would
// give two entries.
QList<char16_t> textCodes(const QString &text)
{
    QList<char16_t> out;
    for (QChar ch : text)
        out.append(ch.unicode());
    return out;
}

QString showCodes(const QList<char16_t> &codes)
{
    QString s;
    for (char16_t c : codes)
        s.append(QChar(c));
    return s;
}

// Writes `why` only on a mismatch. Checks joined with && therefore stop at the first failure and
// keep its reason. `what` is built by the caller even when the values agree.
template <typename T>
bool expectEq(const T &got, const T &want, const QString &what, QString *why)
{
    if (got == want)
        return true;
    *why = what;
    return false;
}

// Like expectEq(), but puts both numbers into the reason. They are shown in decimal, also where
// the fact gave a hexadecimal code.
bool expectInt(qint64 got, qint64 want, const QString &what, QString *why)
{
    if (got == want)
        return true;
    *why = QStringLiteral("%1 is %2, not %3").arg(what).arg(got).arg(want);
    return false;
}

// Two different tallies over a whole list: a character standing in three groups, twice in one of
// them, has groupsOf 3 and occurrences 4.
struct Counts {
    QHash<char16_t, int> groupsOf;   // number of groups holding the character
    QHash<char16_t, int> occurrences;
};

Counts countsOf(const LoadedList &l)
{
    Counts c;
    for (const auto &g : l.groups) {
        // Reset for each group, so that a character repeated within one group still counts that
        // group once.
        QSet<char16_t> seen;
        for (char16_t ch : g) {
            if (!seen.contains(ch)) {
                seen.insert(ch);
                c.groupsOf[ch] += 1;
            }
        }
    }
    for (char16_t ch : l.chars)
        c.occurrences[ch] += 1;
    return c;
}

// The list's name decides the encoding: GB2312 levels for "simplified", Big5 levels for any other
// name. Level 0 means the character is in neither level.
int levelOf(const LoadedList &l, char16_t c)
{
    return l.name == QLatin1String("simplified") ? gbLevel(c) : big5Level(c);
}

// The two-byte code in the list's own encoding, chosen as in levelOf(), or 0 where there is none.
// Used as a sort key.
int encCode(const LoadedList &l, char16_t c)
{
    return l.name == QLatin1String("simplified") ? gbCode(c) : big5Code(c);
}

// Groups that lie completely within elements a..b, both ends included. A group over 5..9 is left
// out when a is 6, while touchedGroups() would take it.
QList<int> wholeGroups(const LoadedList &l, int a, int b)
{
    QList<int> out;
    for (int g = 0; g < l.groups.size(); ++g)
        if (a <= l.first[g] && l.last[g] <= b)
            out.append(g);
    return out;
}

// Groups sharing at least one element with a..b. The choice between this and wholeGroups() changes
// the counts at the edges of a range, so each kind of fact must keep the one it uses.
QList<int> touchedGroups(const LoadedList &l, int a, int b)
{
    QList<int> out;
    for (int g = 0; g < l.groups.size(); ++g)
        if (l.first[g] <= b && l.last[g] >= a)
            out.append(g);
    return out;
}

// Record numbers from s1 to s2, both included. The result is empty when either syllable has no
// record, since recordIndex() is then negative, or when s2 stands before s1.
QList<int> betweenGroups(const LoadedList &l, const QString &s1, const QString &s2)
{
    QList<int> out;
    for (int g = l.recordIndex(s1); g >= 0 && g <= l.recordIndex(s2); ++g)
        out.append(g);
    return out;
}

// Keeps the order of the group, so places counted in the result are places among the ideographs,
// not among the group's entries.
QList<char16_t> ideographsOf(const QList<char16_t> &g)
{
    QList<char16_t> out;
    for (char16_t c : g)
        if (isIdeograph(c))
            out.append(c);
    return out;
}

// True when a level-1 ideograph stands anywhere after a level-2 one. Levels 1 2 0 1 give true and
// 1 1 2 2 give false; entries of level 0 neither set nor clear the state.
bool hasInversion(const LoadedList &l, const QList<char16_t> &g)
{
    bool seen2 = false;
    for (char16_t c : g) {
        if (!isIdeograph(c))
            continue;
        const int lv = levelOf(l, c);
        if (lv == 2)
            seen2 = true;
        else if (lv == 1 && seen2)
            return true;
    }
    return false;
}

// Groups with only one level are trivially sorted, so the order checks use this to leave them out
// of their counts.
bool hasBothLevels(const LoadedList &l, const QList<char16_t> &g)
{
    bool one = false, two = false;
    for (char16_t c : ideographsOf(g)) {
        one |= levelOf(l, c) == 1;
        two |= levelOf(l, c) == 2;
    }
    return one && two;
}

// Strictly ascending: two equal keys fail, and a group of one entry or none passes. With encCode()
// as the key, two neighbours without a code both give 0 and so break the order.
template <typename Key>
bool ascendingBy(const QList<char16_t> &g, Key key)
{
    for (int i = 0; i + 1 < g.size(); ++i)
        if (!(key(g[i]) < key(g[i + 1])))
            return false;
    return true;
}

// Sorted by text, as stringList() sorts the fact's names, so that the comparison does not depend
// on the order in which a fact names its syllables.
QStringList namesOf(const LoadedList &l, const QList<int> &gs)
{
    QStringList out;
    for (int g : gs)
        out.append(l.syllables[g]);
    out.sort();
    return out;
}

QStringList stringList(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out.append(x.toString());
    out.sort();
    return out;
}

// The counts of elements a..b.
bool checkStats(const QJsonObject &f, const LoadedList &l, QString *why)
{
    // Both ends are included and count from 0, as the elements of l.chars do.
    const int a = f.value("first").toInt(), b = f.value("last").toInt();
    // Taken over the whole list, not only a..b: the syllable counts and the test for characters
    // outside the range need what stands elsewhere.
    const Counts all = countsOf(l);
    QHash<char16_t, int> occ;
    for (int i = a; i <= b && i < l.chars.size(); ++i)
        occ[l.chars[i]] += 1;
    // How often each character stands in the elements ahead of the range, for
    // "entriesWithCharBefore".
    QHash<char16_t, int> before;
    for (int i = 0; i < a && i < l.chars.size(); ++i)
        before[l.chars[i]] += 1;

    QMap<QString, qint64> st;
    QMap<int, int> rep, multi, multiIdeo;
    // The starting values are the opposite extremes, so the first character seen replaces them. If
    // the range holds no character of a class, its minimum stays FFFF and its maximum 0.
    char16_t minCode = 0xFFFF, maxCode = 0, minIde = 0xFFFF, maxIde = 0, minBo = 0xFFFF, maxBo = 0;
    for (auto it = occ.cbegin(); it != occ.cend(); ++it) {
        const char16_t c = it.key();
        const int n = it.value();
        const int lv = levelOf(l, c);
        // "Entries" tallies grow by n, the number of elements holding the character, and
        // "distinct" tallies by 1. A character standing three times in the range adds 3 to
        // "entries" and 1 to "distinct".
        st["entries"] += n;
        st["distinct"] += 1;
        if (isIdeograph(c)) {
            st["distinctIdeographs"] += 1;
            // Only ideographs enter the level tallies; those of level 0 count as ideographs but in
            // neither level.
            if (lv == 1) {
                st["level1Entries"] += n;
                st["level1Distinct"] += 1;
            } else if (lv == 2) {
                st["level2Entries"] += n;
                st["level2Distinct"] += 1;
            }
            minIde = std::min(minIde, c);
            maxIde = std::max(maxIde, c);
        } else if (isBopomofo(c)) {
            st["bopomofoEntries"] += n;
            st["distinctBopomofo"] += 1;
            minBo = std::min(minBo, c);
            maxBo = std::max(maxBo, c);
        }
        minCode = std::min(minCode, c);
        maxCode = std::max(maxCode, c);
        if (c >= 0x8000)
            st["atOrAbove8000"] += n;
        if (n >= 2) {
            // Histogram from a number of occurrences to the number of characters that have it: two
            // characters standing three times each give rep[3] = 2.
            rep[n] += 1;
            st["repeatsWithinCount"] += 1;
        }
        // Groups anywhere in the list count here, so a character found once in the range can still
        // be one of several syllables.
        const int k = all.groupsOf.value(c);
        if (k >= 2) {
            st["multiSyllableCount"] += 1;
            st["multiSyllableEntries"] += n;
            multi[k] += 1;
            if (isIdeograph(c))
                multiIdeo[k] += 1;
            else if (isBopomofo(c))
                st["multiSyllableBopomofo"] += 1;
        }
        // More occurrences in the list than in the range means some lie outside it. With 5 in the
        // list and 3 in the range, the 3 entries of the range are added.
        if (all.occurrences.value(c) > n)
            st["entriesWithCharOutside"] += n;
        if (before.value(c) > 0)
            st["entriesWithCharBefore"] += n;
    }
    // Pairs the name used in a fact with the tally it is compared to. The "big5Level..." names
    // share the plain level tallies, because levelOf() has already chosen the encoding by list.
    static const QList<QPair<const char *, const char *>> keys = {
        {"entries", "entries"}, {"distinct", "distinct"}, {"distinctIdeographs", "distinctIdeographs"},
        {"distinctBopomofo", "distinctBopomofo"}, {"bopomofoEntries", "bopomofoEntries"},
        {"atOrAbove8000", "atOrAbove8000"}, {"level1Entries", "level1Entries"}, {"level2Entries", "level2Entries"},
        {"level1Distinct", "level1Distinct"}, {"level2Distinct", "level2Distinct"},
        {"big5Level1Entries", "level1Entries"}, {"big5Level2Entries", "level2Entries"},
        {"big5Level1Distinct", "level1Distinct"}, {"big5Level2Distinct", "level2Distinct"},
        {"repeatsWithinCount", "repeatsWithinCount"}, {"multiSyllableCount", "multiSyllableCount"},
        {"multiSyllableBopomofo", "multiSyllableBopomofo"}, {"multiSyllableEntries", "multiSyllableEntries"},
        {"entriesWithCharOutside", "entriesWithCharOutside"}, {"entriesWithCharBefore", "entriesWithCharBefore"}};
    for (const auto &k : keys) {
        // A fact is held only to the counts it names. A tally that was never raised reads as 0, so
        // a stated 0 is checked too.
        if (f.contains(k.first) && !expectInt(st.value(k.second), f.value(k.first).toInt(), k.first, why))
            return false;
    }
    // The fact's histogram has decimal strings as keys, since JSON keys are text. The maps must
    // match completely: an additional count in the list fails as much as a missing one.
    auto sameHistogram = [](const QMap<int, int> &h, const QJsonObject &want, const QString &what, QString *reason) {
        QMap<int, int> w;
        for (auto it = want.begin(); it != want.end(); ++it)
            w.insert(it.key().toInt(), it.value().toInt());
        if (h == w)
            return true;
        QStringList got;
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            got << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
        *reason = what + " are " + got.join(", ");
        return false;
    };
    if (f.contains("repeatsWithin") && !sameHistogram(rep, f.value("repeatsWithin").toObject(), "repeats within the elements", why))
        return false;
    if (f.contains("multiSyllable") && !sameHistogram(multi, f.value("multiSyllable").toObject(), "syllable counts", why))
        return false;
    if (f.contains("multiSyllableIdeographs")
        && !sameHistogram(multiIdeo, f.value("multiSyllableIdeographs").toObject(), "syllable counts of the ideographs", why))
        return false;
    // Names the characters behind the histogram: the key is the number of occurrences in the
    // range, the value the list of codes. Both sides are sorted, because a QHash gives its keys in
    // no fixed order.
    const QJsonObject repNamed = f.value("repeatsWithinNamed").toObject();
    for (auto it = repNamed.begin(); it != repNamed.end(); ++it) {
        QList<int> got;
        for (auto o = occ.cbegin(); o != occ.cend(); ++o)
            if (o.value() == it.key().toInt())
                got.append(o.key());
        std::sort(got.begin(), got.end());
        QList<int> want = codesOf(it.value());
        std::sort(want.begin(), want.end());
        if (!expectEq(got, want, "characters at " + it.key() + " elements differ", why))
            return false;
    }
    // The same for the number of syllables, which is counted over the whole list while the
    // characters come from the range.
    const QJsonObject multiNamed = f.value("multiSyllableNamed").toObject();
    for (auto it = multiNamed.begin(); it != multiNamed.end(); ++it) {
        QList<int> got;
        for (auto o = occ.cbegin(); o != occ.cend(); ++o)
            if (all.groupsOf.value(o.key()) == it.key().toInt())
                got.append(o.key());
        std::sort(got.begin(), got.end());
        QList<int> want = codesOf(it.value());
        std::sort(want.begin(), want.end());
        if (!expectEq(got, want, "characters under " + it.key() + " syllables differ", why))
            return false;
    }
    // An upper limit only. It does not ask that some character reaches it.
    if (f.contains("maxSyllables")) {
        for (auto o = occ.cbegin(); o != occ.cend(); ++o)
            if (all.groupsOf.value(o.key()) > f.value("maxSyllables").toInt()) {
                *why = "a character stands under more syllables";
                return false;
            }
    }
    // Unlike the counts, these values are hexadecimal strings in the fact, hence hexCode().
    const QList<QPair<const char *, char16_t>> bounds = {{"minCode", minCode}, {"maxCode", maxCode},
        {"minIdeograph", minIde}, {"maxIdeograph", maxIde}, {"minBopomofo", minBo}, {"maxBopomofo", maxBo}};
    for (const auto &bd : bounds)
        if (f.contains(bd.first) && !expectInt(bd.second, hexCode(f.value(bd.first)), bd.first, why))
            return false;
    for (auto o = occ.cbegin(); o != occ.cend(); ++o) {
        const char16_t c = o.key();
        if (f.value("gb2312Only").toBool() && gbLevel(c) == 0) {
            *why = "a character outside GB2312";
            return false;
        }
        if (f.value("cjkOnly").toBool() && !isIdeograph(c)) {
            *why = "a character outside the ideographs";
            return false;
        }
        // Giving "big5OnlyExcept" switches the test on by itself. Bopomofo must be let through
        // explicitly, because the letters lie outside both Big5 levels and so have level 0; other
        // symbols of level 0 have to be listed as exceptions.
        const bool big5 = f.value("big5Only").toBool() || f.contains("big5OnlyExcept");
        if (big5 && big5Level(c) == 0 && !isBopomofo(c) && !codesOf(f.value("big5OnlyExcept")).contains(c)) {
            *why = QStringLiteral("U+%1 is no Big5 character").arg(int(c), 4, 16, QChar('0'));
            return false;
        }
    }
    // Maps a symbol's code to the elements holding it. The first loop refuses symbols that are not
    // listed, the second compares the places of those that are. Without "symbols", or with an
    // empty object, neither runs.
    const QJsonObject symbols = f.value("symbols").toObject();
    if (!symbols.isEmpty()) {
        for (auto o = occ.cbegin(); o != occ.cend(); ++o) {
            const char16_t c = o.key();
            if (isIdeograph(c) || isBopomofo(c))
                continue;
            // Four digits in upper case, the form the fact's keys must have: U+3007 is looked up
            // as "3007", U+FF0C as "FF0C".
            const QString key = QStringLiteral("%1").arg(int(c), 4, 16, QChar('0')).toUpper();
            if (!symbols.contains(key)) {
                *why = "another symbol: " + key;
                return false;
            }
        }
        for (auto it = symbols.begin(); it != symbols.end(); ++it) {
            // Collected in ascending order, and arrays compare element by element, so the fact
            // must list the places in ascending order as well.
            QJsonArray got;
            for (int i = a; i <= b; ++i)
                if (l.chars[i] == hexCode(it.key()))
                    got.append(i);
            if (got != it.value().toArray()) {
                *why = "symbol " + it.key() + " elsewhere";
                return false;
            }
        }
    }
    // Works from the encoding towards the list: walks through the Big5 codes, decodes each one and
    // notes the ideographs that the range lacks.
    if (f.value("big5Level1Complete").toBool() || f.contains("big5Level2Missing")) {
        QList<int> missing1, missing2;
        for (int lead = 0xA4; lead <= 0xF9; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                // Big5 trail bytes run from 40 to 7E and from A1 to FE; the bytes between are no
                // trail bytes.
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                const int code = (lead << 8) | trail;
                const bool l1 = code >= 0xA440 && code <= 0xC67E, l2 = code >= 0xC940 && code <= 0xF9D5;
                if (!l1 && !l2)
                    continue;
                bool ok = false;
                const QString s = platform::fromBig5(QByteArray(1, char(lead)) + char(trail), &ok);
                // Codes the platform does not decode to a single ideograph of the basic block are
                // passed over, so they can never be reported as missing.
                if (!ok || s.size() != 1 || !isIdeograph(s[0].unicode()))
                    continue;
                const char16_t c = s[0].unicode();
                if (occ.contains(c))
                    continue;
                // Two codes may decode to the same character; it is to be counted once.
                if (l1 && !missing1.contains(c))
                    missing1.append(c);
                if (l2 && !missing2.contains(c))
                    missing2.append(c);
            }
        }
        if (f.value("big5Level1Complete").toBool() && !missing1.isEmpty()) {
            *why = QStringLiteral("%1 Big5 level-1 characters missing").arg(missing1.size());
            return false;
        }
        // An empty list in the fact is a statement too: no level-2 character is missing.
        if (f.contains("big5Level2Missing")) {
            std::sort(missing2.begin(), missing2.end());
            QList<int> want = codesOf(f.value("big5Level2Missing"));
            std::sort(want.begin(), want.end());
            if (!expectEq(missing2, want, QStringLiteral("%1 Big5 level-2 characters missing").arg(missing2.size()), why))
                return false;
        }
    }
    return true;
}

// Gives the place of the first level-2 character among the ideographs, counted from 1, and how
// many level-1 characters follow it. Levels 1 1 2 1 2 1 give {3, 2}. {0, 0} means there is no
// level-2 character.
QPair<int, int> firstLevel2(const LoadedList &l, const QList<char16_t> &g)
{
    const QList<char16_t> ide = ideographsOf(g);
    for (int k = 0; k < ide.size(); ++k) {
        if (levelOf(l, ide[k]) == 2) {
            int after = 0;
            for (int j = k + 1; j < ide.size(); ++j)
                after += levelOf(l, ide[j]) == 1;
            return {k + 1, after};
        }
    }
    return {0, 0};
}

// Checks statements about the order of characters within groups. `simplified` is used by one kind
// only, which compares the two lists; the others look at `l` alone.
bool checkOrder(const QJsonObject &f, const LoadedList &l, const LoadedList &simplified, QString *why)
{
    const QString kind = f.value("kind").toString();
    const auto &G = l.groups;
    const bool hasRange = f.contains("first");
    const int a = f.value("first").toInt(), b = f.value("last").toInt();
    if (kind == "levelInversions") {
        QList<int> gs;
        if (hasRange) {
            // A range takes whole groups of two or more entries. The stretch by syllables below
            // also counts groups of one entry, which cannot hold an inversion but do raise the
            // number of groups.
            for (int g : wholeGroups(l, a, b))
                if (G[g].size() >= 2)
                    gs.append(g);
        } else {
            gs = betweenGroups(l, f.value("fromSyllable").toString(), f.value("toSyllable").toString());
        }
        int inv = 0;
        for (int g : gs)
            inv += hasInversion(l, G[g]);
        return expectInt(gs.size(), f.value("groups").toInt(), "groups", why)
            && expectInt(inv, f.value("withInversion").toInt(), "groups with an inversion", why);
    }
    if (kind == "ascendingGroups") {
        // Two forms of the fact share this kind. With "minEntries" the groups ascending by code
        // and by encoding are named separately; without it they are only counted, and either order
        // will do.
        if (f.contains("minEntries")) {
            QList<int> gs, byCode, byEnc;
            for (int g : wholeGroups(l, a, b)) {
                if (G[g].size() < f.value("minEntries").toInt())
                    continue;
                gs.append(g);
                if (ascendingBy(G[g], [](char16_t c) { return int(c); }))
                    byCode.append(g);
                if (ascendingBy(G[g], [&](char16_t c) { return encCode(l, c); }))
                    byEnc.append(g);
            }
            return expectInt(gs.size(), f.value("groups").toInt(), "groups", why)
                && expectEq(namesOf(l, byCode), stringList(f.value("byCode")), "groups ascending by code differ", why)
                && expectEq(namesOf(l, byEnc), stringList(f.value("byEncoding")), "groups ascending by encoding differ", why);
        }
        // This form looks at the ideographs alone, so letters or symbols at the end of a group do
        // not spoil its order.
        int groups = 0, asc = 0, longer = 0;
        for (int g : touchedGroups(l, a, b)) {
            const QList<char16_t> ide = ideographsOf(G[g]);
            if (ide.size() < f.value("minIdeographs").toInt())
                continue;
            ++groups;
            if (ascendingBy(ide, [](char16_t c) { return int(c); }) || ascendingBy(ide, [&](char16_t c) { return encCode(l, c); })) {
                ++asc;
                // Ascending groups longer than "maxLength" ideographs; the fact holds only if
                // there are none.
                longer += ide.size() > f.value("maxLength").toInt();
            }
        }
        return expectInt(groups, f.value("groups").toInt(), "groups", why)
            && expectInt(asc, f.value("either").toInt(), "ascending groups", why)
            && expectInt(longer, 0, "longer ascending groups", why);
    }
    if (kind == "firstLevel1") {
        const QList<int> gs = wholeGroups(l, a, b);
        QList<int> exc;
        // Reads the first entry directly, which relies on each group having one. The "bounds" fact
        // checks that no range is empty.
        for (int g : gs)
            if (levelOf(l, G[g][0]) != 1)
                exc.append(g);
        return expectInt(gs.size(), f.value("groups").toInt(), "groups", why)
            && expectEq(namesOf(l, exc), stringList(f.value("exceptions")), "groups not led by level 1: " + namesOf(l, exc).join(' '), why);
    }
    // A page is ten entries here. Letters and symbols count as entries of their page but not as
    // level 1, so they lower its share.
    if (kind == "pageLevels") {
        const QList<int> gs = wholeGroups(l, a, b);
        int fp = 0, fe = 0, la = 0, le = 0;
        for (int g : gs) {
            for (int k = 0; k < G[g].size(); ++k) {
                const bool one = levelOf(l, G[g][k]) == 1;
                if (k < 10) {
                    ++fe;
                    fp += one;
                } else {
                    ++le;
                    la += one;
                }
            }
        }
        return expectInt(gs.size(), f.value("groups").toInt(), "groups", why)
            && expectInt(fp, f.value("firstPageLevel1").toInt(), "level-1 entries on first pages", why)
            && expectInt(fe, f.value("firstPageEntries").toInt(), "first-page entries", why)
            && expectInt(la, f.value("laterLevel1").toInt(), "later level-1 entries", why)
            && expectInt(le, f.value("laterEntries").toInt(), "later entries", why);
    }
    // Counts the pairs of a level-1 and a level-2 character within a group, and those where level
    // 1 stands first. Each level-2 character adds the level-1 characters already passed: levels 1
    // 2 1 give 2 pairs, 1 of them with level 1 first.
    if (kind == "levelPairs") {
        qint64 pairs = 0, first = 0;
        for (int g : wholeGroups(l, a, b)) {
            qint64 n1 = 0, n2 = 0;
            for (char16_t c : G[g]) {
                const int lv = levelOf(l, c);
                if (lv == 1) {
                    ++n1;
                } else if (lv == 2) {
                    ++n2;
                    first += n1;
                }
            }
            pairs += n1 * n2;
        }
        return expectInt(pairs, f.value("pairs").toInt(), "pairs", why)
            && expectInt(first, f.value("level1First").toInt(), "pairs with level 1 first", why);
    }
    if (kind == "levelSorted") {
        // The lists differ in how groups at the edge of the range are taken: only whole ones for
        // the simplified list, touched ones for the other.
        const QList<int> gs = l.name == "simplified" ? wholeGroups(l, a, b) : touchedGroups(l, a, b);
        int both = 0, sorted = 0;
        for (int g : gs) {
            if (!hasBothLevels(l, G[g]))
                continue;
            ++both;
            sorted += !hasInversion(l, G[g]);
        }
        return expectInt(both, f.value("groups").toInt(), "groups holding both levels", why)
            && expectInt(sorted, f.value("sorted").toInt(), "sorted groups", why);
    }
    if (kind == "firstLevel2") {
        // The syllable must have a record, since its number is used as an index without a test.
        const auto p = firstLevel2(l, G[l.recordIndex(f.value("syllable").toString())]);
        return expectInt(p.first, f.value("position").toInt(), "place of the first level-2 character", why)
            && expectInt(p.second, f.value("level1After").toInt(), "level-1 characters after it", why);
    }
    if (kind == "levelEnds") {
        int both = 0, bad = 0;
        for (int g : touchedGroups(l, a, b)) {
            if (!hasBothLevels(l, G[g]))
                continue;
            ++both;
            // first() and last() need an ideograph to be there; hasBothLevels() above has made
            // sure of at least two. An ideograph of level 0 at either end counts as a wrong end.
            const QList<char16_t> ide = ideographsOf(G[g]);
            bad += levelOf(l, ide.first()) != 1 || levelOf(l, ide.last()) != 2;
        }
        return expectInt(both, f.value("groups").toInt(), "groups holding both levels", why)
            && expectInt(bad, 0, "groups with other ends", why);
    }
    if (kind == "levelFifths") {
        int groups = 0, fp = 0, fe = 0, l1 = 0, n = 0;
        int nf[5] = {}, lf[5] = {};
        for (int g : touchedGroups(l, a, b)) {
            const int size = G[g].size();
            if (size < f.value("minEntries").toInt())
                continue;
            ++groups;
            for (int k = 0; k < size; ++k) {
                const bool one = isIdeograph(G[g][k]) && levelOf(l, G[g][k]) == 1;
                // Integer division spreads a group over fifths 0 to 4. With 7 entries, places 0 to
                // 6 fall into fifths 0 0 1 2 2 3 4; since k is below size, 5 is never reached.
                const int fifth = 5 * k / size;
                nf[fifth] += 1;
                lf[fifth] += one;
                l1 += one;
                ++n;
                if (k < 10) {
                    ++fe;
                    fp += one;
                }
            }
        }
        const QJsonArray pct = f.value("percent").toArray();
        for (int i = 0; i < 5; ++i) {
            // A percentage rounded to one decimal, as the fact states it: 2 of 3 gives 666.67,
            // rounded to 667, then 66.7. The comparison allows a tiny difference because such
            // decimals are not exact in binary.
            const double got = std::round(1000.0 * lf[i] / nf[i]) / 10.0;
            if (std::abs(got - pct[i].toDouble()) > 1e-9) {
                *why = QStringLiteral("fifth %1 holds %2% level-1 characters, not %3%").arg(i + 1).arg(got).arg(pct[i].toDouble());
                return false;
            }
        }
        return expectInt(groups, f.value("groups").toInt(), "groups", why)
            && expectInt(fp, f.value("firstPageLevel1").toInt(), "level-1 entries on first pages", why)
            && expectInt(fe, f.value("firstPageEntries").toInt(), "first-page entries", why)
            && expectInt(l1, f.value("level1").toInt(), "level-1 entries", why)
            && expectInt(n, f.value("entries").toInt(), "entries", why);
    }
    // Asks whether two characters that share several groups stand in the same order in each of
    // them.
    if (kind == "pairOrder") {
        // The groups holding each character, over the whole list. A character repeated in a group
        // would enter that group twice and look shared, so this relies on the uniqueness that
        // "bounds" checks.
        QHash<char16_t, QList<int>> where;
        for (int g = 0; g < G.size(); ++g)
            for (char16_t c : G[g])
                where[c].append(g);
        QSet<QPair<char16_t, char16_t>> pairs;
        int bad = 0;
        for (int g : touchedGroups(l, a, b)) {
            QList<char16_t> multi;
            for (char16_t c : G[g])
                if (where[c].size() >= 2)
                    multi.append(c);
            for (int i = 0; i < multi.size(); ++i) {
                for (int j = i + 1; j < multi.size(); ++j) {
                    // Ordered by code, so that a pair met as (x, y) in one group and as (y, x) in
                    // another is recognised as the same pair and counted once.
                    const char16_t x = std::min(multi[i], multi[j]), y = std::max(multi[i], multi[j]);
                    if (pairs.contains({x, y}))
                        continue;
                    QList<int> common;
                    for (int h : where[x])
                        if (where[y].contains(h))
                            common.append(h);
                    if (common.size() < 2)
                        continue;
                    pairs.insert({x, y});
                    // Collects the answers to "x before y". Both true and false in the set means
                    // the order changes between groups.
                    QSet<bool> orders;
                    for (int h : common)
                        orders.insert(G[h].indexOf(x) < G[h].indexOf(y));
                    bad += orders.size() > 1;
                }
            }
        }
        // The truth values are compared as 1 and 0, so a fact may also state that the order is not
        // consistent.
        return expectInt(pairs.size(), f.value("pairs").toInt(), "pairs in two or more groups", why)
            && expectInt(bad == 0, f.value("consistent").toBool(), "same order everywhere", why);
    }
    if (kind == "leadLevel1") {
        int groups = 0, lead = 0;
        for (int g : betweenGroups(l, f.value("fromSyllable").toString(), f.value("toSyllable").toString())) {
            if (ideographsOf(G[g]).size() < f.value("minIdeographs").toInt())
                continue;
            ++groups;
            bool all1 = true;
            // Looks at entries, not ideographs: a letter among the first five fails the group. A
            // group with fewer than five entries is judged by those it has.
            for (int k = 0; k < 5 && k < G[g].size(); ++k)
                all1 &= isIdeograph(G[g][k]) && levelOf(l, G[g][k]) == 1;
            lead += all1;
        }
        return expectInt(groups, f.value("groups").toInt(), "groups", why)
            && expectInt(lead, f.value("leadingFive").toInt(), "groups led by five level-1 characters", why);
    }
    if (kind == "simplifiedAgreement") {
        qint64 agree = 0, total = 0;
        for (int g : betweenGroups(l, f.value("fromSyllable").toString(), f.value("toSyllable").toString())) {
            // Syllables without a record in the simplified list have nothing to compare and are
            // left out.
            const int sg = simplified.recordIndex(l.syllables[g]);
            if (sg < 0)
                continue;
            QHash<char16_t, int> pos;
            for (int k = 0; k < simplified.groups[sg].size(); ++k)
                pos.insert(simplified.groups[sg][k], k);
            // Characters found in both groups, in the order of this list. Each pair is then looked
            // up by its simplified places: places 0, 5, 3 give three pairs, two of them in order,
            // so 67 percent.
            QList<char16_t> common;
            for (char16_t c : G[g])
                if (pos.contains(c))
                    common.append(c);
            for (int i = 0; i < common.size(); ++i)
                for (int j = i + 1; j < common.size(); ++j) {
                    ++total;
                    agree += pos[common[i]] < pos[common[j]];
                }
        }
        // Without a single pair the share is 0 rather than a division by zero.
        const int pct = total ? int(std::lround(100.0 * agree / total)) : 0;
        return expectInt(pct, f.value("percent").toInt(), "share of pairs in the simplified order", why);
    }
    *why = "unknown kind " + kind;
    return false;
}

} // namespace

// Copies the global arrays, so later changes to them do not reach the snapshot. The upper bounds
// describe the arrays as dimensioned, while the other fields cover only their filled part.
LoadedList snapshotLoaded(const QString &name)
{
    LoadedList l;
    l.name = name;
    l.charsUpper = int(gChars.size()) - 1;
    l.syllablesUpper = int(gSyllables.size()) - 1;
    int lastFilled = -1;
    // Records start at element 1, so record 0 of the snapshot is gSyllables[1]. The first empty
    // syllable ends the filled part.
    for (int i = 1; i < gSyllables.size(); ++i) {
        if (gSyllables[i].syllable.isEmpty())
            break;
        l.syllables.append(gSyllables[i].syllable);
        l.first.append(gSyllables[i].first);
        l.last.append(gSyllables[i].last);
        lastFilled = gSyllables[i].last;
    }
    // The last record's end marks the last filled element. An element that is not exactly one
    // UTF-16 unit becomes 0 instead of being dropped, which keeps the indices aligned and lets
    // "bounds" report it.
    for (int i = 0; i <= lastFilled && i < gChars.size(); ++i)
        l.chars.append(gChars[i].size() == 1 ? gChars[i][0].unicode() : char16_t(0));
    // `last` is inclusive, hence the + 1: a record over 5..9 takes five characters.
    for (int g = 0; g < l.syllables.size(); ++g)
        l.groups.append(l.chars.mid(l.first[g], l.last[g] - l.first[g] + 1));
    return l;
}

// Gives the two bytes as one number, the lead byte high: 啊, bytes B0 A1, gives B0A1. A character
// that GB2312 lacks, or that takes one byte as ASCII does, gives 0.
int gbCode(char16_t c)
{
    QStringEncoder enc("GB2312");
    const QByteArray b = enc.encode(QString(QChar(c)));
    if (enc.hasError() || b.size() != 2)
        return 0;
    // Bytes above 7F may be negative as plain char; without uchar their sign would spill over the
    // lead byte.
    return (uchar(b[0]) << 8) | uchar(b[1]);
}

// The lead byte alone decides: B0 to D7 is level 1, D8 to F7 level 2. Symbols have lower lead
// bytes and, like characters without a code, get 0. Results are kept, since the checks ask for the
// same characters again and again.
int gbLevel(char16_t c)
{
    static QHash<char16_t, int> cache;
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;
    const int lead = gbCode(c) >> 8;
    const int lv = (lead >= 0xB0 && lead <= 0xD7) ? 1 : (lead >= 0xD8 && lead <= 0xF7) ? 2 : 0;
    cache.insert(c, lv);
    return lv;
}

// The counterpart of gbCode() for Big5, with 0 for what cannot be encoded in two bytes.
int big5Code(char16_t c)
{
    bool ok = false;
    const QByteArray b = platform::toBig5(QString(QChar(c)), &ok);
    if (!ok || b.size() != 2)
        return 0;
    return (uchar(b[0]) << 8) | uchar(b[1]);
}

int big5Level(char16_t c)
{
    static QHash<char16_t, int> cache;
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;
    const int code = big5Code(c);
    // Whole codes are compared, because level 1 ends in the middle of a lead byte, at C67E. Codes
    // between the two ranges, such as C6A1, belong to neither level.
    const int lv = (code >= 0xA440 && code <= 0xC67E) ? 1 : (code >= 0xC940 && code <= 0xF9D5) ? 2 : 0;
    cache.insert(c, lv);
    return lv;
}

// Entry point for one fact. A "list" other than "simplified" means the traditional one. `why` is
// set only when the result is false.
bool checkFact(const QJsonObject &f, const LoadedList &simplified, const LoadedList &traditional, QString *why)
{
    const LoadedList &l = f.value("list").toString() == "simplified" ? simplified : traditional;
    const QString kind = f.value("kind").toString();
    const auto &G = l.groups;
    if (kind == "bounds") {
        // the index's invariants: ascending texts, contiguous non-empty
        // ranges from element 0, no character twice within one range
        for (int g = 0; g < l.syllables.size(); ++g) {
            // Compares by UTF-16 unit, without regard to locale, and refuses equal neighbours, so
            // a syllable cannot have two records.
            if (g > 0 && !(QStringView(l.syllables[g - 1]).compare(l.syllables[g], Qt::CaseSensitive) < 0)) {
                *why = "records out of order at " + l.syllables[g];
                return false;
            }
            // With a record over 0..4 the next must start at 5: neither gaps nor overlaps are
            // allowed, and the first record starts at 0.
            if (l.first[g] != (g == 0 ? 0 : l.last[g - 1] + 1) || l.last[g] < l.first[g]) {
                *why = "range of " + l.syllables[g] + " does not follow on";
                return false;
            }
            if (QSet<char16_t>(G[g].begin(), G[g].end()).size() != G[g].size()) {
                *why = "a character twice under " + l.syllables[g];
                return false;
            }
        }
        for (char16_t c : l.chars)
            if (c == 0) {
                *why = "an element that is not one character";
                return false;
            }
        return expectInt(l.charsUpper, f.value("charsUpper").toInt(), "upper bound of gChars", why)
            && expectInt(l.syllablesUpper, f.value("syllablesUpper").toInt(), "upper bound of gSyllables", why)
            && expectInt(l.syllables.size(), f.value("records").toInt(), "filled records", why)
            && expectInt(l.chars.size() - 1, f.value("lastChar").toInt(), "last filled element", why);
    }
    if (kind == "syllables") {
        // Not sorted, unlike the other lists of names: the order of the records is part of this
        // fact.
        QStringList want;
        for (const QJsonValue &v : f.value("texts").toArray())
            want.append(v.toString());
        return expectEq(l.syllables, want, "syllable texts differ", why);
    }
    if (kind == "fills")
        return true;  // the fill procedures' own elements are tested apart
    if (kind == "range") {
        const int g = l.recordIndex(f.value("syllable").toString());
        if (g < 0) {
            *why = "no record";
            return false;
        }
        return expectInt(l.first[g], f.value("first").toInt(), "first", why) && expectInt(l.last[g], f.value("last").toInt(), "last", why);
    }
    if (kind == "stretch") {
        // First element of one syllable and last element of another. Both must have a record, as
        // their numbers are used directly as indices.
        return expectInt(l.first[l.recordIndex(f.value("fromSyllable").toString())], f.value("first").toInt(), "first", why)
            && expectInt(l.last[l.recordIndex(f.value("toSyllable").toString())], f.value("last").toInt(), "last", why);
    }
    if (kind == "run") {
        const int at = f.value("index").toInt();
        const QList<char16_t> want = textCodes(f.value("text").toString());
        // mid() stops at the end of the list, so a text running past it comes out shorter and
        // fails the comparison.
        const QList<char16_t> got = l.chars.mid(at, want.size());
        if (!expectEq(got, want, QStringLiteral("elements from %1 are %2").arg(at).arg(showCodes(got)), why))
            return false;
        if (f.contains("syllable")) {
            const int g = l.recordIndex(f.value("syllable").toString());
            // The run must lie within one record: three characters from element 10 end at 12,
            // which may not exceed the record's last element.
            if (g < 0 || at < l.first[g] || at + want.size() - 1 > l.last[g]) {
                *why = "elements lie outside " + f.value("syllable").toString();
                return false;
            }
            // Places within a syllable count from 1: element 10 in a record starting at 8 has
            // place 3.
            if (f.contains("place") && !expectInt(at - l.first[g] + 1, f.value("place").toInt(), "place in the syllable", why))
                return false;
        }
        return true;
    }
    if (kind == "oneEntryRecords") {
        QStringList got;
        for (int g = 0; g < l.syllables.size(); ++g)
            if (l.first[g] == l.last[g])
                got.append(l.syllables[g]);
        got.sort();
        return expectEq(got, stringList(f.value("syllables")), "one-entry records: " + got.join(' '), why);
    }
    if (kind == "under") {
        // Takes the first UTF-16 unit of the text, so the string must not be empty, and only a
        // character of the basic plane can be asked for.
        const char16_t c = f.value("char").toString()[0].unicode();
        QStringList got;
        for (int g = 0; g < G.size(); ++g)
            if (G[g].contains(c))
                got.append(l.syllables[g]);
        got.sort();
        const QStringList want = stringList(f.value("syllables"));
        // With "exact" the fact names the complete set of syllables. Otherwise the character may
        // also stand under others.
        if (f.value("exact").toBool())
            return expectEq(got, want, "syllables: " + got.join(' '), why);
        for (const QString &s : want)
            if (!got.contains(s)) {
                *why = "syllables: " + got.join(' ');
                return false;
            }
        return true;
    }
    if (kind == "orderPair") {
        const char16_t x = f.value("before").toString()[0].unicode(), y = f.value("after").toString()[0].unicode();
        for (const QJsonValue &s : f.value("syllables").toArray()) {
            const auto &g = G[l.recordIndex(s.toString())];
            // Both characters must be present in each named syllable; a missing one fails the fact
            // instead of being passed over.
            if (!g.contains(x) || !g.contains(y) || g.indexOf(x) > g.indexOf(y)) {
                *why = "order in " + s.toString();
                return false;
            }
        }
        return true;
    }
    if (kind == "groupBegins") {
        const QList<char16_t> want = textCodes(f.value("text").toString());
        return expectEq(G[l.recordIndex(f.value("syllable").toString())].mid(0, want.size()), want, "beginning differs", why);
    }
    if (kind == "stats")
        return checkStats(f, l, why);
    if (kind == "bopomofoOnly") {
        const QJsonObject recs = f.value("records").toObject();
        // The whole group must equal the text, so an ideograph or another letter in such a record
        // fails.
        for (auto it = recs.begin(); it != recs.end(); ++it)
            if (showCodes(G[l.recordIndex(it.key())]) != it.value().toString()) {
                *why = "letters of " + it.key();
                return false;
            }
        return true;
    }
    // Checks that whatever is no ideograph stands at the end of its group, and only in the groups
    // the fact names.
    if (kind == "bopomofoEndings") {
        QJsonObject ends = f.value("records").toObject();
        const QJsonObject sym = f.value("symbolEndings").toObject();
        // The two tables are merged. A syllable named in both keeps the ending from
        // "symbolEndings", since insert() replaces the value.
        for (auto it = sym.begin(); it != sym.end(); ++it)
            ends.insert(it.key(), it.value());
        for (int g = 0; g < G.size(); ++g) {
            QString letters;
            int lastIdeo = -1;
            for (int k = 0; k < G[g].size(); ++k) {
                if (isIdeograph(G[g][k]))
                    lastIdeo = k;
                else
                    letters.append(QChar(G[g][k]));
            }
            // Anything other than an ideograph ahead of the last ideograph is out of place. In a
            // group without ideographs lastIdeo is -1 and the loop does not run.
            for (int k = 0; k < lastIdeo; ++k)
                if (!isIdeograph(G[g][k])) {
                    *why = "a letter before an ideograph in " + l.syllables[g];
                    return false;
                }
            // A named group needs an ideograph and precisely the stated ending. A group that is
            // not named may have no letters, unless it consists of nothing else, which is the
            // matter of "bopomofoOnly".
            if (ends.contains(l.syllables[g])) {
                if (lastIdeo < 0 || letters != ends.value(l.syllables[g]).toString()) {
                    *why = "ending of " + l.syllables[g];
                    return false;
                }
            } else if (lastIdeo >= 0 && !letters.isEmpty()) {
                *why = "letters in " + l.syllables[g];
                return false;
            }
        }
        return true;
    }
    // Kinds not handled above end here, and checkOrder() refuses those it does not know, so a
    // misspelt kind fails instead of passing unnoticed.
    return checkOrder(f, l, simplified, why);
}
