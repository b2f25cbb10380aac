"""Counts over a list, shared by the search and the final check. A list is a
sequence of groups (one per syllable record), each a list of characters."""
import collections


def is_bopomofo(c):
    return 0x3105 <= c <= 0x3129


def is_ideograph(c):
    return 0x4E00 <= c <= 0x9FFF


def slice_stats(groups, firsts, a, b, level, gc, whole_occ, before_occ=None):
    """Counts of the elements a..b. level(c) gives the encoding level (1, 2 or
    0); gc[c] the number of groups holding c; whole_occ[c] its number of
    elements in the whole list; before_occ[c] its number before element a."""
    occ = collections.Counter()
    for g, chars in enumerate(groups):
        f = firsts[g]
        if f > b or f + len(chars) - 1 < a:
            continue
        for k, c in enumerate(chars):
            if a <= f + k <= b:
                occ[c] += 1
    st = collections.Counter()
    for c, n in occ.items():
        lv = level(c)
        st['entries'] += n
        st['distinct'] += 1
        if is_ideograph(c):
            st['distinctIdeographs'] += 1
            st['ideographEntries'] += n
            if lv == 1:
                st['level1Entries'] += n
                st['level1Distinct'] += 1
            elif lv == 2:
                st['level2Entries'] += n
                st['level2Distinct'] += 1
            else:
                st['otherEntries'] += n
        elif is_bopomofo(c):
            st['bopomofoEntries'] += n
            st['distinctBopomofo'] += 1
        else:
            st['symbolEntries'] += n
        if c >= 0x8000:
            st['atOrAbove8000'] += n
        if n >= 2:
            st['rep%d' % n] += 1
            st['repeatsWithinCount'] += 1
        k = gc[c]
        if k >= 2:
            st['multiSyllableCount'] += 1
            st['multiEntries'] += n
            if is_ideograph(c):
                st['multiIdeo%d' % k] += 1
            elif is_bopomofo(c):
                st['multiSyllableBopomofo'] += 1
            st['multi%d' % k] += 1
        if whole_occ[c] > n:
            st['entriesWithCharOutside'] += n
        if before_occ is not None and before_occ.get(c, 0) > 0:
            st['entriesWithCharBefore'] += n
    st['minCode'] = min(occ) if occ else 0
    st['maxCode'] = max(occ) if occ else 0
    ide = [c for c in occ if is_ideograph(c)]
    st['minIdeograph'] = min(ide) if ide else 0
    st['maxIdeograph'] = max(ide) if ide else 0
    bo = [c for c in occ if is_bopomofo(c)]
    st['minBopomofo'] = min(bo) if bo else 0
    st['maxBopomofo'] = max(bo) if bo else 0
    return st, occ
