"""Group layout of a list from the facts: the syllable records, the fixed
ranges, the literal entries, and sizes for the groups that the facts give
only as part of a stretch."""


class Layout:
    def __init__(self, facts, name):
        self.name = name
        fl = [f for f in facts if f.get('list') == name]
        self.bounds = next(f for f in fl if f['kind'] == 'bounds')
        self.syllables = next(f for f in fl if f['kind'] == 'syllables')['texts']
        self.fills = next(f for f in fl if f['kind'] == 'fills')['fills']
        self.index = {s: i for i, s in enumerate(self.syllables)}
        n = len(self.syllables)
        self.first = [None] * n
        self.last = [None] * n
        self.pins = {}          # element -> character
        self.pin_syllable = {}  # element -> syllable named with it
        self.one_entry = set()
        self.stretches = []
        for f in fl:
            k = f['kind']
            if k == 'range':
                self._set(f['syllable'], f['first'], f['last'])
            elif k == 'stretch':
                self.stretches.append(f)
                self.first[self.index[f['fromSyllable']]] = f['first']
                self.last[self.index[f['toSyllable']]] = f['last']
            elif k == 'run':
                for j, ch in enumerate(f['text']):
                    i = f['index'] + j
                    if self.pins.get(i, ch) != ch:
                        raise SystemExit('facts disagree on element %d of the %s list' % (i, name))
                    self.pins[i] = ch
                if 'syllable' in f:
                    for j in range(len(f['text'])):
                        self.pin_syllable[f['index'] + j] = f['syllable']
                if 'place' in f:
                    s = self.index[f['syllable']]
                    self._set_first(s, f['index'] - f['place'] + 1)
            elif k == 'oneEntryRecords':
                self.one_entry = set(f['syllables'])
            elif k == 'find' and f['first'] >= 0 and f['prefix'].isalpha() and f['prefix'].islower():
                p = f['prefix']
                match = [i for i, s in enumerate(self.syllables) if s.startswith(p)]
                self._set_first(match[0], f['first'])
                self.last[match[-1]] = f['last']
        self.first[0] = 0
        self.last[n - 1] = self.bounds['lastChar']
        # neighbours: a known last gives the next first and the other way round
        changed = True
        while changed:
            changed = False
            for i in range(n - 1):
                if self.last[i] is not None and self.first[i + 1] is None:
                    self.first[i + 1] = self.last[i] + 1
                    changed = True
                if self.first[i + 1] is not None and self.last[i] is None:
                    self.last[i] = self.first[i + 1] - 1
                    changed = True
        for s in self.one_entry:
            i = self.index[s]
            if self.first[i] is not None and self.last[i] is None:
                self.last[i] = self.first[i]
            if self.last[i] is not None and self.first[i] is None:
                self.first[i] = self.last[i]

    def _set(self, syllable, first, last):
        i = self.index[syllable]
        self._set_first(i, first)
        if self.last[i] not in (None, last):
            raise SystemExit('facts disagree on the range of "%s"' % syllable)
        self.last[i] = last

    def _set_first(self, i, first):
        if self.first[i] not in (None, first):
            raise SystemExit('facts disagree on the start of "%s"' % self.syllables[i])
        self.first[i] = first

    def open_runs(self):
        """Runs of consecutive records whose own sizes are not known, as
        (first record, last record, first element, last element)."""
        out = []
        n = len(self.syllables)
        i = 0
        while i < n:
            if self.first[i] is not None and self.last[i] is not None:
                i += 1
                continue
            j = i
            while self.last[j] is None:
                j += 1
            out.append((i, j, self.first[i], self.last[j]))
            i = j + 1
        return out

    def assign_sizes(self, weights, minimum):
        self.open_runs_cache = self.open_runs()
        self._assign_sizes(weights, minimum)

    def _assign_sizes(self, weights, minimum):
        """Give the open runs sizes in proportion to weights[record] (at least
        minimum[record]), keeping the run totals."""
        for a, b, first, last in self.open_runs():
            recs = list(range(a, b + 1))
            total = last - first + 1
            mins = {r: (1 if self.syllables[r] in self.one_entry else max(2, minimum.get(r, 0))) for r in recs}
            fixed1 = {r for r in recs if self.syllables[r] in self.one_entry}
            free = [r for r in recs if r not in fixed1]
            rest = total - len(fixed1)
            w = {r: max(weights.get(r, 0), 0.5) for r in free}
            sizes = {r: 1 for r in fixed1}
            # largest remainder with minimums
            wsum = sum(w.values())
            raw = {r: max(mins[r], rest * w[r] / wsum) for r in free}
            scale = rest / sum(raw.values())
            for _ in range(50):
                sz = {r: max(mins[r], int(raw[r] * scale)) for r in free}
                diff = rest - sum(sz.values())
                if diff >= 0:
                    break
                scale *= 0.99
            order = sorted(free, key=lambda r: -(raw[r] * scale - int(raw[r] * scale)))
            k = 0
            while diff > 0:
                sz[order[k % len(order)]] += 1
                diff -= 1
                k += 1
            sizes.update(sz)
            pos = first
            for r in recs:
                self.first[r] = pos
                pos += sizes[r]
                self.last[r] = pos - 1
            assert pos == last + 1

    def check(self):
        n = len(self.syllables)
        for i in range(n):
            if self.first[i] is None or self.last[i] is None or self.last[i] < self.first[i]:
                raise SystemExit('no range for "%s"' % self.syllables[i])
            if i and self.first[i] != self.last[i - 1] + 1:
                raise SystemExit('ranges of "%s" and "%s" are not contiguous' % (self.syllables[i - 1], self.syllables[i]))
        for e, ch in self.pins.items():
            pass

    def record_of(self, element):
        lo, hi = 0, len(self.syllables) - 1
        while lo < hi:
            mid = (lo + hi) // 2
            if self.last[mid] < element:
                lo = mid + 1
            else:
                hi = mid
        return lo


def _fix_pins(self):
    """Move open-run boundaries so that every literal entry named with a
    syllable lies inside that syllable's range."""
    opened = set()
    for a, b, f, l in self.open_runs_cache:
        opened.update(range(a, b + 1))
    for e, s in sorted(self.pin_syllable.items()):
        g = self.index[s]
        if g not in opened:
            continue
        if self.first[g] > e:
            delta = self.first[g] - e
            self.first[g] = e
            self.last[g - 1] = e - 1
            k = g - 1
            while self.last[k] < self.first[k] + (0 if self.syllables[k] in self.one_entry else 1):
                self.first[k] = self.last[k] - 1
                self.last[k - 1] = self.first[k] - 1
                k -= 1
        elif self.last[g] < e:
            self.last[g] = e
            self.first[g + 1] = e + 1
            k = g + 1
            while self.last[k] < self.first[k] + (0 if self.syllables[k] in self.one_entry else 1):
                self.last[k] = self.first[k] + 1
                self.first[k + 1] = self.last[k] + 1
                k += 1


Layout.fix_pins = _fix_pins
