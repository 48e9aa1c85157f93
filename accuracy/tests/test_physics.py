#!/usr/bin/env python3
"""test_physics.py: the lab's cell against the published figures it is made of, its gauges, the histories it
makes, the history format's forms for what a real gauge does, and the hindsight limit on a case worked out by
hand."""
import math
import pathlib
import random
import sys
import unittest

LAB = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(LAB))

import cell  # noqa: E402
import history  # noqa: E402
import physical  # noqa: E402
import replay  # noqa: E402
import scores  # noqa: E402
import usage  # noqa: E402

PACK = 850 / 1400  # the paper's cell against the pack: resistances scale by this


def paper(soc):
    """Chen and Rincón-Mora's fitted open-circuit voltage and series resistance of their 850 mAh cell."""
    return (-1.031 * math.exp(-35 * soc) + 3.685 + 0.2156 * soc - 0.1178 * soc ** 2 + 0.3201 * soc ** 3,
            0.1562 * math.exp(-24.37 * soc) + 0.07446)


def lifetime(watts, condition=cell.ROOM, seconds=2):
    """Seconds a full cell in `condition` lasts at a constant draw."""
    battery, awake = cell.Cell(condition), 0
    while battery.discharge(watts, seconds):
        awake += seconds
    return awake


class CellFigures(unittest.TestCase):
    def test_the_curves_are_the_published_fits(self):
        for percent in [2, 3, 5, 10, 20, 35, 50, 65, 80, 95, 100]:
            with self.subTest(percent=percent):
                ocv, r0 = paper(percent / 100)
                self.assertAlmostEqual(cell.at("ocv", percent / 100), ocv, delta=0.004)
                self.assertAlmostEqual(cell.at("r0", percent / 100), r0 * PACK, delta=0.0015)

    def test_what_the_table_says_of_the_cold_age_and_device(self):
        cases = [
            # what, found, documented
            ("full-charge voltage", cell.CHARGE_VOLTS, 4.1),
            ("cut-off", cell.CUTOFF, 3.4),
            ("pack", cell.CAPACITY_AH, 1.4),
            ("cold: capacity kept", cell.COLD.capacity, 0.85),
            ("cold: resistance", cell.COLD.resistance, 2.8),
            ("500 cycles: capacity kept", cell.AGED.capacity, 0.80),
            ("500 cycles: resistance", cell.AGED.resistance, 2.0),
            ("worn: capacity kept", cell.WORN.capacity, 0.70),
            ("worn: resistance", cell.WORN.resistance, 2.2),
            ("series resistance at 5 % over 50 %", cell.at("r0", 0.05) / cell.at("r0", 0.5), 0.1206 / 0.0745),
        ]
        for what, found, documented in cases:
            with self.subTest(what):
                self.assertAlmostEqual(found, documented, places=3)

    def test_run_times_follow_the_pack_the_cold_and_age(self):
        # 5.2 Wh at 0.6 W is 8.6 h, less what the resistance burns and what is left below the cut-off.
        new = lifetime(0.6)
        self.assertGreater(new, 7.5 * 3600)
        self.assertLess(new, 8.7 * 3600)
        for condition in (cell.COLD, cell.WORN):
            with self.subTest(condition=condition):
                self.assertLess(lifetime(0.6, condition), condition.capacity * new)
                self.assertGreater(lifetime(0.6, condition), (condition.capacity - 0.1) * new)
        # A heavy draw gets less of the charge out: the loaded voltage reaches the cut-off earlier.
        self.assertLess(lifetime(2.0) * 2.0, new * 0.6)

    def test_the_loaded_voltage_settles_at_the_open_circuit_voltage_less_every_resistance(self):
        battery = cell.Cell()
        for _ in range(1500):  # 50 minutes: several times the long pair's time constant
            battery.discharge(0.6, 2)
        soc = battery.soc()
        drop = battery.current * sum(cell.at(name, soc) for name in ("r0", "rs", "rl"))
        self.assertAlmostEqual(battery.volts, cell.at("ocv", soc) - drop, delta=0.002)
        self.assertAlmostEqual(battery.current * battery.volts, 0.6, places=6)

    def test_charging_ends_at_the_full_charge_current(self):
        battery = cell.Cell(drawn=1.0)
        seconds = 0
        while not battery.full:
            battery.charge(10)
            seconds += 10
            self.assertLessEqual(battery.volts, cell.CHARGE_VOLTS + 1e-9)
        self.assertGreater(battery.soc(), 0.97)
        # 1 Ah at 0.7 C (0.98 A) takes an hour, and the constant voltage's taper more.
        self.assertGreater(seconds, 3600)
        self.assertLess(seconds, 3 * 3600)


class Gauges(unittest.TestCase):
    def test_the_voltage_gauge_truncates_its_table(self):
        volts = [(percent, volts) for volts, percent in cell.GAUGE_TABLE]
        for percent in [1, 20, 57, 99]:
            with self.subTest(percent=percent):
                for shown, at in ((percent, percent + 0.9), (percent - 1, percent - 0.1)):
                    self.assertEqual(cell.VoltageGauge().level(cell.Cell(volts=cell.interpolate(volts, at)), 2),
                                     shown)
        self.assertEqual(cell.VoltageGauge().level(cell.Cell(volts=4.3), 2), 100)
        self.assertEqual(cell.VoltageGauge().level(cell.Cell(volts=3.0), 2), 0)

    def burst(self, gauge):
        """The gauge's levels through 10 minutes idle, 5 of a heavy burst and 20 idle again, at 60 %."""
        battery = cell.Cell(drawn=0.4 * cell.CAPACITY_AH)
        levels = []
        for watts, minutes in ((0.4, 10), (2.0, 5), (0.4, 20)):
            for _ in range(minutes * 30):
                battery.discharge(watts, 2)
                levels.append(gauge.level(battery, 2))
        return levels

    def test_a_fast_filter_falls_several_points_at_once_in_a_burst_and_rises_after_it(self):
        levels = self.burst(cell.VoltageGauge(cell.FAST_FILTER))
        before, inBurst, after = levels[299], min(levels[300:450]), levels[-1]
        self.assertGreaterEqual(before - inBurst, 5)
        self.assertGreater(max(a - b for a, b in zip(levels, levels[1:])), 1)
        self.assertGreaterEqual(after - inBurst, 4)

    def test_a_slow_filter_smooths_the_burst_away(self):
        fast, slow = self.burst(cell.VoltageGauge(cell.FAST_FILTER)), self.burst(cell.VoltageGauge(cell.SLOW_FILTER))
        self.assertLess(slow[299] - min(slow[300:]), (fast[299] - min(fast[300:])) / 2)
        self.assertLessEqual(max(a - b for a, b in zip(slow[30:], slow[31:])), 1)

    def test_the_coulomb_counter_counts_resets_at_full_and_learns_at_the_end_of_discharge(self):
        def discharge(gauge):
            worn, levels = cell.Cell(cell.WORN), []
            while worn.discharge(0.6, 2):
                levels.append(gauge.level(worn, 2))
            worn.full = True
            return levels, gauge.level(worn, 2)
        gauge = cell.CoulombGauge()
        # It believes in the rated capacity: the worn cell reaches its end-of-discharge voltage while it shows
        # about a third, and it drops to 7 % at once, learning what the cell holds.
        levels, full = discharge(gauge)
        drops = [before - after for before, after in zip(levels, levels[1:])]
        self.assertGreater(max(drops), 20)
        self.assertEqual(levels[drops.index(max(drops)) + 1], 7)
        self.assertAlmostEqual(gauge.learned, cell.WORN.capacity * cell.CAPACITY_AH, delta=0.1)
        self.assertEqual(full, 100)
        # The next discharge it counts against what it learned: a point at a time down to a few percent.
        levels, _ = discharge(gauge)
        self.assertLessEqual(max(before - after for before, after in zip(levels, levels[1:])), 2)
        self.assertLessEqual(levels[-1], 8)


class PhysicalHistories(unittest.TestCase):
    def test_the_truth_is_the_time_to_the_cut_off_with_the_charging_left_out(self):
        plan = physical.Plan("t", "t: t", [usage.Block("idle", 3600), usage.Block("charge", 3600),
                                           usage.Block("idle", 40 * 3600)], cell.VoltageGauge())
        events = physical.simulate(plan)
        readings = [event for event in events if event.kind == "reading"]
        # Charging left out, the history is idle from full to empty.
        self.assertAlmostEqual(readings[0].truth, lifetime(cell.POWER["idle"]), delta=4)
        first = [event for event in readings if event.awake <= 3600]
        for before, after in zip(first, first[1:]):
            self.assertEqual(before.truth - after.truth, after.awake - before.awake)
        # After the charge every reading's truth ends at the same second, later than without the charge.
        ends = {event.awake + event.truth for event in readings if event.awake > 7200}
        self.assertEqual(len(ends), 1)
        self.assertGreater(ends.pop(), 7200 + readings[0].truth - 3600)

    def test_the_weeks_show_what_a_real_gauge_does(self):
        for plan in physical.weekPlans(physical.HELD_OUT_SEEDS[0])[:3]:
            with self.subTest(plan.name):
                events = physical.simulate(plan)
                onPower, falls, rises, tops, top = False, [], 0, [], 0
                for before, event in zip(events, events[1:]):
                    if event.kind in ("plug", "unplug"):
                        onPower = event.kind == "plug"
                        if not onPower:
                            tops.append(top)
                        top = 0
                    elif onPower:
                        top = max(top, event.level)
                    elif event.kind == "level":
                        falls.append(before.level - event.level)
                        rises += event.level > before.level
                self.assertGreater(max(falls), 1)  # several points at once
                self.assertGreater(rises, 0)  # the voltage recovers after a burst
                scored = [event.scored for event in events if event.kind == "reading"]
                self.assertFalse(scored[0])
                self.assertTrue(scored[-1])
                if "short" in plan.title:
                    self.assertLess(min(tops), 100)  # a short night stops short of full

    def test_no_reading_is_taken_twice(self):
        timelines = [history.events(history.load(path)) for path in sorted((LAB / "histories").glob("*.history"))]
        timelines += [physical.simulate(plan) for plan in physical.dayPlans()[:2]]
        for events in timelines:
            awake = [event.awake for event in events if event.kind == "reading"]
            self.assertEqual(len(awake), len(set(awake)))


class HistoryForms(unittest.TestCase):
    def levels(self, text):
        return [(event.awake, event.level) for event in history.events(history.parse("t", text))
                if event.kind == "level"]

    def test_several_points_at_once_a_rise_and_a_charger_that_stops(self):
        found = self.levels("battery to 90 10\nshows 85\nbattery to 87 10\nshows 88\nbattery to 80 10\n"
                            "charge to 82 10\ncharge 1h 0\nbattery to 0 10\n")
        # 10 % an hour: a point every 360 s. At 90 % (3600 s) the gauge shows 85 and stays there while the
        # charge runs down to it; at 87 % (4680 s) it rises to 88 and falls again from the charge's 87.
        self.assertEqual(found[:10], [(360 * n, 100 - n) for n in range(1, 11)])
        self.assertEqual(found[10:14], [(3600, 85), (4680, 88), (4680, 87), (5040, 86)])
        self.assertEqual(found[14:20], [(5400, 85), (5760, 84), (6120, 83), (6480, 82), (6840, 81), (7200, 80)])
        # On the charger for an hour with the charge standing, then on from 82 %.
        self.assertEqual(found[20:23], [(7560, 81), (7920, 82), (7920 + 3600 + 360, 81)])

    def test_the_old_forms_parse_as_before(self):
        found = self.levels("battery to 98 20\ncharge to 99 20\nbattery to 0 100\n")
        self.assertEqual(found[:3], [(180, 99), (360, 98), (540, 99)])
        for path in sorted((LAB / "histories").glob("*.history")):
            with self.subTest(path.stem):
                self.assertTrue(history.load(path).segments)

    def test_bad_forms_are_refused(self):
        for text in ["shows 101\nbattery to 0 10\n", "shows\nbattery to 0 10\n", "battery 1h 0\nbattery to 0 1\n",
                     "charge to 100 0\nbattery to 0 1\n", "suspend 1h 0\nbattery to 0 1\n"]:
            with self.subTest(text=text):
                with self.assertRaises(history.HistoryError):
                    history.parse("t", text)


    def test_any_text_parses_or_is_refused_with_its_line(self):
        # Mutations of the real histories: each parses, or fails with a HistoryError naming the history.
        rng = random.Random(31)
        texts = [path.read_text() for path in sorted((LAB / "histories").glob("*.history"))]
        pieces = ["shows", "to", "charge", "battery", "suspend", "softreset", "0", "-1", "101", "1h", "99m", "1.5",
                  "1/0", "\n", " ", "#", "nan", "1e9", "h", "m0"]
        parsedCount = 0
        for _ in range(600):
            words = rng.choice(texts).split(" ")
            for _ in range(rng.randint(1, 4)):
                at = rng.randrange(len(words))
                if rng.random() < 0.3:
                    del words[at]
                else:
                    words.insert(at, rng.choice(pieces))
            text = " ".join(words)
            try:
                parsed = history.parse("fuzzed", text)
            except history.HistoryError as error:
                self.assertTrue(str(error).startswith("fuzzed"), error)
                continue
            awake = [event.awake for event in history.events(parsed)]
            self.assertEqual(awake, sorted(awake))
            parsedCount += 1
        self.assertGreater(parsedCount, 50)


def event(kind, awake, level, truth=0.0):
    return history.Event(kind, awake, awake, level, truth)


class HindsightLimit(unittest.TestCase):
    def test_each_level_counts_down_from_its_mean_truth_over_the_history(self):
        # Two charges reach 99 %, with 100 and 50 minutes left.
        events = [event("unplug", 0, 100), event("reading", 0, 100, 7000.0), event("level", 600, 99, 6000.0),
                  event("reading", 900, 99, 5700.0), event("plug", 1000, 99), event("unplug", 2000, 100),
                  event("level", 2600, 99, 3000.0), event("reading", 2900, 99, 2700.0),
                  event("level", 3000, 98, 2600.0), event("level", 3100, 99, 2500.0),
                  event("reading", 3160, 99, 2440.0)]
        readings = [replay.Reading(item, None, item.level) for item in events if item.kind == "reading"]
        found = [reading.minutes for reading in scores.hindsightReadings(readings, events)]
        # At 100 % no charge saw the gauge reach it. A rise enters 99 % a third time, with 2500 s left, so
        # it counts down from (6000 + 3000 + 2500) / 3 s: 3533 s (58 min) 300 s on, 3773 s (62 min) 60 s on.
        self.assertEqual(found, [None, 58, 58, 62])


if __name__ == "__main__":
    unittest.main()
