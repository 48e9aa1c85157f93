#!/usr/bin/env python3
"""exports.py DLL...: each DLL exports exactly ordinals 240 and 241, the two the Today screen calls, and no name.

Reads the export directory from the file's own bytes, with no tool of the build; prints what each DLL exports
otherwise and exits 1.
"""
import struct
import sys

WANTED = {240, 241}


def exports(path):
    """(ordinals with an entry, names) of a PE image's export directory."""
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        raise ValueError("not an executable image")
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    sectionCount = struct.unpack_from("<H", data, header + 6)[0]
    optionalSize = struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    exportRva, exportSize = struct.unpack_from("<II", data, directories)
    sections = []
    for index in range(sectionCount):
        entry = optional + optionalSize + 40 * index
        virtualSize, rva, rawSize, rawOffset = struct.unpack_from("<IIII", data, entry + 8)
        sections.append((rva, max(virtualSize, rawSize), rawOffset))

    def offset(address):
        for rva, size, raw in sections:
            if rva <= address < rva + size:
                return raw + address - rva
        raise ValueError(f"address {address:#x} lies in no section")

    if exportRva == 0 or exportSize == 0:
        return set(), []
    directory = offset(exportRva)
    base, functionCount, nameCount, functions, names = struct.unpack_from("<IIIII", data, directory + 16)[:5]
    ordinals = set()
    for index in range(functionCount):
        if struct.unpack_from("<I", data, offset(functions) + 4 * index)[0]:
            ordinals.add(base + index)
    named = []
    for index in range(nameCount):
        nameRva = struct.unpack_from("<I", data, offset(names) + 4 * index)[0]
        start = offset(nameRva)
        named.append(data[start:data.index(b"\0", start)].decode("ascii", "replace"))
    return ordinals, named


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: exports.py DLL...")
    failed = False
    for path in sys.argv[1:]:
        try:
            ordinals, named = exports(path)
        except (ValueError, struct.error) as problem:
            print(f"{path}: {problem}")
            failed = True
            continue
        if ordinals != WANTED:
            print(f"{path}: exports ordinals {sorted(ordinals)}, not {sorted(WANTED)}")
            failed = True
        for name in named:
            print(f"{path}: exports the name {name}")
            failed = True
    sys.exit(1 if failed else 0)


main()
