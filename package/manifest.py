#!/usr/bin/env python3
"""manifest.py OUT.000: writes the installer manifest of the Kelvandrix package.

The manifest is the cabinet's .000 file that the device's CAB installer reads: a 100-byte header, the
application and provider names, then the STRINGS, DIRS, FILES, REGHIVES, REGKEYS and LINKS sections. All
integers are little-endian; every string is ASCII with a terminating zero. Paths and registry keys are lists
of string numbers ending in 0; "%CE2%" is the device's \\Windows folder.
"""
import struct
import sys

SIGNATURE = b"MSCE"
HEADER_SIZE = 100
ARCHITECTURE_ANY = 0
HIVE_HKLM = 3
TYPE_SZ = 0x00000000
TYPE_DWORD = 0x00010001
FILE_ALWAYS_OVERWRITE = 0x40000000

# The package: the plug-in into \Windows, its registration values in the Today screen's item key. The
# setup hook is the cabinet's .999 file, which the installer loads itself and does not install.
PACKAGE = {
    "application": "Kelvandrix",
    "provider": "Kelvandrix",
    "minimumVersion": (3, 0),  # Windows CE 3.0, the system of the Pocket PC 2002
    "folder": ["%CE2%"],
    "files": [(1, "Kelvandrix.dll")],
    "key": ["Software", "Microsoft", "Today", "Items", "Kelvandrix"],
    "values": [("DLL", TYPE_SZ, "\\Windows\\Kelvandrix.dll"), ("Enabled", TYPE_DWORD, 1),
               ("Options", TYPE_DWORD, 1)],
}


def text(value):
    return value.encode("ascii") + b"\0"


def path(numbers):
    return b"".join(struct.pack("<H", number) for number in numbers + [0])


def manifest(package):
    """The manifest's bytes; string 1 onwards are the folder's members, then the key's."""
    strings = package["folder"] + package["key"]
    number = {name: index + 1 for index, name in enumerate(strings)}
    stringSection = b"".join(struct.pack("<HH", number[name], len(text(name))) + text(name) for name in strings)
    folder = path([number[name] for name in package["folder"]])
    dirSection = struct.pack("<HH", 1, len(folder)) + folder
    fileSection = b"".join(struct.pack("<HHHIH", fileNumber, 1, fileNumber, FILE_ALWAYS_OVERWRITE, len(text(name)))
                           + text(name) for fileNumber, name in package["files"])
    key = path([number[name] for name in package["key"]])
    hiveSection = struct.pack("<HHHH", 1, HIVE_HKLM, 0, len(key)) + key
    keySection = b""
    for index, (name, kind, value) in enumerate(package["values"]):
        data = text(name) + (struct.pack("<I", value) if kind == TYPE_DWORD else text(value))
        keySection += struct.pack("<HHHIH", index + 1, 1, 0, kind, len(data)) + data

    application, provider = text(package["application"]), text(package["provider"])
    body = [application, provider, stringSection, dirSection, fileSection, hiveSection, keySection]
    offsets, at = [], HEADER_SIZE
    for part in body:
        offsets.append(at)
        at += len(part)
    linksOffset = at
    major, minor = package["minimumVersion"]
    header = SIGNATURE + struct.pack("<IIIII", 0, at, 0, 1, ARCHITECTURE_ANY)
    header += struct.pack("<IIIIII", major, minor, 0, 0, 0, 0)
    header += struct.pack("<HHHHHH", len(strings), 1, len(package["files"]), 1, len(package["values"]), 0)
    header += struct.pack("<IIIIII", *offsets[2:], linksOffset)
    header += struct.pack("<HHHHHHHH", offsets[0], len(application), offsets[1], len(provider), 0, 0, 0, 0)
    assert len(header) == HEADER_SIZE
    return header + b"".join(body)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: manifest.py OUT.000")
    with open(sys.argv[1], "wb") as out:
        out.write(manifest(PACKAGE))


if __name__ == "__main__":
    main()
