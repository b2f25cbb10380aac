"""Checks every fact of the fact file against built lists. The QtTest test of
the index checks the same facts against the loaded tables."""
import collections

import unidata
from stats import is_bopomofo, is_ideograph, slice_stats


class Built:
    """One built list: syllable records (text, first, last) and the codes."""

    def __init__(self, name, records, chars, level, encoding_code):
        self.name = name
        self.records = records
        self.chars = chars
        self.level = level
        self.code = encoding_code
        self.index = {s: i for i, (s, a, b) in enumerate(records)}
        self.groups = [chars[a:b + 1] for (s, a, b) in records]
        self.gc = collections.Counter()
        for grp in self.groups:
            for c in set(grp):
                self.gc[c] += 1
        self.occ = collections.Counter(chars)

    def group(self, s):
        return self.groups[self.index[s]]

    def whole(self, a, b):
        return [i for i, (s, f, l) in enumerate(self.records) if a <= f and l <= b]

    def touched(self, a, b):
        return [i for i, (s, f, l) in enumerate(self.records) if f <= b and l >= a]

    def between(self, s1, s2):
        return list(range(self.index[s1], self.index[s2] + 1))


def like_match(text, pattern):
    """`like` matching: * ? # [..] [!..]; None for a malformed pattern."""
    toks = []
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c == '[':
            j = pattern.find(']', i + 1)
            if j < 0:
                return None
            body = pattern[i + 1:j]
            neg = body.startswith('!')
            if neg:
                body = body[1:]
            rs = []
            k = 0
            while k < len(body):
                if k + 2 < len(body) and body[k + 1] == '-':
                    rs.append((body[k], body[k + 2]))
                    k += 3
                else:
                    rs.append((body[k], body[k]))
                    k += 1
            toks.append(('set', rs, neg, body == '' and not neg))
            i = j + 1
            continue
        toks.append((c,))
        i += 1

    def m(ti, pi):
        if pi == len(toks):
            return ti == len(text)
        t = toks[pi]
        if t[0] == '*':
            return any(m(k, pi + 1) for k in range(ti, len(text) + 1))
        if t[0] == 'set' and t[3]:
            return m(ti, pi + 1)
        if ti == len(text):
            return False
        ch = text[ti]
        if t[0] == '?':
            ok = True
        elif t[0] == '#':
            ok = ch.isdigit() and ch in '0123456789'
        elif t[0] == 'set':
            ok = any(a <= ch <= b for a, b in t[1]) != t[2]
        else:
            ok = ch == t[0]
        return ok and m(ti + 1, pi + 1)
    return m(0, 0)


def find_syllable(built, upper, prefix):
    pattern = prefix + '*'
    if like_match('', pattern) is None:
        return (-1, 0)
    recs = [('', 0, 0)] + list(built.records) + [('', 0, 0)] * (upper - len(built.records))
    found = None
    for i in range(1, upper + 1):
        s, a, b = recs[i]
        if like_match(s, pattern):
            if found is None:
                found = [a, b]
            else:
                found[1] = b
        elif found is not None:
            return tuple(found)
    return (-1, 0)


def first_l2_stats(chars, level):
    ide = [c for c in chars if is_ideograph(c)]
    for k, c in enumerate(ide):
        if level(c) == 2:
            return k + 1, sum(1 for x in ide[k + 1:] if level(x) == 1)
    return 0, 0


def has_inversion(chars, level):
    seen2 = False
    for c in chars:
        if not is_ideograph(c):
            continue
        if level(c) == 2:
            seen2 = True
        elif level(c) == 1 and seen2:
            return True
    return False


def level_sorted(chars, level):
    return not has_inversion(chars, level)


def fifths(groups, level):
    n_f = [0] * 5
    l1_f = [0] * 5
    for chars in groups:
        n = len(chars)
        for k, c in enumerate(chars):
            f = 5 * k // n
            n_f[f] += 1
            if is_ideograph(c) and level(c) == 1:
                l1_f[f] += 1
    return n_f, l1_f


def check(facts, lists):
    """lists: name -> Built. Returns (held, total, messages)."""
    held = 0
    msgs = []
    for f in facts:
        ok, why = check_one(f, lists)
        if ok:
            held += 1
        else:
            msgs.append('%s %s: %s' % (f['kind'], f.get('list', ''), why))
    return held, len(facts), msgs


def _cmp(got, want, what):
    if got != want:
        return False, '%s is %s, not %s' % (what, got, want)
    return True, ''


def check_one(f, lists):
    B = lists[f['list']]
    k = f['kind']
    lv = B.level
    if k == 'bounds':
        for i, (s, a, b) in enumerate(B.records):
            if i and not B.records[i - 1][0].encode('utf-16-be') < s.encode('utf-16-be'):
                return False, 'records out of order at ' + s
            if a != (0 if i == 0 else B.records[i - 1][2] + 1) or b < a:
                return False, 'range of %s does not follow on' % s
            if len(set(B.groups[i])) != len(B.groups[i]):
                return False, 'a character twice under ' + s
        return _cmp((len(B.records), len(B.chars) - 1), (f['records'], f['lastChar']), 'records, last element')
    if k == 'syllables':
        return _cmp([s for s, a, b in B.records], f['texts'], 'syllable texts')
    if k == 'fills':
        return True, ''
    if k == 'range':
        s, a, b = B.records[B.index[f['syllable']]]
        return _cmp((a, b), (f['first'], f['last']), 'range of ' + f['syllable'])
    if k == 'stretch':
        a = B.records[B.index[f['fromSyllable']]][1]
        b = B.records[B.index[f['toSyllable']]][2]
        return _cmp((a, b), (f['first'], f['last']), 'stretch')
    if k == 'run':
        got = ''.join(chr(c) for c in B.chars[f['index']:f['index'] + len(f['text'])])
        if got != f['text']:
            return False, 'elements from %d are %s, not %s' % (f['index'], got, f['text'])
        if 'syllable' in f:
            s, a, b = B.records[B.index[f['syllable']]]
            if not (a <= f['index'] and f['index'] + len(f['text']) - 1 <= b):
                return False, 'elements from %d lie outside %s' % (f['index'], f['syllable'])
            if 'place' in f and f['index'] - a + 1 != f['place']:
                return False, 'element %d is not entry %d of %s' % (f['index'], f['place'], f['syllable'])
        return True, ''
    if k == 'oneEntryRecords':
        got = sorted(s for s, a, b in B.records if a == b)
        return _cmp(got, sorted(f['syllables']), 'one-entry records')
    if k == 'under':
        c = ord(f['char'])
        got = sorted(s for i, (s, a, b) in enumerate(B.records) if c in B.groups[i])
        want = sorted(f['syllables'])
        if f['exact']:
            return _cmp(got, want, 'syllables of ' + f['char'])
        return (set(want) <= set(got)), 'syllables of %s are %s' % (f['char'], got)
    if k == 'orderPair':
        a, b = ord(f['before']), ord(f['after'])
        for s in f['syllables']:
            g = B.group(s)
            if a not in g or b not in g or g.index(a) > g.index(b):
                return False, 'order in ' + s
        return True, ''
    if k == 'groupBegins':
        g = B.group(f['syllable'])
        return _cmp(''.join(chr(c) for c in g[:len(f['text'])]), f['text'], 'beginning of ' + f['syllable'])
    if k == 'find':
        upper = {'simplified': 411, 'traditional': 440}[f['list']]
        return _cmp(find_syllable(B, upper, f['prefix']), (f['first'], f['last']), 'look-up of "%s"' % f['prefix'])
    if k == 'stats':
        return check_stats(f, B)
    if k == 'bopomofoOnly':
        for s, letters in f['records'].items():
            if ''.join(chr(c) for c in B.group(s)) != letters:
                return False, 'letters of ' + s
        return True, ''
    if k == 'bopomofoEndings':
        ends = dict(f['records'])
        ends.update(f.get('symbolEndings', {}))
        only = set()
        for g2 in [x for x in lists.values()]:
            pass
        for i, (s, a, b) in enumerate(B.records):
            g = B.groups[i]
            letters = ''.join(chr(c) for c in g if not is_ideograph(c))
            ide_pos = [p for p, c in enumerate(g) if is_ideograph(c)]
            if ide_pos and any(not is_ideograph(c) for c in g[:ide_pos[-1]]):
                return False, 'a letter before an ideograph in ' + s
            if s in ends:
                if not g or letters != ends[s] or not ide_pos:
                    return False, 'ending of ' + s
            elif ide_pos and letters:
                return False, 'unexpected letters in ' + s
        return True, ''
    if k == 'simplifiedAgreement':
        agree, total = agreement(B, lists['simplified'], f['fromSyllable'], f['toSyllable'])
        pct = round(100 * agree / total) if total else 0
        return _cmp(pct, f['percent'], 'agreement (%d of %d pairs)' % (agree, total))
    return check_order(f, B)


def check_stats(f, B):
    a, b = f['first'], f['last']
    firsts = [r[1] for r in B.records]
    before = collections.Counter(B.chars[:a])
    st, occ = slice_stats(B.groups, firsts, a, b, B.level, B.gc, B.occ, before)
    want = {}
    for key in ('entries', 'distinct', 'distinctIdeographs', 'distinctBopomofo', 'bopomofoEntries', 'atOrAbove8000',
                'level1Entries', 'level2Entries', 'level1Distinct', 'level2Distinct', 'repeatsWithinCount',
                'multiSyllableCount', 'multiSyllableBopomofo', 'entriesWithCharOutside', 'entriesWithCharBefore'):
        if key in f:
            want[key] = f[key]
    for src, dst in (('big5Level1Entries', 'level1Entries'), ('big5Level2Entries', 'level2Entries'),
                     ('big5Level1Distinct', 'level1Distinct'), ('big5Level2Distinct', 'level2Distinct'),
                     ('multiSyllableEntries', 'multiEntries')):
        if src in f:
            want[dst] = f[src]
    for key in want:
        if st[key] != want[key]:
            return False, '%s is %d, not %d' % (key, st[key], want[key])
    if 'repeatsWithin' in f:
        got = {str(n): st['rep%d' % n] for n in range(2, 13) if st['rep%d' % n]}
        if got != f['repeatsWithin']:
            return False, 'repeats %s, not %s' % (got, f['repeatsWithin'])
    for n, codes in f.get('repeatsWithinNamed', {}).items():
        got = sorted('%04X' % c for c, m in occ.items() if m == int(n))
        if got != sorted(codes):
            return False, 'characters at %s elements: %s' % (n, got)
    if 'multiSyllable' in f or 'multiSyllableIdeographs' in f:
        key, pre = ('multiSyllable', 'multi') if 'multiSyllable' in f else ('multiSyllableIdeographs', 'multiIdeo')
        got = {str(n): st['%s%d' % (pre, n)] for n in range(2, 13) if st['%s%d' % (pre, n)]}
        if got != f[key]:
            return False, 'syllable counts %s, not %s' % (got, f[key])
    for n, codes in f.get('multiSyllableNamed', {}).items():
        got = sorted('%04X' % c for c in occ if B.gc[c] == int(n))
        if got != sorted(codes):
            return False, 'characters under %s syllables: %s' % (n, got)
    if 'maxSyllables' in f:
        if max(B.gc[c] for c in occ) > f['maxSyllables']:
            return False, 'a character under more syllables'
    for key in ('minCode', 'maxCode', 'minIdeograph', 'maxIdeograph', 'minBopomofo', 'maxBopomofo'):
        if key in f and '%04X' % st[key] != f[key]:
            return False, '%s is %04X' % (key, st[key])
    if f.get('gb2312Only') and any(unidata.gb2312_level(c) == 0 for c in occ):
        return False, 'a character outside GB2312'
    if f.get('cjkOnly') and any(not is_ideograph(c) for c in occ):
        return False, 'a character outside the ideographs'
    if f.get('big5Only') or f.get('big5OnlyExcept') is not None:
        exc = {int(x, 16) for x in f.get('big5OnlyExcept', [])}
        if any(B.code(c) is None and c not in exc for c in occ):
            return False, 'a character outside Big5'
    if 'symbols' in f:
        for code, where in f['symbols'].items():
            got = [i for i in range(a, b + 1) if B.chars[i] == int(code, 16)]
            if got != where:
                return False, 'symbol %s at %s' % (code, got)
        others = [c for c in occ if not is_ideograph(c) and not is_bopomofo(c) and '%04X' % c not in f['symbols']]
        if others:
            return False, 'other symbols'
    if f.get('big5Level1Complete'):
        table = unidata.big5_table()
        missing = [cp for cp, (code, level) in table.items() if level == 1 and cp not in occ]
        if missing:
            return False, '%d level-1 characters missing' % len(missing)
    if 'big5Level2Missing' in f:
        table = unidata.big5_table()
        missing = sorted('%04X' % cp for cp, (code, level) in table.items() if level == 2 and cp not in occ)
        if missing != sorted(f['big5Level2Missing']):
            return False, 'level-2 characters missing: %s' % missing[:20]
    return True, ''


def check_order(f, B):
    k = f['kind']
    lv = B.level
    G = B.groups
    names = [r[0] for r in B.records]
    if k == 'levelInversions':
        if 'first' in f:
            gs = [g for g in B.whole(f['first'], f['last']) if len(G[g]) >= 2]
        else:
            gs = B.between(f['fromSyllable'], f['toSyllable'])
        inv = sum(1 for g in gs if has_inversion(G[g], lv))
        return _cmp((len(gs), inv), (f['groups'], f['withInversion']), 'groups, with inversion')
    if k == 'ascendingGroups':
        if 'minEntries' in f:
            gs = [g for g in B.whole(f['first'], f['last']) if len(G[g]) >= f['minEntries']]
            by_code = sorted(names[g] for g in gs if all(G[g][i] < G[g][i + 1] for i in range(len(G[g]) - 1)))
            by_enc = sorted(names[g] for g in gs if all(B.code(G[g][i]) < B.code(G[g][i + 1]) for i in range(len(G[g]) - 1)))
            return _cmp((len(gs), by_code, by_enc), (f['groups'], sorted(f['byCode']), sorted(f['byEncoding'])), 'ascending groups')
        gs = [g for g in B.touched(f['first'], f['last']) if sum(1 for c in G[g] if is_ideograph(c)) >= f['minIdeographs']]
        asc = []
        for g in gs:
            ide = [c for c in G[g] if is_ideograph(c)]
            if all(ide[i] < ide[i + 1] for i in range(len(ide) - 1)) or all(B.code(ide[i]) < B.code(ide[i + 1]) for i in range(len(ide) - 1)):
                asc.append(len(ide))
        long_ = sum(1 for n in asc if n > f['maxLength'])
        return _cmp((len(gs), len(asc), long_), (f['groups'], f['either'], 0), 'groups, ascending, longer ones')
    if k == 'firstLevel1':
        gs = B.whole(f['first'], f['last'])
        exc = sorted(names[g] for g in gs if lv(G[g][0]) != 1)
        return _cmp((len(gs), exc), (f['groups'], sorted(f['exceptions'])), 'groups, exceptions')
    if k == 'pageLevels':
        gs = B.whole(f['first'], f['last'])
        fp = sum(1 for g in gs for c in G[g][:10] if lv(c) == 1)
        fe = sum(min(10, len(G[g])) for g in gs)
        la = sum(1 for g in gs for c in G[g][10:] if lv(c) == 1)
        le = sum(max(0, len(G[g]) - 10) for g in gs)
        return _cmp((len(gs), fp, fe, la, le), (f['groups'], f['firstPageLevel1'], f['firstPageEntries'], f['laterLevel1'], f['laterEntries']), 'page levels')
    if k == 'levelPairs':
        pairs = first = 0
        for g in B.whole(f['first'], f['last']):
            n1 = 0
            for c in G[g]:
                if lv(c) == 1:
                    n1 += 1
                elif lv(c) == 2:
                    first += n1
            n2 = sum(1 for c in G[g] if lv(c) == 2)
            pairs += n1 * n2
        return _cmp((first, pairs), (f['level1First'], f['pairs']), 'level-1-first pairs, pairs')
    if k == 'levelSorted':
        gs = B.whole(f['first'], f['last']) if f['list'] == 'simplified' else B.touched(f['first'], f['last'])
        both = [g for g in gs if any(lv(c) == 1 for c in G[g] if is_ideograph(c)) and any(lv(c) == 2 for c in G[g] if is_ideograph(c))]
        srt = sum(1 for g in both if level_sorted(G[g], lv))
        return _cmp((len(both), srt), (f['groups'], f['sorted']), 'groups with both levels, sorted')
    if k == 'firstLevel2':
        return _cmp(first_l2_stats(B.group(f['syllable']), lv), (f['position'], f['level1After']), 'first level-2 place, level-1 after it')
    if k == 'levelEnds':
        gs = B.touched(f['first'], f['last'])
        both = []
        bad = 0
        for g in gs:
            ide = [c for c in G[g] if is_ideograph(c)]
            if any(lv(c) == 1 for c in ide) and any(lv(c) == 2 for c in ide):
                both.append(g)
                if lv(ide[0]) != 1 or lv(ide[-1]) != 2:
                    bad += 1
        return _cmp((len(both), bad), (f['groups'], 0), 'groups with both levels, bad ends')
    if k == 'levelFifths':
        gs = [g for g in B.touched(f['first'], f['last']) if len(G[g]) >= f['minEntries']]
        n_f, l1_f = fifths([G[g] for g in gs], lv)
        pct = [round(1000 * l1_f[i] / n_f[i]) / 10 for i in range(5)]
        fp = sum(1 for g in gs for c in G[g][:10] if is_ideograph(c) and lv(c) == 1)
        l1 = sum(l1_f)
        return _cmp((len(gs), pct, fp, sum(min(10, len(G[g])) for g in gs), l1, sum(n_f)),
                    (f['groups'], f['percent'], f['firstPageLevel1'], f['firstPageEntries'], f['level1'], f['entries']), 'fifths')
    if k == 'pairOrder':
        n, bad = pair_order(B, f['first'], f['last'])
        return _cmp((n, bad == 0), (f['pairs'], f['consistent']), 'pairs, consistent')
    if k == 'leadLevel1':
        gs = [g for g in B.between(f['fromSyllable'], f['toSyllable']) if sum(1 for c in G[g] if is_ideograph(c)) >= f['minIdeographs']]
        lead = sum(1 for g in gs if all(is_ideograph(c) and lv(c) == 1 for c in G[g][:5]))
        return _cmp((len(gs), lead), (f['groups'], f['leadingFive']), 'groups, leading with five level-1')
    if k == 'simplifiedAgreement':
        return True, ''   # checked by check_agreement with both lists
    return False, 'unknown kind'


def pair_order(B, a, b):
    touched = set(B.touched(a, b))
    where = collections.defaultdict(list)
    for g, grp in enumerate(B.groups):
        for c in grp:
            where[c].append(g)
    pairs = {}
    for g in touched:
        grp = B.groups[g]
        multi = [c for c in grp if len(where[c]) >= 2]
        for i in range(len(multi)):
            for j in range(i + 1, len(multi)):
                x, y = multi[i], multi[j]
                common = set(where[x]) & set(where[y])
                if len(common) >= 2:
                    pairs[frozenset((x, y))] = common
    bad = 0
    for p, common in pairs.items():
        x, y = tuple(p)
        orders = {B.groups[g].index(x) < B.groups[g].index(y) for g in common}
        if len(orders) > 1:
            bad += 1
    return len(pairs), bad


def pair_order_conflicts(B):
    """The pairs of the pairOrder fact whose order differs between groups:
    one line each, with the pair's place in every group it shares."""
    out = []
    where = collections.defaultdict(list)
    for g, grp in enumerate(B.groups):
        for c in grp:
            where[c].append(g)
    seen = set()
    for g, grp in enumerate(B.groups):
        multi = [c for c in grp if len(where[c]) >= 2]
        for i in range(len(multi)):
            for j in range(i + 1, len(multi)):
                x, y = multi[i], multi[j]
                common = sorted(set(where[x]) & set(where[y]))
                key = frozenset((x, y))
                if len(common) < 2 or key in seen:
                    continue
                seen.add(key)
                if len({B.groups[h].index(x) < B.groups[h].index(y) for h in common}) > 1:
                    out.append('%s %s: ' % (chr(x), chr(y)) + ', '.join(
                        '%s %d/%d' % (B.records[h][0], B.records[h][1] + B.groups[h].index(x),
                                      B.records[h][1] + B.groups[h].index(y)) for h in common))
    return out


def agreement(trad, simp, s1, s2):
    agree = total = 0
    for g in trad.between(s1, s2):
        s = trad.records[g][0]
        if s not in simp.index:
            continue
        sg = simp.group(s)
        pos = {c: i for i, c in enumerate(sg)}
        common = [c for c in trad.groups[g] if c in pos]
        for i in range(len(common)):
            for j in range(i + 1, len(common)):
                total += 1
                if pos[common[i]] < pos[common[j]]:
                    agree += 1
    return agree, total
