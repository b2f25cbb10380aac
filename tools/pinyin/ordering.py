"""The order of the characters inside each group: most common first (the
frequency score), literal entries in their places, then a local search that
swaps free entries inside a group until the order statistics of the facts
hold."""
import math
import random

from stats import is_ideograph

WEIGHT = 10.0


def initial_order(layout, assignment, score, level=None):
    """Lay out each group: pinned entries at their elements, the other members
    of each cell by descending score."""
    A = assignment
    out = []
    for g, syl in enumerate(layout.syllables):
        chars = []
        for k in A.group_cells[g]:
            _, a, b = A.cells[k]
            free = sorted(A.cell_free[k], key=lambda c: ((level(c) != 1) if level else 0, -score(c, syl), (c * 2654435761) & 0xFFFFFFFF))
            for e in range(a, b + 1):
                ch = layout.pins.get(e)
                chars.append(ord(ch) if ch is not None else free.pop(0))
        out.append(chars)
    return out


class OrderSearch:
    """terms: list of (name, groups it reads, feature(g, chars) -> number,
    cost(total) -> number). Moves swap two unpinned entries of one cell."""

    def __init__(self, layout, groups, cells, terms, seed, linked=None, fixed=(), lock=None):
        self.lock = lock
        self.L = layout
        self.groups = groups
        self.terms = terms
        self.rng = random.Random(seed)
        self.linked = linked or {}
        self.movable = []          # (group, [positions of one cell])
        for g, parts in cells.items():
            if g in fixed:
                continue
            for positions in parts:
                if len(positions) >= 2:
                    self.movable.append((g, positions))
        self.feat = {}
        self.total = {}
        for i, (name, gs, f, c) in enumerate(terms):
            self.total[i] = 0
            for g in gs:
                v = f(g, groups[g])
                self.feat[(i, g)] = v
                self.total[i] += v
        self.term_groups = [set(gs) for (_, gs, _, _) in terms]

    def cost(self):
        return sum(c(self.total[i]) for i, (_, _, _, c) in enumerate(self.terms))

    def _affected(self, g):
        out = {g}
        out.update(self.linked.get(g, ()))
        return out

    def search(self, steps, t0=1.0, t1=0.01):
        if not self.movable:
            return self.cost()
        weights = [len(p) for _, p in self.movable]
        for step in range(steps):
            temp = t0 * (t1 / t0) ** (step / max(1, steps - 1))
            swaps = []
            for _ in range(2 if self.rng.random() < 0.3 else 1):
                g, positions = self.rng.choices(self.movable, weights)[0]
                if self.rng.random() < 0.5:
                    p = self.rng.randrange(len(positions) - 1)
                    i, j = positions[p], positions[p + 1]
                else:
                    i, j = self.rng.sample(positions, 2)
                if any(g == h for h, _, _ in swaps):
                    continue
                if self.lock and self.lock(g, self.groups[g], i, j):
                    continue
                swaps.append((g, i, j))
            for g, i, j in swaps:
                chars = self.groups[g]
                chars[i], chars[j] = chars[j], chars[i]
            aff = set()
            for g, i, j in swaps:
                aff |= self._affected(g)
            changed = []
            before = 0.0
            after = 0.0
            for t, (name, gs, f, c) in enumerate(self.terms):
                hit = [h for h in aff if h in self.term_groups[t]]
                if not hit:
                    continue
                old_total = self.total[t]
                new_total = old_total
                news = {}
                for h in hit:
                    v = f(h, self.groups[h])
                    news[h] = v
                    new_total += v - self.feat[(t, h)]
                before += c(old_total)
                after += c(new_total)
                changed.append((t, news, new_total))
            delta = after - before
            if delta <= 0 or self.rng.random() < math.exp(-delta / temp):
                for t, news, new_total in changed:
                    self.total[t] = new_total
                    for h, v in news.items():
                        self.feat[(t, h)] = v
            else:
                for g, i, j in reversed(swaps):
                    chars = self.groups[g]
                    chars[i], chars[j] = chars[j], chars[i]
        return self.cost()

    def report(self):
        return [(name, self.total[i], c(self.total[i])) for i, (name, _, _, c) in enumerate(self.terms)]


def cells_of(layout, assignment):
    """Movable positions (indexes inside the group) per cell, per group."""
    A = assignment
    out = {}
    for g in range(len(layout.syllables)):
        base = layout.first[g]
        parts = []
        for k in A.group_cells[g]:
            _, a, b = A.cells[k]
            parts.append([e - base for e in range(a, b + 1) if e not in layout.pins])
        out[g] = parts
    return out


def exact(target):
    return lambda v: WEIGHT * abs(v - target)


def ascending(chars, key):
    ks = [key(c) for c in chars]
    return all(ks[i] < ks[i + 1] for i in range(len(ks) - 1))


def ideographs(chars):
    return [c for c in chars if is_ideograph(c)]
