#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

Dictionary seeds are real lines of the generated cedict.b5 (pass its path);
the rest are typical inputs of each parser. Re-running replaces the seeds
named seed-*; regression inputs (crash-*, regress-*) are left alone.

    /usr/bin/python3 tests/fuzz/make_seeds.py build/program/cedict.b5
"""
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(folder, 'seed-' + name), 'wb') as f:
        f.write(data)


def png(width, height):
    """A PNG of one grey, one bit a pixel: a few kilobytes even at 5600 x 5600."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    row = b'\x00' + b'\xff' * ((width + 7) // 8)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 1, 0, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(row * height, 9)) + chunk(b'IEND', b''))


def icon(entry, image, kind=1):
    """An icon (kind 2: a cursor) of one image, whose directory entry says `entry` (256 as 0)."""
    return (struct.pack('<HHH', 0, kind, 1) + struct.pack('<BBBBHHII', entry[0] & 0xFF, entry[1] & 0xFF, 0, 0, 1, 32,
                                                             len(image), 6 + 16) + image)


def bitmap(width, height, header=None):
    """A 32-bit bitmap of an icon: its info header (telling `header`, else its own size), pixels and mask."""
    hw, hh = header or (width, height)
    info = struct.pack('<IiiHHIIiiII', 40, hw, hh * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((width + 31) // 32) * 4
    return info + b'\x80' * (width * height * 4) + b'\x00' * (mask_row * height)


def picture_seeds():
    write('fuzz_pictureheader', 'png', png(16, 16))
    write('fuzz_pictureheader', 'icon-png', icon((16, 16), png(16, 16)))
    write('fuzz_pictureheader', 'icon-png-larger-than-it-says', icon((32, 32), png(48, 48)))
    write('fuzz_pictureheader', 'icon-png-256', icon((256, 256), png(256, 256)))
    write('fuzz_pictureheader', 'icon-png-5600', icon((16, 16), png(5600, 5600)))
    write('fuzz_pictureheader', 'cursor-png-300', icon((16, 16), png(300, 300), kind=2))
    write('fuzz_pictureheader', 'icon-bitmap', icon((24, 24), bitmap(24, 24)))
    write('fuzz_pictureheader', 'icon-bitmap-says-5600', icon((24, 24), bitmap(24, 24, (5600, 5600))))
    write('fuzz_pictureheader', 'icon-bitmap-256-says-5600', icon((0, 0), bitmap(1, 1, (5600, 5600))))


def clear_seeds():
    root = os.path.join(HERE, 'corpus')
    for target in os.listdir(root) if os.path.isdir(root) else []:
        for name in os.listdir(os.path.join(root, target)):
            if name.startswith('seed-'):
                os.remove(os.path.join(root, target, name))


def settings_record(values):
    widths = [5, 2, 10, 10, 10, 10, 10, 10, 6, 10, 10, 10, 10, 10, 10, 15, 10, 2,
              2, 2, 5, 5, 140, 10, 10, 10, 10, 10, 10, 2, 3, 2, 2, 10, 10, 15]
    out = b''
    for w, v in zip(widths, values):
        b = v.encode('cp1252')[:w]
        out += b + b' ' * (w - len(b))
    return out + b' ' * (836 - len(out))


def main():
    random.seed(20261217)
    clear_seeds()
    lines = []
    if len(sys.argv) > 1:
        with open(sys.argv[1], 'rb') as f:
            lines = f.read().split(b'\r\n')
    comments = [l for l in lines if l.startswith(b'#')][:3]
    entries = [l for l in lines if l and not l.startswith(b'#')]
    picked = random.sample(entries, min(40, len(entries)))
    # Lines with many glosses, with a trail byte 0x5B or 0x2F in the headword.
    picked += sorted(entries, key=lambda l: -l.count(b'/'))[:3]
    picked += [l for l in entries if b'[' in l.split(b' ')[0] or b'/' in l.split(b' ')[0]][:3]

    for i in range(0, len(picked), 4):
        group = picked[i:i + 4]
        eol = [b'\r\n', b'\n', b'\r'][i // 4 % 3]
        body = eol.join(group) + eol
        write('fuzz_cedictline', 'lines%02d' % (i // 4), body)
        write('fuzz_dictupdate', 'file%02d' % (i // 4), b'\r\n'.join(comments[:1] + group + [b'']))
        write('fuzz_splitlines', 'lines%02d' % (i // 4), body + b'\r\n\r\r\n\n')
        write('fuzz_big5', 'line%02d' % (i // 4), group[0])
    write('fuzz_dictupdate', 'comments', b'\r\n'.join(comments) + b'\r\n')

    pinyin = []
    for l in picked:
        try:
            p = l.decode('cp950').split('[', 1)[1].split(']', 1)[0]
            pinyin.append(p)
        except (UnicodeDecodeError, IndexError):
            pass
    pinyin += ['zhong1 guo2', 'nu:3 lu:4', 'nuu3', 'Xi1 an1', 'er2 zi5', 'lve4', 'hao3 hao3 xue2 xi2']
    for i, p in enumerate(pinyin[:24]):
        write('fuzz_tonerewrite', 'pinyin%02d' % i, p)
        write('fuzz_findsyllable', 'pinyin%02d' % i, bytes([i]) + p.split(' ')[0].lower().rstrip('12345').encode())
    for i, p in enumerate(['zh', 'sh?', 'a*', 'x[i-u]', 'l[!u]', 'nu:', '#', 'zhuang', '[', 'ch[a-e]n*g']):
        write('fuzz_findsyllable', 'pattern%02d' % i, bytes([i]) + p.encode())
    for i, (pat, text) in enumerate([('zh*', 'zhong'), ('?ao', 'hao'), ('[a-f]*n', 'ban'), ('[!x]i', 'li'),
                                     ('*[', 'x'), ('a#', 'a1'), ('*a*a*', 'banana'), ('[]x', 'x'),
                                     ('[z-a]', 'q'), ('*', '')]):
        write('fuzz_likepattern', 'pair%02d' % i, bytes([len(pat)]) + (pat + text).encode())

    for i, code in enumerate(['&H4E2D', '&h4e2d', '&H00B7', ' &HFF0C ', '&H7', '&H4E2D&H6587', '&HXYZ', '4E2D']):
        write('fuzz_charcode', 'code%02d' % i, code)

    for i, v in enumerate(['0', '1', '12', '-1', '7.5', ' 16777215 ', 'True', 'False', '2147483647', '1e5', '+3', '.5']):
        write('fuzz_settings', 'number%02d' % i, v)
    typical = settings_record(['False', '1', 'MS Song', '12', 'Arial', '10', '0', '16777215', 'Normal',
                               '255', '16777215', '14737632', '0', '16777215', '0', 'MS Song', '14',
                               'True', 'False', '', 'False', 'True', '', '1200', '900', '9000', '6000',
                               'False', 'False', '1', '18', '0', '0', '16777215', '0', 'MS Song'])
    write('fuzz_settings', 'insttypical', typical)
    write('fuzz_settings', 'instsecond', typical + typical)
    write('fuzz_settings', 'instshort', typical[:200])
    write('fuzz_settings', 'instempty', b'')
    write('fuzz_ansi', 'inst', typical[:418])
    write('fuzz_ansi', 'allbytes', bytes(range(256)))
    write('fuzz_ansi', 'text', 'Därför – “citat” €5 …'.encode('cp1252'))

    for i, t in enumerate(['85.3', ' 85.3', '085.3', '85,3', '9', '214', '215', '0.1', '8_.3', '*.1',
                           "'.1", 'a.1', '65536.1', '123456.7', '85.', '.3']):
        write('fuzz_radicalbox', 'box%02d' % i, t)
    for i, t in enumerate(['6', ' 13 ', '0006', '0', '000', '99999999999999999999', '6a', '', ' ']):
        write('fuzz_strokebox', 'box%02d' % i, t)
    picture_seeds()


if __name__ == '__main__':
    main()
