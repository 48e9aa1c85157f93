#!/usr/bin/env python3
"""make_bad_cabinets.py OUTDIR PLUGIN: cabinets the installer must refuse, each with one fault, built with the
package's own manifest writer and gcab; the files they carry are small stand-ins, never loaded.

good.cab holds the package's manifest as it should be; truncated.cab is it cut in half; the others change one
thing: missing_file.cab names a file it lacks, dotdot.cab and drive.cab target folders outside the device's,
count.cab declares more files than its manifest holds, empty_binary.cab has a binary registry value of no bytes
and unterminated.cab one whose name ends only past its entry (each followed by an entry whose first byte is 0),
nul_in_name.cab a file name with a zero inside, device_name.cab a file named NUL.dll, other_folder.cab and
other_key.cab a file and a value outside \\Windows and the item's key, architecture.cab and version.cab a
header that leaves out the device, no_hook.cab no .999 file, hook_not_dll.cab a .999 file that is not a DLL
(as the stand-in files of all the others are), hook_without_hooks.cab a .999 file that is a DLL, the plug-in
PLUGIN, without the installer's hooks, and device_file.cab a file named AUX.001.
"""
import copy
import pathlib
import struct
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "package"))
import manifest  # noqa: E402

LENGTH_OFFSET = 8
ARCHITECTURE_OFFSET = 20
MINIMUM_MAJOR_OFFSET = 24
FILES_COUNT_OFFSET = 52
VALUES_COUNT_OFFSET = 56
LINKS_OFFSET_OFFSET = 80
TYPE_BINARY = 0x00000001
STRONGARM = 2577


def pack(out, manifestBytes, files):
    staging = out.with_suffix(".files")
    staging.mkdir(exist_ok=True)
    (staging / "KELVAN~1.000").write_bytes(manifestBytes)
    names = ["KELVAN~1.000"]
    for name, data in files:
        (staging / name).write_bytes(data)
        names.append(name)
    out.unlink(missing_ok=True)
    subprocess.run(["gcab", "-c", "-z", str(out.resolve())] + names, cwd=staging, check=True)


def variant(change):
    package = copy.deepcopy(manifest.PACKAGE)
    change(package)
    return manifest.manifest(package)


def patched(fields):
    """The package's manifest with 32-bit header fields set: {offset: value}."""
    bytes_ = bytearray(manifest.manifest(manifest.PACKAGE))
    for offset, value in fields.items():
        struct.pack_into("<I", bytes_, offset, value)
    return bytes(bytes_)


def withValues(entries):
    """The package's manifest with these registry value entries (flags, data) in place of its own. The values
    section is the last but the empty links: the entries go at the end, and the counts and length follow."""
    package = copy.deepcopy(manifest.PACKAGE)
    package["values"] = []
    bytes_ = bytearray(manifest.manifest(package))
    for number, flags, data in entries:
        bytes_ += struct.pack("<HHHIH", number, 1, 0, flags, len(data)) + data
    struct.pack_into("<I", bytes_, LENGTH_OFFSET, len(bytes_))
    struct.pack_into("<H", bytes_, VALUES_COUNT_OFFSET, len(entries))
    struct.pack_into("<I", bytes_, LINKS_OFFSET_OFFSET, len(bytes_))
    return bytes(bytes_)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    files = [("000setup.999", b"not the hook"), ("KELVAN~1.001", b"not the plug-in " * 4096)]
    pack(out / "good.cab", manifest.manifest(manifest.PACKAGE), files)
    whole = (out / "good.cab").read_bytes()
    (out / "truncated.cab").write_bytes(whole[: len(whole) // 2])
    pack(out / "missing_file.cab", variant(lambda p: p["files"].append((2, "Extra.dll"))), files)
    pack(out / "dotdot.cab", variant(lambda p: p.update(folder=["%CE2%", ".."])), files)
    pack(out / "drive.cab", variant(lambda p: p.update(folder=["Z:", "tmp"])), files)
    counted = bytearray(manifest.manifest(manifest.PACKAGE))
    struct.pack_into("<H", counted, FILES_COUNT_OFFSET, 1000)
    pack(out / "count.cab", bytes(counted), files)
    # Entry 256 starts with a zero byte, which a reader that looks past an entry's end takes for a terminator.
    follower = (256, manifest.TYPE_DWORD, b"Options\0" + struct.pack("<I", 1))
    pack(out / "empty_binary.cab", withValues([(1, TYPE_BINARY, b""), follower]), files)
    pack(out / "unterminated.cab", withValues([(1, TYPE_BINARY, b"DLL"), follower]), files)
    pack(out / "nul_in_name.cab", variant(lambda p: p.update(files=[(1, "Kelvandrix.dll\0.txt")])), files)
    pack(out / "device_name.cab", variant(lambda p: p.update(files=[(1, "NUL.dll")])), files)
    pack(out / "other_folder.cab", variant(lambda p: p.update(folder=["%CE1%"])), files)
    pack(out / "other_key.cab", variant(lambda p: p.update(key=["Software", "Microsoft", "Today", "Items",
                                                                "Other"])), files)
    pack(out / "architecture.cab", patched({ARCHITECTURE_OFFSET: STRONGARM}), files)
    pack(out / "version.cab", patched({MINIMUM_MAJOR_OFFSET: 4}), files)
    pack(out / "no_hook.cab", manifest.manifest(manifest.PACKAGE), files[1:])
    pack(out / "hook_not_dll.cab", manifest.manifest(manifest.PACKAGE), files)
    pack(out / "hook_without_hooks.cab", manifest.manifest(manifest.PACKAGE),
         [("000setup.999", pathlib.Path(sys.argv[2]).read_bytes())] + files[1:])
    pack(out / "device_file.cab", manifest.manifest(manifest.PACKAGE), files[:1] + [("AUX.001", files[1][1])])


main()
