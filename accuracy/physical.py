"""Histories from the physical model: a cell and its gauge driven by a day's or a week's use, as the events
the replay plays, with the truth the cell gives.

The cell steps in 2 s while awake on battery (60 s asleep, 10 s on the charger); the gauge reports a whole
percent after each step, and every change is a level event (several points at once under a burst, a rise
when the voltage recovers after it, a charge that stops short of full on a short night). Readings follow the
lab's schedule. The truth at a moment on battery is the awake time until the loaded voltage falls below the
cut-off under the use that follows, with the charging left out: from each plugging on, the cell is run on
through the later use without its charges.

A device that switches off before the day's charge stays off until it.
"""
import copy
from dataclasses import dataclass
import random

import cell
import history
import usage

STEP = {"awake": 2, "suspend": 60, "charge": 10}  # seconds


@dataclass
class Plan:
    """A physical history: its use and its gauge, and whether it is scored only after the first full
    charge (a week's first day is what the item learns from)."""
    name: str
    title: str
    blocks: list
    gauge: object
    fromFullCharge: bool = False


def continuation(start, blocks):
    """Awake seconds `start` (a Cell) lasts through `blocks` on battery, the charges left out."""
    cellNow, awake = start.copy(), 0
    for block in blocks:
        if block.mode == "charge":
            continue
        cellNow.condition = block.condition
        asleep = block.mode == "suspend"
        step = STEP["suspend" if asleep else "awake"]
        for _ in range(0, block.seconds, step):
            if not cellNow.discharge(block.power(), step):
                return awake
            if not asleep:
                awake += step
    last = blocks[-1] if blocks else usage.Block("idle", 0)
    while cellNow.discharge(last.power() if last.mode != "charge" else cell.POWER["idle"], STEP["awake"]):
        awake += STEP["awake"]
    return awake


def simulate(plan):
    """The plan's events, each with its truth."""
    result = []
    cellNow = cell.Cell(full=True)
    gauge = copy.deepcopy(plan.gauge)  # the plan stays as it was: the same events each time
    awake = wall = battery = sinceUnplug = 0
    reported = 100
    onPower = False
    lastRead = None
    pending = []  # events on battery whose truth waits for the end of their stretch
    scored = not plan.fromFullCharge
    off = False

    def add(kind, low=False):
        event = history.Event(kind, awake, wall, reported, 0.0, low, 100 * cellNow.soc(), battery, scored)
        result.append(event)
        if not onPower and kind in ("level", "reading", "wake"):
            pending.append(event)

    def settle(extra):
        for event in pending:
            event.truth = float(awake - event.awake + extra)
        pending.clear()

    def low():
        return reported <= history.LOW_LEVEL or cellNow.soc() <= history.LOW_LEVEL / 100

    def read():
        nonlocal lastRead
        if sinceUnplug % history.LOW_SPACING == 0 and sinceUnplug != lastRead and (
                low() or sinceUnplug % history.READING_SPACING == 0):
            lastRead = sinceUnplug
            add("reading", low())

    def report(level):
        nonlocal reported
        if level != reported:
            reported = level
            add("level")

    add("unplug")
    read()
    for index, block in enumerate(plan.blocks):
        cellNow.condition = block.condition
        if block.mode == "charge":
            if not onPower:
                settle(0 if off else continuation(cellNow, plan.blocks[index + 1:]))
                onPower, off = True, False
                add("plug")
            for _ in range(0, block.seconds, STEP["charge"]):
                cellNow.charge(STEP["charge"])
                awake += STEP["charge"]
                wall += STEP["charge"]
                report(gauge.level(cellNow, STEP["charge"]))
            scored = scored or cellNow.full
            continue
        if off:
            wall += block.seconds
            continue
        if onPower:
            onPower, sinceUnplug, lastRead = False, 0, None
            add("unplug")
            read()
        asleep = block.mode == "suspend"
        step = STEP["suspend" if asleep else "awake"]
        level = reported
        for _ in range(0, block.seconds, step):
            if not cellNow.discharge(block.power(), step):
                off = True
                break
            wall += step
            if not asleep:
                awake += step
                battery += step
                sinceUnplug += step
                report(gauge.level(cellNow, step))
                read()
            else:
                level = gauge.level(cellNow, step)
        if off:
            if hasattr(gauge, "emptied"):
                gauge.emptied()
            settle(0)
            if all(later.mode != "charge" for later in plan.blocks[index + 1:]):
                break
            continue
        if asleep:
            reported = level
            add("wake")
    if not off:  # the use ran out first: the truth goes on idle
        settle(continuation(cellNow, []))
    return result


def constantDischarge(watts):
    return [usage.Block("screen", 40 * 3600, watts=watts)]


def aging(days, worst):
    """Conditions from a new cell to `worst`, a step each day."""
    return [cell.Condition(1 + (worst.capacity - 1) * day / (days - 1), 1 + (worst.resistance - 1) * day / (days - 1))
            for day in range(days)]


WEEK = 6  # days before the last, which runs until the device switches off
TUNING_SEEDS = [1]  # the seeds the lab's candidate is tuned on
HELD_OUT_SEEDS = [2]  # ... and those it, and every basis, are reported on
BURSTY_DAY = 7  # the seed of the single days


def weekPlans(seed):
    """The week-long histories of `seed`."""
    rng = random.Random(seed)
    nights = [rng.choice(["full", "short", "partial"]) for _ in range(WEEK)]
    mixedKinds = [rng.choice(["light", "bursty", "mixed"]) for _ in range(WEEK)]
    cold = rng.randrange(1, WEEK)
    mixedConditions = [cell.COLD if day == cold else cell.ROOM for day in range(WEEK)]
    aged = aging(WEEK + 1, cell.Condition(0.75, 2.2))
    room = [cell.ROOM] * WEEK
    return [
        Plan(f"week-{seed}", "A week of bursty days: idle with heavy bursts, charged to full each night",
             usage.week(seed, ["bursty"] * WEEK, room, ["full"] * WEEK), cell.VoltageGauge(), True),
        Plan(f"week-aging-{seed}", "A week on an aging cell: bursty days while the cell fades to 75 % of its "
             "capacity and 2.2 times its resistance", usage.week(seed, ["bursty"] * WEEK, aged[:WEEK],
                                                                 ["full"] * WEEK), cell.VoltageGauge(), True),
        Plan(f"week-partial-{seed}", "A week of partial recharges: bursty days, nights charged to full, short "
             "of it or topped up at midday", usage.week(seed, ["bursty"] * WEEK, room, nights),
             cell.VoltageGauge(), True),
        Plan(f"week-mixed-{seed}", "A week of mixed days: light, bursty and mixed days, one of them cold, "
             "under a gauge with a slow filter", usage.week(seed, mixedKinds, mixedConditions, ["full"] * WEEK),
             cell.VoltageGauge(cell.SLOW_FILTER), True),
        Plan(f"week-counter-{seed}", "A week under a coulomb counter: the aging cell's bursty week, counted",
             usage.week(seed, ["bursty"] * WEEK, aged[:WEEK], ["full"] * WEEK), cell.CoulombGauge(), True),
    ]


def dayPlans():
    """The single discharges: a constant draw, and one bursty day on a new, a worn and a cold cell and under
    a coulomb counter."""
    def bursty(condition):
        return usage.lastDay(random.Random(BURSTY_DAY), "bursty", condition)
    return [
        Plan("discharge-0.6W", "One discharge at a constant 0.6 W: the screen on from full to empty",
             constantDischarge(0.6), cell.VoltageGauge()),
        Plan("bursty-day", "One day of idle with heavy bursts, from full to empty", bursty(cell.ROOM),
             cell.VoltageGauge()),
        Plan("bursty-day-worn", "The same day on a worn cell: 70 % of the capacity, 2.2 times the resistance",
             bursty(cell.WORN), cell.VoltageGauge()),
        Plan("bursty-day-cold", "The same day on a cold cell (0 °C): 85 % of the capacity, 2.8 times the "
             "resistance", bursty(cell.COLD), cell.VoltageGauge()),
        Plan("bursty-day-counter", "The same day under a coulomb counter", bursty(cell.ROOM), cell.CoulombGauge()),
    ]


def histories(plans):
    """The plans as the lab's histories, their events made."""
    return [history.History(plan.name, plan.title, timeline=simulate(plan)) for plan in plans]
