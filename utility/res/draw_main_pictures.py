#!/usr/bin/env python3
"""Draws the main window's pictures (the main_*.png files of this folder): the icons, the logo and its
mask, the status strip's skins, its mode and security pictures and its signal segments.
Run it again after changing a picture here; the PNG files are what the build compiles in.
Masks are white where the picture shows and black where the background colour shows;
an icon's "<name>.mask.png" is black where the icon is opaque."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Image:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.px[y][x] = c

    def ring(self, cx, cy, r0, r1, c, upper_only=False):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if r0 <= d <= r1 and (not upper_only or y + 0.5 <= cy):
                    self.px[y][x] = c

    def vgradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            for x in range(self.w):
                self.px[y][x] = c

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, "main_" + name), "wb") as f:
            f.write(png)


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
PURPLE = (51, 0, 102)
TEAL, LIME, GREY, RED = (0, 150, 170), (213, 255, 44), (150, 150, 150), (217, 46, 61)

# A 5x7 block font for the logo's letters.
FONT = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "K ": [],
}


def text(img, x, y, s, scale, c, mask=None):
    for ch in s:
        if ch == " ":
            x += 3 * scale
            continue
        for row, line in enumerate(FONT[ch]):
            for col, bit in enumerate(line):
                if bit == "X":
                    img.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c)
                    if mask:
                        mask.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, WHITE)
        x += 6 * scale


def waves(img, cx, cy, c, mask=None, bars=3):
    """A signal glyph: a dot and arcs above it."""
    for target in (img, mask):
        if target is None:
            continue
        colour = WHITE if target is mask else c
        target.disc(cx, cy, 2.2, colour)
        for i in range(bars):
            r = 5 + i * 4
            target.ring(cx, cy, r, r + 2, colour, upper_only=True)


def icon(name, bars, colour, cross=False):
    size = 32
    img = Image(size, size, WHITE)
    mask = Image(size, size, WHITE)  # black = opaque
    img.disc(16, 16, 15, (30, 30, 60))
    mask.disc(16, 16, 15, BLACK)
    img.ring(16, 16, 14, 15.5, (200, 200, 220))
    waves(img, 16, 23, colour, None, bars)
    if cross:
        for i in range(-6, 7):
            for t in (-1, 0, 1):
                img.set(16 + i + t, 13 + i, RED)
                img.set(16 + i + t, 13 - i, RED)
    img.save(name + ".png")
    mask.save(name + ".mask.png")


def logo():
    w, h = 224, 31
    img = Image(w, h, BLACK)
    mask = Image(w, h, BLACK)
    # A wave glyph, then the maker's name in block letters, then the model.
    img.disc(14, 16, 12, (0, 60, 130))
    mask.disc(14, 16, 12, WHITE)
    waves(img, 14, 22, (255, 255, 255), None, 2)
    text(img, 32, 6, "KORVANE", 2, (0, 60, 130), mask)
    text(img, 122, 12, "WAVEDESK", 1, TEAL, mask)
    img.rect(32, 24, 214, 26, TEAL)
    mask.rect(32, 24, 214, 26, WHITE)
    img.save("logo.png")
    mask.save("logo_mask.png")


# The strip's shown colour labels (template 190 in main.res, dialog units of its 410 x 20):
# SSID, Internet label, "Ch:", channel (as wide as the strip makes it: up to 2 units before
# the rates), rates, "Signal". They paint the purple background.
STRIP_UNITS = (410, 20)
STRIP_LABELS = [(27, 3, 101, 16), (135, 3, 69, 15), (222, 6, 11, 8), (235, 6, 26, 8), (263, 6, 31, 8), (298, 6, 21, 8)]


def skins():
    w, h = 620, 32
    normal = Image(w, h)
    normal.vgradient((70, 10, 130), (35, 0, 75))
    normal.rect(0, 0, w, 1, (110, 60, 170))
    normal.save("strip_skin.png")
    alt = Image(w, h)
    alt.vgradient((0, 130, 150), (0, 70, 95))
    alt.rect(0, 0, w, 1, (120, 220, 230))
    # The blink skin is teal, the labels stay purple: each label sits in a purple well of the
    # picture (a pixel wider all round than the label, framed in pale teal), so the strip is
    # stretched over the client area with the wells under the labels whatever its size.
    sx, sy = w / STRIP_UNITS[0], h / STRIP_UNITS[1]
    wells = [(int(x * sx) - 2, int(y * sy) - 2, int((x + cx) * sx + 0.999) + 2, int((y + cy) * sy + 0.999) + 2)
             for x, y, cx, cy in STRIP_LABELS]
    for x0, y0, x1, y1 in wells:  # frames first: wells that touch merge into one
        alt.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, (120, 220, 230))
    for x0, y0, x1, y1 in wells:
        alt.rect(x0, y0, x1, y1, PURPLE)
    alt.save("strip_skin_alt.png")


def strip_pictures():
    mw, mh = 28, 20
    # Mode pictures: infrastructure (a mast), ad hoc (two linked machines), not connected.
    infra = Image(mw, mh, BLACK)
    infra_mask = Image(mw, mh, BLACK)
    for t in (infra, infra_mask):
        c = WHITE if t is infra_mask else LIME
        t.rect(13, 7, 15, 19, c)
        t.rect(9, 17, 19, 19, c)
        waves(t, 14, 8, c, None, 2)
    infra.save("mode_infra.png")
    infra_mask.save("mode_mask.png")
    adhoc = Image(mw, mh, BLACK)
    adhoc_mask = Image(mw, mh, BLACK)
    for t in (adhoc, adhoc_mask):
        c = WHITE if t is adhoc_mask else LIME
        t.rect(2, 6, 11, 13, c)
        t.rect(17, 6, 26, 13, c)
        t.rect(11, 9, 17, 10, c)
        t.rect(4, 14, 9, 16, c)
        t.rect(19, 14, 24, 16, c)
    adhoc.save("mode_adhoc.png")
    adhoc_mask.save("mode_adhoc_mask.png")
    idle = Image(mw, mh, BLACK)
    idle.rect(13, 7, 15, 19, GREY)
    idle.rect(9, 17, 19, 19, GREY)
    waves(idle, 14, 8, GREY, None, 2)
    idle.save("mode_idle.png")
    # Security pictures: a closed lock, an open lock, a grey lock.
    sw, sh = 14, 14
    def lock(colour, open_):
        img = Image(sw, sh, BLACK)
        mask = Image(sw, sh, BLACK)
        for t in (img, mask):
            c = WHITE if t is mask else colour
            t.rect(2, 6, 12, 13, c)
            t.ring(7, 6 if not open_ else 5, 3, 4.5, c, upper_only=True)
            if open_:
                t.rect(10, 1, 12, 5, BLACK if t is img else BLACK)
        return img, mask
    on, on_mask = lock(LIME, False)
    on.save("security_on.png")
    on_mask.save("security_on_mask.png")
    off, off_mask = lock(RED, True)
    off.save("security_off.png")
    off_mask.save("security_off_mask.png")
    grey, grey_mask = lock(GREY, False)
    grey.save("security_idle.png")
    grey_mask.save("security_idle_mask.png")
    # Signal segments: 16 x 14 pictures, eight across the meter.
    gw, gh = 16, 14
    lit = Image(gw, gh, BLACK)
    empty = Image(gw, gh, BLACK)
    seg_mask = Image(gw, gh, BLACK)
    lit.rect(2, 2, 14, 12, LIME)
    lit.rect(2, 2, 14, 4, (240, 255, 160))
    empty.rect(2, 2, 14, 12, (80, 40, 120))
    seg_mask.rect(2, 2, 14, 12, WHITE)
    lit.save("segment_lit.png")
    empty.save("segment_empty.png")
    seg_mask.save("segment_mask.png")
    idle_seg = Image(gw, gh, BLACK)
    idle_seg.rect(2, 6, 14, 8, RED)
    idle_seg.save("segment_idle.png")


if __name__ == "__main__":
    icon("icon_full", 3, LIME)
    icon("icon_medium", 2, (255, 200, 40))
    icon("icon_none", 0, GREY, cross=True)
    logo()
    skins()
    strip_pictures()
