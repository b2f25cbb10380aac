"""Common characters and their main readings, from kHanyuPinlu (Unihan,
Debian's unicode-data): the counts of each reading in the Modern Chinese
frequency dictionary (Xiandai Hanyu Pinlu Cidian). Used by the generator (a
cost for every common character missing from one of its main readings) and
by the quality check and its fixture (tests/pinyinindex/commonreadings.tsv).

    /usr/bin/python3 tools/pinyin/common.py [--write-fixture] [--check]

--check reads the committed tables and counts, for both lists, the common
characters missing from a main reading and those standing under a syllable
they are never read as."""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, HERE)

import unidata  # noqa: E402

# a reading is a main reading when it has at least this share of the uses
MAIN_SHARE = 0.10
# the quality goal covers this many characters of each list
TOP = 1000
# the check of placements under readings that are not modern ones covers
# this many of the most written characters of each list
WRITTEN_TOP = 3000
FIXTURE = os.path.join(ROOT, 'tests', 'pinyinindex', 'commonreadings.tsv')


def syllable_of(reading, name):
    """A toneless Unihan reading as the list spells its syllable."""
    if name == 'simplified' or reading not in ('lu:e', 'nu:e'):
        return reading.replace('u:e', 'ue')
    return reading


def all_readings(uh, c):
    """Every toneless reading any Unihan source gives the character."""
    out = []
    for src in (uh.xhc, uh.tgh, uh.mandarin, uh.hypy):
        for r in src.get(c, []):
            if r not in out:
                out.append(r)
    for r in uh.pinlu.get(c, {}):
        if r not in out:
            out.append(r)
    return out


def counts_of(uh, c, name='simplified'):
    """Reading counts of a character: its own kHanyuPinlu, else (a
    traditional form) its simplified form's, kept to readings the character
    itself has. (A character that is both a simplified form and a
    character of its own, 台 for 臺 and 台, keeps all its counts.)"""
    if c in uh.pinlu:
        return dict(uh.pinlu[c])
    own = set(all_readings(uh, c))
    for v in uh.simplified_of.get(c, ()):
        if v in uh.pinlu:
            return {r: n for r, n in uh.pinlu[v].items() if r in own}
    return {}


def ranked(uh, repertoire, name):
    """(char, total count, {syllable-reading: count}) for the characters of
    the repertoire that have counts, most frequent first."""
    out = []
    for c in repertoire:
        cnt = counts_of(uh, c, name)
        total = sum(cnt.values())
        if total:
            out.append((c, total, cnt))
    out.sort(key=lambda t: (-t[1], t[0]))
    return out


def main_readings(cnt, total, name):
    return sorted({syllable_of(r, name) for r, n in cnt.items() if n >= MAIN_SHARE * total})


def simplified_repertoire():
    return [c for c in range(0x4E00, 0x9FA6) if unidata.gb2312_level(c)]


def traditional_repertoire():
    return sorted(c for c, (code, lvl) in unidata.big5_table().items() if lvl in (1, 2))


def common_table(uh, name):
    """[(char, weight rank, total, main syllables, all syllables)] of every
    character of the list's repertoire with counts, most frequent first."""
    rep = simplified_repertoire() if name == 'simplified' else traditional_repertoire()
    out = []
    for rank, (c, total, cnt) in enumerate(ranked(uh, rep, name)):
        main = main_readings(cnt, total, name)
        allr = sorted({syllable_of(r, name) for r in all_readings(uh, c)} | set(main))
        out.append((c, rank, total, main, allr))
    return out


def common_chars(uh, name, top=TOP):
    """The rows of common_table that the common-character rule covers: the
    `top` most frequent characters of either script that the list holds.
    Each form is ranked by its own counts in its own list, so a character
    that is among the most frequent of the other script stands here too
    (哈 堆 削 are among the 1,000 most frequent simplified characters and,
    being their own traditional forms, must be found in the traditional list
    as well, although the traditional forms that share the counts of one
    simplified form push them further down there)."""
    own = common_table(uh, name)
    other = common_table(uh, 'traditional' if name == 'simplified' else 'simplified')
    chosen = {row[0] for row in own[:top]} | {row[0] for row in other[:top]}
    return [row for row in own if row[0] in chosen]


def jieba_dict():
    """Path of the word list of Debian's python3-jieba (MIT licence): one
    simplified word a line with its count in a large corpus."""
    import importlib.util
    spec = importlib.util.find_spec('jieba')
    if spec is None or spec.origin is None:
        raise SystemExit('python3-jieba is missing (scripts/setup-deps installs it)')
    return os.path.join(os.path.dirname(spec.origin), 'dict.txt')


def char_frequency(uh, name):
    """{char: count} of how often each character is written: the counts of
    the words of jieba's list that hold it; a traditional form without a
    count of its own takes the highest of its simplified forms'. Covers far
    more characters than the reading counts of common_table."""
    cnt = {}
    with open(jieba_dict(), encoding='utf-8') as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or not parts[1].isdigit():
                continue
            n = int(parts[1])
            for ch in parts[0]:
                c = ord(ch)
                cnt[c] = cnt.get(c, 0) + n
    if name == 'traditional':
        for c, vs in uh.simplified_of.items():
            if c not in cnt:
                best = max((cnt.get(v, 0) for v in vs), default=0)
                if best:
                    cnt[c] = best
    return cnt


def read_tables(name):
    """(records [(syllable, first, last)], {element: char}) of a committed
    table source."""
    path = os.path.join(ROOT, 'src', 'pinyinindex', 'tables', '%stables.cpp' % name)
    text = open(path, encoding='utf-8').read()
    records = [(s, int(a), int(b)) for s, a, b in re.findall(r'\{"([^"]+)", (\d+), (\d+)\}', text)]
    chars = {}
    for m in re.finditer(r'const char16_t kChars\d+\[\d+\] = \{(.*?)\n\};', text, re.S):
        body = m.group(1)
        start = int(re.search(r'from element (\d+)', body).group(1))
        codes = [int(x, 16) for x in re.findall(r'0x([0-9A-F]{4})', re.sub(r'//[^\n]*', '', body))]
        for k, c in enumerate(codes):
            chars[start + k] = c
    return records, chars


def check(uh, name, top=TOP, verbose=False):
    records, chars = read_tables(name)
    under = {}
    for s, a, b in records:
        for e in range(a, b + 1):
            if e in chars:
                under.setdefault(chars[e], set()).add(s)
    syls = {s for s, a, b in records}
    table = common_chars(uh, name, top)
    missing, foreign, absent = [], [], []
    for c, rank, total, main, allr in table:
        have = under.get(c, set())
        if not have:
            absent.append(c)
        for r in main:
            if r in syls and r not in have:
                missing.append((c, r))
        for s in sorted(have):
            if s not in allr:
                foreign.append((c, s))
    level1 = [c for c in simplified_repertoire() if unidata.gb2312_level(c) == 1 and c not in under] \
        if name == 'simplified' else []
    print('%s: of the %d most frequent of either script (%d here), %d (character, main reading) pairs missing, %d characters in no group, '
          '%d placements under a syllable never read; %d GB2312 level-1 characters in no group'
          % (name, top, len(table), len(missing), len(absent), len(foreign), len(level1)))
    # the most written characters under a syllable that the modern
    # dictionaries (kXHC1983, kTGHZ2013, kHanyuPinlu) do not read them as
    written = char_frequency(uh, name)
    rep = set(simplified_repertoire() if name == 'simplified' else traditional_repertoire())
    most = sorted((c for c in rep if written.get(c)), key=lambda c: (-written[c], c))[:WRITTEN_TOP]
    unusual = []
    for c in most:
        primary = {syllable_of(r, name) for r in uh.readings(c)[0]}
        unusual += [(c, s) for s in sorted(under.get(c, ())) if s not in primary]
    print('%s: of the %d most written, %d placements under a syllable not among their modern readings'
          % (name, len(most), len(unusual)))
    if verbose:
        print('  missing:', ' '.join('%s:%s' % (chr(c), r) for c, r in missing))
        print('  foreign:', ' '.join('%s:%s' % (chr(c), r) for c, r in foreign))
        print('  level 1 in no group:', ''.join(chr(c) for c in level1))
        print('  not a modern reading:', ' '.join('%s:%s' % (chr(c), r) for c, r in unusual))
    return missing, foreign, level1


def write_fixture(uh):
    with open(FIXTURE, 'w', encoding='utf-8') as f:
        f.write('# The %d most frequent characters of either script that each list holds, with their main\n'
                '# readings (each at least %d%% of the uses) and every reading they have; rank: the place in its\n'
                '# own list. Frequency: kHanyuPinlu of Unihan (Debian unicode-data, Unicode License), the reading\n'
                '# counts of the Modern Chinese frequency dictionary; a traditional form without counts takes its\n'
                '# simplified form\'s, kept to its own readings. Readings: kXHC1983, kTGHZ2013, kMandarin,\n'
                '# kHanyuPinyin, kHanyuPinlu. Written by tools/pinyin/common.py.\n'
                '# First the GB2312 level-1 characters on one line, then: list<TAB>character<TAB>rank<TAB>main\n'
                '# readings<TAB>all readings\n' % (TOP, int(MAIN_SHARE * 100)))
        level1 = ''.join(chr(c) for c in simplified_repertoire() if unidata.gb2312_level(c) == 1)
        f.write('gb2312-level1\t%s\n' % level1)
        for name in ('simplified', 'traditional'):
            for c, rank, total, main, allr in common_chars(uh, name):
                f.write('%s\t%s\t%d\t%s\t%s\n' % (name, chr(c), rank + 1, ' '.join(main), ' '.join(allr)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--write-fixture', action='store_true')
    ap.add_argument('--check', action='store_true')
    ap.add_argument('-v', action='store_true')
    args = ap.parse_args()
    uh = unidata.Unihan()
    if args.write_fixture:
        write_fixture(uh)
    if args.check:
        for name in ('simplified', 'traditional'):
            check(uh, name, verbose=args.v)


if __name__ == '__main__':
    main()


def explain(name, missing, foreign):
    """Which fact makes each remaining case necessary, where one does."""
    import json
    facts = json.load(open(os.path.join(ROOT, 'tests', 'pinyinindex', 'facts.json'), encoding='utf-8'))['facts']
    records, chars = read_tables(name)
    rng = {s: (a, b) for s, a, b in records}
    pinned = {}
    for f in facts:
        if f.get('list') != name:
            continue
        if f['kind'] == 'run':
            for j, ch in enumerate(f['text']):
                pinned.setdefault(ord(ch), set()).add(f['index'] + j)
        elif f['kind'] == 'groupBegins':
            a = rng[f['syllable']][0]
            for j, ch in enumerate(f['text']):
                pinned.setdefault(ord(ch), set()).add(a + j)
    under = {ord(f['char']): f for f in facts if f.get('list') == name and f['kind'] == 'under'}
    out = []
    for c, s in foreign:
        a, b = rng[s]
        els = [e for e in pinned.get(c, ()) if a <= e <= b]
        if els:
            out.append((c, s, '+', 'literal entry at element %d' % els[0]))
        elif c in under and s in under[c]['syllables']:
            out.append((c, s, '+', 'placed under "%s" by a membership fact' % s))
        else:
            out.append((c, s, '+', None))
    for c, r in missing:
        f = under.get(c)
        if f and f['exact'] and r not in f['syllables']:
            out.append((c, r, '-', 'a membership fact names all its syllables: %s' % ', '.join(f['syllables'])))
        else:
            a, b = rng[r]
            free = [e for e in range(a, b + 1) if not any(e in v for v in pinned.values())]
            out.append((c, r, '-', None if free else 'every element of "%s" is a literal entry' % r))
    return out
