#!/usr/bin/python3
"""Draws the program's pictures: radical pictures, the radical charts, the
background tile, the start window's pictures and the program icon.

Every radical is drawn from its character in AR PL UMing (the Kangxi
radical characters U+2F00..U+2FD5 for the 214 radicals). tools/README.md
lists the files with what they show and their sizes.

    make_pictures.py --uming uming.ttc --sans DejaVuSans.ttf --serif DejaVuSerif.ttf --out-dir DIR
    make_pictures.py --list          # the names of the files it writes
"""
import argparse
import os
import tempfile

# The 21 radicals whose simplified shape differs: radical, simplified, traditional.
SIMPLIFIED_RADICALS = [
    (120, "\u7e9f", "\u7cf8"), (147, "\u89c1", "\u898b"), (149, "\u8ba0", "\u8a00"),
    (154, "\u8d1d", "\u8c9d"), (159, "\u8f66", "\u8eca"), (167, "\u9485", "\u91d1"),
    (168, "\u957f", "\u9577"), (169, "\u95e8", "\u9580"), (178, "\u97e6", "\u97cb"),
    (181, "\u9875", "\u9801"), (182, "\u98ce", "\u98a8"), (183, "\u98de", "\u98db"),
    (184, "\u9963", "\u98df"), (187, "\u9a6c", "\u99ac"), (195, "\u9c7c", "\u9b5a"),
    (196, "\u9e1f", "\u9ce5"), (199, "\u9ea6", "\u9ea5"), (210, "\u9f50", "\u9f4a"),
    (211, "\u9f7f", "\u9f52"), (212, "\u9f99", "\u9f8d"), (213, "\u9f9f", "\u9f9c"),
]
SIMPLIFIED = {r: s for r, s, _t in SIMPLIFIED_RADICALS}

# Alternative forms: radical -> its second, third, fourth, fifth forms. A
# form is a character, or (character, how) where how reshapes a character
# that the font lacks a form of: "top" squeezes it into the upper half (the
# cover form), "narrow" into the left part (the side form); (character,
# "cn") draws it with the mainland glyph.
ALTERNATIVE_FORMS = {
    4: ["\u4e40", "\u4e41"], 5: ["\u4e5a", "\u4e5b"], 9: ["\u4ebb", ("\u4eba", "top")],
    18: ["\u5202", "\u2e88"], 26: ["\u353e"], 39: ["\u5b51", "\u5b52", "\u5b53"],
    43: ["\u5c23", "\u5140"], 47: ["\u5ddc", "\u5ddd"], 52: ["\u4e48"], 58: ["\u5f51", "\u2e95"],
    61: ["\u5fc4", "\u2e97"], 63: ["\u6237", "\u6238"], 64: ["\u624c"], 66: ["\u6535"],
    71: ["\u65e1"], 78: ["\u6b7a"], 80: ["\u6bcc", "\u6bcd"], 85: ["\u6c35", "\u6c3a"],
    86: ["\u706c"], 87: ["\u722b", "\u2ea5"], 90: ["\u4e2c"], 93: ["\u725c"], 94: ["\u72ad"],
    96: ["\u738b"], 103: ["\u2eaa", "\U00024d13"], 109: ["\u2eab"], 113: ["\u793b", "\u2eac"],
    118: ["\u2eae"], 122: ["\u7f52", "\u7f53", "\u34c1", "\u2eb4"],
    123: ["\u2eb6", "\u2eb7", "\u2eb8", "\U0002634c"], 125: ["\u8002"], 130: ["\u6708", "\u2ebc"],
    134: ["\u2ebd"], 140: ["\u8279", "\u2ebf"], 145: ["\u8864"], 146: ["\u8980"], 148: ["\u2ec7"],
    156: [("\u8d70", "narrow")], 157: ["\u2eca"], 160: [("\u8f9b", "narrow")], 162: ["\u8fb6"],
    163: ["\u2ecf"], 168: ["\u9578"], 170: ["\u961d", "\u2ed6", "\U00028e0f"], 174: ["\u9751"],
    184: ["\u98e0", "\u9963"], 188: ["\u2ee3", ("\u9aa8", "cn"), ("\u9aa8", "narrow")],
    189: [("\u9ad8", "narrow")], 209: [("\u9f3b", "narrow")], 213: ["\u4e80", "\u9f9f"],
}

# Hot spots of the two main charts, in twips (15 twips = 1 pixel).
CHART_ROW_TOPS = [0, 520, 1080, 1605, 2160, 2685, 3240, 3765, 4320, 4875, 5400]
CHART_COL_LEFTS = [0, 405, 795, 1155, 1560, 1920, 2355, 2730, 3120, 3480,
                   3900, 4305, 4680, 5055, 5445, 5880, 6240, 6615, 7005, 7395]
CHART_SIZE = (521, 397)
HOT_W, HOT_H = 27, 37  # 405 x 555 twips
TALL_SPOT_RADICAL, TALL_SPOT_TWIPS = 190, 660  # its hot spot is 405 x 660 twips
# Cells of the chart of alternative forms, in pixels of each half.
ALT_COL_STEP = 26  # 390 twips
ALT_ROW_TOPS = [0, 36, 72, 108]
ALT_SIZES = [(260, 145), (261, 145)]

STORE_SIZE = (32, 32)
STORE_SIMPLIFIED_SIZE = (28, 36)
LOGO_SIZE = (81, 112)
START_SIZE = (201, 108)
BANNER_SIZE = (369, 99)
TILE_SIZE = (64, 64)


def output_names():
    names = [f"r{n:03d}.gif" for n in range(1, 215)]
    names += [f"rs{r:03d}.gif" for r, _s, _t in SIMPLIFIED_RADICALS]
    names += ["radtrad.gif", "radsimp.gif", "radalt1.gif", "radalt2.gif",
              "2.gif", "logo.gif", "start.gif", "banner.gif", "bannersv.gif", "qorlexikon.png", "qorlexikon.ico"]
    return names


def alternative_cells():
    """The 80 cells of the chart of alternative forms in reading order:
    (radical, form number 2..5, form)."""
    cells = []
    for radical in sorted(ALTERNATIVE_FORMS):
        for i, form in enumerate(ALTERNATIVE_FORMS[radical]):
            cells.append((radical, i + 2, form))
    return cells


def exclusive_spans(starts, size, limit):
    """For hot spots that start at `starts` and are `size` long, the part of
    each that no neighbour covers: (begin, end) in pixels, end exclusive."""
    spans = []
    for i, s in enumerate(starts):
        begin = s if i == 0 else max(s, starts[i - 1] + size)
        end = s + size if i == len(starts) - 1 else min(s + size, starts[i + 1])
        spans.append((int(-(-begin // 1)), int(min(end, limit) // 1)))
    return spans


def chart_cell_boxes():
    """Box (x0, y0, x1, y1), end exclusive, for radical n's drawing in the
    main charts: inside its own hot spot and clear of every other one."""
    cols = exclusive_spans([c / 15 for c in CHART_COL_LEFTS], HOT_W, CHART_SIZE[0])
    rows = exclusive_spans([r / 15 for r in CHART_ROW_TOPS], HOT_H, CHART_SIZE[1])
    boxes = {}
    for i in range(214):
        (x0, x1), (y0, y1) = cols[i % 20], rows[i // 20]
        boxes[i + 1] = (x0 + 1, y0 + 1, x1 - 1, y1 - 1)
    # The hot spot of radical 190 is taller and reaches into the cell below it.
    below = TALL_SPOT_RADICAL + 20
    x0, y0, x1, y1 = boxes[below]
    tall_bottom = -(-(CHART_ROW_TOPS[(TALL_SPOT_RADICAL - 1) // 20] + TALL_SPOT_TWIPS) // 15)
    boxes[below] = (x0, max(y0, tall_bottom + 1), x1, y1)
    return boxes


def alt_cell_boxes():
    """(half 0 or 1, box) for each of the 80 cells of the alternative forms."""
    cols = exclusive_spans([k * ALT_COL_STEP for k in range(10)], HOT_W, 261)
    rows = exclusive_spans(ALT_ROW_TOPS, HOT_H, 145)
    out = []
    for k in range(80):
        row, col = divmod(k, 20)
        half, c = divmod(col, 10)
        (x0, x1), (y0, y1) = cols[c], rows[row]
        out.append((half, (x0 + 1, y0 + 1, min(x1, ALT_SIZES[half][0]) - 1, y1 - 1)))
    return out


class Painter:
    def __init__(self, uming, sans, serif):
        from PIL import ImageFont
        self.ImageFont = ImageFont
        self.uming, self.sans, self.serif = uming, sans, serif
        self._fonts = {}

    def font(self, path, size, index=0):
        key = (path, size, index)
        if key not in self._fonts:
            self._fonts[key] = self.ImageFont.truetype(path, size, index=index)
        return self._fonts[key]

    def cjk(self, size, face="tw"):
        return self.font(self.uming, size, index={"cn": 0, "tw": 2}[face])

    def glyph(self, ch, box_size, size, face="tw", how=None, fill=0):
        """A white L picture of box_size with ch drawn in black, as large as
        `size` allows while every inked pixel stays inside the picture."""
        from PIL import Image, ImageDraw
        w, h = box_size
        while size > 6:
            font = self.cjk(size, face)
            big = Image.new("L", (size * 3, size * 3), 255)
            ImageDraw.Draw(big).text((size * 3 // 2, size * 3 // 2), ch, font=font, fill=fill, anchor="mm")
            ink = Image.eval(big, lambda v: 255 - v).getbbox()
            if ink is None:
                raise SystemExit(f"make_pictures: the font draws nothing for U+{ord(ch):04X}")
            em = (size, size, 2 * size, 2 * size)
            area = (min(em[0], ink[0]), min(em[1], ink[1]), max(em[2], ink[2]), max(em[3], ink[3]))
            crop = big.crop(area)
            sx = sy = 1.0
            if how == "top":      # the cover form: squeezed into the upper half
                sy = 0.55
            elif how == "narrow":  # the side form: squeezed into the left part
                sx = 0.6
            if (sx, sy) != (1.0, 1.0):
                crop = crop.resize((max(1, round(crop.size[0] * sx)), max(1, round(crop.size[1] * sy))), Image.LANCZOS)
            inner = Image.eval(crop, lambda v: 255 - v).getbbox()
            if inner[2] - inner[0] > w or inner[3] - inner[1] > h:
                size -= 1
                continue
            # centre the em square; shift the ink back inside where it sticks out
            x = round((w - size * sx) / 2 - (em[0] - area[0]) * sx)
            y = round((h - size * sy) / 2 - (em[1] - area[1]) * sy)
            x = min(max(x, -inner[0]), w - inner[2])
            y = min(max(y, -inner[1]), h - inner[3])
            out = Image.new("L", (w, h), 255)
            out.paste(crop, (x, y))
            return out
        raise SystemExit(f"make_pictures: U+{ord(ch):04X} does not fit {box_size}")

    def label(self, text, box_size, size, fill=90):
        """Small centred text (a radical number) confined to box_size."""
        from PIL import Image, ImageDraw
        w, h = box_size
        while size > 5:
            font = self.font(self.sans, size)
            img = Image.new("L", (w, h), 255)
            d = ImageDraw.Draw(img)
            l, t, r, b = d.textbbox((0, 0), text, font=font)
            if r - l <= w and b - t <= h:
                d.text(((w - (r - l)) // 2 - l, (h - (b - t)) // 2 - t), text, font=font, fill=fill)
                return img
            size -= 1
        raise SystemExit(f"make_pictures: label {text!r} does not fit {box_size}")


def darken_into(target, piece, at):
    from PIL import ImageChops
    x, y = at
    region = target.crop((x, y, x + piece.size[0], y + piece.size[1]))
    target.paste(ImageChops.darker(region, piece), (x, y))


def draw_cell(p, canvas, box, form, number, glyph_size=20, label_h=9):
    """One chart cell: the radical form over its number, inside box."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    how, face = None, "tw"
    if isinstance(form, tuple):
        form, mode = form
        if mode == "cn":
            face = "cn"
        else:
            how = mode
    gh = h - label_h
    darken_into(canvas, p.glyph(form, (w, gh), glyph_size, face=face, how=how), (x0, y0))
    darken_into(canvas, p.label(str(number), (w, label_h), 9), (x0, y0 + gh))


def save(img, path, **kw):
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".pic-", suffix=os.path.splitext(path)[1])
    os.close(fd)
    try:
        img.save(tmp, **kw)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def radical_picture(p, ch, size):
    return p.glyph(ch, size, size[0] - 4)


def make_radicals(p, out):
    """r001..r214: each radical from its Kangxi radical character (the
    traditional shape); rs120.. : the simplified shapes of the 21 radicals."""
    for n in range(1, 215):
        save(radical_picture(p, chr(0x2F00 + n - 1), STORE_SIZE), os.path.join(out, f"r{n:03d}.gif"))
    for r, simplified, _t in SIMPLIFIED_RADICALS:
        save(p.glyph(simplified, STORE_SIMPLIFIED_SIZE, 26), os.path.join(out, f"rs{r:03d}.gif"))


def make_charts(p, out):
    from PIL import Image
    boxes = chart_cell_boxes()
    for name, simplified in (("radtrad.gif", False), ("radsimp.gif", True)):
        chart = Image.new("L", CHART_SIZE, 255)
        for n in range(1, 215):
            form = SIMPLIFIED[n] if simplified and n in SIMPLIFIED else chr(0x2F00 + n - 1)
            draw_cell(p, chart, boxes[n], form, n)
        save(chart, os.path.join(out, name))
    halves = [Image.new("L", s, 255) for s in ALT_SIZES]
    for (radical, _k, form), (half, box) in zip(alternative_cells(), alt_cell_boxes()):
        draw_cell(p, halves[half], box, form, radical)
    save(halves[0], os.path.join(out, "radalt1.gif"))
    save(halves[1], os.path.join(out, "radalt2.gif"))


PAPER = (246, 241, 226)
LINE = (234, 225, 200)
SEAL = (176, 32, 30)
INK = (40, 30, 25)


def make_tile(out):
    """A pale paper tile with a faint lattice that repeats without seams."""
    from PIL import Image, ImageDraw
    w, h = TILE_SIZE
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    for k in (0, w // 2):
        d.line([(k, 0), (k, h)], fill=LINE)
        d.line([(0, k), (w, k)], fill=LINE)
    m = w // 4
    d.rectangle([m, m, w - m, h - m], outline=LINE)
    d.point([(w // 2 + 1, h // 2 + 1), (1, 1)], fill=LINE)
    save(img.convert("P", palette=Image.ADAPTIVE, colors=8), os.path.join(out, "2.gif"))


def make_logo(p, out):
    """A red seal with the characters of "dictionary" (字典) in white."""
    from PIL import Image, ImageDraw
    w, h = LOGO_SIZE
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([6, 6, w - 7, h - 7], radius=6, fill=SEAL)
    d.rounded_rectangle([10, 10, w - 11, h - 11], radius=4, outline=PAPER, width=2)
    font = p.cjk(38)
    for i, ch in enumerate("\u5b57\u5178"):
        d.text((w // 2, 34 + i * 44), ch, font=font, fill=PAPER, anchor="mm")
    save(img.convert("P", palette=Image.ADAPTIVE, colors=32), os.path.join(out, "logo.gif"))


def make_start(p, out):
    """Large characters 中文 with their pinyin, on the paper colour."""
    from PIL import Image, ImageDraw
    w, h = START_SIZE
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=LINE, width=2)
    font = p.cjk(56)
    d.text((w // 2 - 33, 44), "\u4e2d", font=font, fill=INK, anchor="mm")
    d.text((w // 2 + 33, 44), "\u6587", font=font, fill=SEAL, anchor="mm")
    py = p.font(p.serif, 17)
    d.text((w // 2 - 33, 90), "zh\u014dng", font=py, fill=INK, anchor="mm")
    d.text((w // 2 + 33, 90), "w\u00e9n", font=py, fill=SEAL, anchor="mm")
    save(img.convert("P", palette=Image.ADAPTIVE, colors=64), os.path.join(out, "start.gif"))


# The names under the two scripts of the list-area picture, by the language
# of the main window that shows it.
BANNERS = {
    "banner.gif": ("traditional", "simplified"),
    "bannersv.gif": ("traditionell", "f\u00f6renklad"),
}


def make_banners(p, out):
    for name, (traditional, simplified) in BANNERS.items():
        make_banner(p, os.path.join(out, name), traditional, simplified)


def make_banner(p, path, traditional, simplified):
    """The main window's list-area picture: 漢字 · 汉字 with both names."""
    from PIL import Image, ImageDraw
    w, h = BANNER_SIZE
    img = Image.new("RGB", (w, h), PAPER)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=LINE, width=2)
    font = p.cjk(46)
    d.text((70, 42), "\u6f22\u5b57", font=font, fill=INK, anchor="mm")
    d.text((w - 70, 42), "\u6c49\u5b57", font=font, fill=SEAL, anchor="mm")
    small = p.font(p.serif, 13)
    d.text((70, 80), traditional, font=small, fill=INK, anchor="mm")
    d.text((w - 70, 80), simplified, font=small, fill=SEAL, anchor="mm")
    d.line([(w // 2, 18), (w // 2, h - 18)], fill=LINE, width=2)
    save(img.convert("P", palette=Image.ADAPTIVE, colors=64), path)


def make_icon(p, out):
    """A red square with the character 字 in white."""
    from PIL import Image, ImageDraw
    img = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([8, 8, 247, 247], radius=36, fill=SEAL + (255,))
    d.text((128, 132), "\u5b57", font=p.cjk(190), fill=PAPER + (255,), anchor="mm")
    save(img.resize((64, 64), Image.LANCZOS), os.path.join(out, "qorlexikon.png"))
    save(img, os.path.join(out, "qorlexikon.ico"), sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (256, 256)])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--uming")
    ap.add_argument("--sans")
    ap.add_argument("--serif")
    ap.add_argument("--out-dir")
    a = ap.parse_args()
    if a.list:
        print(";".join(output_names()), end="")
        return
    if not (a.uming and a.sans and a.serif and a.out_dir):
        ap.error("--uming, --sans, --serif and --out-dir are needed")
    assert len(alternative_cells()) == 80
    os.makedirs(a.out_dir, exist_ok=True)
    p = Painter(a.uming, a.sans, a.serif)
    make_radicals(p, a.out_dir)
    make_charts(p, a.out_dir)
    make_tile(a.out_dir)
    make_logo(p, a.out_dir)
    make_start(p, a.out_dir)
    make_banners(p, a.out_dir)
    make_icon(p, a.out_dir)
    print(f"make_pictures: {len(output_names())} pictures")


if __name__ == "__main__":
    main()
