"""Which characters stand in which group: a simulated-annealing search that
keeps every literal entry, fills every group to its size with characters of
that reading (secondary readings and rare unused characters only where the
counts ask for them) and meets the counts of the facts."""
import collections
import math
import random

from stats import is_bopomofo, is_ideograph

STAT_WEIGHT = 60.0
PAIR_KEY = ('P', 'pairs')
UNCOVERED_WEIGHT = 1000.0
TIER_COST = (0.0, 2.0, 6.0)
FOREIGN_COST = 15.0
# one of the most frequent characters under a syllable it is never read as
FOREIGN_TOP_COST = 400.0
# ... where a count asks for more entries of it than it has readings in a
# stretch (less than a count unmet, more than a secondary reading)
COUNT_NEAR_TOP_COST = 30.0
# a character under a reading that is not one of its main ones (a secondary
# reading, a near-sounding syllable, a filler place) pays this much more per
# power of ten of how often it is written, so such places go to the rarest
# characters that meet the counts (瘟 is written far more often than the
# characters that Hanyu Da Zidian alone reads wo)
SECONDARY_FREQ_COST = 1.5
# a place that makes two characters stand in one order in one group and in
# the other order in another, both orders fixed by literal entries and cells
PAIR_CONFLICT_COST = 500.0


def edit_distance(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


class Slice:
    def __init__(self, first, last, targets):
        self.first = first
        self.last = last
        self.targets = targets      # term -> target value


class Assignment:
    def __init__(self, layout, repertoire, level, score, readings, slices, seed,
                 forced=None, forbidden=None, must_cover=False, filler_ok=None, group_sets=None,
                 pair_spec=None, enc=None, common=None, freq=None):
        """must_cover: True (every character of the repertoire), False, or a
        predicate naming the characters that must stand somewhere. common:
        {char: ([(syllable, weight)] of its main readings, set of the
        syllables it may stand under or None)} -- a character missing from a
        main reading costs the weight; one of the most frequent characters
        under another syllable costs FOREIGN_TOP_COST. freq: {char: how often
        it is written}, which makes a place under a reading that is not a
        main one dearer for a frequent character."""
        self.enc = enc
        self.freq_cost = {c: SECONDARY_FREQ_COST * math.log10(1 + n) for c, n in (freq or {}).items() if n > 0}
        self.L = layout
        self.rep = repertoire
        self.level = level
        self.score = score
        self.slices = slices
        self.rng = random.Random(seed)
        if must_cover is True:
            self.must_cover = lambda c: True
        elif not must_cover:
            self.must_cover = lambda c: False
        else:
            self.must_cover = must_cover
        self.main_groups = {}
        self.top_allowed = {}
        for c, (main, allowed_syl) in (common or {}).items():
            gs = [(layout.index[r], w) for r, w in main if r in layout.index]
            if gs:
                self.main_groups[c] = gs
            if allowed_syl is not None:
                self.top_allowed[c] = {layout.index[r] for r in allowed_syl if r in layout.index}
        n = len(layout.syllables)
        # cells: parts of groups between slice edges
        edges = set()
        for s in slices:
            edges.add(s.first)
            edges.add(s.last + 1)
        for name, a, b in layout.fills:
            edges.add(a)
            edges.add(b + 1)
        self.cells = []         # (group, first, last)
        self.group_cells = [[] for _ in range(n)]
        for g in range(n):
            a, b = layout.first[g], layout.last[g]
            cuts = sorted(e for e in edges if a < e <= b)
            start = a
            for e in cuts + [b + 1]:
                self.group_cells[g].append(len(self.cells))
                self.cells.append((g, start, e - 1))
                start = e
        self.cell_slices = []
        for (g, a, b) in self.cells:
            self.cell_slices.append([i for i, s in enumerate(slices) if s.first <= a and b <= s.last])
        # candidates per group
        self.tier = {}          # (char, group) -> tier
        cand = [[[], [], []] for _ in range(n)]
        syl_index = layout.index
        for c in repertoire:
            prim, sec = readings(c)
            for t, rs in ((0, prim), (1, sec)):
                for r in rs:
                    g = syl_index.get(r)
                    if g is not None and (c, g) not in self.tier:
                        self.tier[(c, g)] = t
                        cand[g][t].append(c)
        self.fillers = [c for c in repertoire if filler_ok and filler_ok(c)]
        self.filler_set = set(self.fillers)
        self.near = set()
        self.count_near = set()     # (char, group) that a count fact may need
        self._readings = readings
        # a character that a count names may also stand under a syllable of its
        # slice that sounds like one of its readings
        for s in slices:
            for t in s.targets:
                if t.startswith('occ:'):
                    c = int(t[4:], 16)
                    prim, sec = readings(c)
                    for g in range(n):
                        if not (s.first <= layout.first[g] and layout.last[g] <= s.last) or (c, g) in self.tier:
                            continue
                        d = min((edit_distance(layout.syllables[g], r) for r in prim + sec), default=9)
                        if d <= 2:
                            self.tier[(c, g)] = 1 if d == 1 else 2
                            cand[g][self.tier[(c, g)]].append(c)
                            self.count_near.add((c, g))
        self.cand = cand
        self.forbidden = forbidden or {}
        # members
        self.members = [set() for _ in range(n)]
        self.fixed = [set() for _ in range(n)]
        self.cell_free = [[] for _ in self.cells]
        self.free_slots = [0] * len(self.cells)
        self.occ = collections.defaultdict(list)     # char -> cells
        for k, (g, a, b) in enumerate(self.cells):
            for e in range(a, b + 1):
                ch = layout.pins.get(e)
                if ch is not None:
                    c = ord(ch)
                    self.members[g].add(c)
                    self.fixed[g].add(c)
                    self.occ[c].append(k)
                else:
                    self.free_slots[k] += 1
        for c, groups in (forced or {}).items():
            for g in groups:
                if c in self.members[g]:
                    continue
                ks = [k for k in self.group_cells[g] if len(self.cell_free[k]) < self.free_slots[k]]
                if not ks:
                    raise SystemExit('no room for %s under "%s"' % (chr(c), layout.syllables[g]))
                k = ks[0]
                self.cell_free[k].append(c)
                self.members[g].add(c)
                self.fixed[g].add(c)
                self.occ[c].append(k)
        self.forced = forced or {}
        # initial fill: best candidates first
        for g in range(n):
            pool = sorted(cand[g][0], key=lambda c: -score(c, layout.syllables[g]))
            pool += sorted(cand[g][1], key=lambda c: -score(c, layout.syllables[g]))
            pool = [c for c in pool if not self._banned(c, g)]
            for k in self.group_cells[g]:
                while len(self.cell_free[k]) < self.free_slots[k]:
                    pick = None
                    while pool:
                        c = pool.pop(0)
                        if c not in self.members[g]:
                            pick = c
                            break
                    if pick is None:
                        pick = self._filler_for(g)
                    self.cell_free[k].append(pick)
                    self.members[g].add(pick)
                    self.occ[pick].append(k)
        self.terms = collections.Counter()
        self.targets = {}
        for i, s in enumerate(slices):
            for t, v in s.targets.items():
                self.targets[(i, t)] = v
        # counts over sets of whole groups: level pairs, groups holding both levels
        self.group_sets = group_sets or []
        self.group_in = collections.defaultdict(list)
        for i, (gs, tg) in enumerate(self.group_sets):
            for g in gs:
                self.group_in[g].append(i)
            for t, v in tg.items():
                if t in ('mustKey', 'otherAscending'):
                    continue
                self.targets[('G%d' % i, t)] = v
        self.gval = {}
        for g in self.group_in:
            self.gval[g] = self._gfeat(g)
            for t, v in self.gval[g].items():
                self.terms[t] += v
        # pairs of characters that stand together in two or more groups, one
        # of them in a given set
        self.pair_spec = pair_spec
        if pair_spec:
            touched, target = pair_spec
            self.targets[PAIR_KEY] = target
            self.pair_cnt = collections.Counter()
            self.pair_cnt_t = collections.Counter()
            for g, mem in enumerate(self.members):
                ms = sorted(mem)
                t = 1 if g in touched else 0
                for i in range(len(ms)):
                    for j in range(i + 1, len(ms)):
                        key = (ms[i], ms[j])
                        self.pair_cnt[key] += 1
                        if t:
                            self.pair_cnt_t[key] += 1
            self.terms[PAIR_KEY] = sum(1 for key, a in self.pair_cnt.items() if a >= 2 and self.pair_cnt_t.get(key, 0) >= 1)
        self.pair_conflict = self._pair_conflicts(pair_spec[0]) if pair_spec else set()
        self.phi = {}
        for c in set(self.occ) | set(repertoire):
            p = self._phi(c)
            self.phi[c] = p
            for t, v in p.items():
                self.terms[t] += v

    def _pair_conflicts(self, touched):
        """(char, cell) places that would make a pair of characters stand in
        two orders: the character x goes into a cell that lies wholly before
        (or after) a literal entry y of its group, while x and y are literal
        entries of another group in the other order. No order of the free
        entries can mend that."""
        L = self.L
        group_of = {}
        for g in range(len(L.syllables)):
            for e in range(L.first[g], L.last[g] + 1):
                group_of[e] = g
        pinned_in = collections.defaultdict(dict)   # char -> {group: element}
        pins_of = collections.defaultdict(list)     # group -> [(element, char)]
        for e, ch in L.pins.items():
            g = group_of.get(e)
            if g is not None:
                pinned_in[ord(ch)][g] = e
                pins_of[g].append((e, ord(ch)))
        out = set()
        for k, (g, a, b) in enumerate(self.cells):
            free = [e for e in range(a, b + 1) if e not in L.pins]
            if not free:
                continue
            lo, hi = free[0], free[-1]
            for ey, y in pins_of[g]:
                if lo < ey < hi:
                    continue
                before = hi < ey
                for h, qy in pinned_in[y].items():
                    if h == g or (g not in touched and h not in touched):
                        continue
                    for ex, x in pins_of[h]:
                        if x != y and (ex < qy) != before:
                            out.add((x, k))
        return out

    def _banned(self, c, g):
        allowed = self.forbidden.get(c)
        return allowed is not None and g not in allowed

    def _filler_for(self, g):
        for _ in range(10000):
            c = self.rng.choice(self.fillers)
            if c not in self.members[g] and not self.occ.get(c) and not self._banned(c, g):
                return c
        raise SystemExit('no rare character left to fill "%s"' % self.L.syllables[g])

    def _phi(self, c):
        cells = self.occ.get(c, ())
        out = {}
        if not cells and self.must_cover(c) and c in self.rep:
            out['uncovered'] = 1
        groups = {self.cells[k][0] for k in cells}
        main = self.main_groups.get(c)
        if main:
            miss = sum(w for g, w in main if g not in groups and not self._banned(c, g))
            if miss:
                out['missing'] = miss
        if not cells:
            return out
        gc = len(groups)
        total = len(cells)
        lv = self.level(c)
        ide = is_ideograph(c)
        tier_cost = 0.0
        for k in cells:
            g = self.cells[k][0]
            if c in self.fixed[g]:
                continue
            if (c, k) in self.pair_conflict:
                tier_cost += PAIR_CONFLICT_COST
            t = self.tier.get((c, g), 2)
            top = self.top_allowed.get(c)
            if top is not None and g not in top:
                # a count may need one more entry than the character has readings
                tier_cost += COUNT_NEAR_TOP_COST if (c, g) in self.count_near else FOREIGN_TOP_COST
                continue
            # a common character never stands under a syllable it is not read as
            tier_cost += TIER_COST[t] if (t < 2 or c in self.filler_set or (c, g) in self.near) else FOREIGN_COST
            if t >= 1:
                tier_cost += self.freq_cost.get(c, 0.0)
        if tier_cost:
            out['tier'] = tier_cost
        per = collections.Counter()
        for k in cells:
            for i in self.cell_slices[k]:
                per[i] += 1
        for i, n in per.items():
            s = self.slices[i]
            tg = s.targets
            def put(name, v):
                if (name in tg) and v:
                    out[(i, name)] = out.get((i, name), 0) + v
            put('distinct', 1)
            if ide:
                put('distinctIdeographs', 1)
                if lv == 1:
                    put('level1Entries', n)
                    put('level1Distinct', 1)
                elif lv == 2:
                    put('level2Entries', n)
                    put('level2Distinct', 1)
            if c >= 0x8000:
                put('atOrAbove8000', n)
            if n >= 2:
                put('rep%d' % n, 1)
                put('repeatsWithinCount', 1)
            if gc >= 2:
                put('multiSyllableCount', 1)
                put('multiEntries', n)
                put('multi%d' % gc, 1)
                if ide:
                    put('multiIdeo%d' % gc, 1)
                elif is_bopomofo(c):
                    put('multiSyllableBopomofo', 1)
            if total > n:
                put('entriesWithCharOutside', n)
            if 'entriesWithCharBefore' in tg:
                if any(self.cells[k][2] < s.first for k in cells):
                    put('entriesWithCharBefore', n)
            put('occ:%04X' % c, n)
            put('gc:%04X' % c, gc)
            put('present:%04X' % c, 1)
            if ide:
                if 'below' in tg and c < s.codes['belowCode']:
                    put('below', 1)
                if 'above' in tg and c > s.codes['aboveCode']:
                    put('above', 1)
        return out

    def _gfeat(self, g):
        n1 = n2 = 0
        for c in self.members[g]:
            lv = self.level(c)
            if is_ideograph(c):
                if lv == 1:
                    n1 += 1
                elif lv == 2:
                    n2 += 1
        out = {}
        for i in self.group_in[g]:
            tg = self.group_sets[i][1]
            key = 'G%d' % i
            if 'pairs' in tg:
                out[(key, 'pairs')] = n1 * n2
            if 'both' in tg:
                out[(key, 'both')] = 1 if (n1 and n2) else 0
            if 'level1' in tg:
                out[(key, 'level1')] = n1
            if 'ascConflict' in tg:
                ms = sorted(self.members[g], key=(lambda c: c) if tg['mustKey'] == 'code' else self.enc)
                other = self.enc if tg['mustKey'] == 'code' else (lambda c: c)
                asc = all(other(ms[i]) < other(ms[i + 1]) for i in range(len(ms) - 1))
                out[(key, 'ascConflict')] = int(asc != tg['otherAscending'])
            if 'minLevel1' in tg:
                out[(key, 'minLevel1')] = 0
                out[(key, 'shortLevel1')] = max(0, tg['minLevel1'] - n1)
        return out

    def _cost_terms(self, keys):
        cost = 0.0
        for t in keys:
            v = self.terms.get(t, 0)
            if t in ('tier', 'missing'):
                cost += v
            elif t == 'uncovered':
                cost += UNCOVERED_WEIGHT * v
            else:
                if isinstance(t, tuple) and t[1] == 'shortLevel1':
                    cost += STAT_WEIGHT * v
                    continue
                target = self.targets.get(t)
                if target is not None:
                    cost += STAT_WEIGHT * abs(v - target)
        return cost

    def total_cost(self):
        keys = set(self.targets) | {'tier', 'uncovered', 'missing'}
        return sum(self._value_cost(t, self.terms.get(t, 0)) for t in keys)

    def _apply(self, changes):
        """changes: list of (cell, old char, new char) at a free slot."""
        for k, x, y in changes:
            g = self.cells[k][0]
            lst = self.cell_free[k]
            lst[lst.index(x)] = y
            self.members[g].discard(x)
            if self.pair_spec:
                self._pairs(g, x, -1)
            self.members[g].add(y)
            if self.pair_spec:
                self._pairs(g, y, +1)
            self.occ[x].remove(k)
            self.occ[y].append(k)

    def _pairs(self, g, x, sign):
        """Count the pairs of x with the other members of g, which x joins
        (sign +1) or leaves (sign -1)."""
        touched = 1 if g in self.pair_spec[0] else 0
        cnt, cnt_t = self.pair_cnt, self.pair_cnt_t
        change = 0
        for z in self.members[g]:
            if z == x:
                continue
            key = (x, z) if x < z else (z, x)
            a = cnt.get(key, 0)
            at = cnt_t.get(key, 0)
            was = a >= 2 and at >= 1
            a += sign
            at += sign * touched
            cnt[key] = a
            cnt_t[key] = at
            now = a >= 2 and at >= 1
            change += now - was
        if change:
            self.terms[PAIR_KEY] += change

    def _value_cost(self, t, v):
        if t in ('tier', 'missing'):
            return v
        if t == 'uncovered':
            return UNCOVERED_WEIGHT * v
        if isinstance(t, tuple) and t[1] == 'shortLevel1':
            return STAT_WEIGHT * v
        target = self.targets.get(t)
        if target is None:
            return 0.0
        return STAT_WEIGHT * abs(v - target)

    def _try(self, changes, temp):
        chars = set()
        for k, x, y in changes:
            chars.add(x)
            chars.add(y)
        gchanged = {self.cells[k][0] for k, x, y in changes if self.cells[k][0] in self.group_in}
        old_phi = {c: self.phi.get(c, {}) for c in chars}
        old_g = {g: self.gval[g] for g in gchanged}
        pair_before = self.terms.get(PAIR_KEY, 0)
        self._apply(changes)
        new_phi = {c: self._phi(c) for c in chars}
        new_g = {g: self._gfeat(g) for g in gchanged}
        delta_v = collections.Counter()
        for c in chars:
            for t, v in old_phi[c].items():
                delta_v[t] -= v
            for t, v in new_phi[c].items():
                delta_v[t] += v
        for g in gchanged:
            for t, v in old_g[g].items():
                delta_v[t] -= v
            for t, v in new_g[g].items():
                delta_v[t] += v
        before = after = 0.0
        for t, d in delta_v.items():
            v = self.terms.get(t, 0)
            before += self._value_cost(t, v)
            after += self._value_cost(t, v + d)
        if self.pair_spec:
            pv = self.terms.get(PAIR_KEY, 0)
            before += self._value_cost(PAIR_KEY, pair_before)
            after += self._value_cost(PAIR_KEY, pv)
        delta = after - before
        if delta <= 0 or (temp > 0 and self.rng.random() < math.exp(-delta / temp)):
            for t, d in delta_v.items():
                self.terms[t] += d
            for c in chars:
                self.phi[c] = new_phi[c]
            for g in gchanged:
                self.gval[g] = new_g[g]
            return True
        self._apply([(k, y, x) for k, x, y in reversed(changes)])
        return False

    def _random_free(self):
        for _ in range(1000):
            k = self.rng.randrange(len(self.cells))
            if self.cell_free[k]:
                x = self.rng.choice(self.cell_free[k])
                g = self.cells[k][0]
                if x not in self.fixed[g]:
                    return k, g, x
        return None

    def _candidate(self, g):
        r = self.rng.random()
        c0, c1, c2 = self.cand[g]
        if r < 0.75 and c0:
            return self.rng.choice(c0)
        if r < 0.91 and c1:
            return self.rng.choice(c1)
        if r < 0.93 and c2:
            return self.rng.choice(c2)
        if self.fillers:
            return self.rng.choice(self.fillers)
        return None

    def search(self, steps, t0=8.0, t1=0.05, report=None):
        self.open_groups = [g for g in range(len(self.members))
                            if any(len(self.cell_free[k]) > len(self.fixed[g] & set(self.cell_free[k])) for k in self.group_cells[g])]
        # a character whose readings lead only to groups without room may stand
        # under a syllable that sounds like one of them
        open_set = set(self.open_groups)
        for c in self.rep:
            if any(self.tier.get((c, g), 2) < 2 for g in open_set):
                continue
            prim, sec = self._readings(c)
            for g in self.open_groups:
                if (c, g) in self.tier:
                    continue
                if min((edit_distance(self.L.syllables[g], r) for r in prim + sec), default=9) <= 1:
                    self.tier[(c, g)] = 2
                    self.near.add((c, g))
        uncovered = None
        for step in range(steps):
            temp = t0 * (t1 / t0) ** (step / max(1, steps - 1))
            r = self.rng.random()
            if r < 0.12:
                if uncovered is None or step % 2000 == 0:
                    uncovered = [c for c in self.rep if not self.occ.get(c)]
                if not uncovered:
                    continue
                y = self.rng.choice(uncovered)
                gs = [g for g in self.open_groups if self.tier.get((y, g)) is not None and not self._banned(y, g)]
                if not gs or (y in self.filler_set and self.rng.random() < 0.3):
                    gs = [g for g in self.open_groups if not self._banned(y, g)]
                g = self.rng.choice(gs)
                ks = [k for k in self.group_cells[g] if self.cell_free[k]]
                if not ks or y in self.members[g]:
                    continue
                k = self.rng.choice(ks)
                x = self.rng.choice(self.cell_free[k])
                if x in self.fixed[g]:
                    continue
                if self._try([(k, x, y)], temp) and not self.occ.get(y) is None:
                    if y in uncovered and self.occ[y]:
                        uncovered.remove(y)
                continue
            pick = self._random_free()
            if pick is None:
                break
            k, g, x = pick
            if r < 0.55:
                y = self._candidate(g)
                if y is None or y in self.members[g] or self._banned(y, g):
                    continue
                if y in self.fillers and self.tier.get((y, g)) is None and self.occ.get(y):
                    continue
                self._try([(k, x, y)], temp)
            else:
                # swap with a character of another group
                y = self._candidate(g)
                if y is None or y in self.members[g] or not self.occ.get(y) or self._banned(y, g):
                    continue
                k2 = self.rng.choice(self.occ[y])
                g2 = self.cells[k2][0]
                if y in self.fixed[g2] or x in self.members[g2] or self._banned(x, g2):
                    continue
                if self.tier.get((x, g2)) is None and x not in self.filler_set:
                    continue
                self._try([(k, x, y), (k2, y, x)], temp)
            if report and step % 50000 == 0:
                report(step, temp, self.total_cost())
        return self.total_cost()

    def violations(self):
        out = []
        for t, target in sorted(self.targets.items(), key=str):
            v = self.terms.get(t, 0)
            if v != target:
                i, name = t
                if isinstance(i, str):
                    if name != 'minLevel1':
                        out.append('group set %s %s: %s (wanted %s)' % (i, name, v, target))
                    continue
                s = self.slices[i]
                out.append('%d..%d %s: %s (wanted %s)' % (s.first, s.last, name, v, target))
        if self.pair_spec and self.terms[PAIR_KEY] != self.targets[PAIR_KEY]:
            out.append('pairs in two or more groups: %d (wanted %d)' % (self.terms[PAIR_KEY], self.targets[PAIR_KEY]))
        if self.terms.get('uncovered'):
            out.append('uncovered characters: %d' % self.terms['uncovered'])
        if self.terms.get('missing'):
            print('    (cost of common characters missing from a main reading: %.1f)' % self.terms['missing'])
        return out

    def groups(self):
        """Members per group: {group: (pinned positions {element: char},
        free chars of each cell)}."""
        return self.members
