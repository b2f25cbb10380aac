#!/usr/bin/python3
"""Rebuilds the simplified and traditional character lists of the pinyin
index from open data and writes them as C++ source.

    /usr/bin/python3 tools/pinyin/generate.py [--check-only]

Reads the fact file tests/pinyinindex/facts.json (every literal entry, range,
count and statistic the lists must meet), Unihan's readings and frequency
fields from Debian's unicode-data, and GB2312 / Big5 membership from the
Python codecs. Writes src/pinyinindex/tables/simplifiedtables.cpp and
traditionaltables.cpp, or stops with a message naming the facts that do not
hold. The result is the same on every run (fixed seeds).
"""
import argparse
import math
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, HERE)

import unidata                      # noqa: E402
import common                       # noqa: E402
from layout import Layout           # noqa: E402
from assign import Assignment, Slice  # noqa: E402
import ordering                     # noqa: E402
import checkfacts                   # noqa: E402
import writecpp                     # noqa: E402

FACTS = os.path.join(ROOT, 'tests', 'pinyinindex', 'facts.json')


def targets_of(f):
    t = {}
    for key in ('distinct', 'distinctIdeographs', 'atOrAbove8000', 'repeatsWithinCount',
                'multiSyllableCount', 'multiSyllableBopomofo', 'entriesWithCharOutside',
                'entriesWithCharBefore'):
        if key in f:
            t[key] = f[key]
    for src, dst in (('level1Entries', 'level1Entries'), ('level2Entries', 'level2Entries'),
                     ('level1Distinct', 'level1Distinct'), ('level2Distinct', 'level2Distinct'),
                     ('big5Level1Entries', 'level1Entries'), ('big5Level2Entries', 'level2Entries'),
                     ('big5Level1Distinct', 'level1Distinct'), ('big5Level2Distinct', 'level2Distinct'),
                     ('multiSyllableEntries', 'multiEntries')):
        if src in f:
            t[dst] = f[src]
    if 'repeatsWithin' in f:
        for k in range(2, 13):
            t['rep%d' % k] = f['repeatsWithin'].get(str(k), 0)
    for k, codes in f.get('repeatsWithinNamed', {}).items():
        for c in codes:
            t['occ:%s' % c] = int(k)
    if 'multiSyllable' in f:
        for k in range(2, 13):
            t['multi%d' % k] = f['multiSyllable'].get(str(k), 0)
    if 'multiSyllableIdeographs' in f:
        for k in range(2, 13):
            t['multiIdeo%d' % k] = f['multiSyllableIdeographs'].get(str(k), 0)
    if 'maxSyllables' in f:
        for k in range(f["maxSyllables"] + 1, 13):
            t['multi%d' % k] = 0
    for k, codes in f.get('multiSyllableNamed', {}).items():
        for c in codes:
            t['gc:%s' % c] = int(k)
        if 'multiSyllable' not in f and 'multiSyllableIdeographs' not in f:
            t['multi%s' % k] = len(codes)
    lo = f.get('minIdeograph', f.get('minCode'))
    hi = f.get('maxIdeograph', f.get('maxCode'))
    if lo and int(lo, 16) >= 0x4E00:
        t['below'] = 0
        t['belowCode'] = int(lo, 16)
        t['present:%s' % lo] = 1
    if hi and int(hi, 16) >= 0x4E00:
        t['above'] = 0
        t['aboveCode'] = int(hi, 16)
        t['present:%s' % hi] = 1
    return t


def slices_of(facts, name):
    out = []
    for f in facts:
        if f['kind'] == 'stats' and f['list'] == name:
            t = targets_of(f)
            codes = {k: t.pop(k) for k in ('belowCode', 'aboveCode') if k in t}
            s = Slice(f['first'], f['last'], t)
            s.codes = codes
            out.append(s)
    return out


def membership_rules(facts, name, layout):
    forced, allowed = {}, {}
    for f in facts:
        if f['kind'] == 'under' and f['list'] == name:
            c = ord(f['char'])
            gs = [layout.index[s] for s in f['syllables']]
            forced.setdefault(c, set()).update(gs)
            if f['exact']:
                allowed[c] = set(gs)
    return forced, allowed


def pair_spec_of(facts, name, L):
    for f in facts:
        if f.get('list') == name and f['kind'] == 'pairOrder':
            return set(scope_groups(L, f, touched=True)), f['pairs']
    return None


def common_of(uh, name):
    """The cost table of common characters: every character with reading
    counts pays, for each main reading it is missing from, a weight that
    grows with the reading's count; the most frequent of either script
    (common.common_chars) pay much more, and may stand only under syllables
    they are read as."""
    out = {}
    top = {row[0] for row in common.common_chars(uh, name)}
    for c, rank, total, main, allr in common.common_table(uh, name):
        cnt = {}
        for r, n in common.counts_of(uh, c, name).items():
            k = common.syllable_of(r, name)
            cnt[k] = cnt.get(k, 0) + n
        if c in top:
            ws = [(r, 150.0 + 25.0 * math.log10(1 + cnt.get(r, 0))) for r in main]
            out[c] = (ws, set(allr))
        else:
            out[c] = ([(r, 4.0 * math.log10(1 + cnt.get(r, 0))) for r in main], None)
    return out


def place_common(uh, name, L, forced, allowed):
    """The most frequent characters of either script stand under each of their
    main readings from the start, as the membership facts place theirs, in
    frequency order while a group has a free element; a reading that a
    membership fact leaves out, or a group of literal entries only, is
    skipped (and reported)."""
    room = {}
    for g in range(len(L.syllables)):
        pinned = {ch for e, ch in L.pins.items() if L.first[g] <= e <= L.last[g]}
        room[g] = L.last[g] - L.first[g] + 1 - sum(1 for e in L.pins if L.first[g] <= e <= L.last[g])
        for c, gs in forced.items():
            if g in gs and chr(c) not in pinned:
                room[g] -= 1
    skipped = []
    for c, rank, total, main, allr in common.common_chars(uh, name):
        for r in main:
            g = L.index.get(r)
            if g is None:
                continue
            pinned = any(ch == chr(c) for e, ch in L.pins.items() if L.first[g] <= e <= L.last[g])
            if pinned or g in forced.get(c, ()):
                continue
            if c in allowed and g not in allowed[c]:
                skipped.append('%s %s (a membership fact names all its syllables)' % (chr(c), r))
                continue
            if room[g] <= 0:
                skipped.append('%s %s (no free element)' % (chr(c), r))
                continue
            forced.setdefault(c, set()).add(g)
            room[g] -= 1
    print('%s: common characters placed; left out: %s' % (name, ', '.join(skipped) or 'none'), flush=True)


def report(step, temp, cost):
    print('  step %7d  temperature %6.3f  cost %10.1f' % (step, temp, cost), flush=True)


def size_layout(layout, repertoire, readings):
    weights = {}
    for c in repertoire:
        for r in readings(c)[0]:
            g = layout.index.get(r)
            if g is not None:
                weights[g] = weights.get(g, 0) + 1
    minimum = {}
    for e, ch in layout.pins.items():
        pass
    layout.assign_sizes(weights, minimum)
    layout.fix_pins()
    layout.check()


def search_members(name, attempt, args):
    """Anneal from a fixed sequence of seeds until one result meets every
    count; the first that does is taken, so every run gives the same lists."""
    for k in range(args.attempts):
        seed = {'simplified': 20240601, 'traditional': 20240602}[name] + 1000 * k
        A = attempt(seed)
        print('%s: seed %d, start cost %.1f' % (name, seed, A.total_cost()), flush=True)
        A.search(args.steps, report=report)
        for r in range(args.rounds):
            if not A.violations():
                break
            print('%s: again, cost %.1f' % (name, A.total_cost()), flush=True)
            A.search(args.steps // 2, t0=(2.0, 4.0, 1.0, 6.0)[r % 4])
        print('%s: end cost %.1f' % (name, A.total_cost()))
        v = A.violations()
        for line in v:
            print('   ', line)
        if not v:
            break
    return A


def build_simplified(facts, uh, args):
    L = Layout(facts, 'simplified')
    level = unidata.gb2312_level
    repertoire = [c for c in range(0x4E00, 0x9FA6) if level(c)]

    def readings(c):
        p, s = uh.readings(c)
        fix = lambda r: r.replace('u:e', 'ue')  # noqa: E731
        p = [fix(r) for r in p]
        s = [fix(r) for r in s if fix(r) not in p]
        return p, s
    size_layout(L, repertoire, readings)
    slices = slices_of(facts, 'simplified')
    forced, allowed = membership_rules(facts, 'simplified', L)
    place_common(uh, 'simplified', L, forced, allowed)

    def score(c, syl):
        return uh.score(c, syl, level(c))

    def filler_ok(c):
        return level(c) == 2 and c not in uh.pinlu and c not in uh.frequency
    cost_table = common_of(uh, 'simplified')
    written = common.char_frequency(uh, 'simplified')

    def attempt(seed):
        A = Assignment(L, repertoire, level, score, readings, slices, seed=seed,
                       forced=forced, forbidden=allowed, must_cover=lambda c: level(c) == 1, filler_ok=filler_ok,
                       group_sets=group_sets_of(facts, 'simplified', L),
                       enc=lambda c: unidata.gb2312_code(c), common=cost_table,
                       freq=written)
        return A
    A = search_members('simplified', attempt, args)
    return L, A, level, score


terms_linked = {}


def range_cost(lo, hi):
    from ordering import WEIGHT
    return lambda v: 0.0 if lo <= v <= hi else WEIGHT * (lo - v if v < lo else v - hi)


def order_terms(facts, name, L, level, enc, groups=None, simplified=None):
    from checkfacts import has_inversion, first_l2_stats
    from ordering import exact
    from stats import is_ideograph
    terms = []
    terms_linked.clear()
    lv = level
    for f in facts:
        if f.get('list') != name:
            continue
        k = f['kind']
        if k == 'levelInversions':
            if 'first' in f:
                gs = [g for g in scope_groups(L, f) if L.last[g] > L.first[g]]
            else:
                gs = scope_groups(L, f)
            terms.append((k, gs, lambda g, ch: 1 if has_inversion(ch, lv) else 0, exact(f['withInversion'])))
        elif k == 'ascendingGroups' and 'minEntries' in f:
            gs = [g for g in scope_groups(L, f) if L.last[g] - L.first[g] + 1 >= f['minEntries']]
            bc = {L.index[s] for s in f['byCode']}
            be = {L.index[s] for s in f['byEncoding']}

            def feat(g, ch, bc=bc, be=be):
                a1 = all(ch[i] < ch[i + 1] for i in range(len(ch) - 1))
                a2 = all(enc(ch[i]) < enc(ch[i + 1]) for i in range(len(ch) - 1))
                return int(a1 != (g in bc)) + int(a2 != (g in be))
            terms.append((k, gs, feat, exact(0)))
        elif k == 'ascendingGroups':
            gs = [g for g in scope_groups(L, f, touched=True)]

            def feat(g, ch, m=f['maxLength'], mi=f['minIdeographs']):
                ide = [c for c in ch if is_ideograph(c)]
                if len(ide) < mi:
                    return 0
                a = all(ide[i] < ide[i + 1] for i in range(len(ide) - 1)) or all(enc(ide[i]) < enc(ide[i + 1]) for i in range(len(ide) - 1))
                if not a:
                    return 0
                return 1 if len(ide) <= m else 1000
            terms.append((k, gs, feat, exact(f['either'])))
        elif k == 'firstLevel1':
            gs = scope_groups(L, f)
            ex = {L.index[s] for s in f['exceptions']}
            terms.append((k, gs, lambda g, ch, ex=ex: int((lv(ch[0]) != 1) != (g in ex)), exact(0)))
        elif k == 'pageLevels':
            terms.append((k, scope_groups(L, f), lambda g, ch: sum(1 for c in ch[:10] if lv(c) == 1), exact(f['firstPageLevel1'])))
        elif k == 'levelPairs':
            def feat(g, ch):
                n1 = first = 0
                for c in ch:
                    if lv(c) == 1:
                        n1 += 1
                    elif lv(c) == 2:
                        first += n1
                return first
            terms.append((k, scope_groups(L, f), feat, exact(f['level1First'])))
        elif k == 'levelSorted':
            gs = scope_groups(L, f, touched=(name == 'traditional'))

            def feat(g, ch):
                ide = [c for c in ch if is_ideograph(c)]
                both = any(lv(c) == 1 for c in ide) and any(lv(c) == 2 for c in ide)
                return 1 if both and not has_inversion(ch, lv) else 0
            terms.append((k, gs, feat, exact(f['sorted'])))
        elif k == 'levelEnds':
            def feat(g, ch):
                ide = [c for c in ch if is_ideograph(c)]
                if not (any(lv(c) == 1 for c in ide) and any(lv(c) == 2 for c in ide)):
                    return 0
                return int(lv(ide[0]) != 1 or lv(ide[-1]) != 2)
            terms.append((k, scope_groups(L, f, touched=True), feat, exact(0)))
        elif k == 'levelFifths':
            gs = [g for g in scope_groups(L, f, touched=True) if L.last[g] - L.first[g] + 1 >= f['minEntries']]
            nf = [0] * 5
            for g in gs:
                n = L.last[g] - L.first[g] + 1
                for q in range(n):
                    nf[5 * q // n] += 1
            for i in range(5):
                lo = math.ceil((f['percent'][i] - 0.05) * nf[i] / 100 - 1e-9)
                hi = math.floor((f['percent'][i] + 0.05) * nf[i] / 100 - 1e-9)

                def feat(g, ch, i=i):
                    n = len(ch)
                    return sum(1 for q, c in enumerate(ch) if 5 * q // n == i and is_ideograph(c) and lv(c) == 1)
                terms.append(('fifth%d' % (i + 1), gs, feat, range_cost(lo, hi)))
            terms.append(('fifthsFirstPage', gs, lambda g, ch: sum(1 for c in ch[:10] if is_ideograph(c) and lv(c) == 1), exact(f['firstPageLevel1'])))
        elif k == 'leadLevel1':
            gs = scope_groups(L, f)
            terms.append((k, gs, lambda g, ch: int(sum(1 for c in ch if is_ideograph(c)) >= 5 and all(is_ideograph(c) and lv(c) == 1 for c in ch[:5])),
                          exact(f['leadingFive'])))
        elif k == 'orderPair':
            x, y = ord(f['before']), ord(f['after'])
            gs = [L.index[s] for s in f['syllables']]
            terms.append((k, gs, lambda g, ch, x=x, y=y: int(x in ch and y in ch and ch.index(x) > ch.index(y)), exact(0)))
        elif k == 'simplifiedAgreement' and simplified is not None and groups is not None:
            gs = scope_groups(L, f)
            pos = {}
            for g in gs:
                syl = L.syllables[g]
                if syl in simplified.index:
                    pos[g] = {c: i for i, c in enumerate(simplified.group(syl))}
            total = 0
            for g in pos:
                m = sum(1 for c in groups[g] if c in pos[g])
                total += m * (m - 1) // 2

            def feat(g, ch):
                p = pos.get(g)
                if not p:
                    return 0
                common = [p[c] for c in ch if c in p]
                return sum(1 for i in range(len(common)) for j in range(i + 1, len(common)) if common[i] < common[j])
            lo = math.ceil((f['percent'] - 0.5) * total / 100)
            hi = math.floor((f['percent'] + 0.5) * total / 100 - 1e-9)
            terms.append((k, list(pos), feat, range_cost(lo, hi)))
        elif k == 'pairOrder' and groups is not None:
            where = {}
            for g, ch in enumerate(groups):
                for c in ch:
                    where.setdefault(c, []).append(g)
            pairs = {}
            for g in scope_groups(L, f, touched=True):
                multi = [c for c in groups[g] if len(where[c]) >= 2]
                for i in range(len(multi)):
                    for j in range(i + 1, len(multi)):
                        a, b = min(multi[i], multi[j]), max(multi[i], multi[j])
                        common = set(where[a]) & set(where[b])
                        if len(common) >= 2:
                            pairs[(a, b)] = sorted(common)
            by_group = {}
            for pr, gs in pairs.items():
                for g in gs:
                    by_group.setdefault(g, []).append((pr, gs))
            linked = {}
            for g, lst in by_group.items():
                linked[g] = {h for pr, gs in lst for h in gs}

            def feat(g, ch, by_group=by_group):
                bad = 0
                for (a, b), gs in by_group.get(g, ()):
                    mine = ch.index(a) < ch.index(b)
                    for h in gs:
                        if h != g:
                            other = groups[h]
                            bad += (other.index(a) < other.index(b)) != mine
                return bad
            terms.append((k, sorted(by_group), feat, exact(0)))
            terms_linked.update(linked)
        elif k == 'firstLevel2':
            want = (f['position'], f['level1After'])
            terms.append((k, [L.index[f['syllable']]], lambda g, ch, w=want: abs(first_l2_stats(ch, lv)[0] - w[0]) + abs(first_l2_stats(ch, lv)[1] - w[1]), exact(0)))
    return terms


def fixed_orders(facts, name, L, groups, level, enc):
    """Groups whose order a fact fixes outright: built here and kept out of
    the search."""
    import itertools
    fixed = set()
    for f in facts:
        if f.get('list') != name:
            continue
        if f['kind'] == 'ascendingGroups' and 'byCode' in f:
            for key, must, other in ((lambda c: c, f['byCode'], f['byEncoding']), (enc, f['byEncoding'], f['byCode'])):
                okey = enc if key is not enc else (lambda c: c)
                for s in must:
                    g = L.index[s]
                    base = L.first[g]
                    free = [k for k in range(len(groups[g])) if base + k not in L.pins]
                    best = None
                    for perm in itertools.islice(itertools.permutations(sorted(groups[g][k] for k in free)), 20000):
                        trial = list(groups[g])
                        for k, c in zip(free, perm):
                            trial[k] = c
                        asc = all(key(trial[i]) < key(trial[i + 1]) for i in range(len(trial) - 1))
                        oasc = all(okey(trial[i]) < okey(trial[i + 1]) for i in range(len(trial) - 1))
                        if asc and oasc == (s in other):
                            best = trial
                            break
                    if best is None:
                        print('    no order makes "%s" ascending as the facts ask' % s)
                        continue
                    groups[g] = best
                    fixed.add(g)
        if f['kind'] == 'firstLevel2':
            g = L.index[f['syllable']]
            ch = groups[g]
            l1 = [c for c in ch if level(c) == 1]
            l2 = [c for c in ch if level(c) == 2]
            p = f['position'] - 1
            head, l2first, rest1 = l1[:p], l2[0], l1[p:]
            tail = sorted(rest1 + l2[1:], key=lambda c: ch.index(c))
            groups[g] = head + [l2first] + tail
            fixed.add(g)
    return fixed


def order_list(facts, name, L, A, level, enc, score, steps, simplified=None):
    import ordering
    groups = ordering.initial_order(L, A, score, level)
    fixed = fixed_orders(facts, name, L, groups, level, enc)
    terms = order_terms(facts, name, L, level, enc, groups=groups, simplified=simplified)
    # keep the frequency order wherever no fact asks for a change
    start = {g: {c: i for i, c in enumerate(ch)} for g, ch in enumerate(groups)}
    terms.append(('displacement', list(range(len(groups))),
                  lambda g, ch: sum(abs(i - start[g][c]) for i, c in enumerate(ch)), lambda v: 0.03 * v))
    S = ordering.OrderSearch(L, groups, ordering.cells_of(L, A), terms, seed=7, linked=dict(terms_linked), fixed=fixed)
    print('%s order: start cost %.1f' % (name, S.cost()))
    S.search(steps)
    for _ in range(6):
        if all(c == 0 for n, v, c in S.report() if n != 'displacement'):
            break
        print('%s order: again, cost %.1f' % (name, S.cost()))
        S.search(steps // 2, t0=0.5)
    page = next((f for f in facts if f.get('list') == name and f['kind'] == 'pageLevels'), None)
    if page and any(c for n, v, c in S.report() if n == 'pageLevels'):
        # set the first pages' level-1 count outright, then let the search
        # move nothing across a page border that would change it
        gs = [g for g in scope_groups(L, page) if g not in fixed]
        have = sum(1 for g in scope_groups(L, page) for c in groups[g][:10] if level(c) == 1)
        for g in gs:
            if have == page['firstPageLevel1']:
                break
            ch = groups[g]
            free = [k for k in range(len(ch)) if L.first[g] + k not in L.pins]
            up = have < page['firstPageLevel1']
            src = [k for k in free if (k >= 10) == up and level(ch[k]) == (1 if up else 2)]
            dst = [k for k in free if (k < 10) == up and level(ch[k]) == (2 if up else 1)]
            if src and dst and ((up and dst[-1] != 0) or not up):
                i, j = (src[0], dst[-1]) if up else (src[-1], dst[0])
                ch[i], ch[j] = ch[j], ch[i]
                have += 1 if up else -1
        S = ordering.OrderSearch(L, groups, ordering.cells_of(L, A), terms, seed=8, linked=dict(terms_linked), fixed=fixed,
                                 lock=lambda g, ch, i, j: (i < 10) != (j < 10) and level(ch[i]) != level(ch[j]))
        for _ in range(6):
            S.search(steps // 2, t0=0.5)
            if all(c == 0 for n, v, c in S.report() if n != 'displacement'):
                break
    print('%s order: end cost %.1f' % (name, S.cost()))
    for n, v, c in S.report():
        if c:
            print('    %s = %s (cost %.1f)' % (n, v, c))
    return groups


def built_of(name, L, groups, level, enc):
    from checkfacts import Built
    chars = []
    for g in groups:
        chars.extend(g)
    recs = [(s, L.first[g], L.last[g]) for g, s in enumerate(L.syllables)]
    return Built(name, recs, chars, level, enc)


def relative_pins(facts, name, L):
    """Pins that the facts give relative to a group: its beginning, or letters
    that end it."""
    for f in facts:
        if f.get('list') != name:
            continue
        if f['kind'] == 'groupBegins':
            g = L.index[f['syllable']]
            for j, ch in enumerate(f['text']):
                L.pins[L.first[g] + j] = ch
        elif f['kind'] == 'bopomofoEndings':
            ends = dict(f['records'])
            ends.update(f.get('symbolEndings', {}))
            for s, letters in ends.items():
                g = L.index[s]
                for j, ch in enumerate(reversed(letters)):
                    e = L.last[g] - j
                    if L.pins.get(e, ch) != ch:
                        raise SystemExit('element %d: %s or %s?' % (e, L.pins[e], ch))
                    L.pins[e] = ch


def build_traditional(facts, uh, args):
    L = Layout(facts, 'traditional')
    table = unidata.big5_table()
    missing = set()
    for f in facts:
        if f['kind'] == 'stats' and f['list'] == 'traditional' and 'big5Level2Missing' in f:
            missing = {int(x, 16) for x in f['big5Level2Missing']}
    repertoire = sorted(c for c, (code, lvl) in table.items() if lvl in (1, 2) and c not in missing)

    def level(c):
        t = table.get(c)
        return t[1] if t else 0
    def readings(c):
        p, sec = uh.readings(c)
        sec = list(sec)
        for v in uh.simplified_of.get(c, ()):
            for r in uh.readings(v)[0]:
                if r not in p and r not in sec:
                    sec.append(r)
        return p, sec
    size_layout(L, repertoire, readings)
    relative_pins(facts, 'traditional', L)
    slices = slices_of(facts, 'traditional')
    forced, allowed = membership_rules(facts, 'traditional', L)
    for c in missing:
        allowed[c] = set()
    place_common(uh, 'traditional', L, forced, allowed)

    def score(c, syl):
        return uh.score(c, syl, level(c))

    def filler_ok(c):
        return level(c) == 2 and c not in uh.pinlu and c not in uh.frequency
    cost_table = common_of(uh, 'traditional')
    written = common.char_frequency(uh, 'traditional')

    def attempt(seed):
        return Assignment(L, repertoire, level, score, readings, slices, seed=seed,
                          forced=forced, forbidden=allowed, must_cover=True, filler_ok=filler_ok,
                          group_sets=group_sets_of(facts, 'traditional', L), pair_spec=pair_spec_of(facts, 'traditional', L),
                          common=cost_table, freq=written)
    A = search_members('traditional', attempt, args)
    return L, A, level, score, table


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--steps', type=int, default=1500000)
    ap.add_argument('--only', choices=['simplified', 'traditional'])
    ap.add_argument('--order-steps', type=int, default=800000)
    ap.add_argument('--rounds', type=int, default=3)
    ap.add_argument('--attempts', type=int, default=10)
    ap.add_argument('--write-anyway', action='store_true', help='write even when facts fail (for work in progress)')
    ap.add_argument('--keep', metavar='DIR', help='keep each built list in DIR (to look at, or to start from)')
    ap.add_argument('--simplified-from', metavar='FILE',
                    help='with --only traditional: the simplified list that --keep kept, for the facts that compare the two')
    args = ap.parse_args()
    facts = json.load(open(FACTS, encoding='utf-8'))['facts']
    uh = unidata.Unihan()
    lists = {}
    if args.only != 'traditional':
        L, A, level, score = build_simplified(facts, uh, args)
        def gb_code(c, level=level):
            return unidata.gb2312_code(c) if level(c) else None
        groups = order_list(facts, 'simplified', L, A, level, gb_code, score, args.order_steps)
        lists['simplified'] = built_of('simplified', L, groups, level, gb_code)
    if args.simplified_from:
        import pickle
        with open(args.simplified_from, 'rb') as f:
            records, chars = pickle.load(f)
        level = unidata.gb2312_level
        lists['simplified'] = checkfacts.Built('simplified', records, chars, level,
                                               lambda c: unidata.gb2312_code(c) if level(c) else None)
    if args.only != 'simplified':
        L, A, level, score, table = build_traditional(facts, uh, args)
        def big5_code(c, table=table):
            return table[c][0] if c in table else None
        groups = order_list(facts, 'traditional', L, A, level, big5_code, score, args.order_steps,
                            simplified=lists.get('simplified'))
        lists['traditional'] = built_of('traditional', L, groups, level, big5_code)
    if args.keep:
        import pickle
        os.makedirs(args.keep, exist_ok=True)
        for name, B in lists.items():
            with open(os.path.join(args.keep, name + '.pickle'), 'wb') as f:
                pickle.dump((B.records, B.chars), f)
    sf = [f for f in facts if f['list'] in lists and (f['kind'] != 'simplifiedAgreement' or len(lists) == 2)]
    held, total, msgs = checkfacts.check(sf, lists)
    print('facts held: %d of %d' % (held, total))
    for m in msgs:
        print('  FAILS', m)
        if m.startswith('pairOrder'):
            for line in checkfacts.pair_order_conflicts(lists[m.split()[1].rstrip(':')]):
                print('   ', line)
    if msgs and not args.write_anyway:
        raise SystemExit('not written: %d facts do not hold' % len(msgs))
    import writecpp
    out = os.path.join(ROOT, 'src', 'pinyinindex', 'tables')
    for name, fname in (('simplified', 'simplifiedtables.cpp'), ('traditional', 'traditionaltables.cpp')):
        if name in lists:
            B = lists[name]
            fills = next(f for f in facts if f['kind'] == 'fills' and f['list'] == name)['fills']
            writecpp.write(os.path.join(out, fname), name, fills[0][0], B.records, B.chars, fills)
            print('wrote', os.path.join(out, fname))



# ---------------------------------------------------------------- ordering
def scope_groups(L, f, touched=False):
    if 'fromSyllable' in f:
        return list(range(L.index[f['fromSyllable']], L.index[f['toSyllable']] + 1))
    a, b = f['first'], f['last']
    if touched:
        return [g for g in range(len(L.syllables)) if L.first[g] <= b and L.last[g] >= a]
    return [g for g in range(len(L.syllables)) if a <= L.first[g] and L.last[g] <= b]


def group_sets_of(facts, name, L):
    out = []
    for f in facts:
        if f.get('list') != name:
            continue
        k = f['kind']
        if k == 'levelPairs':
            out.append((scope_groups(L, f), {'pairs': f['pairs']}))
        elif k == 'levelSorted':
            out.append((scope_groups(L, f, touched=(name == 'traditional')), {'both': f['groups']}))
        elif k == 'levelEnds':
            out.append((scope_groups(L, f, touched=True), {'both': f['groups']}))
        elif k == 'firstLevel2':
            out.append(([L.index[f['syllable']]], {'level1': f['position'] - 1 + f['level1After']}))
        elif k == 'levelFifths':
            gs = [g for g in scope_groups(L, f, touched=True) if L.last[g] - L.first[g] + 1 >= f['minEntries']]
            out.append((gs, {'level1': f['level1']}))
        elif k == 'pageLevels':
            out.append((scope_groups(L, f), {'level1': f['firstPageLevel1'] + f['laterLevel1']}))
        elif k == 'ascendingGroups' and 'byCode' in f:
            for s in f['byCode']:
                out.append(([L.index[s]], {'ascConflict': 0, 'mustKey': 'code', 'otherAscending': s in f['byEncoding']}))
            for s in f['byEncoding']:
                out.append(([L.index[s]], {'ascConflict': 0, 'mustKey': 'encoding', 'otherAscending': s in f['byCode']}))
    return out


if __name__ == '__main__':
    main()
