#!/usr/bin/env python3
"""Draws the Settings page's glyphs and their masks into utility/res as PNG files (the status
strip's pictures are the main window's, utility/res/draw_main_pictures.py).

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

# A small computer, for the ad hoc glyph.
def computer(p, x, y, color):
    rect(p, x, y, x + 9, y + 7, color)
    rect(p, x + 1, y + 1, x + 8, y + 6, (30, 60, 120))
    rect(p, x + 3, y + 7, x + 6, y + 8, color)
    rect(p, x + 1, y + 8, x + 8, y + 9, color)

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
