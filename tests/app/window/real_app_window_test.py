#!/usr/bin/env python3
"""The real game in a window, played with real X input events.

Starts `orvel --window` on the display this runs on (run it under xvfb-run),
with a fresh preferences file and the starting world, and plays it with
xdotool: agree on the consent form, tick the agreement and press login, wait
for the main screen, open the building list, press an unlock the player cannot
pay for (a tip appears), turn the wheel over the list, and close the list with
Escape. After each step SIGUSR1 makes the app write a screenshot
(--screenshot-dir); regions of them are checked, and the app's log is read for
the login the server received.

Regions are compared with each other, not with fixed colours, so that they
hold whatever the placeholder art looks like: a panel differs from what lay
there before, the tip darkens its band, the rows below the list's mask are
not drawn.

Usage: real_app_window_test.py --app PATH/orvel --out DIR
"""
import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

W, H = 540, 960  # the window; the templates' 1080 x 1920 reference screen at half scale


def ref(x, y):
    """A point of the reference screen (origin at its centre, y up) in window pixels."""
    return int(W / 2 + x / 2), int(H / 2 - y / 2)


# --- PNG (8-bit RGB or RGBA, not interlaced: what the app writes) ---

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unexpected PNG format")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


class Shot:
    def __init__(self, path):
        self.path = path
        self.width, self.height, self.channels, self.rows = read_png(path)

    def pixels(self, x, y, w, h):
        for row in self.rows[y:y + h]:
            for px in range(x, x + w):
                i = px * self.channels
                yield row[i], row[i + 1], row[i + 2]

    def brightness(self, region):
        values = [sum(p) / 3 for p in self.pixels(*region)]
        return sum(values) / len(values)

    def dominant(self, region):
        counts = {}
        for p in self.pixels(*region):
            counts[p] = counts.get(p, 0) + 1
        colour, n = max(counts.items(), key=lambda kv: kv[1])
        return colour, n / (region[2] * region[3])

    def count(self, region, colour):
        return sum(1 for p in self.pixels(*region) if p == colour)

    def difference(self, other, region):
        """Mean absolute difference per channel (0 to 255) over a region."""
        a, b = list(self.pixels(*region)), list(other.pixels(*region))
        return sum(abs(p - q) for pa, pb in zip(a, b) for p, q in zip(pa, pb)) / (3 * len(a))


# --- the app ---

class App:
    def __init__(self, binary, out):
        self.out = out
        self.home = tempfile.mkdtemp(prefix="orvel-window-")
        env = dict(os.environ, ORVEL_PREFERENCES=os.path.join(self.home, "preferences.json"))
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        self.log_path = os.path.join(out, "app.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary, "--window", "--screenshot-dir", out, "--seed", "7"],
                                     stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.shots = 0
        self.window = None

    def text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def wait_log(self, pattern, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            m = re.search(pattern, self.text())
            if m:
                return m
            if self.proc.poll() is not None:
                raise AssertionError(f"the app ended (code {self.proc.returncode}) before logging /{pattern}/")
            time.sleep(0.1)
        raise AssertionError(f"the app did not log /{pattern}/ within {seconds} s")

    def find_window(self, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^Orvel$"], capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
                return
            if self.proc.poll() is not None:
                raise AssertionError("the app ended before its window showed")
            time.sleep(0.2)
        raise AssertionError("no window 'Orvel'")

    def click(self, point, button=1, repeat=1):
        x, y = point
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)], check=True)
        time.sleep(0.15)  # a few frames: the game sees the pointer arrive before the press
        subprocess.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)], check=True)
        time.sleep(0.4)

    def key(self, name):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        subprocess.run(["xdotool", "key", "--delay", "120", name], check=True)
        time.sleep(0.4)

    def shot(self, name):
        self.shots += 1
        self.proc.send_signal(signal.SIGUSR1)
        m = self.wait_log(rf"Screenshot {self.shots} of frame \d+ written to (\S+)", 30)
        path = os.path.join(self.out, name + ".png")
        shutil.move(m.group(1), path)
        return Shot(path)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)
        return self.proc.returncode


failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for f in os.listdir(args.out):
        if f.endswith(".png") or f == "app.log":
            os.remove(os.path.join(args.out, f))

    app = App(args.app, args.out)
    try:
        app.find_window()
        app.wait_log(r"Enter procedure 'ProcedureInitDataNode'")
        time.sleep(2.0)  # the consent form fades in
        consent = app.shot("01_consent")
        # The consent form's panel over the middle differs from the top edge of the screen behind it.
        check(abs(consent.brightness((120, 380, 300, 200)) - consent.brightness((0, 0, 540, 40))) > 10,
              "the consent form's panel stands out from the background")
        app.click(ref(180, -360))  # agree
        app.wait_log(r"Enter procedure 'ProcedureLogin'")
        app.wait_log(r"onLoginSuccess")  # the channel has logged the account in; the buttons show
        time.sleep(1.0)
        login = app.shot("02_login")
        check(login.difference(consent, (120, 600, 300, 120)) > 5, "the login form replaced the consent form")
        check("Loopback server: login of" not in app.text(), "no login before the player presses login")
        app.click(ref(-40, -440))  # tick the agreement
        app.click(ref(0, -300))  # login
        app.wait_log(r"Loopback server: login of '\w+'", 30)
        app.wait_log(r"Login: '[^']*' \(account", 60)
        app.wait_log(r"Enter procedure 'ProcedureMain'", 30)
        time.sleep(3.0)  # the venue comes as entities over a few frames
        main_screen = app.shot("03_main_screen")
        bottom_bar = (0, 880, 540, 70)

        app.click(ref(-130, 1920 / 2 - 230))  # the building list (top-anchored button)
        time.sleep(1.5)
        listing = app.shot("04_building_list")
        check(listing.difference(main_screen, (60, 200, 420, 600)) > 15, "the building list's panel is drawn over the venue")
        check(listing.brightness(bottom_bar) < 0.85 * main_screen.brightness(bottom_bar),
              "the list's mask dims the main screen's bottom bar")
        # Below the scroll view's mask (rows 840 to 880 of the window) the frame shows, no row:
        # none of the first row's own colour is there.
        row_colour, _ = listing.dominant((150, 225, 200, 20))
        check(listing.dominant((150, 340, 200, 20))[0] == row_colour, "the rows share one look")
        below = listing.count((100, 842, 340, 34), row_colour)
        check(below < 0.02 * 340 * 34, f"no row is drawn below the list's mask ({below} row pixels there)")

        # Room 6's unlock costs 1,800 coins; the starting player has 1,000: a tip says so.
        before_tip = listing
        app.click((430, 490))
        time.sleep(0.3)
        tip = app.shot("05_tip")
        band = (80, 462, 380, 30)
        check(tip.brightness(band) < 0.8 * before_tip.brightness(band), "a tip shows over the list")

        time.sleep(3.0)  # the tip fades
        rows_before = app.shot("06_before_wheel")
        app.click((270, 600), button=5, repeat=4)  # the wheel, towards the user: later rows
        time.sleep(0.5)
        scrolled = app.shot("07_wheel_scrolled")
        check(scrolled.difference(rows_before, (60, 200, 420, 600)) > 5, "the wheel scrolls the list")
        check(scrolled.count((100, 842, 340, 34), row_colour) < 0.02 * 340 * 34, "the scrolled list stays inside its mask")

        app.key("Escape")
        time.sleep(1.0)
        closed = app.shot("08_escape_closed")
        check(closed.brightness(bottom_bar) > 0.9 * main_screen.brightness(bottom_bar), "Escape closed the list")
        app.key("Escape")  # the main screen takes no back key: the game runs on
        time.sleep(0.5)
        check(app.proc.poll() is None, "Escape on the main screen leaves the game running")
        app.wait_log(r"Frames at \d+ s: \d+ drawn", 30)  # beside the venue's first summary
    finally:
        code = app.stop()
    text = app.text()
    check(code == 0, f"the app ended cleanly on SIGTERM (code {code})")
    check(re.search(r"\[Error\].*(Effect|UIEffect)/", text) is None, "no effect template is missing")
    check(re.search(r"Frames at \d+ s: \d+ drawn, mean [\d.]+ ms, worst [\d.]+ ms", text) is not None,
          "the window logs its frame times")
    if failures:
        print(f"{len(failures)} checks failed; screenshots and app.log in {args.out}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
