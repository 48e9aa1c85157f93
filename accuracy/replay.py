"""Replays a history through the real plug-in on the Today-screen host and reads back what the item showed.

The scenario script goes from event to event in device time: the device's levels and power follow the
history, each reading is a refresh query followed by the texts of the item's last paint, and each level
drop is followed by the item's key, so that the interval it stored for the drop is known.
"""
from dataclasses import dataclass, field
import datetime
import os
import pathlib
import re
import subprocess

DEVICE_START = datetime.datetime(2026, 1, 1, 9, 0, 0)  # the simulated device's clock at power-on
OPTIONS_DIALOG = pathlib.Path(__file__).resolve().parent.parent / "item" / "resources" / "options.rc"
# The options dialog's radio button of each basis, in the order of its "Time Calc Type" (0, 1, 2): the one
# list of the bases the lab replays, scores and advises; a basis joins the lab by its button's ID here.
BASIS_BUTTONS = ["IDC_CALC_CURRENT", "IDC_CALC_CHARGE_AVERAGE", "IDC_CALC_AVERAGE", "IDC_CALC_LEARNED"]


def basisNames(dialog, buttons=BASIS_BUTTONS):
    """{"Time Calc Type": the text of its radio button} from the options dialog's template, so that the lab
    names each basis as the user chooses it."""
    texts = {match[2]: match[1] for match in re.finditer(r'^\s*CONTROL\s+"([^"]*)"\s*,\s*(\w+)\s*,', dialog, re.M)}
    missing = [button for button in buttons if button not in texts]
    if missing:
        raise RuntimeError(f"the options dialog has no radio button {', '.join(missing)}")
    return {value: texts[button] for value, button in enumerate(buttons)}


BASES = basisNames(OPTIONS_DIALOG.read_text())

REMAINING_TEXT = re.compile(r'^drawn "\((?:(\d+):(\d\d)|--:--)\)" ')
PERCENT_TEXT = re.compile(r'^drawn "(\d+)%" ')
STORED_VALUE = re.compile(r'^reg "([^"]+)" dword (\d+)$')


@dataclass
class Reading:
    event: object  # the history's Event
    minutes: object  # the figure shown, in minutes, or None for "--:--"
    percent: int  # the level shown


@dataclass
class Drop:
    event: object
    counted: int  # percent points the item counted for this drop (0: only started or discarded)
    lastMeasSecs: int  # "Bat TPP Last Meas Secs" as stored


@dataclass
class Replay:
    basis: int
    readings: list = field(default_factory=list)  # the scheduled readings
    dropReadings: list = field(default_factory=list)  # a reading right after each drop on battery
    drops: list = field(default_factory=list)


def script(events, basis):
    """The scenario script for one basis, and what each `drawn` and `registry` command stands for."""
    lines = ["device power main=100 backup=100 ac=0", "query",
             f'registry set "Time Calc Type" dword {basis}', "reload"]
    drawn, stored = [], []
    awake = 0
    onPower = False
    for event in events:
        if event.awake > awake:
            lines.append(f"wait {event.awake - awake} quiet")
            awake = event.awake
        if event.kind == "reading":
            lines += ["query", "drawn"]
            drawn.append(("reading", event))
        elif event.kind == "softreset":
            lines += ["query", "softreset"]  # the Today screen's last query comes just before
        elif event.kind in ("plug", "unplug"):
            onPower = event.kind == "plug"
            lines += [f"device power ac={int(onPower)}", "query"]
        else:
            if event.kind == "wake":
                clock = DEVICE_START + datetime.timedelta(seconds=event.wall)
                lines.append(f"device time {clock:%Y-%m-%d %H:%M:%S}")
            lines += [f"device power main={event.level}", "query"]
            if not onPower:
                lines += ["registry", "drawn"]
                stored.append(event)
                drawn.append(("drop", event))
    return "\n".join(lines) + "\n", drawn, stored


def parse(output, basis, drawn, stored):
    """The readings and stored intervals from the host's events."""
    figures, percents, keys = [], [], []
    key = None
    for line in output.splitlines():
        match = REMAINING_TEXT.match(line)
        if match:
            figures.append(int(match[1]) * 60 + int(match[2]) if match[1] else None)
            continue
        match = PERCENT_TEXT.match(line)
        if match:
            percents.append(int(match[1]))
            continue
        match = STORED_VALUE.match(line)
        if match:
            if key is None or match[1] in key:
                key = {}
                keys.append(key)
            key[match[1]] = int(match[2])
    if len(figures) != len(drawn) or len(percents) != len(drawn) or len(keys) != len(stored):
        raise RuntimeError(f"the host printed {len(figures)} remaining times, {len(percents)} levels and "
                           f"{len(keys)} keys for {len(drawn)} readings and {len(stored)} drops")
    replay = Replay(basis)
    for (kind, event), minutes, percent in zip(drawn, figures, percents):
        target = replay.readings if kind == "reading" else replay.dropReadings
        target.append(Reading(event, minutes, percent))
    counted = 0
    for event, key in zip(stored, keys):
        total = key["Bat TPP Total nbData"]
        replay.drops.append(Drop(event, total - counted, key["Bat TPP Last Meas Secs"]))
        counted = total
    return replay


def run(command, build, prefix, events, basis, scriptPath):
    """Runs one replay with `command` (the host and its arguments) on the build folder `build`, in the Wine
    prefix `prefix`, and returns its Replay."""
    text, drawn, stored = script(events, basis)
    scriptPath.write_text(text)
    done = subprocess.run(command + [str(scriptPath)],
                          env=dict(os.environ, BUILD=str(build), KELVANDRIX_PREFIX=str(prefix)),
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{scriptPath.name}: the host stopped (status {done.returncode}):\n"
                           + (done.stdout + done.stderr)[-2000:])
    return parse(done.stdout, basis, drawn, stored)

