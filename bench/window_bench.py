#!/usr/bin/env python3
"""window_bench.py BUILD OUT.md: the window front end in real time on a private virtual display.

- Idle: the Today screen in front at x1 for 60 s of real time; the processor time of the host's process
  (host and item together) from /proc, as a share of one core. The window prefix's wineserver is shown beside.
- Tap to box: from a click on the main battery gauge (sent through XTEST) until the X server has a window
  named "Main Battery", polled every millisecond through Xlib; the median and the 95th percentile of 40
  taps, each made as soon as the box before has left the display.
- OK to closed: from Enter in the options dialog, or a click on the panel's OK, until the X server has no
  window named "Settings"; the slowest of 10, half of them each way.
A goal missed says "no" in its row, and the run exits with status 1.
"""
import ctypes
import math
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "window"))
from window_test import ICON, MAIN_GAUGE, PANEL_OK, Display, Session  # noqa: E402

IDLE_SECONDS = 60
TAPS = 40
CLOSES = 10
IDLE_GOAL = 2.0      # percent of one core
LATENCY_GOAL = 100   # milliseconds, for the median and the 95th percentile of the taps
CLOSE_GOAL = 100     # milliseconds, for the slowest close
RETURN_KEYSYM = 0xFF0D


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid(session):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                words = cmdline.read().split(b"\0")
            with open("/proc/%s/environ" % entry, "rb") as environ:
                prefix = b"WINEPREFIX=" + session.env["WINEPREFIX"].encode()
                if b"wineserver" in words[0] and prefix in environ.read().split(b"\0"):
                    return int(entry)
        except OSError:
            continue
    return None


def idle_share(session):
    host = session.host.pid
    server = wineserver_pid(session)
    time.sleep(3)  # the first passes and paints are over
    start, host_start = time.monotonic(), cpu_seconds(host)
    server_start = cpu_seconds(server) if server else 0
    time.sleep(IDLE_SECONDS)
    real = time.monotonic() - start
    host_share = 100 * (cpu_seconds(host) - host_start) / real
    server_share = 100 * (cpu_seconds(server) - server_start) / real if server else float("nan")
    return host_share, server_share


class Xlib:
    """The few calls of libX11 and libXtst that a click and a look at the top-level windows take, without
    the start of a program for each."""

    def __init__(self, name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
        self.x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        # A window can go between the listing of the top-level windows and the fetch of its name; the default
        # handler would end the program for that.
        self.ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
        self.x11.XSetErrorHandler(self.ignore_errors)
        self.display = self.x11.XOpenDisplay(name.encode())
        self.root = self.x11.XDefaultRootWindow(self.display)

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)

    def press_key(self, keysym):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def has_window(self, wanted):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return False
        found = False
        for i in range(count.value):
            name = ctypes.c_char_p()
            if self.x11.XFetchName(self.display, children[i], ctypes.byref(name)) and name.value:
                found = found or name.value == wanted
                self.x11.XFree(name)
        if children:
            self.x11.XFree(children)
        return found


def milliseconds_until(start, done, what):
    while not done():
        if time.monotonic() - start > 60:
            raise RuntimeError("no %s within 60 s" % what)
        time.sleep(0.001)
    return 1000 * (time.monotonic() - start)


def tap_latencies(session, xlib):
    latencies = []
    for _ in range(TAPS):
        mark = session.mark()
        x, y = session.item_point(MAIN_GAUGE)
        start = time.monotonic()
        xlib.click(x, y)
        latencies.append(milliseconds_until(start, lambda: xlib.has_window(b"Main Battery"), "box"))
        session.type("answer yes")
        session.expect('box "Main Battery"', mark)
        milliseconds_until(time.monotonic(), lambda: not xlib.has_window(b"Main Battery"), "end of the box")
    return latencies


def close_times(session, xlib):
    """Enter and the panel's OK in turn, each on a dialog opened by a click on the item's icon."""
    _, panel_x, panel_y, _, _ = session.find_window("Device")
    times = []
    for close in range(CLOSES):
        xlib.click(*session.item_point(ICON))
        milliseconds_until(time.monotonic(), lambda: xlib.has_window(b"Settings"), "options dialog")
        time.sleep(0.3)  # the dialog has taken the keyboard
        start = time.monotonic()
        if close % 2 == 0:
            xlib.press_key(RETURN_KEYSYM)
        else:
            xlib.click(panel_x + PANEL_OK[0], panel_y + PANEL_OK[1])
        times.append(milliseconds_until(start, lambda: not xlib.has_window(b"Settings"), "close"))
        time.sleep(0.3)
    return times


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def row(figure, measured, goal, met):
    return "| %s | %s | %s | %s |" % (figure, measured, goal, "yes" if met else "no")


def main():
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    display = Display()
    session = Session(build, display)
    try:
        host_share, server_share = idle_share(session)
        xlib = Xlib(display.name)
        latencies = tap_latencies(session, xlib)
        closes = close_times(session, xlib)
    finally:
        session.finish()
        display.stop()
    median = statistics.median(latencies)
    slowest_taps = percentile(latencies, 0.95)
    slowest_close = max(closes)
    checks = [host_share <= IDLE_GOAL, median <= LATENCY_GOAL, slowest_taps <= LATENCY_GOAL,
              slowest_close <= CLOSE_GOAL]
    rows = [
        "| Figure | Measured | Goal | Met |",
        "|---|---|---|---|",
        row("Window, idle with the Today screen in front for %d s (host and item)" % IDLE_SECONDS,
            "%.2f %% of a core (wineserver %.2f %%)" % (host_share, server_share), "<= %.0f %%" % IDLE_GOAL,
            checks[0]),
        row("Window, click on the main gauge to its box on the display, median of %d" % TAPS,
            "%.0f ms (%.0f to %.0f ms)" % (median, min(latencies), max(latencies)), "<= %d ms" % LATENCY_GOAL,
            checks[1]),
        row("Window, click on the main gauge to its box on the display, 95th percentile of %d" % TAPS,
            "%.0f ms" % slowest_taps, "<= %d ms" % LATENCY_GOAL, checks[2]),
        row("Window, Enter or the panel's OK to the options dialog gone from the display, slowest of %d" % CLOSES,
            "%.0f ms (median %.0f ms)" % (slowest_close, statistics.median(closes)), "<= %d ms" % CLOSE_GOAL,
            checks[3]),
    ]
    table = "\n".join(rows) + "\n"
    print(table, end="")
    with open(out, "w") as file:
        file.write(table)
    return 0 if all(checks) else 1


if __name__ == "__main__":
    sys.exit(main())
