"""The lab's tables (the terminal's, the full one and the README's summary), its advice and the plots (drawn
by gnuplot)."""
import math
import re
import subprocess
import textwrap

import advice
import scores

README_PLOT = "aged-battery"  # the history whose plot the README shows
FIRST_RUN = 2  # "Time Calc Type" of the first run
NO_LIMIT = scores.Scores(*[math.nan] * 8)
WIDTH = 100  # the terminal's columns

# The full table's title, the terminal's two heading lines, the score and its form.
COLUMNS = [
    ("Mean error (min)", "err", "min", "meanError", "{:.0f}"),
    ("Mean error (share)", "err", "%", "meanShare", "{:.0%}"),
    ("Bias (min)", "bias", "min", "bias", "{:+.0f}"),
    ("Within ±10 %", "±10%", "time", "within", "{:.0%}"),
    ('"--:--"', "--:--", "time", "blank", "{:.0%}"),
    ("First figure (min)", "1st", "min", "firstFigure", "{:.0f}"),
    ("Largest jump (min)", "jump", "min", "largestJump", "{:.0f}"),
    ("Last 20 %: mean error (min)", "≤20%", "min", "lowError", "{:.0f}"),
    ("Last 20 %: error (share of the truth)", "≤20%", "err%", "lowShare", "{:.0%}"),
    ("Last 20 %: bias (share of the truth)", "≤20%", "bias%", "lowBias", "{:+.0%}"),
    ('Last 20 %: "--:--"', "≤20%", "--:--", "lowBlank", "{:.0%}"),
]
LEGEND = "err |shown − true| · bias shown − true · time: share of it · 1st: wait on unplug · ≤20%: last 20 %"
MISSES = '"--:--" is a miss: it promises nothing, so its error is the whole truth'
KEEP = "\u00a0"  # a space the advice's lines are not broken at: figures in brackets stay together
LABEL_WIDTH = 34
CELL_WIDTH = 6


def keep(figures):
    """Figures in brackets that fit on a line, not to be broken."""
    return figures[0].replace(" ", KEEP) if len(figures[0]) <= WIDTH // 2 else figures[0]


def cell(value, form):
    return "-" if value is None or (isinstance(value, float) and math.isnan(value)) else form.format(value)


def unique(values):
    """The values in their first order, each once."""
    seen = []
    for value in values:
        if value not in seen:
            seen.append(value)
    return seen


def use(history):
    """What a history models, in the words before the first colon of its comment."""
    return history.title.split(":")[0]


class Table:
    def __init__(self, settings):
        self.rows = []  # (history, basis label, Scores)
        self.settings = settings  # the labels a user can choose; the others live only in the lab
        self.limits = {}  # history name: the hindsight estimator's Scores
        self.tuning = ""  # what the lab's candidate was tuned on and reported on
        self.weeks = []  # the names of the held-out weeks, which the goal is on

    def add(self, history, label, result):
        self.rows.append((history, label, result))

    def histories(self):
        return unique(history for history, _, _ in self.rows)

    def labels(self):
        return unique(label for _, label, _ in self.rows)

    def byHistory(self):
        """(history, {label: Scores}) for each history."""
        found = {(history.name, label): result for history, label, result in self.rows}
        return [(history, {label: found[(history.name, label)] for label in self.labels()})
                for history in self.histories()]

    def means(self):
        return {label: scores.mean([row[label] for _, row in self.byHistory()]) for label in self.labels()}

    def limit(self, history):
        found = self.limits.get(history.name)
        return f"hindsight limit over the last 20 %: {advice.percent(found.lowShare)}" if found else ""

    def advice(self):
        rows = self.byHistory()
        named = [(history.name, row) for history, row in rows]
        return (advice.advise(named, self.settings)
                + advice.nearEmptyChoices([(f"{history.name} ({use(history)})", row) for history, row in rows],
                                          self.settings, [self.limits.get(history.name, NO_LIMIT)
                                                          for history, _ in rows])
                + [advice.firstRun(named, self.settings, self.settings[FIRST_RUN])]
                + ([advice.goal([(history.name, row) for history, row in rows if history.name in self.weeks],
                                self.settings, [self.limits[history.name] for history, _ in rows
                                                if history.name in self.weeks])]
                   if self.weeks else [])
                + ([self.tuning] if self.tuning else []))

    def terminal(self):
        """Each history's bases and their means, in at most WIDTH columns, then the legend and the advice."""
        def line(label, cells):
            return f"  {label:<{LABEL_WIDTH - 2}}" + "".join(f"{text:>{CELL_WIDTH}}" for text in cells)

        def block(heading, found):
            return [textwrap.shorten(heading, WIDTH, placeholder=" ...")] + [
                line(label, [cell(getattr(found[label], key), form) for _, _, _, key, form in COLUMNS])
                for label in self.labels()]

        lines = [line("", [top for _, top, _, _, _ in COLUMNS]), line("", [unit for _, _, unit, _, _ in COLUMNS])]
        for history, row in self.byHistory():
            lines += block(f"{history.name}: {use(history)}", row)
            if history.name in self.limits:
                lines.append(f"  {self.limit(history)}")
        lines += block(f"mean of the {len(self.histories())} histories", self.means())
        lines += [LEGEND, MISSES, "", advice.HEADING]
        for text in self.advice():
            lines += [wrapped.replace(KEEP, " ") for wrapped in textwrap.wrap(
                re.sub(r"\([^()]*\)", keep, text), WIDTH,
                initial_indent="- ", subsequent_indent="  ", break_on_hyphens=False)]
        return "\n".join(line.rstrip() for line in lines) + "\n"

    def results(self, elapsed):
        lines = ["| History | Basis | " + " | ".join(title for title, _, _, _, _ in COLUMNS) + " |",
                 "|---|---|" + "---|" * len(COLUMNS)]
        for history, label, result in self.rows:
            lines.append(f"| {history.name} | {label} | "
                         + " | ".join(cell(getattr(result, key), form) for _, _, _, key, form in COLUMNS) + " |")
        lines.append("")
        lines.append(f"{len(self.rows)} rows; the replays and scoring took {elapsed:.0f} s.")
        lines.append("")
        lines += [f"- {history.name}: {history.title}" + (f" ({self.limit(history)})" if self.limit(history) else "")
                  for history in self.histories()]
        lines += ["", advice.HEADING, ""] + [f"- {text}" for text in self.advice()]
        return "\n".join(lines) + "\n"

    def summary(self):
        """Per history and basis: the share within ±10 % and the mean error, and over the last 20 % the error
        as a share of the truth and the share of "--:--"; the history's hindsight limit; the means over the
        histories; the advice."""
        labels = self.labels()
        lines = ["| History | " + " | ".join(labels) + " | Hindsight limit |", "|---|" + "---|" * (len(labels) + 1)]
        for history, row in self.byHistory():
            found = self.limits.get(history.name, NO_LIMIT)
            lines.append(f"| {history.name} | " + " | ".join(
                f"{advice.figures(row[label])}; ≤20 %: {advice.lowFigures(row[label])}" for label in labels)
                + f" | {advice.percent(found.lowShare)} |")
        means = self.means()
        lines.append("| mean | " + " | ".join(
            f"**{advice.figures(means[label])}** (last 20 %: {advice.minutes(means[label].lowError)})"
            for label in labels) + " | |")
        lines += ["", advice.HEADING, ""] + [f"- {text}" for text in self.advice()]
        return "\n".join(lines) + "\n"


COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b"]
PANEL_COLUMNS = 2


def plot(history, events, lines, path):
    """One panel per basis, each with the truth drawn over its figure and the charge behind, against awake
    time, as a PNG: no basis can hide another."""
    data, levels = path.with_suffix(".dat"), path.with_name(path.stem + "-charge.dat")
    labels = list(lines)
    readings = {label: {reading.event.awake: reading for reading in lines[label]} for label in labels}
    rows, previous = [], None
    truths, shown = [], []
    for event in events:
        if event.kind != "reading":
            continue
        if previous is not None and event.awake - previous > 600:
            rows.append("")  # charging between: no line across it
        previous = event.awake
        figures = [readings[label][event.awake].minutes for label in labels]
        truths.append(event.truth / 3600)
        shown += [minutes / 60 for minutes in figures if minutes is not None]
        rows.append(f"{event.awake / 3600:.4f} {event.truth / 3600:.4f} "
                    + " ".join("NaN" if minutes is None else f"{minutes / 60:.4f}" for minutes in figures))
    data.write_text("\n".join(rows) + "\n")
    levels.write_text("".join(f"{event.awake / 3600:.4f} {event.level}\n" for event in events))
    # A figure that promises days would flatten every other line: the axis stops at twice the truth.
    top = math.ceil(min(max(truths + shown), 2 * max(truths)))
    panelRows = math.ceil(len(labels) / PANEL_COLUMNS)
    panels = []
    for index, label in enumerate(labels):
        colour = COLOURS[index % len(COLOURS)]
        above = any(minutes is not None and minutes / 60 > top for minutes in
                    (reading.minutes for reading in lines[label]))
        title = label + (f": figures above {top} h cut off" if above else "")
        left, bottom = index % PANEL_COLUMNS == 0, index // PANEL_COLUMNS == panelRows - 1
        panels.append(f"""
set title "{title}" noenhanced textcolor rgb '{colour}'
set ylabel {"'remaining time (h)'" if left else "''"}
set y2label {"'charge (%)'" if not left else "''"}
set xlabel {"'device time awake (h)'" if bottom else "''"}
plot '{levels}' using 1:2 axes x1y2 with steps lw 1 lc rgb '#bbbbbb', \\
     '{data}' using 1:{index + 3} with lines lw 6 lc rgb '{colour}', \\
     '' using 1:2 with lines lw 1 lc rgb '#000000'
""")
    heading = f"{history.name}: {use(history)}".replace('"', "'")
    commands = f"""
set terminal pngcairo size 960,{300 * panelRows + 40} font 'Sans,10'
set output '{path}'
set multiplot layout {panelRows},{PANEL_COLUMNS} title "{heading} (black: true remaining time; grey: charge)" noenhanced
set yrange [0:{top}]
set xrange [0:{events[-1].awake / 3600:.4f}]
set y2range [0:100]
set ytics nomirror
set y2tics 0,20,100
set key off
set grid
{"".join(panels)}
unset multiplot
"""
    subprocess.run(["gnuplot"], input=commands, text=True, check=True)
