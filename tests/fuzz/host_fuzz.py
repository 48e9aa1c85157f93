#!/usr/bin/env python3
"""host_fuzz.py BUILD manifest|script SEEDS: the fuzzers' mutated inputs (written with --write) run through the
Today host. A manifest is packed into a cabinet with the package's real setup hook and plug-in and installed over
an installed item; a script, a mutated scenario file, is run as it stands.

The oracle is the world's: the host exits 0, or 2 with a message (for a script, the line naming where it
stopped); a refused cabinet prints `bad cabinet "...": ...` and leaves the files and the item's key as they were;
and nothing appears in the prefix's drive outside \\Windows and the temporary folders. Each failure leaves its
input and the host's output in BUILD/fuzz/host-KIND as failed-SEED.*.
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


def runCabinet(build, manifestFile, work):
    """Installs the manifest's cabinet over an installed item; returns the host's result and why it is wrong."""
    staging = work / "files"
    staging.mkdir()
    shutil.copy(manifestFile, staging / "KELVAN~1.000")
    shutil.copy(build / "bin" / "setup.dll", staging / "000setup.999")
    shutil.copy(build / "bin" / "Kelvandrix.dll", staging / "KELVAN~1.001")
    cabinet = work / "fuzzed.cab"
    subprocess.run(["gcab", "-c", "-z", str(cabinet), "KELVAN~1.000", "000setup.999", "KELVAN~1.001"],
                   cwd=staging, check=True, stdout=subprocess.DEVNULL)
    (work / "fuzzed.today").write_text("install\nfiles\nregistry\ninstall fuzzed.cab\nfiles\nregistry\n")
    result = runHost(build, work)
    lines = result.stdout.splitlines()
    refusal = next((i for i, line in enumerate(lines) if line.startswith('bad cabinet "fuzzed.cab": ')), None)
    if result.returncode != 0 or refusal is None:
        return result, exitProblem(result)
    # The first install's files and key listing, then the refusal, then the same listing again.
    before = [line for line in lines[:refusal] if line.startswith(("file", "reg "))]
    after = [line for line in lines[refusal + 1:] if line.startswith(("file", "reg "))]
    return result, "" if before == after else "a refused cabinet changed the files or the key"


def runScript(build, scriptFile, work):
    shutil.copy(scriptFile, work / "fuzzed.today")
    result = runHost(build, work)
    return result, exitProblem(result)


def runHost(build, work):
    return subprocess.run([str(ROOT / "tools" / "today"), "fuzzed.today"], cwd=work,
                          env=dict(os.environ, BUILD=str(build)), capture_output=True, text=True, errors="replace")


def exitProblem(result):
    lines = result.stdout.splitlines()
    if result.returncode not in (0, 2):
        return "the host exited %d" % result.returncode
    if result.returncode == 2 and not any(line.startswith(("line ", "cannot read ")) for line in lines):
        return "the host exited 2 without a message"
    return ""


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    kind, seeds = sys.argv[2], sys.argv[3]
    out = build / "fuzz" / ("host-" + kind)
    shutil.rmtree(out, ignore_errors=True)
    inputs = out / "inputs"
    inputs.mkdir(parents=True)
    if kind == "manifest":
        bases = [build / "tests" / "fuzz" / "Kelvandrix.000"]
    else:
        bases = sorted((ROOT / "tests" / "scenarios").glob("*.today"))
    subprocess.run([str(build / "wine-run"), str(build / "bin" / "fuzz_readers.exe"), "--write", kind,
                    windows(inputs), seeds] + [windows(base) for base in bases], check=True)
    drive = prefixOf(build) / "drive_c"
    failures = 0
    runs = sorted(inputs.glob(kind + "-*.bin"), key=lambda p: int(p.stem.split("-")[1]))
    for inputFile in runs:
        seed = inputFile.stem.split("-")[1]
        with tempfile.TemporaryDirectory(dir=out) as work:
            work = pathlib.Path(work)
            (work / "marker").write_text("")
            since = os.stat(work / "marker").st_mtime_ns
            result, why = (runCabinet if kind == "manifest" else runScript)(build, inputFile, work)
            if not why:
                written = newFiles(drive, since)
                if written:
                    why = "files written outside \\Windows: " + ", ".join(written)
            if why:
                failures += 1
                shutil.copy(inputFile, out / ("failed-%s.bin" % seed))
                (out / ("failed-%s.txt" % seed)).write_text(result.stdout + result.stderr)
                print("seed %s: %s (output in %s)" % (seed, why, out / ("failed-%s.txt" % seed)))
    print("host, %s: %d inputs, %d failed" % (kind, len(runs), failures))
    sys.exit(1 if failures else 0)


main()
