"""How a handheld is used, as power over time: blocks of idle, screen on, heavy bursts, suspend and charging,
in days made from a seed.

A day's use is drawn block by block until it has used about the share of the pack it is given (the pack as
the cold and age leave it), so that most days run low before the evening's charge, as a handheld's did.
"""
from dataclasses import dataclass
import random

import cell

NOMINAL_VOLTS = 3.7  # watt-hours of the pack = ampere-hours times this
DAY = 24 * 3600


@dataclass
class Block:
    mode: str  # idle, screen, burst, suspend (on battery); charge (on external power)
    seconds: int
    condition: cell.Condition = cell.ROOM
    watts: float = None  # None: the mode's power from cell.table

    def power(self):
        return cell.POWER[self.mode] if self.watts is None else self.watts


# Per kind of day: the blocks it is drawn from, (mode, shortest and longest minutes, weight).
PATTERNS = {
    "light": [("screen", 15, 60, 3), ("idle", 10, 40, 3), ("suspend", 20, 90, 2), ("burst", 2, 5, 0.3)],
    "bursty": [("idle", 30, 80, 4), ("burst", 2, 12, 3), ("suspend", 30, 120, 1)],
    "mixed": [("screen", 10, 50, 2), ("idle", 10, 60, 2), ("burst", 2, 10, 1.5), ("suspend", 20, 120, 1)],
}


def packWattHours(condition):
    return cell.CAPACITY_AH * condition.capacity * NOMINAL_VOLTS


def use(rng, kind, condition, share):
    """Blocks of `kind` that use about `share` of the pack; bursts never follow one another."""
    budget, used, blocks = share * packWattHours(condition), 0.0, []
    choices = PATTERNS[kind]
    while used < budget:
        mode, shortest, longest, _ = rng.choices(choices, weights=[choice[3] for choice in choices])[0]
        if blocks and blocks[-1].mode == mode:
            continue
        seconds = rng.randint(shortest, longest) * 60
        block = Block(mode, seconds, condition)
        energy = block.power() * seconds / 3600
        if used + energy > budget:
            block.seconds = max(120, int((budget - used) / block.power() * 3600) // 60 * 60)
            energy = budget - used
        blocks.append(block)
        used += energy
    return blocks


def charge(seconds, condition):
    return Block("charge", seconds, condition)


def day(rng, kind, condition, night="full"):
    """One day of `kind`, ending in the night: "full" (charged overnight), "short" (on the charger for an hour
    or two, stopping short of full), "partial" (topped up at midday for under an hour, charged at night)."""
    if night == "partial":
        blocks = use(rng, kind, condition, rng.uniform(0.55, 0.7))
        blocks.append(charge(rng.randint(25, 50) * 60, condition))
        blocks += use(rng, kind, condition, rng.uniform(0.35, 0.5))
    else:
        blocks = use(rng, kind, condition, rng.uniform(0.72, 0.9))
    blocks.append(charge((rng.randint(60, 110) if night == "short" else 8 * 60) * 60, condition))
    return blocks


def lastDay(rng, kind, condition):
    """Use until the device switches off: more than a full pack's worth."""
    return use(rng, kind, condition, 1.6)


def week(seed, kinds, conditions, nights):
    """Days of `kinds` under `conditions` with `nights`, one each, then a last day of the last kind used until
    empty."""
    rng = random.Random(seed)
    blocks = []
    for kind, condition, night in zip(kinds, conditions, nights):
        blocks += day(rng, kind, condition, night)
    return blocks + lastDay(rng, kinds[-1], conditions[-1])
