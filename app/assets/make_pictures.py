#!/usr/bin/env python3
"""Draws the widget editor's ten background patterns (white shapes on a
transparent ground, tinted by the editor) and the WordPress mark of the
install screen. Run again only to change them."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TILE = 48
SAMPLES = 3


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def coverage(inside, x, y):
    hits = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            if inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def near_segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) <= width / 2


T = TILE
PATTERNS = {
    'none': lambda x, y: False,
    'pt1': lambda x, y: math.hypot((x % 16) - 8, (y % 16) - 8) <= 2.5,
    'pt2': lambda x, y: ((x + y) % 12) < 2.5,
    'pt3': lambda x, y: abs(math.hypot((x % 24) - 12, (y % 24) - 12) - 7) <= 1.2,
    'pt4': lambda x, y: (abs((x % 16) - 8) <= 1 and abs((y % 16) - 8) <= 4)
                        or (abs((y % 16) - 8) <= 1 and abs((x % 16) - 8) <= 4),
    'pt5': lambda x, y: abs((y % 16) - 8 - 3 * math.sin(x / T * 4 * math.pi)) <= 1.2,
    'pt6': lambda x, y: ((x // 12) + (y // 12)) % 2 == 0,
    'pt7': lambda x, y: (y % 16) >= 4 and abs((x % 16) - 8) <= ((y % 16) - 4) * 0.6,
    'pt8': lambda x, y: (y % 10) < 2,
    'pt9': lambda x, y: (x % 16) < 1.2 or (y % 16) < 1.2,
}


def pattern_pixel(inside):
    def pixel(x, y):
        a = int(round(255 * coverage(inside, x, y)))
        return (255, 255, 255, a)
    return pixel


def wordpress_pixel(x, y):
    size = 80
    c = size / 2
    def ring(px, py):
        return abs(math.hypot(px - c, py - c) - 34) <= 4
    def letter(px, py):
        pts = [(20, 24), (31, 58), (40, 34), (49, 58), (60, 24)]
        return any(near_segment(px, py, *pts[i], *pts[i + 1], 6) for i in range(4))
    def disc(px, py):
        return math.hypot(px - c, py - c) <= 30
    ring_a = coverage(ring, x, y)
    letter_a = coverage(letter, x, y)
    disc_a = coverage(disc, x, y)
    if letter_a > 0 and disc_a > 0:
        return (255, 255, 255, int(255 * max(letter_a, 0)))
    a = max(ring_a, disc_a)
    return (0x21, 0x75, 0x9B, int(255 * a))


if __name__ == '__main__':
    for name, inside in PATTERNS.items():
        write_png(os.path.join(HERE, name + '.png'), TILE, TILE, pattern_pixel(inside))
    write_png(os.path.join(HERE, 'wordpress.png'), 80, 80, wordpress_pixel)
