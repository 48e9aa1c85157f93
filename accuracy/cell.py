"""A lithium-cobalt-oxide cell and the two kinds of fuel gauge handhelds used, from the figures in cell.table
(which says where each comes from).

The cell is an open-circuit voltage behind a series resistance and two RC pairs, all depending on the state
of charge, driven at constant power: the current is what the device's watts need at the loaded voltage, and
the device switches off when that voltage falls below the cut-off. The cold and age keep part of the
capacity and multiply every resistance.

The gauges turn the cell into the whole percent the device reports:
- a voltage gauge filters the loaded voltage (a fast or a slow filter) and looks it up in a fixed table made
  for a new cell at room temperature under a nominal load, truncating to a whole percent. Under a burst the
  voltage sags and the level falls several points; after it the voltage recovers and the level rises again;
- a coulomb counter counts the charge out and in against the capacity it last learned, with a small error
  in its current sense; a full charge resets it. It starts with the rated capacity and learns anew when a
  discharge from full reaches its end-of-discharge voltage, which it takes for a few percent left (it then
  drops to that level at once).
"""
from dataclasses import dataclass, replace
import bisect
import math
import pathlib

TABLE = pathlib.Path(__file__).resolve().parent / "cell.table"


def readTable(text):
    """{name: [numbers]} for single records, and "soc": rows of numbers, from the text of cell.table."""
    figures = {"soc": []}
    for raw in text.splitlines():
        words = raw.partition("#")[0].split()
        if not words:
            continue
        name, values = words[0], words[1:]
        if name == "soc":
            figures["soc"].append([float(value) for value in values])
        elif name == "power":
            figures.setdefault("power", {})[values[0]] = float(values[1])
        else:
            figures[name] = [float(value) for value in values]
    return figures


FIGURES = readTable(TABLE.read_text())
SOC_COLUMNS = ["soc", "ocv", "r0", "rs", "cs", "rl", "cl"]
POWER = FIGURES["power"]  # watts in each kind of use
CAPACITY_AH = FIGURES["capacity_mah"][0] / 1000
CUTOFF = FIGURES["cutoff_v"][0]
CHARGE_VOLTS = FIGURES["charge_v"][0]


def curve(name):
    """The table's column `name` against the state of charge (0 to 1), scaled to the pack."""
    index = SOC_COLUMNS.index(name)
    scale = FIGURES["reference_mah"][0] / FIGURES["capacity_mah"][0]
    factor = {"r0": scale, "rs": scale, "rl": scale, "cs": 1 / scale, "cl": 1 / scale}.get(name, 1)
    return [(row[0] / 100, row[index] * factor) for row in FIGURES["soc"]]


def interpolate(points, x):
    """Linear between the table's points, held at its ends."""
    xs = [point[0] for point in points]
    if x <= xs[0]:
        return points[0][1]
    if x >= xs[-1]:
        return points[-1][1]
    at = bisect.bisect_right(xs, x)
    (x0, y0), (x1, y1) = points[at - 1], points[at]
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0)


STEPS = 1000  # the curves are looked up at 0.1 % of charge
CURVES = {name: [interpolate(curve(name), index / STEPS) for index in range(STEPS + 1)]
          for name in SOC_COLUMNS[1:]}


def at(name, soc):
    position = min(max(soc, 0.0), 1.0) * STEPS
    index = min(int(position), STEPS - 1)
    low, high = CURVES[name][index], CURVES[name][index + 1]
    return low + (high - low) * (position - index)


@dataclass(frozen=True)
class Condition:
    """What the cold and age leave of the cell: a share of the capacity, a factor on every resistance."""
    capacity: float = 1.0
    resistance: float = 1.0


ROOM = Condition()
COLD = Condition(FIGURES["cold"][1], FIGURES["cold"][2])
AGED = Condition(FIGURES["aged"][1], FIGURES["aged"][2])
WORN = Condition(FIGURES["worn"][1], FIGURES["worn"][2])


def combined(*conditions):
    result = Condition()
    for condition in conditions:
        result = Condition(result.capacity * condition.capacity, result.resistance * condition.resistance)
    return result


@dataclass
class Cell:
    """The cell's state: charge drawn from full (ampere-hours) and the voltages across its RC pairs."""
    condition: Condition = ROOM
    drawn: float = 0.0
    short: float = 0.0
    long: float = 0.0
    volts: float = 0.0  # the terminal voltage after the last step
    current: float = 0.0  # amperes out of the cell in the last step; charging below zero
    full: bool = False  # a charge ended at its full-charge current

    def capacity(self):
        return CAPACITY_AH * self.condition.capacity

    def soc(self):
        return 1 - self.drawn / self.capacity()

    def copy(self):
        return replace(self)

    def resistances(self):
        soc, factor = self.soc(), self.condition.resistance
        return at("r0", soc) * factor, at("rs", soc) * factor, at("rl", soc) * factor

    def flow(self, current, seconds):
        """`current` amperes out of the cell for `seconds`: the charge and the RC pairs follow."""
        soc = self.soc()
        _, rs, rl = self.resistances()
        for name, resistance, capacitance in (("short", rs, at("cs", soc)), ("long", rl, at("cl", soc))):
            decay = math.exp(-seconds / (resistance * capacitance))
            setattr(self, name, getattr(self, name) * decay + current * resistance * (1 - decay))
        self.drawn = min(max(self.drawn + current * seconds / 3600, 0.0), self.capacity())
        self.current = current

    def discharge(self, watts, seconds):
        """Draws `watts` for `seconds`; False when the device switches off (the loaded voltage below the
        cut-off, or no current at all can deliver the power)."""
        r0 = self.resistances()[0]
        behind = at("ocv", self.soc()) - self.short - self.long
        square = behind * behind - 4 * r0 * watts
        if square < 0:
            self.volts = behind / 2
            return False
        current = (behind - math.sqrt(square)) / (2 * r0)
        self.volts = behind - current * r0
        if self.volts < CUTOFF:
            return False
        self.full = False
        self.flow(current, seconds)
        return True

    def charge(self, seconds):
        """Charges for `seconds`: constant current, then constant voltage until the current falls to the
        end-of-charge current; then the charger stops and the cell rests."""
        r0 = self.resistances()[0]
        behind = at("ocv", self.soc()) - self.short - self.long
        current = FIGURES["charge_c"][0] * self.capacity()
        if self.full:
            current = 0.0
        elif behind + current * r0 > CHARGE_VOLTS:
            current = max(0.0, (CHARGE_VOLTS - behind) / r0)
            if current < FIGURES["charge_end_c"][0] * self.capacity():
                self.full, current = True, 0.0
        self.volts = behind + current * r0
        self.flow(-current, seconds)

    def rest(self, seconds):
        self.flow(0.0, seconds)
        self.volts = at("ocv", self.soc()) - self.short - self.long


NOMINAL_WATTS = 0.5  # the load the voltage gauge's table was made under


def gaugeTable():
    """The voltage gauge's table: (loaded volts, percent) of a new cell at room temperature under the nominal
    load, its steady voltage at each percent, 0 % at the cut-off."""
    rows = []
    for percent in range(0, 101):
        soc = percent / 100
        r0, rs, rl = at("r0", soc), at("rs", soc), at("rl", soc)
        ocv = at("ocv", soc)
        current = NOMINAL_WATTS / ocv
        rows.append((ocv - current * (r0 + rs + rl), soc))
    empty = next(soc for volts, soc in rows if volts >= CUTOFF)
    return [(volts, 100 * (soc - empty) / (1 - empty)) for volts, soc in rows if soc >= empty]


GAUGE_TABLE = gaugeTable()
FAST_FILTER = 20  # seconds: the time constant of a gauge that follows the voltage closely
SLOW_FILTER = 600  # ... and of one that smooths bursts away, lagging behind
SAMPLING = 30  # seconds between the battery driver's readings of the voltage


@dataclass
class VoltageGauge:
    filter: float = FAST_FILTER
    filtered: float = None
    waited: float = 0.0  # seconds since the last sample
    shown: int = 100

    def level(self, cell, seconds):
        """The level after `seconds` more; it changes only at a sample, by as many points as it must."""
        self.waited += seconds
        if self.filtered is None:
            self.filtered, self.waited = cell.volts, SAMPLING
        if self.waited >= SAMPLING:
            self.filtered += (cell.volts - self.filtered) * (1 - math.exp(-self.waited / self.filter))
            self.waited = 0.0
            self.shown = min(100, max(0, int(interpolate(GAUGE_TABLE, self.filtered))))
        return self.shown


COUNTER_ERROR = 0.02  # the coulomb counter's current sense reads this share low
END_OF_DISCHARGE = 3.55  # volts under load that the counter takes for ...
END_OF_DISCHARGE_LEFT = 0.07  # ... this share of its capacity left


@dataclass
class CoulombGauge:
    learned: float = CAPACITY_AH  # the capacity it believes in: the rated one until a full discharge
    counted: float = 0.0  # ampere-hours it counted out since full
    fromFull: bool = True

    def level(self, cell, seconds):
        self.counted = max(0.0, self.counted + cell.current * (1 - COUNTER_ERROR) * seconds / 3600)
        if cell.full:
            self.counted, self.fromFull = 0.0, True
        elif self.fromFull and cell.current > 0 and cell.volts < END_OF_DISCHARGE:
            self.learned, self.fromFull = self.counted / (1 - END_OF_DISCHARGE_LEFT), False
        return min(100, max(0, math.ceil(100 * (1 - self.counted / self.learned) - 1e-9)))

    def emptied(self):
        """The device switched off: after a discharge from full the counter learns the capacity it saw."""
        if self.fromFull:
            self.learned = self.counted
        self.fromFull = False
