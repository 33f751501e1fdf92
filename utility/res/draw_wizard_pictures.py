#!/usr/bin/env python3
"""Draws the connection wizard pages' pictures (the wizard_*.png files of this folder): the banner
above the step list, the picture in the step column's bottom corner and the check mark beside a
step already done. All are drawn on the pages' white, so they need no mask.
Run it again after changing a picture here; the PNG files are what the build compiles in."""
import math
import struct
import zlib

WHITE = (255, 255, 255)
BLUE = (0, 0, 255)
SKY = (120, 170, 235)
GREY = (200, 200, 200)
GREEN = (30, 150, 60)


class Image:
    def __init__(self, w, h, fill=WHITE):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def arc(self, cx, cy, r, width, a0, a1, c):
        # a ring segment between the angles a0 and a1 (degrees, 0 to the right, counter-clockwise)
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                a = math.degrees(math.atan2(cy - y, x - cx))
                if r - width / 2 <= d <= r + width / 2 and a0 <= a <= a1:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def save(self, name):
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(name, "wb") as f:
            f.write(png)


def waves(img, cx, cy, count, gap, width, color):
    img.disc(cx, cy, width, color)
    for i in range(1, count + 1):
        img.arc(cx, cy, i * gap, width, 20, 160, color)


def banner():
    # a blue band with an access point sending waves, above the step list
    img = Image(128, 40)
    img.rect(0, 30, 128, 34, BLUE)
    img.rect(0, 36, 128, 38, SKY)
    img.rect(14, 14, 18, 30, BLUE)
    waves(img, 16, 14, 3, 7, 2.2, BLUE)
    img.rect(92, 20, 116, 28, SKY)
    img.rect(100, 14, 102, 20, SKY)
    waves(img, 101, 12, 2, 6, 2, SKY)
    img.save("wizard_banner.png")


def corner():
    # a notebook computer catching the waves, in the step column's bottom corner
    img = Image(64, 64)
    img.rect(14, 30, 54, 54, GREY)
    img.rect(17, 33, 51, 51, SKY)
    img.rect(8, 54, 60, 58, GREY)
    waves(img, 34, 26, 3, 6, 2, BLUE)
    img.save("wizard_corner.png")


def check():
    # the mark beside a step already done
    img = Image(12, 12)
    img.line(2, 6, 5, 9, 2, GREEN)
    img.line(5, 9, 10, 2, 2, GREEN)
    img.save("wizard_check.png")


if __name__ == "__main__":
    banner()
    corner()
    check()
