#!/usr/bin/env python3
"""Draws the custom controls' pictures and masks into utility/res as PNG files.

Each picture has a mask of the same size: white where the picture shows, black where the
control's background colour shows. Run it again after changing a drawing; the PNG files are
committed, so the build does not need it.
"""
import os
import struct
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")


def write_png(name, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(RES, name), "wb") as f:
        f.write(png)


def canvas(w, h, color=(0, 0, 0)):
    return [[color for _ in range(w)] for _ in range(h)]


def rect(p, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(len(p), y1)):
        for x in range(max(0, x0), min(len(p[0]), x1)):
            p[y][x] = color


def disc(p, cx, cy, r, color, inner=-1.0):
    for y in range(len(p)):
        for x in range(len(p[0])):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if inner <= d <= r:
                p[y][x] = color


def line(p, x0, y0, x1, y1, color, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        rect(p, int(round(x - width / 2)), int(round(y - width / 2)), int(round(x + width / 2)) + 1,
             int(round(y + width / 2)) + 1, color)


def mask_of(p):
    return [[(255, 255, 255) if px != (0, 0, 0) else (0, 0, 0) for px in row] for row in p]


WHITE = (255, 255, 255)

# Signal segments, 16 x 14: a rounded bar with a gap on each side.
def segment(top, bottom):
    p = canvas(16, 14)
    for y in range(1, 13):
        t = (y - 1) / 11
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        rect(p, 3, y, 13, y + 1, c)
    rect(p, 3, 1, 4, 2, (0, 0, 0))
    rect(p, 12, 1, 13, 2, (0, 0, 0))
    return p

lit = segment((200, 255, 90), (40, 160, 30))
empty = segment((90, 90, 110), (50, 50, 70))
write_png("signal_lit.png", lit)
write_png("signal_empty.png", empty)
write_png("signal_mask.png", mask_of(lit))
nolink = segment((120, 40, 40), (70, 20, 20))
line(nolink, 5, 4, 11, 10, (255, 120, 120))
line(nolink, 11, 4, 5, 10, (255, 120, 120))
write_png("signal_none.png", nolink)

# Mode pictures, 24 x 20: an access point with waves, two computers, a crossed antenna.
def computer(p, x, y, color):
    rect(p, x, y, x + 9, y + 7, color)
    rect(p, x + 1, y + 1, x + 8, y + 6, (30, 60, 120))
    rect(p, x + 3, y + 7, x + 6, y + 8, color)
    rect(p, x + 1, y + 8, x + 8, y + 9, color)

infra = canvas(24, 20)
rect(infra, 9, 12, 15, 18, (220, 220, 230))
line(infra, 12, 12, 12, 5, (220, 220, 230))
disc(infra, 12, 5, 8, (120, 200, 255), 7)
disc(infra, 12, 5, 5, (160, 220, 255), 4)
for y in range(6, 12):
    for x in range(24):
        if infra[y][x] != (0, 0, 0) and y > 5 and abs(x - 12) > 1:
            infra[y][x] = (0, 0, 0)
write_png("mode_infra.png", infra)
write_png("mode_infra_mask.png", mask_of(infra))
adhoc = canvas(24, 20)
computer(adhoc, 0, 8, (220, 220, 230))
computer(adhoc, 14, 8, (220, 220, 230))
line(adhoc, 5, 5, 18, 5, (120, 200, 255))
line(adhoc, 5, 5, 7, 3, (120, 200, 255))
line(adhoc, 18, 5, 16, 7, (120, 200, 255))
write_png("mode_adhoc.png", adhoc)
write_png("mode_adhoc_mask.png", mask_of(adhoc))
none = [row[:] for row in infra]
for y in range(20):
    for x in range(24):
        if none[y][x] != (0, 0, 0):
            none[y][x] = (130, 130, 140)
line(none, 4, 3, 20, 17, (230, 60, 60), 2)
# Drawn on the infrastructure picture's mask, as the strip pairs them.
for y in range(20):
    for x in range(24):
        if infra[y][x] == (0, 0, 0):
            none[y][x] = (0, 0, 0)
write_png("mode_none.png", none)

# Security pictures, 14 x 14: a closed padlock, an open one, a grey one.
def padlock(body, shackle, open_):
    p = canvas(14, 14)
    rect(p, 2, 6, 12, 13, body)
    rect(p, 6, 8, 8, 11, (40, 40, 40))
    dx = 3 if open_ else 0
    line(p, 4 + dx, 6, 4 + dx, 3, shackle, 1)
    line(p, 4 + dx, 3, 6 + dx, 1, shackle, 1)
    line(p, 6 + dx, 1, 8 + dx, 1, shackle, 1)
    line(p, 8 + dx, 1, 10 + dx, 3, shackle, 1)
    line(p, 10 + dx, 3, 10 + dx, 6 if not open_ else 4, shackle, 1)
    return p

secured = padlock((255, 200, 40), (230, 230, 230), False)
write_png("security_on.png", secured)
write_png("security_on_mask.png", mask_of(secured))
off = padlock((150, 200, 255), (230, 230, 230), True)
write_png("security_off.png", off)
write_png("security_off_mask.png", mask_of(off))
gray = padlock((120, 120, 130), (150, 150, 160), False)
write_png("security_none.png", gray)
write_png("security_none_mask.png", mask_of(gray))

# Glyphs, 16 x 16: a shield (security), two computers (ad hoc), an access point.
shield = canvas(16, 16)
for y in range(1, 15):
    half = 6 if y < 8 else max(0, 6 - (y - 7))
    rect(shield, 8 - half, y, 8 + half, y + 1, (60, 120, 200))
line(shield, 5, 8, 7, 10, WHITE)
line(shield, 7, 10, 11, 5, WHITE)
write_png("glyph_security.png", shield)
write_png("glyph_security_mask.png", mask_of(shield))
pair = canvas(16, 16)
computer(pair, 0, 6, (90, 90, 100))
computer(pair, 7, 1, (90, 90, 100))
write_png("glyph_adhoc.png", pair)
write_png("glyph_adhoc_mask.png", mask_of(pair))
ap = canvas(16, 16)
rect(ap, 5, 10, 11, 15, (90, 90, 100))
line(ap, 8, 10, 8, 4, (90, 90, 100))
disc(ap, 8, 4, 5, (40, 110, 200), 4)
for y in range(5, 16):
    for x in range(16):
        if ap[y][x] == (40, 110, 200):
            ap[y][x] = (0, 0, 0)
write_png("glyph_infra.png", ap)
write_png("glyph_infra_mask.png", mask_of(ap))
