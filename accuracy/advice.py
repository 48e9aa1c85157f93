"""Which basis for which use, worked out from the scores: the advice under the lab's table.

A basis serves a use best when it is within ±10 % of the truth most often and errs least; figures closer
than a user could tell apart on the row count as the same. Only the settings the user can choose are
advised; a basis that lives only in the lab is set beside the setting that serves all the uses best.
"""
import math

import scores

SAME_SHARE = 0.02  # shares within ±10 % this close are a tie
SAME_MINUTES = 2  # mean errors this close are a tie ...
SAME_PART = 0.2  # ... and so are errors within this part of the smaller
SERVES = 0.5  # within ±10 % less often than this, a basis does not serve the use
ROUNDING = 1e-9  # the shares and means are sums of floats

HEADING = "Which basis for which use (share of the time within ±10 % · mean error):"


def minutes(value):
    return "no figure" if math.isnan(value) else f"{value:.0f} min"


def figures(found):
    return f"{found.within:.0%} · {minutes(found.meanError)}"


def orWorst(value):
    """An error, or none at all (nan: only "--:--" shown) as the worst."""
    return math.inf if math.isnan(value) else value


def tied(values, least):
    """Which of `values` are as small as `least`, to within what nobody would notice."""
    return [value <= least + max(SAME_MINUTES, SAME_PART * least) + ROUNDING for value in values]


def recommend(found):
    """What `found` ({label: Scores}) recommends: ("any", []) when all are as good; ("best", labels) for
    those that are within ±10 % most often and err least; ("split", (most often, least off)) when no
    label is both."""
    labels = list(found)
    share = max(found[label].within for label in labels)
    often = [label for label in labels if found[label].within >= share - SAME_SHARE - ROUNDING]
    errors = [orWorst(found[label].meanError) for label in labels]
    close = [label for label, near in zip(labels, tied(errors, min(errors))) if near]
    both = [label for label in often if label in close]
    if len(both) == len(labels):
        return "any", []
    if both:
        return "best", both
    return "split", (often, close)


def named(labels, found):
    return " or ".join(f"{label} ({figures(found[label])})" for label in labels)


def sentence(found):
    """The recommendation among `found` in words."""
    kind, chosen = recommend(found)
    if kind == "any":
        return "any basis (" + "; ".join(f"{label} {figures(item)}" for label, item in found.items()) + ")"
    if kind == "best":
        text = named(chosen, found) + "; not " + named([label for label in found if label not in chosen], found)
    else:
        text = f"most often within ±10 %: {named(chosen[0], found)}; least off: {named(chosen[1], found)}"
    if max(item.within for item in found.values()) < SERVES:
        text += f"; none is within ±10 % for {SERVES:.0%} of the time"
    return text


def nearEmpty(means):
    """The settings that err least at 20 % and below, by their mean error there."""
    lows = {label: orWorst(item.lowError) for label, item in means.items()}
    chosen = [label for label, near in zip(lows, tied(lows.values(), min(lows.values()))) if near]
    others = [label for label in lows if label not in chosen]
    text = "at 20 % and below, least off: " + " or ".join(f"{label} ({minutes(means[label].lowError)})"
                                                          for label in chosen)
    if others:
        text += "; then " + ", ".join(f"{label} ({minutes(means[label].lowError)})" for label in others)
    return text


def against(label, lab, setting, best):
    """A lab-only basis beside the best setting, over all the uses and at 20 % and below."""
    kind, chosen = recommend({label: lab, setting: best})
    if kind == "any":
        verdict = "as good as"
    elif kind == "best":
        verdict = "better than" if chosen == [label] else "worse than"
    else:
        verdict = ("within ±10 % more often than, but further off than" if chosen[0] == [label]
                   else "closer than, but within ±10 % less often than")
    return (f"{label}: {verdict} {setting} over all the histories ({figures(lab)} against {figures(best)}); "
            f"at 20 % and below {minutes(lab.lowError)} against {minutes(best.lowError)}")


def advise(rows, settings):
    """Lines of advice from `rows`, (history name, {label: Scores}), for the labels in `settings`; the
    other labels are set beside the best setting."""
    lines, anyBasis, shares = [], [], []
    for name, found in rows:
        chosen = {label: found[label] for label in settings}
        if recommend(chosen)[0] == "any":
            anyBasis.append(name)
            shares += [item.within for item in chosen.values()]
        else:
            lines.append(f"{name}: {sentence(chosen)}")
    if anyBasis:
        lines.insert(0, f"{', '.join(anyBasis)}: any basis, each within ±10 % "
                        f"{min(shares):.0%} to {max(shares):.0%} of the time")
    means = {label: scores.mean([found[label] for _, found in rows]) for label in rows[0][1]}
    settingMeans = {label: means[label] for label in settings}
    lines.append(f"over all the histories: {sentence(settingMeans)}")
    lines.append(nearEmpty(settingMeans))
    kind, chosen = recommend(settingMeans)
    top = settings[0] if kind == "any" else chosen[0] if kind == "best" else chosen[0][0]
    for label in means:
        if label not in settings:
            lines.append(against(label, means[label], top, means[top]))
    return lines


SAME_LOW = 0.02  # errors over the last 20 % this close are a tie


def percent(value):
    return "no figure" if math.isnan(value) else f"{value:.0%}"


def lowFigures(found):
    return f"{percent(found.lowShare)}, \"--:--\" {percent(found.lowBlank)}"


def nearEmptyChoices(rows, settings, limits):
    """Per use, the settings that err least over the last 20 % (shares of the truth, "--:--" a miss): rows are
    (use, {label: Scores}), limits the hindsight estimator's Scores of each."""
    lines = []
    for (name, found), limit in zip(rows, limits):
        errors = [orWorst(found[label].lowShare) for label in settings]
        least = min(errors)
        chosen = [label for label, value in zip(settings, errors) if value <= least + SAME_LOW + ROUNDING]
        if len(chosen) == len(settings):
            verdict = "any basis (" + "; ".join(f"{label} {lowFigures(found[label])}" for label in settings) + ")"
        else:
            verdict = " or ".join(f"{label} ({lowFigures(found[label])})" for label in chosen)
        lines.append(f"{name}: {verdict}; hindsight limit {percent(limit.lowShare)}")
    return lines


def firstRun(rows, settings, default):
    """Whether the first-run basis `default` should give way: only to a setting that errs less on every one of
    `rows` ((name, {label: Scores})) over the whole charge, "--:--" counted as a miss."""
    names = [name for name, found in rows if not math.isnan(found[default].meanShare)]
    for label in settings:
        if label == default:
            continue
        gains = [pair[1][default].meanShare - orWorst(pair[1][label].meanShare) for pair in rows
                 if pair[0] in names]
        if gains and min(gains) > ROUNDING:
            return (f"first run: {label} in place of {default}: it errs less on all {len(gains)} histories, "
                    f"by {min(gains):.0%} to {max(gains):.0%} of the truth ({sum(gains) / len(gains):.0%} "
                    "on average)")
    parts = []
    for label in settings:
        if label != default:
            gains = [found[default].meanShare - orWorst(found[label].meanShare) for name, found in rows
                     if name in names]
            mean = sum(gains) / len(gains)
            parts.append(f"{label} errs less on {sum(gain > ROUNDING for gain in gains)} of {len(names)}, "
                         f"{abs(mean):.0%} of the truth {'less' if mean > 0 else 'more'} on average")
    return f"first run: {default} stays; no basis errs less on every history (" + "; ".join(parts) + ")"


GOAL_SHARE = 0.25  # the goal on the weeks: within this share over the last 20 % ...
GOAL_BLANK = 0.02  # ... with at most this share of "--:--" while charge is left


def goal(rows, settings, limits):
    """Whether some setting meets the goal on each of `rows` ((name, {label: Scores})), and where none does,
    the best setting and the hindsight limit beside it."""
    met, parts = 0, []
    for (name, found), limit in zip(rows, limits):
        fitting = [label for label in settings
                   if found[label].lowShare <= GOAL_SHARE + ROUNDING and found[label].blank <= GOAL_BLANK + ROUNDING]
        if fitting:
            met += 1
            parts.append(f"{name}: met by {' and '.join(fitting)}")
            continue
        best = min(settings, key=lambda label: orWorst(found[label].lowShare))
        parts.append(f"{name}: best {best} ({percent(found[best].lowShare)}, \"--:--\" "
                     f"{percent(found[best].blank)}), hindsight limit {percent(limit.lowShare)}")
    return (f"goal on the held-out weeks (some basis within {GOAL_SHARE:.0%} over the last 20 % with at most "
            f"{GOAL_BLANK:.0%} \"--:--\"): met on {met} of {len(rows)}; " + "; ".join(parts))
