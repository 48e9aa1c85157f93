"""The lab's table, the README's summary and the plots (drawn by gnuplot)."""
import math
import subprocess

README_PLOT = "aged-battery"  # the history whose plot the README shows

COLUMNS = [
    ("Mean error (min)", "meanError", "{:.0f}"),
    ("Mean error (share)", "meanShare", "{:.0%}"),
    ("Bias (min)", "bias", "{:+.0f}"),
    ("Within ±10 %", "within", "{:.0%}"),
    ('"--:--"', "blank", "{:.0%}"),
    ("First figure (min)", "firstFigure", "{:.0f}"),
    ("Largest jump (min)", "largestJump", "{:.0f}"),
    ("Last 20 %: mean error (min)", "lowError", "{:.1f}"),
]


def cell(value, form):
    return "-" if value is None or (isinstance(value, float) and math.isnan(value)) else form.format(value)


def unique(values):
    """The values in their first order, each once."""
    seen = []
    for value in values:
        if value not in seen:
            seen.append(value)
    return seen


class Table:
    def __init__(self):
        self.rows = []  # (history, basis label, Scores)

    def add(self, history, label, scores):
        self.rows.append((history, label, scores))

    def results(self, elapsed):
        lines = ["| History | Basis | " + " | ".join(title for title, _, _ in COLUMNS) + " |",
                 "|---|---|" + "---|" * len(COLUMNS)]
        for history, label, scores in self.rows:
            lines.append(f"| {history.name} | {label} | "
                         + " | ".join(cell(getattr(scores, key), form) for _, key, form in COLUMNS) + " |")
        lines.append("")
        lines.append(f"{len(self.rows)} rows; the replays and scoring took {elapsed:.0f} s.")
        lines.append("")
        lines += [f"- {history.name}: {history.title}" for history in self.histories()]
        return "\n".join(lines) + "\n"

    def histories(self):
        return unique(history for history, _, _ in self.rows)

    def labels(self):
        return unique(label for _, label, _ in self.rows)

    def summary(self):
        """Per history and basis: the share within ±10 % and the mean error; the means over the histories."""
        labels = self.labels()
        found = {(history.name, label): scores for history, label, scores in self.rows}
        lines = ["| History | " + " | ".join(labels) + " |", "|---|" + "---|" * len(labels)]
        for history in self.histories():
            lines.append(f"| {history.name} | " + " | ".join(
                f"{cell(found[(history.name, label)].within, '{:.0%}')} · "
                f"{cell(found[(history.name, label)].meanError, '{:.0f}')} min" for label in labels) + " |")
        means = []
        for label in labels:
            chosen = [found[(history.name, label)] for history in self.histories()]
            within = sum(scores.within for scores in chosen) / len(chosen)
            errors = [scores.meanError for scores in chosen if not math.isnan(scores.meanError)]
            low = [scores.lowError for scores in chosen if not math.isnan(scores.lowError)]
            means.append(f"**{within:.0%} · {sum(errors) / len(errors):.0f} min** "
                         f"(last 20 %: {sum(low) / len(low):.0f} min)")
        lines.append("| mean | " + " | ".join(means) + " |")
        return "\n".join(lines) + "\n"


def plot(history, events, lines, path):
    """Truth, each basis's figure and the charge against awake time, as a PNG."""
    data, levels = path.with_suffix(".dat"), path.with_name(path.stem + "-charge.dat")
    labels = list(lines)
    readings = {label: {reading.event.awake: reading for reading in lines[label]} for label in labels}
    rows, previous = [], None
    for event in events:
        if event.kind != "reading":
            continue
        if previous is not None and event.awake - previous > 600:
            rows.append("")  # charging between: no line across it
        previous = event.awake
        figures = [readings[label][event.awake].minutes for label in labels]
        rows.append(f"{event.awake / 3600:.4f} {event.truth / 3600:.4f} "
                    + " ".join("NaN" if minutes is None else f"{minutes / 60:.4f}" for minutes in figures))
    data.write_text("\n".join(rows) + "\n")
    levels.write_text("".join(f"{event.awake / 3600:.4f} {event.level}\n" for event in events))
    styles = ["lc rgb '#1f77b4'", "lc rgb '#d62728'", "lc rgb '#2ca02c'", "lc rgb '#9467bd' dt 2"]
    plots = [f"'{levels}' using 1:2 axes x1y2 with steps lw 1 lc rgb '#aaaaaa' title 'charge (%)'",
             f"'{data}' using 1:2 with lines lw 3 lc rgb '#000000' title 'true remaining time'"]
    for index, label in enumerate(labels):
        plots.append(f"'' using 1:{index + 3} with lines lw 1.5 {styles[index % len(styles)]} title '{label}'")
    title = history.title.split(":")[0].replace('"', "'")
    commands = f"""
set terminal pngcairo size 960,480 font 'Sans,10'
set output '{path}'
set title "{history.name}: {title}" noenhanced
set xlabel 'device time awake (h)'
set ylabel 'remaining time (h)'
set y2label 'charge (%)'
set y2range [0:100]
set yrange [0:*]
set ytics nomirror
set y2tics 0,20,100
set key outside bottom center horizontal
set grid
plot {', '.join(plots)}
"""
    subprocess.run(["gnuplot"], input=commands, text=True, check=True)
