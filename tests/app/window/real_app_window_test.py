#!/usr/bin/env python3
"""The real game in a window, played with real X input events.

Starts `orvel --window` on the display this runs on (run it under xvfb-run),
with a fresh preferences folder and a new game from the starting world whose
player has no name yet and 100 coins, and whose exercise room has held ten
minutes of output, and plays it with xdotool: agree on the consent form, tick
the agreement and press login, type a name in the naming form, pan the map to
the exercise room and collect its bubble, open the room and upgrade it, close
it with Escape, open the building list, press an unlock that costs more than
the player has (a tip shows), fling
the list (it glides on), turn the wheel back to its top, pull it past its top
(it stretches and springs back), and close it with Escape.

After each step SIGUSR1 makes the app write a screenshot (--screenshot-dir).
Every wait is a condition with a deadline: a screenshot taken again until it
shows what the step should, the app's log, or the save the embedded server
keeps beside the preferences (world.sqlite: the name, the coins, the room's
level). Regions are compared with each other, not with fixed colours, so that
they hold whatever the placeholder art looks like.

Usage: real_app_window_test.py --app PATH/orvel --out DIR
"""
import argparse
import json
import os
import re
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STARTING_WORLD = os.path.join(HERE, "..", "..", "..", "tools", "loopback_server", "world.json")
W, H = 540, 960  # the window; the templates' 1080 x 1920 reference screen at half scale
NAME = "Mira"
START_COINS = 100
ROOM = 4  # the exercise room: 42 coins a minute at level 1, its next level for 60 coins, seats for 600
OUTPUT_MINUTES = 10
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

def make_world(home):
    """The starting world, its player unnamed and with 100 coins, its exercise room's output last
    taken ten minutes ago."""
    with open(STARTING_WORLD) as f:
        world = json.load(f)
    world["player"]["account"]["nickName"] = ""
    for r in world["player"]["resources"]:
        if r["id"] == 1:
            r["balance"] = START_COINS
    for b in world["player"]["buildings"]:
        if b["id"] == ROOM:
            b["lastOutputTime"] = int(time.time()) - OUTPUT_MINUTES * 60
    path = os.path.join(home, "world.json")
    with open(path, "w") as f:
        json.dump(world, f)
    return path


class Save:
    """The embedded server's save (SQLite, WAL journal), read while the game runs."""

    def __init__(self, path):
        self.path = path

    def one(self, sql, *args):
        if not os.path.exists(self.path):
            return None
        try:
            db = sqlite3.connect(f"file:{self.path}?mode=ro", uri=True, timeout=2)
            try:
                row = db.execute(sql, args).fetchone()
            finally:
                db.close()
        except sqlite3.Error:
            return None  # being written: asked again
        return row[0] if row else None

    def name(self):
        return self.one("SELECT nickName FROM player")

    def coins(self):
        return self.one("SELECT balance FROM resources WHERE id = 1")

    def level(self, room):
        return self.one("SELECT level FROM buildings WHERE id = ?", room)


class App:
    def __init__(self, binary, out):
        self.out = out
        self.home = tempfile.mkdtemp(prefix="orvel-window-")
        env = dict(os.environ, ORVEL_PREFERENCES=os.path.join(self.home, "preferences.json"))
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        self.save = Save(os.path.join(self.home, "world.sqlite"))
        self.log_path = os.path.join(out, "app.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary, "--window", "--screenshot-dir", out, "--seed", "7",
                                      "--world", make_world(self.home)],
                                     stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.shots = 0
        self.window = None

    def text(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def alive(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the app ended (code {self.proc.returncode})")

    def wait_log(self, pattern, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            m = re.search(pattern, self.text())
            if m:
                return m
            self.alive()
            time.sleep(0.1)
        raise AssertionError(f"the app did not log /{pattern}/ within {seconds} s")

    def wait(self, condition, what, seconds=30):
        """Polls condition() until it holds; a failed check at the deadline."""
        deadline = time.monotonic() + seconds
        while True:
            if condition():
                return check(True, what)
            self.alive()
            if time.monotonic() > deadline:
                return check(False, f"{what} (not within {seconds} s)")
            time.sleep(0.1)

    def find_window(self, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "^Orvel$"], capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
                return
            self.alive()
            time.sleep(0.2)
        raise AssertionError("no window 'Orvel'")

    # Input. The short pauses pace the events over the game's frames (30 a second): a
    # pointer arriving before its press, a drag's speed; they are never the proof of a step.
    def move(self, point):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1])], check=True)

    def click(self, point, button=1, repeat=1):
        self.move(point)
        time.sleep(0.15)
        subprocess.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)], check=True)

    def drag(self, start, end, steps=10, step_seconds=0.05, hold_seconds=0.0, let_go=True):
        """A left drag in steps; held still for hold_seconds before the release."""
        self.move(start)
        time.sleep(0.15)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            if i > 1:
                time.sleep(step_seconds)
            self.move((start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps))
        time.sleep(hold_seconds)  # 0: let go while moving, as a fling does
        if let_go:
            subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def key(self, name):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        subprocess.run(["xdotool", "key", "--delay", "120", name], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)

    def shot(self, name):
        self.shots += 1
        self.proc.send_signal(signal.SIGUSR1)
        m = self.wait_log(rf"Screenshot {self.shots} of frame \d+ written to (\S+)", 30)
        path = os.path.join(self.out, name + ".png")
        shutil.move(m.group(1), path)
        return Shot(path)

    def shot_until(self, name, condition, what, seconds=20):
        """Screenshots again until condition(shot) holds; the last one either way."""
        deadline = time.monotonic() + seconds
        while True:
            shot = self.shot(name)
            if condition(shot):
                check(True, what)
                return shot
            if time.monotonic() > deadline:
                check(False, f"{what} (not within {seconds} s)")
                return shot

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
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def near_white(p):
    return min(p) >= 235


def white_centre(shot, region):
    """The centre of the near-white pixels of a region, and their count."""
    x0, y0, w, h = region
    xs = ys = n = 0
    for y in range(y0, y0 + h):
        row = shot.rows[y]
        for x in range(x0, x0 + w):
            i = x * shot.channels
            if near_white((row[i], row[i + 1], row[i + 2])):
                xs, ys, n = xs + x, ys + y, n + 1
    return ((xs // n, ys // n) if n else None), n


def play(app):
    app.find_window()
    app.wait_log(r"Enter procedure 'ProcedureLogin'")

    # ---- consent and login
    top_edge = (0, 0, 540, 40)
    consent = app.shot_until("01_consent",
                             lambda s: abs(s.brightness((120, 380, 300, 200)) - s.brightness(top_edge)) > 10,
                             "the consent form's panel stands out from the background")
    app.click(ref(180, -360))  # agree
    app.wait_log(r"Enter procedure 'ProcedureLogin'")
    app.wait_log(r"onLoginSuccess")  # the channel has logged the account in; the buttons show
    app.shot_until("02_login", lambda s: s.difference(consent, (120, 600, 300, 120)) > 5,
                   "the login form replaced the consent form")
    check("Loopback server: login of" not in app.text(), "no login before the player presses login")
    app.click(ref(-40, -440))  # tick the agreement
    app.click(ref(0, -300))  # login
    app.wait_log(r"Loopback server: login of '\w+'", 30)
    app.wait_log(r"Login: '[^']*' \(account", 60)
    app.wait_log(r"Enter procedure 'ProcedureMain'", 30)

    # ---- the naming form: the player has no name yet
    field = ref(0, 40)
    panel = (120, 380, 300, 200)
    naming = app.shot_until("03_naming", lambda s: s.dominant((100, 440, 340, 40))[0] == (255, 255, 255),
                            "the naming form shows its empty name field")
    app.click(field)
    app.shot_until("04_name_focused", lambda s: s.difference(naming, (96, 440, 30, 40)) > 1,
                   "a click on the field focuses it: its caret blinks")
    app.type(NAME)
    app.shot_until("05_name_typed", lambda s: s.difference(naming, (100, 440, 340, 40)) > 2,
                   "the typed name shows in the field")
    app.click(ref(0, -170))  # OK
    app.wait(lambda: app.save.name() == NAME, f"the server saved the name '{NAME}' the player typed")
    check(f"Nick => {NAME}" in app.text(), "the form sent what was typed")
    main_screen = app.shot_until("06_main_screen", lambda s: s.difference(naming, panel) > 15,
                                 "the naming form closed on the server's answer")
    bottom_bar = (0, 880, 540, 70)

    # ---- pan the map north to the exercise room (drags held still at the end: no glide);
    # the camera's northern limit holds the map in the same place however far it is dragged.
    room = (45, 245, 200, 190)  # the exercise room's floor with the map at that limit
    coin_counter = (190, 12, 40, 18)
    for _ in range(4):
        app.drag((270, 400), (270, 650), hold_seconds=0.3)
    bubble = [None]

    def bubble_shown(s):
        centre, n = white_centre(s, room)
        bubble[0] = centre
        return n > 150

    panned = app.shot_until("07_room_bubble", bubble_shown, "the exercise room shows its output bubble")
    check(panned.difference(main_screen, room) > 15, "the map panned to the exercise room")

    # ---- collect it: the coins rise on the server and on the resource bar
    if bubble[0]:
        app.click(bubble[0])
    app.wait(lambda: (app.save.coins() or 0) >= START_COINS + 42 * OUTPUT_MINUTES,
             f"collecting the bubble brought its {OUTPUT_MINUTES} minutes of output: {42 * OUTPUT_MINUTES} coins or more")
    collected = app.shot_until("08_collected", lambda s: s.difference(panned, coin_counter) > 3,
                               "the resource bar's coins changed")
    check(white_centre(collected, room)[1] < 50, "the bubble is gone")
    coins = app.save.coins()

    # ---- the room's form: its level and price change with an upgrade
    level_digit = (70, 386, 16, 22)  # "Lv.1" at ref (-380, 160)
    price = (412, 399, 24, 18)  # "60" on the upgrade button at ref (330, 160)
    income_icon = (55, 205, 30, 30)
    app.click((150, 410))
    room_form = app.shot_until("09_room_form", lambda s: s.difference(collected, (60, 450, 420, 200)) > 15 and
                               white_centre(s, income_icon)[1] < 100, "the room's form opened, its icons drawn")
    app.click(ref(330, 160))
    app.wait(lambda: app.save.level(ROOM) == 2, "the upgrade took the room to level 2 on the server")
    app.wait(lambda: app.save.coins() == coins - 60, "and took its 60 coins")
    upgraded = app.shot_until("10_upgraded", lambda s: s.difference(room_form, level_digit) > 5 and
                              s.difference(room_form, price) > 5, "the form shows the new level and the next price")

    app.key("Escape")
    app.shot_until("11_room_closed", lambda s: s.difference(room_form, (60, 450, 420, 200)) > 15,
                   "Escape closed the room's form")

    # ---- the building list
    app.click(ref(-130, 1920 / 2 - 230))  # the statistics button (top-anchored)
    first_icon = (60, 203, 80, 80)
    listing = app.shot_until("12_building_list", lambda s: s.difference(collected, (60, 200, 420, 600)) > 15 and
                             s.brightness(bottom_bar) < 0.85 * collected.brightness(bottom_bar) and
                             white_centre(s, first_icon)[1] < 300,
                             "the building list's panel is drawn over the venue with its rows, its mask dims the bottom bar")
    # Below the scroll view's mask (rows 840 to 880 of the window) the frame shows, no row:
    # none of the first row's own colour is there.
    row_colour, _ = listing.dominant((150, 225, 200, 20))
    check(listing.dominant((150, 340, 200, 20))[0] == row_colour, "the rows share one look")
    below_mask = (100, 842, 340, 34)
    below = listing.count(below_mask, row_colour)
    check(below < 0.02 * 340 * 34, f"no row is drawn below the list's mask ({below} row pixels there)")


    # Room 5's unlock costs 600 coins, more than the player has: a tip says so.
    band = (80, 462, 380, 30)
    check(app.save.coins() < 600, "the player has fewer than room 5's 600 coins")
    app.click((430, 375))  # the second row's unlock button
    app.shot_until("13_tip", lambda s: s.brightness(band) < 0.8 * listing.brightness(band),
                   "a tip shows over the list", seconds=5)
    rows_at_top = app.shot_until("14_tip_gone", lambda s: s.difference(listing, (60, 190, 420, 640)) < 3,
                                 "the tip fades; the list stays as it was")
    check(app.save.one("SELECT count(*) FROM buildings WHERE id = 5") == 0, "room 5 was not bought")

    # ---- a fling up the list: it scrolls, and glides on after the release
    rows = (60, 190, 420, 640)
    # Spread over several frames even when a loaded machine draws a frame in 100 ms or more.
    app.drag((270, 780), (270, 480), steps=10, step_seconds=0.04)
    released = app.shot("15_flung")
    check(released.difference(rows_at_top, rows) > 5, "the drag scrolled the list")
    last = [released]

    def settled(s):
        still = s.difference(last[0], rows) < 0.5
        last[0] = s
        return still

    glided = app.shot_until("16_glided", settled, "the glide comes to rest")
    check(glided.difference(released, rows) > 5, "the list glided on after the release")
    check(glided.count(below_mask, row_colour) < 0.02 * 340 * 34, "the scrolled list stays inside its mask")

    # ---- back to the top with the wheel, then pulled past it: it stretches and springs back
    def wheel_up(s):
        if s.difference(rows_at_top, rows) < 3:
            return True
        app.click((270, 600), button=4, repeat=8)  # away from the user: earlier rows
        return False

    top = app.shot_until("17_wheel_to_top", wheel_up, "the wheel scrolls the list back to its top")
    app.drag((270, 400), (270, 700), hold_seconds=0.3, let_go=False)
    pulled = app.shot("18_pulled_past_top")
    check(pulled.difference(top, rows) > 5, "pulled down at its top, the list stretches past it")
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    app.shot_until("19_sprung_back", lambda s: s.difference(top, rows) < 3, "let go, it springs back to its top")

    app.key("Escape")
    app.shot_until("20_escape_closed", lambda s: s.brightness(bottom_bar) > 0.9 * collected.brightness(bottom_bar),
                   "Escape closed the list")
    app.key("Escape")  # the main screen takes no back key: the game runs on
    app.wait_log(r"Frames at \d+ s: \d+ drawn", 30)  # beside the venue's first summary
    check(app.proc.poll() is None, "Escape on the main screen leaves the game running")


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
        play(app)
    except AssertionError as e:
        check(False, str(e))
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
