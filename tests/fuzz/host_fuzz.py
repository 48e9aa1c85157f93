#!/usr/bin/env python3
"""host_fuzz.py BUILD SEEDS: mutated manifests (the manifest fuzzer's, written with --write) packed into cabinets
with the package's real setup hook and plug-in, each installed through the Today host over an installed item.

The oracle is the world's: the host exits 0, or 2 with a line naming the script line; a refused cabinet prints
`bad cabinet "...": ...` and leaves the files and the item's key as they were; and nothing appears in the
prefix's drive outside \\Windows and the temporary folder. Each failure leaves its cabinet and the host's output
in BUILD/fuzz/host as failed-SEED.*.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def windows(path):
    return "Z:" + str(path).replace("/", "\\")


def prefixOf(build):
    """The prefix that wine-run gives this run, as scripts/wine-run.in picks it."""
    group = os.environ.get("CTEST_RESOURCE_GROUP_0_WINEPREFIX", "")
    if group.startswith("id:1,"):
        return build / "wineprefix"
    if group.startswith("id:"):
        return build / ("wineprefix-" + group[3:].split(",")[0])
    return pathlib.Path(os.environ.get("KELVANDRIX_PREFIX", build / "wineprefix"))


def newFiles(drive, since):
    """Files of the prefix's drive changed after SINCE, outside \\Windows and the temporary folders."""
    found = []
    for folder, _, names in os.walk(drive):
        relative = os.path.relpath(folder, drive).lower()
        if relative == "windows" or relative.startswith("windows" + os.sep) or "temp" in relative.split(os.sep):
            continue
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and os.stat(path).st_mtime_ns > since:
                found.append(path)
    return found


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    seeds = sys.argv[2]
    out = build / "fuzz" / "host"
    shutil.rmtree(out, ignore_errors=True)
    inputs = out / "inputs"
    inputs.mkdir(parents=True)
    subprocess.run([str(build / "wine-run"), str(build / "bin" / "fuzz_readers.exe"), "--write", "manifest",
                    windows(inputs), seeds, windows(build / "tests" / "fuzz" / "Kelvandrix.000")], check=True)
    drive = prefixOf(build) / "drive_c"
    failures = refused = 0
    runs = sorted(inputs.glob("manifest-*.bin"), key=lambda p: int(p.stem.split("-")[1]))
    for manifestFile in runs:
        seed = manifestFile.stem.split("-")[1]
        with tempfile.TemporaryDirectory(dir=out) as work:
            work = pathlib.Path(work)
            staging = work / "files"
            staging.mkdir()
            shutil.copy(manifestFile, staging / "KELVAN~1.000")
            shutil.copy(build / "bin" / "setup.dll", staging / "000setup.999")
            shutil.copy(build / "bin" / "Kelvandrix.dll", staging / "KELVAN~1.001")
            cabinet = work / "fuzzed.cab"
            subprocess.run(["gcab", "-c", "-z", str(cabinet), "KELVAN~1.000", "000setup.999", "KELVAN~1.001"],
                           cwd=staging, check=True, stdout=subprocess.DEVNULL)
            script = work / "install.today"
            script.write_text("install\nfiles\nregistry\n# before\ninstall fuzzed.cab\nfiles\nregistry\n")
            (work / "marker").write_text("")
            since = os.stat(work / "marker").st_mtime_ns
            result = subprocess.run([str(ROOT / "tools" / "today"), "install.today"], cwd=work,
                                    env=dict(os.environ, BUILD=str(build)), capture_output=True, text=True,
                                    errors="replace")
            lines = result.stdout.splitlines()
            why = ""
            if result.returncode not in (0, 2):
                why = "the host exited %d" % result.returncode
            elif result.returncode == 2 and not (lines and lines[-1].startswith("line ")):
                why = "the host exited 2 without naming a line"
            elif any(line.startswith('bad cabinet "fuzzed.cab": ') for line in lines):
                # The first install's files and key listing, then the refusal, then the same listing again.
                refused += 1
                refusal = next(i for i, line in enumerate(lines) if line.startswith('bad cabinet "fuzzed.cab": '))
                before = [line for line in lines[:refusal] if line.startswith(("file", "reg "))]
                after = [line for line in lines[refusal + 1:] if line.startswith(("file", "reg "))]
                if before != after:
                    why = "a refused cabinet changed the files or the key"
            if not why:
                written = newFiles(drive, since)
                if written:
                    why = "files written outside \\Windows: " + ", ".join(written)
            if why:
                failures += 1
                shutil.copy(cabinet, out / ("failed-%s.cab" % seed))
                (out / ("failed-%s.txt" % seed)).write_text(result.stdout + result.stderr)
                print("seed %s: %s (output in %s)" % (seed, why, out / ("failed-%s.txt" % seed)))
    print("host: %d cabinets, %d refused, %d failed" % (len(runs), refused, failures))
    sys.exit(1 if failures else 0)


main()
