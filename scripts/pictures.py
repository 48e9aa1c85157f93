#!/usr/bin/env python3
"""Exact-pixel pictures without any imaging library.

pictures.py compare EXPECTED ACTUAL DIFF   exit 0 when both pictures hold the same pixels; otherwise write DIFF
                                           (unchanged pixels faded, changed ones red), say how many differ, exit 1
pictures.py column OUT IN...               OUT holds the pictures one under the other, 4 white rows between
pictures.py row OUT IN...                  OUT holds the pictures side by side, 4 white columns between
"""
import struct
import sys
import zlib

WHITE = (255, 255, 255)
GAP = 4


def read_png(path):
    """Width, height and rows of (r, g, b) pixels of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    position, chunks, palette = 8, [], []
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            chunks.append(body)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace:
        raise ValueError(path + ": only 8-bit, non-interlaced pictures are read")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels)
        previous = line
        if colour == 3:
            rows.append([palette[index] for index in line])
        elif colour in (0, 4):
            rows.append([(line[x], line[x], line[x]) for x in range(0, stride, channels)])
        else:
            rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
    return width, height, rows


def unfilter(kind, line, previous, step):
    for x in range(len(line)):
        left = line[x - step] if x >= step else 0
        up = previous[x]
        corner = previous[x - step] if x >= step else 0
        if kind == 1:
            line[x] = (line[x] + left) & 255
        elif kind == 2:
            line[x] = (line[x] + up) & 255
        elif kind == 3:
            line[x] = (line[x] + (left + up) // 2) & 255
        elif kind == 4:
            guess = left + up - corner
            near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
            line[x] = (line[x] + near[2]) & 255
    return line


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        file.write(chunk(b"IEND", b""))


def pixel(picture, x, y):
    width, height, rows = picture
    return rows[y][x] if x < width and y < height else None


def compare(expected_path, actual_path, diff_path):
    expected, actual = read_png(expected_path), read_png(actual_path)
    width, height = max(expected[0], actual[0]), max(expected[1], actual[1])
    rows, changed = [], 0
    for y in range(height):
        row = []
        for x in range(width):
            old, new = pixel(expected, x, y), pixel(actual, x, y)
            if old == new:
                row.append(tuple(255 - (255 - value) // 4 for value in new))
            else:
                changed += 1
                row.append((255, 0, 0))
        rows.append(row)
    if changed == 0:
        return 0
    write_png(diff_path, width, height, rows)
    print("%d of %d pixels differ (%dx%d expected, %dx%d now)"
          % (changed, width * height, expected[0], expected[1], actual[0], actual[1]))
    return 1


def join(out_path, paths, across):
    pictures = [read_png(path) for path in paths]
    along = sum(p[0] if across else p[1] for p in pictures) + GAP * (len(pictures) - 1)
    other = max(p[1] if across else p[0] for p in pictures)
    width, height = (along, other) if across else (other, along)
    rows = [[WHITE] * width for _ in range(height)]
    offset = 0
    for picture in pictures:
        for y in range(picture[1]):
            for x in range(picture[0]):
                tx, ty = (offset + x, y) if across else (x, offset + y)
                rows[ty][tx] = picture[2][y][x]
        offset += (picture[0] if across else picture[1]) + GAP
    write_png(out_path, width, height, rows)
    return 0


def main(arguments):
    if len(arguments) == 4 and arguments[0] == "compare":
        return compare(*arguments[1:])
    if len(arguments) >= 3 and arguments[0] in ("column", "row"):
        return join(arguments[1], arguments[2:], arguments[0] == "row")
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
