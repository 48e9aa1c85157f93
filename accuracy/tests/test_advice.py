#!/usr/bin/env python3
"""test_advice.py: the advice worked out from the scores, the names of the bases, and the terminal's table
with every history and basis the lab replays."""
import math
import pathlib
import re
import sys
import unittest

LAB = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(LAB))

import advice  # noqa: E402
import history  # noqa: E402
import replay  # noqa: E402
import report  # noqa: E402
import scores  # noqa: E402

NAN = math.nan


def made(within, meanError, lowError=NAN):
    return scores.Scores(meanError=meanError, meanShare=NAN, bias=NAN, within=within, blank=0.0, firstFigure=0.0,
                         largestJump=0.0, lowError=lowError)


class Recommendation(unittest.TestCase):
    def test_which_bases_a_set_of_scores_recommends(self):
        cases = [
            # title, {label: (share within ±10 %, mean error)}, recommendation
            ("all alike", {"A": (0.97, 0), "B": (0.97, 0), "C": (0.97, 0)}, ("any", [])),
            ("two points and two minutes apart are alike",
             {"A": (0.96, 10), "B": (0.94, 12), "C": (0.95, 11)}, ("any", [])),
            ("three points apart are not", {"A": (0.96, 10), "B": (0.93, 10)}, ("best", ["A"])),
            ("a fifth of a large error apart is alike", {"A": (0.5, 100), "B": (0.5, 120)}, ("any", [])),
            ("more than a fifth is not", {"A": (0.5, 100), "B": (0.5, 121)}, ("best", ["A"])),
            ("the two best in their order, not the far worse one",
             {"A": (0.17, 63), "B": (0.96, 11), "C": (0.95, 13)}, ("best", ["B", "C"])),
            ("most often within and least off are not the same",
             {"A": (0.34, 896), "B": (0.06, 350), "C": (0.06, 350)}, ("split", (["A"], ["B", "C"]))),
            ("a basis that never shows a figure errs most", {"A": (0.0, NAN), "B": (0.0, 30)}, ("best", ["B"])),
            ("with no figure at all only the share counts", {"A": (0.1, NAN), "B": (0.5, NAN)}, ("best", ["B"])),
        ]
        for title, found, expected in cases:
            with self.subTest(title):
                self.assertEqual(advice.recommend({label: made(*pair) for label, pair in found.items()}), expected)

    def test_a_lab_basis_beside_the_best_setting(self):
        cases = [
            # lab (within, error, low), setting (within, error, low), verdict
            ((0.94, 3, 0.4), (0.85, 21, 7), "better than"),
            ((0.60, 80, 9), (0.85, 21, 7), "worse than"),
            ((0.86, 22, 7), (0.85, 21, 7), "as good as"),
            ((0.95, 60, 7), (0.85, 21, 7), "within ±10 % more often than, but further off than"),
            ((0.70, 5, 7), (0.85, 21, 7), "closer than, but within ±10 % less often than"),
        ]
        for lab, setting, verdict in cases:
            with self.subTest(verdict):
                self.assertEqual(advice.against("lab", made(lab[0], lab[1], lab[2]), "B",
                                                made(setting[0], setting[1], setting[2])),
                                 f"lab: {verdict} B over all the histories ({lab[0]:.0%} · {lab[1]} min against "
                                 f"{setting[0]:.0%} · {setting[1]} min); at 20 % and below {lab[2]:.0f} min "
                                 f"against {setting[2]} min")


class Advice(unittest.TestCase):
    def test_uses_that_any_basis_serves_then_each_other_use_the_means_and_the_lab_basis(self):
        rows = [
            ("steady", {"A": made(0.97, 0, 0), "B": made(0.97, 0, 0), "C": made(0.97, 0, 0),
                        "lab": made(0.97, 0, 0)}),
            ("flat", {"A": made(0.96, 0, 0), "B": made(0.96, 0, 0), "C": made(0.96, 0, 0),
                      "lab": made(0.96, 0, 0)}),
            ("bursty", {"A": made(0.02, 434, 75), "B": made(0.62, 62, 20), "C": made(0.62, 62, 20),
                        "lab": made(0.90, 10, 1)}),
        ]
        # The means: A 65 % · 144.7 min, 25 min at 20 % and below; B and C 85 % · 20.7 min, 6.7 min;
        # lab 94.3 % · 3.3 min, 0.3 min.
        self.assertEqual(advice.advise(rows, ["A", "B", "C"]), [
            "steady, flat: any basis, each within ±10 % 96% to 97% of the time",
            "bursty: B (62% · 62 min) or C (62% · 62 min); not A (2% · 434 min)",
            "over all the histories: B (85% · 21 min) or C (85% · 21 min); not A (65% · 145 min)",
            "at 20 % and below, least off: B (7 min) or C (7 min); then A (25 min)",
            "lab: better than B over all the histories (94% · 3 min against 85% · 21 min); "
            "at 20 % and below 0 min against 7 min",
        ])

    def test_a_use_no_basis_serves_says_so_and_the_lab_basis_is_never_advised_as_a_setting(self):
        rows = [("workday", {"A": made(0.34, 896, 0), "B": made(0.06, 350, 40), "lab": made(0.99, 1, 0)})]
        lines = advice.advise(rows, ["A", "B"])
        self.assertEqual(lines[0], "workday: most often within ±10 %: A (34% · 896 min); "
                                   "least off: B (6% · 350 min); none is within ±10 % for 50% of the time")
        self.assertEqual([line for line in lines if "lab" in line], [lines[-1]])


def near(lowShare, blank=0.0, meanShare=NAN, lowBlank=0.0):
    return scores.Scores(meanError=NAN, meanShare=meanShare, bias=NAN, within=0.0, blank=blank, firstFigure=0.0,
                         largestJump=0.0, lowError=NAN, lowShare=lowShare, lowBias=NAN, lowBlank=lowBlank)


class NearEmpty(unittest.TestCase):
    def test_per_use_the_settings_that_err_least_over_the_last_20_percent(self):
        cases = [
            # title, {label: last-20 % error}, the advice
            ("two points apart are a tie", {"A": 0.30, "B": 0.32, "C": 0.50},
             'A (30%, "--:--" 0%) or B (32%, "--:--" 0%); hindsight limit 10%'),
            ("more than two are not", {"A": 0.30, "B": 0.33, "C": 0.50}, 'A (30%, "--:--" 0%); hindsight limit 10%'),
            ("all alike", {"A": 0.0, "B": 0.0, "C": 0.01},
             'any basis (A 0%, "--:--" 0%; B 0%, "--:--" 0%; C 1%, "--:--" 0%); hindsight limit 10%'),
            ("only \"--:--\" is the worst", {"A": NAN, "B": 0.9, "C": 0.95},
             'B (90%, "--:--" 0%); hindsight limit 10%'),
        ]
        for title, found, expected in cases:
            with self.subTest(title):
                lines = advice.nearEmptyChoices([("use", {label: near(value) for label, value in found.items()})],
                                                ["A", "B", "C"], [near(0.1)])
                self.assertEqual(lines, [f"use: {expected}"])

    def test_the_first_run_basis_gives_way_only_to_one_better_on_every_history(self):
        better = [("h1", {"A": near(0, meanShare=0.5), "B": near(0, meanShare=0.2), "C": near(0, meanShare=0.3)}),
                  ("h2", {"A": near(0, meanShare=0.5), "B": near(0, meanShare=0.1), "C": near(0, meanShare=0.3)})]
        self.assertEqual(advice.firstRun(better, ["A", "B", "C"], "C"),
                         "first run: B in place of C: it errs less on all 2 histories, by 10% to 20% of the truth "
                         "(15% on average)")
        mixed = better + [("h3", {"A": near(0, meanShare=0.1), "B": near(0, meanShare=0.4),
                                  "C": near(0, meanShare=0.3)})]
        self.assertEqual(advice.firstRun(mixed, ["A", "B", "C"], "C"),
                         "first run: C stays; no basis errs less on every history (A errs less on 1 of 3, 7% of "
                         "the truth more on average; B errs less on 2 of 3, 7% of the truth less on average)")

    def test_the_goal_on_the_weeks_and_the_limit_where_it_is_missed(self):
        rows = [("w1", {"A": near(0.24, blank=0.01), "B": near(0.2, blank=0.05)}),
                ("w2", {"A": near(0.40, blank=0.0), "B": near(0.3, blank=0.03)})]
        self.assertEqual(advice.goal(rows, ["A", "B"], [near(0.1), near(0.2)]),
                         'goal on the held-out weeks (some basis within 25% over the last 20 % with at most 2% '
                         '"--:--"): met on 1 of 2; w1: met by A; w2: best B (30%, "--:--" 3%), hindsight limit 20%')


class Names(unittest.TestCase):
    def test_each_basis_is_named_by_the_radio_button_of_its_value(self):
        dialog = '''
    CONTROL "Average", IDC_CALC_AVERAGE, "Button", CHILD | BS_AUTORADIOBUTTON, 25, 105, 82, 10
    CONTROL "Now", IDC_CALC_CURRENT, "Button", CHILD | BS_AUTORADIOBUTTON | WS_GROUP, 25, 83, 82, 10
    CONTROL "This charge", IDC_CALC_CHARGE_AVERAGE , "Button", CHILD | BS_AUTORADIOBUTTON, 25, 94, 124, 10
'''
        buttons = ["IDC_CALC_CURRENT", "IDC_CALC_CHARGE_AVERAGE", "IDC_CALC_AVERAGE"]
        self.assertEqual(replay.basisNames(dialog, buttons), {0: "Now", 1: "This charge", 2: "Average"})
        with self.assertRaisesRegex(RuntimeError, "IDC_CALC_CHARGE_AVERAGE"):
            replay.basisNames(dialog.replace("IDC_CALC_CHARGE_AVERAGE", "IDC_OTHER"), buttons)


class TerminalTable(unittest.TestCase):
    def test_every_history_and_basis_fits_the_terminal_with_the_widest_figures(self):
        histories = [history.load(path) for path in sorted((LAB / "histories").glob("*.history"))]
        labels = list(replay.BASES.values()) + [scores.CANDIDATE]
        wide = scores.Scores(meanError=5999.0, meanShare=99.99, bias=-5999.0, within=1.0, blank=1.0,
                             firstFigure=5999.0, largestJump=5999.0, lowError=5999.9, lowShare=99.99,
                             lowBias=-99.99, lowBlank=1.0)
        blank = scores.Scores(meanError=NAN, meanShare=NAN, bias=NAN, within=0.0, blank=1.0, firstFigure=5999.0,
                              largestJump=0.0, lowError=NAN)
        table = report.Table(list(replay.BASES.values()))
        for item in histories:
            for label in labels:
                table.add(item, label, blank if (item, label) == (histories[0], labels[0]) else wide)
            table.limits[item.name] = wide
        table.weeks = [histories[-1].name]
        table.tuning = f"{scores.CANDIDATE}: tuned on the weeks of seed 1, reported on those of seed 2"
        text = table.terminal()
        for line in text.splitlines():
            self.assertLessEqual(len(line), report.WIDTH, line)
        lines = text.splitlines()
        for item in histories:
            self.assertTrue(any(line.startswith(f"{item.name}: ") for line in lines), item.name)
        # A row of the table is its label padded to the figures; an advice line that wraps before a basis's
        # name is not one.
        for label in labels:
            rows = sum(bool(re.match(rf"  {re.escape(label)}\s{{2,}}\S", line)) for line in lines)
            self.assertEqual(rows, len(histories) + 1, label)
        self.assertIn(report.LEGEND, lines)
        self.assertIn(report.MISSES, lines)
        self.assertEqual(sum(line.startswith("  hindsight limit over the last 20 %: ") for line in lines), len(histories))
        self.assertIn(advice.HEADING, lines)


if __name__ == "__main__":
    unittest.main()
