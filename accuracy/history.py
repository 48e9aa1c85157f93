"""Discharge histories: parsing, the device's level events, the reading schedule and the true remaining time.

A history is plain text, one segment a line, '#' starting a comment:

    battery DURATION RATE | battery to LEVEL RATE   awake on battery, draining RATE % an hour
    charge DURATION RATE  | charge to LEVEL RATE    awake on external power, charging RATE % an hour
    suspend DURATION RATE                           asleep: the clock runs, the tick count stands still
    softreset                                       the device restarts
    shows LEVEL                                     the gauge reports LEVEL at once, whatever the charge
    charge DURATION 0                               on external power, the charger stopped: nothing moves

`shows` is what a real gauge does beside the charge: several points at once under a burst, a level that
rises on battery when the voltage recovers after it, a charge that stops short of full. From there the
level moves on by a point whenever the charge reaches the point below (above while charging) what it shows,
at once if it has passed it already.

DURATION is like 45m, 2h or 1h30m; the charge starts at 100 %. The device reports the charge rounded up to a
whole percent while it falls and rounded down while it rises, and the item sees a change as soon as it
happens, as it does under a Today screen that asks every two seconds. Time is kept in whole seconds: awake
seconds (what the tick count measures) and wall seconds (what the clock measures).

The true remaining time at a moment is the awake time until the charge is used up by the usage that
follows, with the charging left out: what the battery would have lasted, had the user not plugged in.
Asleep drain uses charge but no awake time.
"""
from dataclasses import dataclass, field
from fractions import Fraction
import math
import re

READING_SPACING = 600  # seconds on battery between readings
LOW_SPACING = 60  # ... over the last LOW_LEVEL percent
LOW_LEVEL = 20
SECONDS_PER_HOUR = 3600


@dataclass
class Segment:
    kind: str  # battery, charge, suspend, softreset, shows
    duration: Fraction = Fraction(0)  # seconds; for "to LEVEL" computed from the rate
    rate: Fraction = Fraction(0)  # percent an hour
    line: int = 0
    level: int = 0  # shows: the level reported


@dataclass
class Event:
    """One thing the replay does, at awake second `awake` and wall second `wall`."""
    kind: str  # level, plug, unplug, wake, softreset, reading
    awake: int
    wall: int
    level: int  # the reported level from this event on
    truth: float = 0.0  # readings and drops on battery: true remaining seconds
    low: bool = False  # readings: taken over the last LOW_LEVEL percent
    charge: float = 0.0  # readings: the charge, unrounded
    battery: int = 0  # awake seconds on battery since the start, charging left out
    scored: bool = True  # readings: scored (a physical week is scored after its first full charge)


@dataclass
class History:
    name: str
    title: str  # the comment before the first segment: what it models and why
    segments: list = field(default_factory=list)
    timeline: list = None  # the events themselves, for a history that is not made of segments


class HistoryError(Exception):
    pass


def parseDuration(text):
    match = re.fullmatch(r"(?:(\d+)h)?(?:(\d+)m)?(?:(\d+)s)?", text)
    if not text or not match:
        raise ValueError(f"bad duration '{text}'")
    hours, minutes, seconds = (int(part or 0) for part in match.groups())
    return Fraction(hours * 3600 + minutes * 60 + seconds)


def parse(name, text):
    history = History(name, "")
    level = Fraction(100)
    for number, raw in enumerate(text.splitlines(), 1):
        line, _, comment = raw.partition("#")
        words = line.split()
        if not words:
            if not history.segments and comment.strip():
                history.title = (history.title + " " + comment.strip()).strip()
            continue
        try:
            kind = words[0]
            if kind == "softreset" and len(words) == 1:
                history.segments.append(Segment(kind, line=number))
                continue
            if kind == "shows" and len(words) == 2:
                shown = int(words[1])
                if not 0 <= shown <= 100:
                    raise ValueError("a level is 0 to 100")
                history.segments.append(Segment(kind, line=number, level=shown))
                continue
            if kind not in ("battery", "charge", "suspend") or len(words) not in (3, 4):
                raise ValueError("unknown segment")
            rate = Fraction(words[-1])
            if rate < 0 or rate == 0 and (kind != "charge" or len(words) != 3):
                raise ValueError("the rate must be above 0")
            direction = 1 if kind == "charge" else -1
            if words[1] == "to" and len(words) == 4 and kind != "suspend":
                target = Fraction(int(words[2]))
                duration = (target - level) * direction / rate * SECONDS_PER_HOUR
                if duration <= 0 or target > 100:
                    raise ValueError(f"the charge is {float(level):g} %, cannot go to {target} %")
            elif len(words) == 3:
                duration = parseDuration(words[1])
            else:
                raise ValueError("unknown segment")
            level = min(Fraction(100), max(Fraction(0), level + direction * rate * duration / SECONDS_PER_HOUR))
            history.segments.append(Segment(kind, duration, rate, number))
        except ValueError as error:
            raise HistoryError(f"{name}:{number}: {error}: {raw.strip()}")
    if not history.segments or history.segments[-1].kind != "battery" or level != 0:
        raise HistoryError(f"{name}: a history ends on battery at 0 %")
    return history


def load(path):
    with open(path) as file:
        return parse(path.stem, file.read())


def chargeAfter(level, segment, seconds):
    direction = 1 if segment.kind == "charge" else -1
    return min(Fraction(100), max(Fraction(0), level + direction * segment.rate * seconds / SECONDS_PER_HOUR))


def secondsTo(level, target, segment):
    """Seconds into `segment`, starting at charge `level`, until the charge reaches `target` (0 if it has
    passed it)."""
    direction = 1 if segment.kind == "charge" else -1
    return max(Fraction(0), (target - level) * direction) / segment.rate * SECONDS_PER_HOUR


class Drain:
    """The usage that follows each moment, charging left out: awake seconds and percent used, piece by piece."""

    def __init__(self, history):
        self.pieces = []  # (segment index, awake seconds, percent used)
        for index, segment in enumerate(history.segments):
            if segment.kind in ("battery", "suspend"):
                used = segment.rate * segment.duration / SECONDS_PER_HOUR
                self.pieces.append((index, segment.duration if segment.kind == "battery" else 0, used))

    def remaining(self, charge, index, into):
        """Awake seconds until `charge` is used up, from `into` seconds into battery segment `index`."""
        seconds = Fraction(0)
        for piece, awake, used in self.pieces:
            if piece < index:
                continue
            if piece == index:
                used -= used * into / awake
                awake -= into
            if used >= charge:
                return float(seconds + (awake * charge / used if awake else 0))
            seconds += awake
            charge -= used
        return float(seconds)


def events(history):
    """The replay's events in order: level changes, power, sleep, restarts and the readings with their truth."""
    if history.timeline is not None:
        return history.timeline
    drain = Drain(history)
    result = []
    awake = wall = Fraction(0)
    charge = Fraction(100)
    reported = 100
    onPower = False
    sinceUnplug = Fraction(0)  # awake seconds on battery since unplugging (or the start)
    lastRead = None  # ... at the last reading: a segment's first second may be the one before's last
    batteryTime = Fraction(0)  # ... since the start

    def add(kind, truth=0.0, low=False):
        result.append(Event(kind, round(awake), round(wall), reported, truth, low, float(charge), round(batteryTime)))

    add("unplug")
    for index, segment in enumerate(history.segments):
        if segment.kind == "softreset":
            add("softreset")
            continue
        if segment.kind == "shows":
            if segment.level != reported:
                reported = segment.level
                add("level", drain.remaining(charge, index, 0) if not onPower else 0.0)
            continue
        if segment.kind == "suspend":
            charge = chargeAfter(charge, segment, segment.duration)
            wall += segment.duration
            if math.ceil(charge) < reported:
                reported = math.ceil(charge)
            add("wake", drain.remaining(charge, index + 1, 0))
            continue
        if (segment.kind == "charge") != onPower:
            onPower = not onPower
            add("plug" if onPower else "unplug")
            sinceUnplug, lastRead = Fraction(0), None
        start, startAwake, startWall, startBattery = charge, awake, wall, batteryTime
        end = chargeAfter(start, segment, segment.duration)
        if segment.rate == 0:
            levels = []
        elif segment.kind == "battery":
            levels = range(reported - 1, math.ceil(end) - 1, -1)
        else:
            levels = range(reported + 1, math.floor(end) + 1)
        # Points passed already, or in the same second, are one change of several points.
        changes = {}
        for level in levels:
            changes[round(secondsTo(start, level, segment))] = level
        readings = []
        if segment.kind == "battery":
            # Readings fall on whole minutes of battery time since unplugging.
            second = math.ceil(sinceUnplug / LOW_SPACING) * LOW_SPACING
            while second <= sinceUnplug + segment.duration:
                if second != lastRead:
                    readings.append(second - sinceUnplug)
                second += LOW_SPACING
        timeline = sorted([(at, 0, level) for at, level in changes.items()] + [(at, 1, None) for at in readings],
                          key=lambda item: item[:2])
        for at, _, level in timeline:
            at = Fraction(at)
            awake, wall = startAwake + at, startWall + at
            if segment.kind == "battery":
                batteryTime = startBattery + at
            charge = chargeAfter(start, segment, at)
            if level is not None:
                if level != reported:
                    reported = level
                    add("level", drain.remaining(charge, index, at) if segment.kind == "battery" else 0.0)
                continue
            onBattery = round(sinceUnplug + at)
            low = reported <= LOW_LEVEL
            if low or onBattery % READING_SPACING == 0:
                lastRead = onBattery
                add("reading", drain.remaining(charge, index, at), low)
        awake, wall, charge = startAwake + segment.duration, startWall + segment.duration, end
        if segment.kind == "battery":
            sinceUnplug += segment.duration
            batteryTime = startBattery + segment.duration
    return result
