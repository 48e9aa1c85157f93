#!/usr/bin/env python3
"""test_scoring.py BUILD: the lab's scores, on readings made up by hand and on a steady drain replayed through
the real plug-in, against the figures worked out on paper (the comments of tests/steady.history); and the
lab's names of the bases, against the options dialog of the real plug-in."""
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

LAB = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(LAB))

import history  # noqa: E402
import replay  # noqa: E402
import scores  # noqa: E402

BUILD = None


def reading(awake, truthMinutes, minutes, low=False, level=50):
    return replay.Reading(history.Event("reading", awake, awake, level, truthMinutes * 60.0, low), minutes, level)


class MadeUpReadings(unittest.TestCase):
    def test_scores(self):
        events = [history.Event("unplug", 0, 0, 100), history.Event("level", 2000, 2000, 1)]
        cases = [
            # readings, then: mean error, share, bias, within, blank, first figure, largest jump, and over the
            # last 20 %: mean error, its share of the truth, bias as a share, "--:--"
            ("a miss (promising nothing: an error of all 50 minutes), an overestimate on the ±10 % edge, an "
             "underestimate", [reading(0, 50, None), reading(600, 40, 44), reading(1200, 30, 27)],
             (19.0, 0.475, -49 / 3, 2 / 3, 1 / 3, 10.0, 7.0, math.nan, math.nan, math.nan, math.nan)),
            ("the last 20 % weigh a minute each, and a figure past ±10 % is a miss",
             [reading(0, 40, 40), reading(600, 30, 34, low=True), reading(660, 29, 28, low=True)],
             (5 / 12, 5 / 459, 3 / 12, 11 / 12, 0.0, 0.0, 5.0, 2.5, 5 / 59, 3 / 59, 0.0)),
            ("a miss in the last 20 % is half of its readings and all of its error",
             [reading(0, 40, 40), reading(600, 20, None, low=True), reading(660, 19, 19, low=True)],
             (20 / 12, 20 / 439, -20 / 12, 11 / 12, 1 / 12, 0.0, 0.0, 10.0, 20 / 39, -20 / 39, 0.5)),
        ]
        names = ["meanError", "meanShare", "bias", "within", "blank", "firstFigure", "largestJump", "lowError",
                 "lowShare", "lowBias", "lowBlank"]
        for title, readings, expected in cases:
            with self.subTest(title):
                found = scores.score(readings, [], events)
                for name, value in zip(names, expected):
                    if math.isnan(value):
                        self.assertTrue(math.isnan(getattr(found, name)), name)
                    else:
                        self.assertAlmostEqual(getattr(found, name), value, msg=name)

    def test_what_a_history_does_not_score_counts_nowhere(self):
        events = [history.Event("unplug", 0, 0, 100)]
        learning = reading(0, 50, None)
        learning.event.scored = False
        found = scores.score([learning, reading(600, 40, 44), reading(1200, 30, 27)], [], events)
        self.assertEqual((found.meanError, found.blank, found.within), (3.5, 0.0, 1.0))

    def test_a_figure_that_runs_out_reads_as_the_row_shows_it(self):
        for seconds, shown in [(59.9, None), (60, 1), (-5, None), (99 * 3600 + 59 * 60, 99 * 60 + 59),
                               (100 * 3600, None)]:
            with self.subTest(seconds=seconds):
                self.assertEqual(scores.shownMinutes(seconds), shown)


class SteadyDrain(unittest.TestCase):
    def test_every_basis_through_the_plug_in(self):
        steady = history.load(LAB / "tests" / "steady.history")
        events = history.events(steady)
        truths = [reading.truth for reading in events if reading.kind == "reading"]
        self.assertEqual(truths[:3], [18000.0, 17400.0, 16800.0])
        self.assertEqual(len(truths), 24 + 60 + 1)
        with tempfile.TemporaryDirectory() as folder:
            for basis in replay.BASES:
                with self.subTest(basis=basis):
                    host = [str(LAB.parent / "tools" / "today")]
                    result = replay.run(host, BUILD, BUILD / "wineprefix", events, basis,
                                        pathlib.Path(folder) / f"steady-{basis}.today")
                    self.assertEqual([(drop.counted, drop.lastMeasSecs) for drop in result.drops],
                                     [(0, 0)] + [(1, 180)] * 99)
                    shown = [reading.minutes for reading in result.readings]
                    self.assertEqual(shown[:3], [None, 290, 280])
                    for found in (scores.score(result.readings, result.dropReadings, events),
                                  scores.score(scores.candidateReadings(result.readings, result.drops, events),
                                               scores.candidateReadings(result.dropReadings, result.drops, events),
                                               events)):
                        self.assertEqual(found, scores.Scores(meanError=10.0, meanShare=3000 / 46230, bias=-10.0,
                                                              within=290 / 300, blank=10 / 300, firstFigure=6.0,
                                                              largestJump=0.0, lowError=0.0, lowShare=0.0,
                                                              lowBias=0.0, lowBlank=0.0))


class DialogNames(unittest.TestCase):
    def host(self, script):
        done = subprocess.run([str(LAB.parent / "tools" / "today"), "--settings-only", "-"], input=script,
                              env=dict(os.environ, BUILD=str(BUILD), KELVANDRIX_PREFIX=str(BUILD / "wineprefix")),
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def test_choosing_each_basis_by_its_name_stores_its_value(self):
        buttons = {text: number for number, text in
                   re.findall(r'^control (\d+) "([^"]*)"', self.host("dialog dump\ndialog ok\nsettings\n"), re.M)}
        for name in replay.BASES.values():
            self.assertIn(name, buttons)
        script = "".join(f"dialog radio {buttons[name]}\ndialog ok\nsettings\nregistry\n"
                         for name in replay.BASES.values())
        stored = re.findall(r'^reg "Time Calc Type" dword (\d+)$', self.host(script), re.M)
        self.assertEqual([int(value) for value in stored], list(replay.BASES))


if __name__ == "__main__":
    BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
