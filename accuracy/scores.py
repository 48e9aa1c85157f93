"""Scores of a replay's readings against the true remaining time, the lab's own candidate estimator and the
hindsight limit.

Each scheduled reading stands for the minutes until the next one: 10 on battery, 1 over the last 20 %. The
averages and shares are weighted by those minutes, so the dense readings near empty do not outweigh the
rest of the charge. Only readings while the truth is above zero, and of the part of a history that is
scored, count. A "--:--" is a miss everywhere: it promises nothing, so its error is the whole truth, and it
has its own share. The last 20 % are scored as shares of the truth, so a history's figure does not grow with
its length or its pack.

The hindsight limit is the error of an estimator that knows, for each reported level, the mean time the
history truly had left when the gauge reached it, and counts down from there: what no estimator that goes by
the level alone can remove.
"""
from dataclasses import dataclass, fields
import math

from history import LOW_SPACING, READING_SPACING
from replay import Reading

WITHIN = 0.10
MAX_HOURS = 99  # the battery row shows "--:--" above 99:59


@dataclass
class Scores:
    meanError: float  # minutes, absolute
    meanShare: float  # absolute error over the truth, both summed
    bias: float  # minutes, shown minus true: above zero promises more than there is
    within: float  # share of minutes within WITHIN of the truth
    blank: float  # share of minutes showing "--:--"
    firstFigure: float  # minutes from unplugging to the first figure, mean over the unpluggings
    largestJump: float  # minutes the figure moved between consecutive readings, beyond the time between them
    lowError: float  # mean absolute error over the last 20 %, minutes
    lowShare: float = math.nan  # ... the absolute errors over the truths, both summed
    lowBias: float = math.nan  # ... shown minus true over the truths: above zero promises more than there is
    lowBlank: float = math.nan  # ... the share of "--:--"


def mean(chosen):
    """Each score's mean over `chosen`, leaving out those without one (nan)."""
    def average(values):
        values = [value for value in values if not math.isnan(value)]
        return sum(values) / len(values) if values else math.nan
    return Scores(**{field.name: average([getattr(item, field.name) for item in chosen]) for field in fields(Scores)})


def weight(reading):
    return (LOW_SPACING if reading.event.low else READING_SPACING) / 60


def counted(reading):
    return reading.event.truth > 0 and reading.event.scored


def error(reading):
    """Minutes shown minus true; "--:--" shows none."""
    return (reading.minutes or 0) - reading.event.truth / 60


def share(values, total):
    return values / total if total else math.nan


def score(readings, dropReadings, events):
    scored = [reading for reading in readings if counted(reading)]
    total = sum(weight(reading) for reading in scored)
    blank = sum(weight(reading) for reading in scored if reading.minutes is None)
    absolute = sum(weight(reading) * abs(error(reading)) for reading in scored)
    truth = sum(weight(reading) * reading.event.truth / 60 for reading in scored)
    within = sum(weight(reading) for reading in scored
                 if reading.minutes is not None and abs(error(reading)) <= WITHIN * reading.event.truth / 60)
    low = [reading for reading in scored if reading.event.low]
    lowTruth = sum(reading.event.truth / 60 for reading in low)
    return Scores(
        meanError=share(absolute, total),
        meanShare=share(absolute, truth),
        bias=share(sum(weight(reading) * error(reading) for reading in scored), total),
        within=share(within, total),
        blank=share(blank, total),
        firstFigure=firstFigure(readings + dropReadings, events),
        largestJump=largestJump(readings, events),
        lowError=share(sum(abs(error(reading)) for reading in low), len(low)),
        lowShare=share(sum(abs(error(reading)) for reading in low), lowTruth),
        lowBias=share(sum(error(reading) for reading in low), lowTruth),
        lowBlank=share(sum(reading.minutes is None for reading in low), len(low)))


def stretches(events):
    """The awake seconds of each unplugging and of the plugging that ends its stretch on battery."""
    result, start = [], None
    for event in events:
        if event.kind == "unplug":
            start = event.awake
        elif event.kind == "plug" and start is not None:
            result.append((start, event.awake))
            start = None
    if start is not None:
        result.append((start, events[-1].awake))
    return result


def firstFigure(readings, events):
    waits = []
    for start, end in stretches(events):
        times = [reading.event.awake for reading in readings
                 if start <= reading.event.awake <= end and reading.minutes is not None and reading.event.truth > 0]
        waits.append(((min(times) if times else end) - start) / 60)
    return sum(waits) / len(waits)


def largestJump(readings, events):
    largest = 0.0
    bounds = stretches(events)
    for before, after in zip(readings, readings[1:]):
        same = any(start <= before.event.awake and after.event.awake <= end for start, end in bounds)
        if same and before.minutes is not None and after.minutes is not None and after.event.truth > 0:
            passed = (after.event.awake - before.event.awake) / 60
            largest = max(largest, abs(after.minutes - before.minutes + passed))
    return largest


def shownMinutes(seconds):
    """Whole minutes as the battery row shows them, or None for "--:--"."""
    minutes = int(seconds // 60) if seconds > 0 else 0
    return None if minutes == 0 or minutes >= (MAX_HOURS + 1) * 60 else minutes


CANDIDATE = "Lab candidate"


@dataclass(frozen=True)
class Tuning:
    window: int = 1800  # battery seconds: the shortest stretch of recent drops the candidate averages
    points: int = 5  # points of the current charge that are enough to leave the earlier charges out


TUNINGS = [Tuning(window, points) for window in (900, 1800, 3600, 7200) for points in (3, 5, 10, 20, 50)]


def candidate(event, intervals, since, unplugged, tuning=Tuning()):
    """The candidate's remaining seconds at a reading, from the intervals the item stored before it.

    `intervals` are (battery second of the drop, seconds, points) of the counted drops, `since` the battery
    second of the last level change or unplugging, `unplugged` that of the last unplugging. The rate is the
    average over the recent drops that span about as long as the time it predicts, at least an hour: near
    empty it follows the last hour, with a full charge it leans on the longer past, but not on earlier
    charges once this one has a few points of its own. A level not yet fallen means at least one point less
    is left.
    """
    if not intervals:
        return None
    current = [interval for interval in intervals if interval[0] > unplugged]
    if sum(points for _, _, points in current) >= tuning.points:
        intervals = current
    level = event.level
    perPercent = recentRate(intervals, event.battery, tuning.window)
    for _ in range(3):
        perPercent = recentRate(intervals, event.battery, max(tuning.window, level * perPercent))
    elapsed = event.battery - since
    return max(level * perPercent - elapsed, (level - 1) * perPercent)


def recentRate(intervals, now, window):
    seconds = points = 0
    for at, secs, count in reversed(intervals):
        if points and at < now - window:
            break
        seconds += secs
        points += count
    return seconds / points


def candidateReadings(readings, drops, events, tuning=Tuning()):
    """The candidate's readings beside the item's, replayed from the intervals the item stored."""
    unpluggings = [(event.awake, event.battery) for event in events if event.kind == "unplug"]
    changes = sorted(unpluggings + [(drop.event.awake, drop.event.battery) for drop in drops])
    stored = sorted((drop.event.awake, (drop.event.battery, drop.lastMeasSecs * drop.counted, drop.counted))
                    for drop in drops if drop.counted)
    result, intervals = [], []
    for reading in sorted(readings, key=lambda reading: reading.event.awake):
        # The readings and drops both run forward in time: each reading takes the drops before it.
        while len(intervals) < len(stored) and stored[len(intervals)][0] <= reading.event.awake:
            intervals.append(stored[len(intervals)][1])
        since = max(battery for awake, battery in changes if awake <= reading.event.awake)
        unplugged = max(battery for awake, battery in unpluggings if awake <= reading.event.awake)
        seconds = candidate(reading.event, intervals, since, unplugged, tuning)
        result.append(Reading(reading.event, None if seconds is None else shownMinutes(seconds), reading.event.level))
    return result


def onBattery(events):
    """The events while on battery, each with the awake second its reported level began."""
    result, onPower, level, began = [], False, None, 0
    for event in events:
        if event.kind in ("plug", "unplug"):
            onPower, level, began = event.kind == "plug", event.level, event.awake
            continue
        if onPower:
            continue
        if event.level != level:
            level, began = event.level, event.awake
        result.append((event, began))
    return result


def hindsightReadings(readings, events):
    """The hindsight estimator's readings: at a level, the mean truth the history had when the gauge reached
    it, less the time since; no figure at a level the gauge never reached on battery."""
    reached = {}
    for event, began in onBattery(events):
        if event.awake == began and event.kind != "reading":
            reached.setdefault(event.level, []).append(event.truth)
    mean = {level: sum(truths) / len(truths) for level, truths in reached.items()}
    began = {event.awake: start for event, start in onBattery(events) if event.kind == "reading"}
    result = []
    for reading in readings:
        event = reading.event
        known = event.level in mean and event.awake in began
        seconds = mean[event.level] - (event.awake - began[event.awake]) if known else 0
        result.append(Reading(event, shownMinutes(seconds), event.level))
    return result
