#!/usr/bin/env python3
"""Turns the text drawings of icons.txt into 16 x 16 palette .ico files: make_icons.py icons.txt OUTDIR."""
import struct
import sys

PALETTE = {
    "k": (0, 0, 0), "w": (255, 255, 255), "s": (192, 192, 192), "d": (96, 96, 96),
    "b": (0, 64, 160), "l": (96, 160, 224), "g": (0, 176, 0), "y": (240, 200, 0),
    "r": (208, 0, 0), "o": (224, 160, 0),
}
SIZE = 16


def read_icons(path):
    icons, current = {}, None
    for line in open(path, encoding="ascii"):
        line = line.rstrip("\n")
        if line.startswith("icon "):
            _, number, _name = line.split()
            current = icons.setdefault(int(number), [])
        elif current is not None and line and not line.startswith("#"):
            current.append(line)
    for number, rows in icons.items():
        if len(rows) != SIZE or any(len(row) != SIZE for row in rows):
            sys.exit(f"icon {number}: needs {SIZE} rows of {SIZE} pixels")
        for row in rows:
            unknown = set(row) - set(PALETTE) - {"."}
            if unknown:
                sys.exit(f"icon {number}: unknown colours {sorted(unknown)}")
    return icons


def palette_of(rows):
    """The colours an icon draws, in a fixed order. A transparent pixel is black under its mask bit (the
    screen ANDed with the mask, then XORed with black, stays as it was), so black then comes first."""
    used = {char for row in rows for char in row}
    black = (0, 0, 0)
    colours = [PALETTE[char] for char in PALETTE if char in used]
    if "." in used or not colours:
        colours = [black] + [colour for colour in colours if colour != black]
    return colours


def depth_for(colours):
    """The fewest bits a pixel that still index every colour: an icon's image is 1, 4 or 8 bits deep."""
    return next(bits for bits in (1, 4, 8) if len(colours) <= 1 << bits)


def ico(rows):
    """A palette image as small as the icon's colours allow, with the AND mask for transparency."""
    colours = palette_of(rows)
    bits = depth_for(colours)
    index = {colour: number for number, colour in enumerate(colours)}
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as bitmaps are stored
        value, transparent = 0, 0
        for x, char in enumerate(row):
            if char == ".":
                transparent |= 0x8000 >> x
                number = 0
            else:
                number = index[PALETTE[char]]
            value = (value << bits) | number
        line = value.to_bytes(SIZE * bits // 8, "big")
        pixels += line + bytes(-len(line) % 4)  # rows padded to 32 bits
        mask += struct.pack(">H", transparent) + bytes(2)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, bits, 0, len(pixels) + len(mask), 0, 0,
                         len(colours), 0)
    image = header + table + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, len(colours) % 256, 0, 1,
                                                            bits, len(image), 22)
    return directory + image


def main():
    source, outdir = sys.argv[1], sys.argv[2]
    for number, rows in read_icons(source).items():
        with open(f"{outdir}/icon{number}.ico", "wb") as out:
            out.write(ico(rows))


main()
