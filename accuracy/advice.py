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
