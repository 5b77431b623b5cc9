#!/usr/bin/env python3
"""Draws the program icon AppIco, a speech bubble, and writes app_icon.ico.

The .ico holds a 16x16 and a 32x32 image, each a 32-bit BGRA bitmap with its
1-bit mask. The build uses the committed app_icon.ico; run this script again
after changing the drawing:

    python3 make_app_icon.py app_icon.ico
"""

import struct
import sys

BUBBLE = (0xD7, 0x78, 0x00)  # blue, as B, G, R
OUTLINE = (0x70, 0x38, 0x00)
DOTS = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # per pixel and axis, for smooth edges


def in_bubble(x, y):
    """The bubble: an ellipse with a tail towards the lower left."""
    ellipse = ((x - 0.5) / 0.47) ** 2 + ((y - 0.42) / 0.36) ** 2
    if ellipse <= 1.0:
        return True
    # Tail: the triangle (0.22, 0.62), (0.42, 0.70), (0.12, 0.95).
    def side(ax, ay, bx, by):
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax)

    d1 = side(0.22, 0.62, 0.42, 0.70)
    d2 = side(0.42, 0.70, 0.12, 0.95)
    d3 = side(0.12, 0.95, 0.22, 0.62)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def colour_at(x, y, pixel):
    """The colour of a point inside the bubble: outline, dots or fill."""
    edge = pixel * 1.2
    near_edge = any(not in_bubble(x + dx, y + dy)
                    for dx, dy in ((edge, 0), (-edge, 0), (0, edge), (0, -edge)))
    if near_edge:
        return OUTLINE
    for cx in (0.3, 0.5, 0.7):
        if (x - cx) ** 2 + (y - 0.42) ** 2 <= 0.075 ** 2:
            return DOTS
    return BUBBLE


def draw(size):
    """Rows top to bottom of (b, g, r, a) pixels."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = []
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if in_bubble(x, y):
                        hits.append(colour_at(x, y, 1.0 / size))
            if not hits:
                row.append((0, 0, 0, 0))
                continue
            b, g, r = (sum(c[i] for c in hits) // len(hits) for i in range(3))
            row.append((b, g, r, 255 * len(hits) // SAMPLES ** 2))
        rows.append(row)
    return rows


def image_bytes(size):
    """A BITMAPINFOHEADER, the colour bits and the mask, both bottom-up."""
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask_row_bytes = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def icon_bytes(sizes):
    images = [image_bytes(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "app_icon.ico"
    with open(target, "wb") as f:
        f.write(icon_bytes([16, 32]))


if __name__ == "__main__":
    main()
