#!/usr/bin/env python3
"""Draws the program's icons and the donation picture placeholder.

Writes, beside this script: icons/zelmora-encryption-<size>.png (16, 32, 48, 256),
ZelmoraEncryption.ico (48, 32, 16 at 8 bits per pixel; 256, 48, 32, 16 at 32 bits)
and DonatePayPal.png. Needs nothing but the Python standard library.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

TEAL = (0, 104, 116)
WHITE = (255, 255, 255)


def rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and left <= x <= right and top <= y <= bottom


def icon_colour(x, y):
    """The icon at a point of the unit square: a white padlock on a teal tile."""
    if not rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
        return None
    keyhole = (x - 0.5) ** 2 + (y - 0.6) ** 2 <= 0.055 ** 2 or (0.475 <= x <= 0.525 and 0.6 <= y <= 0.72)
    if rounded_rect(x, y, 0.26, 0.44, 0.74, 0.83, 0.06):
        return TEAL if keyhole else WHITE
    d = ((x - 0.5) ** 2 + (y - 0.44) ** 2) ** 0.5
    if y <= 0.44 and 0.12 <= d <= 0.19:
        return WHITE
    return TEAL


def render(size, colour_at, samples=4):
    """RGBA rows, each pixel the average of samples x samples points."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = samples * samples
            row.append((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def png_bytes(rows):
    height = len(rows)
    width = len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def and_mask(rows):
    size = len(rows)
    stride = ((size + 31) // 32) * 4
    out = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def bmp_header(size, bits, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def dib_32(rows):
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    return bmp_header(len(rows), 32) + pixels + and_mask(rows)


def palette():
    levels = (0, 51, 102, 153, 204, 255)
    colours = [(r, g, b) for r in levels for g in levels for b in levels]
    colours += [(v, v, v) for v in range(8, 248, 6)][: 256 - len(colours)]
    return colours


def dib_8(rows):
    colours = palette()
    size = len(rows)
    stride = (size + 3) // 4 * 4

    def nearest(pixel):
        return min(range(len(colours)), key=lambda i: sum((colours[i][k] - pixel[k]) ** 2 for k in range(3)))

    cache = {}
    pixels = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] >= 128:
                key = pixel[:3]
                if key not in cache:
                    cache[key] = nearest(key)
                line[x] = cache[key]
        pixels += bytes(line)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    return bmp_header(size, 8, len(colours)) + table + pixels + and_mask(rows)


def write_ico(path, images):
    """images: (size, bits, data) in directory order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, bits, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(header + entries + b"".join(data for _, _, data in images))


# A 5 x 7 pixel font, enough for the donation picture's one word.
GLYPHS = {
    "D": ["1110.", "1..1.", "1...1", "1...1", "1...1", "1..1.", "1110."],
    "O": [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    "N": ["1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "T": ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
}


def donate_picture(width=380, height=210):
    word = "DONATE"
    cell = 8
    text_w = (len(word) * 6 - 1) * cell
    text_h = 7 * cell
    left = (width - text_w) // 2
    top = (height - text_h) // 2
    gold = (255, 196, 57)
    navy = (0, 48, 135)

    def colour_at(x, y):
        px, py = x * width, y * height
        if not rounded_rect(px, py, 4, 4, width - 4, height - 4, 40):
            return None
        gx, gy = int(px - left), int(py - top)
        if 0 <= gx < text_w and 0 <= gy < text_h:
            index, column = divmod(gx // cell, 6)
            if column < 5 and GLYPHS[word[index]][gy // cell][column] == "1":
                return navy
        return gold

    rows = []
    for py in range(height):
        rows.append([])
        for px in range(width):
            c = colour_at((px + 0.5) / width, (py + 0.5) / height)
            rows[-1].append((*c, 255) if c else (0, 0, 0, 0))
    return rows


def main():
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    rendered = {size: render(size, icon_colour) for size in (16, 32, 48, 256)}
    for size, rows in rendered.items():
        with open(os.path.join(HERE, "icons", f"zelmora-encryption-{size}.png"), "wb") as out:
            out.write(png_bytes(rows))
    write_ico(os.path.join(HERE, "ZelmoraEncryption.ico"), [
        (48, 8, dib_8(rendered[48])),
        (32, 8, dib_8(rendered[32])),
        (16, 8, dib_8(rendered[16])),
        (256, 32, png_bytes(rendered[256])),
        (48, 32, dib_32(rendered[48])),
        (32, 32, dib_32(rendered[32])),
        (16, 32, dib_32(rendered[16])),
    ])
    with open(os.path.join(HERE, "DonatePayPal.png"), "wb") as out:
        out.write(png_bytes(donate_picture()))


if __name__ == "__main__":
    main()
