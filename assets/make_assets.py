#!/usr/bin/python3
"""Writes the program's three images: the icon (six 32-bit images, 16 to 256
pixels), the reticle cursor (32x32, 8 bits per pixel, hot spot at its centre)
and the arrow cursor (32x32, 4 bits per pixel, hot spot at its tip, 2, 4).

    /usr/bin/python3 assets/make_assets.py      (writes into assets/)
"""
import math, os, struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp_header(size, bpp, colours):
    # Height is doubled: the colour image, then the AND mask.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, 0, 0, 0, colours, 0)


def and_mask(size, transparent):
    row_bytes = ((size + 31) // 32) * 4
    out = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(size):
            if transparent(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def icon_image(size):
    """A film frame with a red record dot, on transparency."""
    px = bytearray()
    c = (size - 1) / 2.0
    for y in range(size - 1, -1, -1):
        for x in range(size):
            u, v = x / size, y / size
            r = math.hypot(x - c, y - c) / size
            a = 0
            if 0.08 <= u <= 0.92 and 0.16 <= v <= 0.84:
                b, g, rr, a = 0x50, 0x40, 0x30, 255       # dark body
                if r < 0.22:
                    b, g, rr = 0x20, 0x20, 0xE0           # red dot
                elif (v < 0.26 or v > 0.74) and int(u * 10) % 2 == 0:
                    b, g, rr = 0xF0, 0xF0, 0xF0           # sprocket holes
            else:
                b = g = rr = 0
            px += bytes((b, g, rr, a))
    return bmp_header(size, 32, 0) + bytes(px) + and_mask(size, lambda x, y: False)


def write_icon(path):
    sizes = [16, 32, 48, 64, 128, 256]
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    open(path, "wb").write(out)


def write_cursor(path, size, bpp, palette, pixel, hotspot):
    """pixel(x, y) gives a palette index, or None for transparent."""
    colours = 1 << bpp
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += bytes(4 * (colours - len(palette)))
    row_bits = size * bpp
    row_bytes = ((row_bits + 31) // 32) * 4
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(size):
            i = pixel(x, y) or 0
            if bpp == 8:
                row[x] = i
            else:
                row[x // 2] |= (i << 4) if x % 2 == 0 else i
        xor += row
    img = bmp_header(size, bpp, 0) + pal + bytes(xor) + and_mask(size, lambda x, y: pixel(x, y) is None)
    out = struct.pack("<HHH", 0, 2, 1)
    out += struct.pack("<BBBBHHII", size, size, 0 if bpp == 8 else colours, 0, hotspot[0], hotspot[1], len(img), 22)
    open(path, "wb").write(out + img)


def reticle(x, y):
    d = math.hypot(x - 16, y - 16)
    if 11.5 <= d <= 13.5:
        return 1                     # light-blue circle
    if (x == 16 or y == 16) and d <= 15:
        return 2                     # dark-blue cross hairs
    return None


ARROW = [
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X",
    "X........X", "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      XX",
]


def arrow(x, y):
    row = y - 4
    col = x - 2
    if 0 <= row < len(ARROW) and 0 <= col < len(ARROW[row]):
        ch = ARROW[row][col]
        if ch == "X":
            return 1                 # black outline
        if ch == ".":
            return 2                 # white body
    return None


if __name__ == "__main__":
    write_icon(os.path.join(HERE, "tamrow.ico"))
    write_cursor(os.path.join(HERE, "reticle.cur"), 32, 8, [(0, 0, 0), (140, 200, 255), (20, 60, 160)], reticle, (16, 16))
    write_cursor(os.path.join(HERE, "arrow.cur"), 32, 4, [(0, 0, 0), (0, 0, 0), (255, 255, 255)], arrow, (2, 4))
