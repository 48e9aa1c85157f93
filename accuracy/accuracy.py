#!/usr/bin/env python3
"""accuracy.py BUILD JOBS: replays every history in accuracy/histories and the physical model's single
discharges and held-out weeks through the built plug-in, once per estimate basis, and the tuning weeks once,
in JOBS workers with a copy of the build's Wine prefix each; tunes the lab's candidate on the tuning weeks;
prints the scores and the advice, and writes under BUILD/accuracy only: results.md (every score), readme.md
and readme.png (the summary and the plot that make readme puts in the README) and one plot per history."""
import pathlib
import queue
import shutil
import sys
import threading
import time

import history
import physical
import replay
import report
import scores

LAB = pathlib.Path(__file__).resolve().parent
ROOT = LAB.parent


def makeWorker(build, folder):
    """A copy of the build's prefix for one worker, so that its items have a key of their own."""
    prefix, ready = folder / "wineprefix", folder / "wineprefix" / ".kelvandrix-ready"
    # A prefix made anew in the build is copied anew, under another name first, so that a copy cut short is
    # never taken for a whole one.
    if not ready.exists() or ready.stat().st_mtime < (build / "wineprefix" / ".kelvandrix-ready").stat().st_mtime:
        partial = folder / "wineprefix.partial"
        shutil.rmtree(prefix, ignore_errors=True)
        shutil.rmtree(partial, ignore_errors=True)
        shutil.copytree(build / "wineprefix", partial, symlinks=True)
        partial.rename(prefix)
    return prefix


def replayAll(build, jobs, work, histories, tuning):
    """Runs every (history, basis) replay of `histories` and the first basis's of `tuning` (the intervals
    the item stores are the same under every basis); returns {(name, basis): Replay}."""
    timelines = {item.name: history.events(item) for item in histories + tuning}
    tasks = queue.Queue()
    for item in sorted(histories + tuning, key=lambda item: -timelines[item.name][-1].awake):
        for basis in (replay.BASES if item in histories else [next(iter(replay.BASES))]):
            tasks.put((item.name, basis))
    results, failures = {}, []
    scripts = work / "scripts"
    scripts.mkdir(parents=True, exist_ok=True)
    lock = threading.Lock()

    def worker(number):
        prefix = makeWorker(build, work / f"worker-{number}")
        command = [str(ROOT / "scripts" / "with-wineserver.sh"), str(build), str(ROOT / "tools" / "today")]
        while True:
            try:
                name, basis = tasks.get_nowait()
            except queue.Empty:
                return
            try:
                result = replay.run(command, build, prefix, timelines[name], basis, scripts / f"{name}-{basis}.today")
            except RuntimeError as error:
                with lock:
                    failures.append(f"{name} under \"{replay.BASES[basis]}\": {error}")
                continue
            with lock:
                results[(name, basis)] = result

    threads = [threading.Thread(target=worker, args=(number,)) for number in range(1, min(jobs, tasks.qsize()) + 1)]
    print(f"accuracy: {tasks.qsize()} replays of {len(histories) + len(tuning)} histories in {len(threads)} "
          "workers ...", flush=True)
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        sys.exit("\n".join(failures))
    return timelines, results


def tune(tuning, timelines, results):
    """The candidate's tuning with the least error over the last 20 % on the tuning weeks, and that error."""
    def error(choice):
        found = []
        for item in tuning:
            base = results[(item.name, next(iter(replay.BASES)))]
            found.append(scores.score(scores.candidateReadings(base.readings, base.drops, timelines[item.name],
                                                               choice), [], timelines[item.name]).lowShare)
        return sum(found) / len(found)
    errors = {choice: error(choice) for choice in scores.TUNINGS}
    best = min(errors, key=errors.get)
    return best, errors[best]


def shown(path):
    """`path` as short as the user can use it from here."""
    try:
        return path.relative_to(pathlib.Path.cwd())
    except ValueError:
        return path


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: accuracy.py BUILD JOBS")
    started = time.monotonic()
    build = pathlib.Path(sys.argv[1]).resolve()
    work = build / "accuracy"
    histories = [history.load(path) for path in sorted((LAB / "histories").glob("*.history"))]
    histories += physical.histories(physical.dayPlans())
    weeks = [item for seed in physical.HELD_OUT_SEEDS for item in physical.histories(physical.weekPlans(seed))]
    histories += weeks
    tuning = [item for seed in physical.TUNING_SEEDS for item in physical.histories(physical.weekPlans(seed))]
    timelines, results = replayAll(build, max(1, int(sys.argv[2])), work, histories, tuning)
    tuned, tunedError = tune(tuning, timelines, results)
    table = report.Table(list(replay.BASES.values()))
    table.weeks = [item.name for item in weeks]
    table.tuning = (f"{scores.CANDIDATE}: tuned on the weeks of seed {', '.join(map(str, physical.TUNING_SEEDS))} "
                    f"(a window of {tuned.window} s, {tuned.points} points; {tunedError:.0%} over their last 20 %), "
                    f"reported on the held-out weeks of seed {', '.join(map(str, physical.HELD_OUT_SEEDS))} "
                    "and the other histories")
    for item in histories:
        events = timelines[item.name]
        drops = results[(item.name, 0)].drops
        for basis in replay.BASES:
            other = results[(item.name, basis)].drops
            if [(d.counted, d.lastMeasSecs) for d in other] != [(d.counted, d.lastMeasSecs) for d in drops]:
                sys.exit(f"{item.name}: the item stored other intervals under \"{replay.BASES[basis]}\"")
        lines = {}
        for basis, label in replay.BASES.items():
            result = results[(item.name, basis)]
            lines[label] = result.readings
            table.add(item, label, scores.score(result.readings, result.dropReadings, events))
        base = results[(item.name, 0)]
        mine = scores.candidateReadings(base.readings, drops, events, tuned)
        mineAtDrops = scores.candidateReadings(base.dropReadings, drops, events, tuned)
        lines[scores.CANDIDATE] = mine
        table.add(item, scores.CANDIDATE, scores.score(mine, mineAtDrops, events))
        table.limits[item.name] = scores.score(scores.hindsightReadings(base.readings, events), [], events)
        report.plot(item, events, lines, work / f"{item.name}.png")
    elapsed = time.monotonic() - started
    (work / "results.md").write_text(table.results(elapsed))
    (work / "readme.md").write_text(table.summary())
    shutil.copyfile(work / f"{report.README_PLOT}.png", work / "readme.png")
    print(table.terminal(), end="")
    print(f"accuracy: {len(results)} replays in {elapsed:.0f} s; all scores (results.md) and a plot per "
          f"history in {shown(work)}")


main()
