"""Scores of a replay's readings against the true remaining time, and the lab's own candidate estimator.

Each scheduled reading stands for the minutes until the next one: 10 on battery, 1 over the last 20 %. The
averages and shares are weighted by those minutes, so the dense readings near empty do not outweigh the
rest of the charge. Only readings while the truth is above zero are scored. A "--:--" is a miss in the
within-10 % share, is left out of the errors, and has its own share.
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


def mean(chosen):
    """Each score's mean over `chosen`, leaving out those without one (nan)."""
    def average(values):
        values = [value for value in values if not math.isnan(value)]
        return sum(values) / len(values) if values else math.nan
    return Scores(**{field.name: average([getattr(item, field.name) for item in chosen]) for field in fields(Scores)})


def weight(reading):
    return (LOW_SPACING if reading.event.low else READING_SPACING) / 60


def score(readings, dropReadings, events):
    scored = [reading for reading in readings if reading.event.truth > 0]
    total = sum(weight(reading) for reading in scored)
    shown = [reading for reading in scored if reading.minutes is not None]
    shownWeight = sum(weight(reading) for reading in shown)

    def error(reading):
        return reading.minutes - reading.event.truth / 60

    absolute = sum(weight(reading) * abs(error(reading)) for reading in shown)
    truthShown = sum(weight(reading) * reading.event.truth / 60 for reading in shown)
    within = sum(weight(reading) for reading in shown if abs(error(reading)) <= WITHIN * reading.event.truth / 60)
    low = [reading for reading in shown if reading.event.low]
    return Scores(
        meanError=absolute / shownWeight if shownWeight else math.nan,
        meanShare=absolute / truthShown if truthShown else math.nan,
        bias=sum(weight(reading) * error(reading) for reading in shown) / shownWeight if shownWeight else math.nan,
        within=within / total,
        blank=(total - shownWeight) / total,
        firstFigure=firstFigure(readings + dropReadings, events),
        largestJump=largestJump(readings, events),
        lowError=sum(abs(error(reading)) for reading in low) / len(low) if low else math.nan)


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


CANDIDATE = "Lab candidate (not a setting)"
CANDIDATE_WINDOW = 1800  # battery seconds: the shortest stretch of recent drops the candidate averages
CANDIDATE_POINTS = 5  # points of the current charge that are enough to leave the earlier charges out


def candidate(event, intervals, since, unplugged):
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
    if sum(points for _, _, points in current) >= CANDIDATE_POINTS:
        intervals = current
    level = event.level
    perPercent = recentRate(intervals, event.battery, CANDIDATE_WINDOW)
    for _ in range(3):
        perPercent = recentRate(intervals, event.battery, max(CANDIDATE_WINDOW, level * perPercent))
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


def candidateReadings(readings, drops, events):
    """The candidate's readings beside the item's, replayed from the intervals the item stored."""
    unpluggings = [(event.awake, event.battery) for event in events if event.kind == "unplug"]
    changes = sorted(unpluggings + [(drop.event.awake, drop.event.battery) for drop in drops])
    result = []
    for reading in readings:
        intervals = [(drop.event.battery, drop.lastMeasSecs * drop.counted, drop.counted)
                     for drop in drops if drop.counted and drop.event.awake <= reading.event.awake]
        since = max(battery for awake, battery in changes if awake <= reading.event.awake)
        unplugged = max(battery for awake, battery in unpluggings if awake <= reading.event.awake)
        seconds = candidate(reading.event, intervals, since, unplugged)
        result.append(Reading(reading.event, None if seconds is None else shownMinutes(seconds), reading.event.level))
    return result
