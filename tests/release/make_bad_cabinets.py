#!/usr/bin/env python3
"""make_bad_cabinets.py OUTDIR: cabinets the installer must refuse, each with one fault, built with the
package's own manifest writer and gcab; the files they carry are small stand-ins, never loaded.

good.cab holds the package as it should be; truncated.cab is it cut in half; the others change one field:
missing_file.cab names a file it lacks, dotdot.cab and drive.cab target folders outside the device's, and
count.cab declares more files than its manifest holds.
"""
import copy
import pathlib
import struct
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "package"))
import manifest  # noqa: E402

FILES_COUNT_OFFSET = 52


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


main()
