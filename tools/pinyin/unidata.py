"""Open data for the pinyin character lists: Unihan readings and frequency
fields (Debian's unicode-data) and GB2312 / Big5 (CP950) membership from the
Python codecs."""
import bz2
import collections
import math
import unicodedata

UNIHAN = '/usr/share/unicode/Unihan_%s.txt.bz2'


def _load(name, fields):
    out = collections.defaultdict(dict)
    with bz2.open(UNIHAN % name, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            cp, field, value = line.rstrip('\n').split('\t')
            if field in fields:
                out[field][int(cp[2:], 16)] = value
    return out


def toneless(reading):
    """'lüè' -> 'lu:e', 'ńg' -> 'ng', 'ê' -> 'e'."""
    s = unicodedata.normalize('NFD', reading.lower())
    out = []
    for ch in s:
        if ch == '\u0308':
            out.append(':')
        elif unicodedata.combining(ch):
            continue
        else:
            out.append(ch)
    return ''.join(out)


def gb2312_level(code):
    try:
        b = chr(code).encode('gb2312')
    except UnicodeEncodeError:
        return 0
    if len(b) != 2:
        return 0
    if 0xB0 <= b[0] <= 0xD7:
        return 1
    if 0xD8 <= b[0] <= 0xF7:
        return 2
    return 0


def gb2312_code(code):
    b = chr(code).encode('gb2312')
    return (b[0] << 8) | b[1]


def big5_table():
    """code point -> (big5 code, level) for the ideographs of Big5's two
    standard areas (CP950 mapping), and the Bopomofo letters."""
    out = {}
    for lead in range(0xA1, 0xFA):
        for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            try:
                ch = bytes([lead, trail]).decode('cp950')
            except UnicodeDecodeError:
                continue
            big5 = (lead << 8) | trail
            cp = ord(ch)
            if 0xA440 <= big5 <= 0xC67E and 0x4E00 <= cp <= 0x9FFF:
                level = 1
            elif 0xC940 <= big5 <= 0xF9D5 and 0x4E00 <= cp <= 0x9FFF:
                level = 2
            elif 0x3105 <= cp <= 0x3129:
                level = 0
            else:
                continue
            if cp not in out:
                out[cp] = (big5, level)
    return out


class Unihan:
    def __init__(self):
        r = _load('Readings', {'kXHC1983', 'kHanyuPinlu', 'kMandarin', 'kHanyuPinyin', 'kTGHZ2013'})
        d = _load('DictionaryLikeData', {'kFrequency', 'kGradeLevel'})
        v = _load('Variants', {'kSimplifiedVariant', 'kTraditionalVariant'})
        self.xhc = {c: self._dict_readings(s) for c, s in r['kXHC1983'].items()}
        self.tgh = {c: self._dict_readings(s) for c, s in r['kTGHZ2013'].items()}
        self.hypy = {c: self._list_readings(s) for c, s in r['kHanyuPinyin'].items()}
        self.mandarin = {c: [toneless(x) for x in s.split()] for c, s in r['kMandarin'].items()}
        self.pinlu = {}
        for c, s in r['kHanyuPinlu'].items():
            counts = collections.Counter()
            for item in s.split():
                reading, n = item.rstrip(')').split('(')
                counts[toneless(reading)] += int(n)
            self.pinlu[c] = counts
        self.frequency = {c: int(x) for c, x in d['kFrequency'].items()}
        self.grade = {c: int(x) for c, x in d['kGradeLevel'].items()}
        self.simplified_of = {c: [int(x[2:], 16) for x in s.split()] for c, s in v['kSimplifiedVariant'].items()}

    @staticmethod
    def _dict_readings(value):
        out = []
        for item in value.split():
            reading = item.split(':', 1)[1]
            t = toneless(reading)
            if t not in out:
                out.append(t)
        return out

    @staticmethod
    def _list_readings(value):
        out = []
        for item in value.split():
            for reading in item.split(':', 1)[1].split(','):
                t = toneless(reading)
                if t not in out:
                    out.append(t)
        return out

    def readings(self, c):
        """(primary, secondary) toneless readings of a character."""
        primary = []
        for src in (self.xhc, self.tgh):
            for x in src.get(c, []):
                if x not in primary:
                    primary.append(x)
        for x in self.pinlu.get(c, {}):
            if x not in primary:
                primary.append(x)
        secondary = []
        for src in (self.mandarin, self.hypy):
            for x in src.get(c, []):
                if x not in primary and x not in secondary:
                    secondary.append(x)
        if not primary:
            primary, secondary = secondary, []
        return primary, secondary

    def score(self, c, syllable, level):
        """How common the character is under the reading: higher first."""
        s = 0.0
        pl = self.pinlu.get(c)
        if pl is None:
            # a traditional form counts as often as its simplified form
            for v in self.simplified_of.get(c, ()):
                if v in self.pinlu:
                    pl = self.pinlu[v]
                    break
        if pl:
            n = sum(v for k, v in pl.items() if k == syllable or k.replace(':', '') == syllable.replace(':', ''))
            s += 12.0 * math.log10(1 + n) + 6.0
        f = self.frequency.get(c)
        if f:
            s += 2.0 * (6 - f)
        g = self.grade.get(c)
        if g:
            s += 0.6 * (7 - g)
        if level == 1:
            s += 3.0
        return s
