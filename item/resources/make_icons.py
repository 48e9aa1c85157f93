#!/usr/bin/env python3
"""Turns the text drawings of icons.txt into 16 x 16, 32-bit .ico files: make_icons.py icons.txt OUTDIR."""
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


def ico(rows):
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as bitmaps are stored
        bits = 0
        for x, char in enumerate(row):
            if char == ".":
                pixels += bytes(4)
                bits |= 0x8000 >> x
            else:
                r, g, b = PALETTE[char]
                pixels += bytes((b, g, r, 255))
        mask += struct.pack(">H", bits) + bytes(2)  # rows padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    source, outdir = sys.argv[1], sys.argv[2]
    for number, rows in read_icons(source).items():
        with open(f"{outdir}/icon{number}.ico", "wb") as out:
            out.write(ico(rows))


main()
