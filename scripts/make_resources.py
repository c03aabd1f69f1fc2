#!/usr/bin/env python3
"""Draw the pictures of resources/, and write the resource script as code page 932.

  python3 scripts/make_resources.py
      Redraws, into resources/ next to this script's parent folder:
        setup_side.bmp      side picture of the setup family (bitmap 102)
        uninstall_side.bmp  side picture of the uninstall family (bitmap 103)
        setup.ico           the program icon (16 to 256 pixels, 32-bit colour)
      The drawings below are their readable source: change them here and run
      the script again. resources/resource_ids.h is not generated; the script
      only checks that the side-mark constants there agree with the ones below.

  python3 scripts/make_resources.py --rc SOURCE OUTPUT
      Writes the UTF-8 resource script SOURCE as code page 932 bytes to OUTPUT
      (the build does this with resources/setup.rc.in once CMake has filled in
      the version), refusing a character that windres would misread.

The standard library is enough for both.

Side pictures (40 x 200 pixels, 4 bits per pixel, BI_RGB, the standard
16-colour Windows palette in the standard order, biSizeImage 4000, so 4,118
bytes as a file and 4,104 bytes in the resource):

  - background: a vertical gradient, ordered-dithered (4 x 4 Bayer matrix),
    from blue at the top through navy to black at the bottom;
  - a white "Z" glyph with a black drop shadow near the top (y 14..43);
  - three silver "text lines" below it (y 56..69);
  - a 1-pixel white frame around the mark block (x 9..30, y 149..170);
  - THE MARK BLOCK, the only difference between the two pictures:
      x 10..29, y 150..169 (X = 10, Y = 150, W = 20, H = 20), in bitmap pixel
      coordinates counted from the top-left corner of the picture;
      setup_side.bmp:     solid lime, palette index 10, RGB(0, 255, 0);
      uninstall_side.bmp: solid red,  palette index 9,  RGB(255, 0, 0).
    Lime and red occur nowhere else in either picture, so one pixel sampled
    anywhere inside the block tells the two dialog families apart.
  The same numbers are in resources/resource_ids.h (kSideMark*), which the
  end-to-end driver and the resource test use.
"""

import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")

# --------------------------------------------------------------------------
# Palette and the mark block
# --------------------------------------------------------------------------

# The standard 16-colour Windows palette, in the standard order, as (R, G, B).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 gray
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

SIDE_W, SIDE_H = 40, 200

# The mark block (top-left origin, pixels). Keep in step with resource_ids.h.
MARK_X, MARK_Y, MARK_W, MARK_H = 10, 150, 20, 20
SETUP_MARK = LIME        # RGB(0, 255, 0)
UNINSTALL_MARK = RED     # RGB(255, 0, 0)

BAYER4 = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]


def dithered(stops, pos, x, y):
    """Colour at position pos of a gradient given as (pos, palette index)."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if p0 <= pos <= p1:
            t = (pos - p0) / float(p1 - p0)
            return c1 if t * 16 > BAYER4[y % 4][x % 4] + 0.5 else c0
    return stops[-1][1]


def z_glyph(px, py):
    """True when (px, py) lies on a 24 x 30 'Z' whose top-left is (0, 0)."""
    if not (0 <= px < 24 and 0 <= py < 30):
        return False
    if py < 4 or py >= 26:                     # top and bottom bars
        return True
    # diagonal from the top-right to the bottom-left, 6 pixels wide
    centre = 23 - (py - 4) * 23.0 / 21.0
    return abs(px + 0.5 - centre) <= 3.0


def side_picture(mark_colour):
    """Rows of palette indices, top row first."""
    stops = [(0, BLUE), (95, NAVY), (199, BLACK)]
    rows = [[dithered(stops, y, x, y) for x in range(SIDE_W)]
            for y in range(SIDE_H)]

    def put(x, y, c):
        if 0 <= x < SIDE_W and 0 <= y < SIDE_H:
            rows[y][x] = c

    # "Z" glyph at (8, 14) with a black shadow 2 pixels down and right.
    gx, gy = 8, 14
    for dy in range(30):
        for dx in range(24):
            if z_glyph(dx, dy):
                put(gx + dx + 2, gy + dy + 2, BLACK)
    for dy in range(30):
        for dx in range(24):
            if z_glyph(dx, dy):
                put(gx + dx, gy + dy, WHITE)

    # Three silver "text lines", 2 pixels high.
    for y0, length in ((56, 24), (62, 18), (68, 21)):
        for y in (y0, y0 + 1):
            for x in range(8, 8 + length):
                put(x, y, SILVER)

    # White frame around the mark block.
    for x in range(MARK_X - 1, MARK_X + MARK_W + 1):
        put(x, MARK_Y - 1, WHITE)
        put(x, MARK_Y + MARK_H, WHITE)
    for y in range(MARK_Y - 1, MARK_Y + MARK_H + 1):
        put(MARK_X - 1, y, WHITE)
        put(MARK_X + MARK_W, y, WHITE)

    # The mark block itself.
    for y in range(MARK_Y, MARK_Y + MARK_H):
        for x in range(MARK_X, MARK_X + MARK_W):
            rows[y][x] = mark_colour
    return rows


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def pack_4bpp_rows(rows, width):
    """Bottom-up 4-bit pixel rows, each padded to a multiple of 4 bytes."""
    stride = ((width * 4 + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            line.append((hi << 4) | lo)
        line.extend(b"\0" * (stride - len(line)))
        out.extend(line)
    return bytes(out)


def info_header(width, height, size_image, clr_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0,
                       size_image, 0, 0, clr_used, 0)


def bmp_file(rows):
    bits = pack_4bpp_rows(rows, SIDE_W)
    assert len(bits) == 4000
    dib = info_header(SIDE_W, SIDE_H, len(bits), 16) + palette_bytes() + bits
    assert len(dib) == 4104
    header = struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, 14 + 40 + 64)
    data = header + dib
    assert len(data) == 4118
    return data


# --------------------------------------------------------------------------
# Program icon: a blue rounded tile with a white "Z" and a lime corner, in
# 32-bit colour with an alpha channel, drawn at each size from the same
# shapes (4 x 4 samples a pixel, so edges are smooth, never scaled images)
# --------------------------------------------------------------------------

# Sizes of the icon. 16 and 32, the sizes of the caption and of the desktop at
# 100 %, as 32-bit DIBs, which every system that shows 32-bit icons reads;
# 24, 48 and 256, the sizes of 150 % and 200 % displays and of large views,
# as PNG, which the systems that use those sizes read, at a small part of a
# DIB's bytes (256 as a DIB alone would be 264 KB). Other sizes are made by
# the system from the next larger image.
ICON_DIB_SIZES = [16, 32]
ICON_PNG_SIZES = [24, 48, 256]


def icon_colour_at(u, v):
    """(r, g, b, a) of the design at (u, v) in a 32 x 32 plane, or None."""
    lo, hi, radius = 1.0, 31.0, 5.0
    if not (lo <= u <= hi and lo <= v <= hi):
        return None
    cx = min(max(u, lo + radius), hi - radius)
    cy = min(max(v, lo + radius), hi - radius)
    d2 = (u - cx) ** 2 + (v - cy) ** 2
    if d2 > radius ** 2:
        return None
    if d2 > (radius - 1.2) ** 2 or u < lo + 1.2 or u > hi - 1.2 or v < lo + 1.2 or v > hi - 1.2:
        return (0x00, 0x00, 0x80)                      # navy rim
    # the "Z", in a square from 7 to 25
    g0, g1, bar = 7.0, 25.0, 4.0
    if g0 <= u <= g1 and g0 <= v <= g1:
        if v < g0 + bar or v > g1 - bar:
            return (0xFF, 0xFF, 0xFF)
        t = (v - g0 - bar) / (g1 - g0 - 2 * bar)
        centre = g1 - t * (g1 - g0)
        if abs(u - centre) <= 2.6:
            return (0xFF, 0xFF, 0xFF)
    if 23.0 <= u <= 28.0 and 23.0 <= v <= 28.0:
        return (0x00, 0xFF, 0x00)                      # the "go" lamp
    # top half blue, fading to navy below
    k = min(1.0, max(0.0, (v - 4.0) / 24.0))
    return (0x00, 0x00, int(round(0xFF - k * 0x7F)))


def icon_rgba(size):
    """Rows of (r, g, b, a), top row first, premultiplied nowhere."""
    n = 4
    scale = 32.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = icon_colour_at((x + (sx + 0.5) / n) * scale,
                                       (y + (sy + 0.5) / n) * scale)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[k] / hits)) for k in range(3)) +
                           (int(round(255 * hits / (n * n))),))
        rows.append(row)
    return rows


def icon_dib(size):
    rows = icon_rgba(size)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask.extend(line)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def icon_png(size):
    rows = icon_rgba(size)
    raw = bytearray()
    for row in rows:
        raw.append(0)                                  # filter: none
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico_file():
    images = [(n, icon_dib(n)) for n in ICON_DIB_SIZES]
    images += [(n, icon_png(n)) for n in ICON_PNG_SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for n, img in images:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32,
                           len(img), offset)
        offset += len(img)
    for _, img in images:
        out += img
    return bytes(out)


# --------------------------------------------------------------------------
# Resource script: UTF-8 source, code page 932 for windres
# --------------------------------------------------------------------------

def rc_bytes(text, name):
    data = text.encode("cp932")
    # A 0x5C (backslash) or 0x7C trail byte inside a double-byte character
    # would confuse the C preprocessor that windres runs first; refuse it.
    i = 0
    while i < len(data):
        b = data[i]
        if (0x81 <= b <= 0x9F) or (0xE0 <= b <= 0xFC):
            if data[i + 1] in (0x5C, 0x7C):
                line = data[:i].count(b"\n") + 1
                sys.exit("%s line %d: a double-byte character with "
                         "trail byte 0x%02X; write it another way" %
                         (name, line, data[i + 1]))
            i += 2
        else:
            i += 1
    return data


# --------------------------------------------------------------------------
# Consistency with resource_ids.h
# --------------------------------------------------------------------------

def check_ids_header():
    path = os.path.join(RES, "resource_ids.h")
    with open(path, "r", encoding="utf-8") as f:
        text = f.read()

    def value(name):
        m = re.search(r"constexpr\s+\w+(?:\s+\w+)?\s+" + name +
                      r"\s*=\s*(0x[0-9A-Fa-f]+|\d+)u?\s*;", text)
        if not m:
            sys.exit("resource_ids.h: %s not found" % name)
        return int(m.group(1), 0)

    def colorref(index):
        r, g, b = PALETTE[index]
        return (b << 16) | (g << 8) | r

    expected = {
        "kSideWidth": SIDE_W, "kSideHeight": SIDE_H,
        "kSideMarkX": MARK_X, "kSideMarkY": MARK_Y,
        "kSideMarkW": MARK_W, "kSideMarkH": MARK_H,
        "kSetupMarkPaletteIndex": SETUP_MARK,
        "kUninstallMarkPaletteIndex": UNINSTALL_MARK,
        "kSetupMarkColor": colorref(SETUP_MARK),
        "kUninstallMarkColor": colorref(UNINSTALL_MARK),
    }
    for name, want in expected.items():
        got = value(name)
        if got != want:
            sys.exit("resource_ids.h: %s is %#x, the script draws %#x" %
                     (name, got, want))


def self_check(setup_rows, uninstall_rows):
    for colour, rows in ((SETUP_MARK, setup_rows),
                         (UNINSTALL_MARK, uninstall_rows)):
        for y in range(SIDE_H):
            for x in range(SIDE_W):
                inside = (MARK_X <= x < MARK_X + MARK_W and
                          MARK_Y <= y < MARK_Y + MARK_H)
                if inside:
                    assert rows[y][x] == colour
                else:
                    assert rows[y][x] not in (SETUP_MARK, UNINSTALL_MARK)
                    assert setup_rows[y][x] == uninstall_rows[y][x]


def write(name, data):
    path = os.path.join(RES, name)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.relpath(path, ROOT), len(data)))


def main():
    check_ids_header()
    setup_rows = side_picture(SETUP_MARK)
    uninstall_rows = side_picture(UNINSTALL_MARK)
    self_check(setup_rows, uninstall_rows)
    write("setup_side.bmp", bmp_file(setup_rows))
    write("uninstall_side.bmp", bmp_file(uninstall_rows))
    write("setup.ico", ico_file())


def write_rc(source, output):
    with open(source, "r", encoding="utf-8", newline="") as f:
        text = f.read()
    try:
        data = rc_bytes(text, os.path.basename(source))
    except UnicodeEncodeError as e:
        line = text[:e.start].count("\n") + 1
        sys.exit("%s line %d: %r is not in code page 932" %
                 (os.path.basename(source), line, text[e.start:e.end]))
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--rc":
        write_rc(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 1:
        main()
    else:
        sys.exit(__doc__)
