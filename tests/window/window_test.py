#!/usr/bin/env python3
"""window_test.py BUILD CASE: one test of the Today screen's window front end, driven by mouse and keyboard
on a private virtual display (Xvfb on a free display number) in the build's window prefix.

Every wait polls with a generous limit; a window or an event that does not come fails the test."""
import os
import struct
import subprocess
import sys
import threading
import time
import zlib

LIMIT = 60.0  # seconds; far beyond what any step needs
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Points of the item window (what the item draws at its default settings, 240 pixels wide).
ICON = (9, 8)
MAIN_GAUGE = (90, 7)
MAIN_GAUGE_INSIDE = (53, 5, 128, 11)  # left, top, right, bottom: the fill, inside the outline
MEMORY_DIVISION = (134, 21)
# Points of the panel's client area and of the options dialog (its General page).
PANEL_EXTERNAL_POWER = (22, 84)
PANEL_OK = (189, 494)
PANEL_VOLTAGE_UP = (302, 79)  # the upper arrow beside the voltage
SHOW_VOLTAGE = (24, 43)
SHOW_VOLTAGE_ID = 1001


class Failure(Exception):
    pass


def poll(what, probe, limit=LIMIT):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.02)
    raise Failure("no %s within %d s" % (what, limit))


def prefix_env(build, display=None):
    """The environment of a run in the window prefix. make test names the headless prefix for everything it
    starts (KELVANDRIX_PREFIX); the window's is another."""
    env = dict(os.environ, BUILD=build, WINEPREFIX=build + "/wineprefix-window")
    env.pop("KELVANDRIX_PREFIX", None)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    return env


def start_server(build, env):
    """The prefix's wineserver and Wine's background services, started detached so that they hold no pipe of
    the test."""
    server = subprocess.Popen(["wineserver", "-p"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    subprocess.run([build + "/wine-run-window", "wineboot"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=LIMIT)
    return server


def stop_server(server, env):
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server.wait()


class Display:
    """A private Xvfb; -displayfd lets the server pick a free display number."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.server.terminate()
        self.server.wait()


class Session:
    """tools/today --window on the display: its events as they print, its standard input, xdotool for the person."""

    def __init__(self, build, display, options=()):
        self.build = build
        self.env = prefix_env(build, display.name)
        self.server = start_server(build, self.env)
        command = [ROOT + "/tools/today", "--window"] + list(options)
        self.host = subprocess.Popen(command, env=self.env, cwd=build, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        words = self.expect("window ").split()
        self.origin = (int(words[1]), int(words[2]))
        # The item takes the stylus once it has answered its first refresh query.
        self.expect("height ")

    def _read(self):
        for raw in self.host.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            print("  | " + line, flush=True)
            with self.lock:
                self.lines.append(line)

    def mark(self):
        with self.lock:
            return len(self.lines)

    def expect(self, start, since=0):
        """The first line from since on that starts with start."""
        def found():
            with self.lock:
                return next((line for line in self.lines[since:] if line.startswith(start)), None)
        return poll("line starting %r" % start, found)

    def type(self, line):
        self.host.stdin.write((line + "\n").encode())
        self.host.stdin.flush()

    def xdotool(self, *words):
        result = subprocess.run(["xdotool"] + list(words), env=self.env, capture_output=True, text=True,
                                timeout=LIMIT)
        return result.stdout if result.returncode == 0 else None

    def find_window(self, name):
        def geometry():
            shown = self.xdotool("search", "--name", "^%s$" % name)
            if not shown:
                return None
            window = shown.split()[0]
            fields = dict(line.split("=") for line in (self.xdotool("getwindowgeometry", "--shell", window) or "").split())
            return window, int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])
        return poll("window %r" % name, geometry)

    def window_gone(self, name):
        poll("end of window %r" % name, lambda: not self.xdotool("search", "--name", "^%s$" % name))

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def item_point(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def finish(self):
        """Ends the host (if the test has not) and the prefix's server; returns the host's exit status."""
        try:
            self.type("quit")
            self.host.stdin.close()
        except OSError:
            pass
        try:
            status = self.host.wait(LIMIT / 3)
        except subprocess.TimeoutExpired:
            self.host.kill()
            status = self.host.wait()
        stop_server(self.server, self.env)
        return status


def read_png(path):
    """Rows of (r, g, b) from an 8-bit RGB or RGBA PNG without interlacing, as the host writes them."""
    with open(path, "rb") as file:
        data = file.read()
    position, chunks, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        position += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise Failure("unexpected PNG format in " + path)
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + best[2]) & 0xFF
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return rows


def dark_pixels(rows, box):
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right) if sum(rows[y][x]) < 200)


def control_line(session, control, since):
    return session.expect("control %d " % control, since)


def case_settings(session):
    """The item's icon opens the options dialog; a click changes a check box; the panel's OK saves it."""
    session.click(*session.item_point(ICON))
    _, x, y, _, _ = session.find_window("Settings")
    mark = session.mark()
    session.type("dialog dump")
    before = control_line(session, SHOW_VOLTAGE_ID, mark)
    if "checked=0" not in before:
        raise Failure("the voltage check box starts checked: " + before)
    session.click(x + SHOW_VOLTAGE[0], y + SHOW_VOLTAGE[1])
    mark = session.mark()
    session.type("dialog dump")
    after = control_line(session, SHOW_VOLTAGE_ID, mark)
    if "checked=1" not in after:
        raise Failure("the click left the check box unchanged: " + after)
    _, panel_x, panel_y, _, _ = session.find_window("Device")
    session.click(panel_x + PANEL_OK[0], panel_y + PANEL_OK[1])
    session.window_gone("Settings")
    mark = session.mark()
    session.type("registry")
    saved = session.expect('reg "Show Battery Voltage"', mark)
    if saved != 'reg "Show Battery Voltage" dword 1':
        raise Failure("the setting was not saved: " + saved)


def case_box(session):
    """A click on the main battery gauge brings up "Main Battery" over the Today window, answered by a click on
    its OK."""
    mark = session.mark()
    session.click(*session.item_point(MAIN_GAUGE))
    _, x, y, width, height = session.find_window("Main Battery")
    # Over the Today window, as the device centres a box on its screen, not in the middle of the display.
    _, today_x, today_y, today_width, today_height = session.find_window("Today")
    off = (abs(x + width // 2 - (today_x + today_width // 2)), abs(y + height // 2 - (today_y + today_height // 2)))
    if max(off) > 12:
        raise Failure("the box's centre is %d, %d pixels off the Today window's" % off)
    session.click(x + width // 2, y + height - 22)
    line = session.expect('box "Main Battery"', mark)
    if not line.endswith("-> ok"):
        raise Failure("unexpected box line: " + line)
    session.window_gone("Main Battery")


def case_enter(session):
    """Enter presses the options dialog's OK; the item takes the very next tap."""
    session.click(*session.item_point(ICON))
    window, _, _, _, _ = session.find_window("Settings")
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "Return")
    session.window_gone("Settings")
    mark = session.mark()
    session.click(*session.item_point(MAIN_GAUGE))
    session.find_window("Main Battery")
    session.type("answer yes")
    session.expect('box "Main Battery"', mark)


def case_spin(session):
    """One click on the voltage's arrow sends one command; the panel's next change shows that no other followed."""
    _, panel_x, panel_y, _, _ = session.find_window("Device")
    mark = session.mark()
    session.click(panel_x + PANEL_VOLTAGE_UP[0], panel_y + PANEL_VOLTAGE_UP[1])
    session.expect("# device power mv=4001", mark)
    session.click(panel_x + PANEL_EXTERNAL_POWER[0], panel_y + PANEL_EXTERNAL_POWER[1])
    session.expect("# device power ac=1", mark)
    with session.lock:
        sent = [line for line in session.lines[mark:] if line.startswith("# device power mv=")]
    if sent != ["# device power mv=4001"]:
        raise Failure("one click on the arrow sent %r" % sent)


def case_drag(session):
    """A press, a move and a release across the memory row move the memory division."""
    mark = session.mark()
    session.type("device memory")
    before = session.expect("memory ", mark)
    x, y = session.item_point(MEMORY_DIVISION)
    session.xdotool("mousemove", str(x), str(y), "mousedown", "1")
    for step in range(1, 9):
        session.xdotool("mousemove", str(x + step * 5), str(y))
    session.xdotool("mouseup", "1")
    def moved():
        mark = session.mark()
        session.type("device memory")
        line = session.expect("memory ", mark)
        return line if line != before else None
    after = poll("memory division moved", moved)
    storage = lambda line: int(line.split("storagepages=")[1].split()[0])
    if storage(after) <= storage(before):
        raise Failure("a drag to the right gave storage no more pages: %s, then %s" % (before, after))


def case_power(session):
    """The panel's external-power switch makes the next paint show "Charging" over the main gauge."""
    shots = os.path.join(session.build, "window-tests")
    os.makedirs(shots, exist_ok=True)
    on_battery, on_power = os.path.join(shots, "battery.png"), os.path.join(shots, "charging.png")
    mark = session.mark()
    session.type("shot " + on_battery)
    session.type("device memory")
    session.expect("memory ", mark)
    if dark_pixels(read_png(on_battery), MAIN_GAUGE_INSIDE) != 0:
        raise Failure("the gauge on battery already holds text")
    _, panel_x, panel_y, _, _ = session.find_window("Device")
    session.click(panel_x + PANEL_EXTERNAL_POWER[0], panel_y + PANEL_EXTERNAL_POWER[1])
    session.expect("# device power ac=1", mark)

    def charging_shown():
        mark = session.mark()
        session.type("shot " + on_power)
        session.type("device memory")
        session.expect("memory ", mark)
        return dark_pixels(read_png(on_power), MAIN_GAUGE_INSIDE) > 20
    poll("\"Charging\" over the gauge", charging_shown)


def case_close(session):
    """Closing the window (Alt+F4, as a person would) tears the item down with nothing left alive."""
    window, _, _, _, _ = session.find_window("Today")
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "alt+F4")
    poll("end of the run", lambda: session.host.poll() is not None)
    if session.host.returncode != 0:
        raise Failure("the run ended with status %d" % session.host.returncode)
    for line in ("gdi alive 0", "handles alive 0"):
        session.expect(line)
    # Every registry write and repaint is for tracing; a person closing the window sees none of them.
    counted = [line for line in session.lines if line.startswith(("invalidated ", "writes "))]
    if counted:
        raise Failure("the end of an untraced run printed %d counting lines, first %r" % (len(counted), counted[0]))


def case_close_traced(session):
    """With --trace the end of the run prints every counted repaint as well."""
    session.type("quit")
    poll("end of the run", lambda: session.host.poll() is not None)
    for line in ("invalidated ", "gdi alive 0", "handles alive 0"):
        session.expect(line)


def case_no_display(build):
    """Without a display the window stops at once with one line and exit status 2."""
    for display in (None, ":999"):
        env = prefix_env(build, display)
        server = start_server(build, env)
        try:
            result = subprocess.run([ROOT + "/tools/today", "--window"], env=env, capture_output=True, text=True,
                                    timeout=LIMIT)
        finally:
            stop_server(server, env)
        lines = result.stdout.splitlines()
        if result.returncode != 2 or len(lines) != 1 or not lines[0].startswith("no display: "):
            raise Failure("DISPLAY=%s: status %d, output %r" % (display, result.returncode, result.stdout))
        if "make demo" not in lines[0]:
            raise Failure("the line does not say that make demo needs no display: " + lines[0])


CASES = {"settings": case_settings, "enter": case_enter, "box": case_box, "spin": case_spin, "drag": case_drag,
         "power": case_power, "close": case_close, "close_traced": case_close_traced}
OPTIONS = {"close_traced": ["--trace"]}


def main():
    build, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    if case == "no_display":
        case_no_display(build)
        return 0
    display = Display()
    session = None
    try:
        session = Session(build, display, OPTIONS.get(case, ()))
        CASES[case](session)
        status = session.finish()
        session = None
        if status != 0:
            raise Failure("the run ended with status %d" % status)
    finally:
        if session:
            session.finish()
        display.stop()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("window test failed: %s" % failure, flush=True)
        sys.exit(1)
