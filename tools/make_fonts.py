#!/usr/bin/python3
"""Makes the program's two fonts.

pyserif.ttf, family "Orvel's PinYin Serif": DejaVu Serif in which the
Latin-1 codes of the pinyin font table draw the tone-marked vowels
(0xE1 draws a-macron, 0xED i-caron, ...). Every other character keeps
its glyph.

MSSONG.ttf, family "MS Song": the Taiwan face of AR PL UMing, renamed.

    make_fonts.py --dejavu DejaVuSerif.ttf --uming uming.ttc --out-dir DIR
"""
import argparse
import datetime
import os
import tempfile

from fontTools.ttLib import TTCollection, TTFont

# Latin-1 code -> the tone-marked vowel that the pinyin font draws there.
# Rows: vowel, then tones 1 (macron), 2 (acute), 3 (caron), 4 (grave).
PINYIN_FONT_CODES = [
    ("a", (0xE1, 0xE0, 0xE2, 0xE4), "\u0101\u00e1\u01ce\u00e0"),
    ("e", (0xE3, 0xE5, 0xE7, 0xE9), "\u0113\u00e9\u011b\u00e8"),
    ("i", (0xEA, 0xEB, 0xED, 0xEC), "\u012b\u00ed\u01d0\u00ec"),
    ("o", (0xEE, 0xEF, 0xF1, 0xF3), "\u014d\u00f3\u01d2\u00f2"),
    ("u", (0xF2, 0xF4, 0xF6, 0xF5), "\u016b\u00fa\u01d4\u00f9"),
    ("\u00fc", (0xFA, 0xF9, 0xFB, 0xFC), "\u01d6\u01d8\u01da\u01dc"),
    ("A", (0xA2, 0xC1, 0xA7, 0xC0), "\u0100\u00c1\u01cd\u00c0"),
    ("E", (0xB6, 0xC9, 0xAE, 0xC8), "\u0112\u00c9\u011a\u00c8"),
    ("I", (0xB4, 0xCD, 0xCF, 0xCC), "\u012a\u00cd\u01cf\u00cc"),
    ("O", (0xD8, 0xD3, 0xB1, 0xD2), "\u014c\u00d3\u01d1\u00d2"),
    ("U", (0xAA, 0xDA, 0xB5, 0xD9), "\u016a\u00da\u01d3\u00d9"),
]


def set_names(font, family, postscript, change_note):
    """Gives the font its own family name on every platform it names, and a
    notice of how and when it was changed (name ID 10, the description),
    as the fonts' licences ask of modified files."""
    name = font["name"]
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    values = {
        1: family,
        2: "Regular",
        3: f"{postscript}: {change_note}",
        4: family,
        6: postscript,
        10: f"Modified on {today} by the Qorlexikon build: {change_note}.",
    }
    for rec in list(name.names):
        if rec.nameID in (16, 17, 21, 22):  # typographic/WWS names: drop, 1 and 2 say it all
            name.removeNames(nameID=rec.nameID)
    platforms = {(r.platformID, r.platEncID, r.langID) for r in name.names}
    if not platforms:
        platforms = {(3, 1, 0x409)}
    for (pid, eid, lid) in platforms:
        for nid, text in values.items():
            name.setName(text, nid, pid, eid, lid)


def save_atomically(font, path):
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".font-")
    os.close(fd)
    try:
        font.save(tmp)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def make_pyserif(dejavu, out):
    font = TTFont(dejavu)
    best = font.getBestCmap()
    moves = {}
    for _vowel, codes, marked in PINYIN_FONT_CODES:
        for code, ch in zip(codes, marked):
            glyph = best.get(ord(ch))
            if glyph is None:
                raise SystemExit(f"make_fonts: {dejavu} has no glyph for U+{ord(ch):04X}")
            moves[code] = glyph
    for table in font["cmap"].tables:
        if table.isUnicode():
            for code, glyph in moves.items():
                table.cmap[code] = glyph
    set_names(font, "Orvel's PinYin Serif", "OrvelsPinYinSerif",
              "DejaVu Serif renamed, its tone-marked vowels also mapped onto the Latin-1 codes of the pinyin font table")
    save_atomically(font, out)
    return len(moves)


def make_mssong(uming, out, face_name="AR PL UMing TW"):
    collection = TTCollection(uming, lazy=True)
    face = None
    for f in collection.fonts:
        if f["name"].getDebugName(4) == face_name:
            face = f
    if face is None:
        raise SystemExit(f"make_fonts: {uming} has no face {face_name!r}")
    set_names(face, "MS Song", "MSSong", "the face AR PL UMing TW taken out of uming.ttc and renamed MS Song")
    save_atomically(face, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dejavu", required=True)
    ap.add_argument("--uming", required=True)
    ap.add_argument("--out-dir", required=True)
    a = ap.parse_args()
    os.makedirs(a.out_dir, exist_ok=True)
    n = make_pyserif(a.dejavu, os.path.join(a.out_dir, "pyserif.ttf"))
    print(f"make_fonts: pyserif.ttf (Orvel's PinYin Serif), {n} tone-vowel codes mapped")
    make_mssong(a.uming, os.path.join(a.out_dir, "MSSONG.ttf"))
    print("make_fonts: MSSONG.ttf (MS Song)")


if __name__ == "__main__":
    main()
