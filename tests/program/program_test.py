#!/usr/bin/python3
"""Runs the built program on a fresh demo shop under a private X server of its own, drives it by
keys with xdotool and reads the tables afterwards with python3-dbf, a reader independent of the
program's engine.

    program_test.py KELVORA KELVORA_SETUP CASE

Every wait polls against a deadline; nothing sleeps blind."""
import os
import signal
import subprocess
import sys
import tempfile
import time

import dbf

KELVORA, SETUP = sys.argv[1], sys.argv[2]
CASE = sys.argv[3] if len(sys.argv) > 3 else None  # none when another driver imports the helpers
WAIT = 20.0  # seconds for a window to appear on a loaded machine


class Failed(Exception):
    pass


def poll(what, done, seconds=WAIT):
    """`done()` until it holds. A table read while the program rewrites it may fail: it counts as
    not yet."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            result = done()
        except Failed:
            raise
        except Exception as error:  # python3-dbf over a half-written table
            last, result = error, None
        if result:
            return result
        time.sleep(0.05)
    raise Failed("timed out waiting for %s%s" % (what, " (%r)" % last if last else ""))


class Display:
    """Xvfb on a display number it picks itself (-displayfd), so tests run side by side."""

    def __init__(self, size="1024x768x24"):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failed("Xvfb did not start")
        self.name = ":" + number.decode()

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()


class Station:
    """The program of station 1 of the demo shop, on `display`."""

    def __init__(self, display, shop):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(shop, "kelvora.log"), "wb")
        self.process = subprocess.Popen([KELVORA], cwd=os.path.join(shop, "station1"),
                                        env=self.env, stdout=self.log, stderr=subprocess.STDOUT)

    def xdotool(self, *args, seconds=WAIT):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=seconds).stdout

    def window(self, title, seconds=WAIT):
        """The id of the visible window titled exactly `title`."""
        def found():
            if self.process.poll() is not None:
                raise Failed("the program ended (status %d) before %r appeared"
                             % (self.process.returncode, title))
            ids = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split()
            return ids[0] if ids else None
        return poll("the window " + repr(title), found, seconds)

    def shown(self, title):
        """The id of the visible window titled exactly `title`, or None."""
        ids = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split()
        return ids[0] if ids else None

    def press_until(self, window, key, what, done, seconds=WAIT):
        """Sends `key` until `done()` holds. A key that comes while the program still sets up its
        window after the start is lost; it is sent again, as a clerk would."""
        deadline = time.monotonic() + seconds
        while True:
            if self.process.poll() is not None:
                raise Failed("the program ended (status %d) before %s"
                             % (self.process.returncode, what))
            self.keys(window, key)
            try:
                return poll(what, done, max(0.1, min(3.0, deadline - time.monotonic())))
            except Failed:
                if time.monotonic() >= deadline:
                    raise

    def gone(self, title, seconds=WAIT):
        poll("the window %r to close" % title,
             lambda: not self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split(),
             seconds)

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)

    def type(self, window, text):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("type", "--clearmodifiers", text)

    def shown_titles(self):
        # An empty pattern: Qt's popup menus match no other.
        ids = self.xdotool("search", "--onlyvisible", "--name", "").split()
        return [(i, self.xdotool("getwindowname", i).strip()) for i in ids]

    def answer_boxes_until(self, what, done, seconds=WAIT):
        """Polls `done`; meanwhile a message box is answered with Return and any other window over
        the main one (a preview) is closed with Esc."""
        def step():
            if done():
                return True
            if self.process.poll() is not None:
                raise Failed("the program ended (status %d) waiting for %s"
                             % (self.process.returncode, what))
            for window, title in self.shown_titles():
                if title in ("Notice!", "Warning", "Warning!"):
                    self.keys(window, "Return")
                elif title and title != "Kelvora":
                    self.keys(window, "Escape")
            return False
        poll(what, step, seconds)

    def ended(self, seconds):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failed("the program still runs after %g s" % seconds)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


def table_rows(shop, name):
    table = dbf.Table(os.path.join(shop, "data", name + ".DBF"))
    table.open(dbf.READ_ONLY)
    try:
        return [(dbf.is_deleted(r), {f: r[f] for f in table.field_names}) for r in table]
    finally:
        table.close()


def logged_in_users(shop):
    return [r for deleted, r in table_rows(shop, "STATLOG") if not deleted and r["user_no"]]


def set_field(path, recno, name, text):
    """Writes `text`, right-aligned, over field `name` of row `recno` (from 1) byte-wise."""
    with open(path, "r+b") as f:
        head = f.read(32)
        header = int.from_bytes(head[8:10], "little")
        length = int.from_bytes(head[10:12], "little")
        offset = 1  # the deletion mark
        while True:
            descriptor = f.read(32)
            if descriptor[0] == 0x0D:
                raise KeyError(name)
            width = descriptor[16]
            if descriptor[:11].split(b"\0")[0].decode().lower() == name:
                break
            offset += width
        f.seek(header + (recno - 1) * length + offset)
        f.write(text.rjust(width).encode())


def mark_deleted(shop, name, recno):
    """Sets the deletion mark of row `recno` (from 1) byte-wise: no index key changes."""
    path = os.path.join(shop, "data", name + ".DBF")
    with open(path, "r+b") as f:
        head = f.read(12)
        header = int.from_bytes(head[8:10], "little")
        length = int.from_bytes(head[10:12], "little")
        f.seek(header + (recno - 1) * length)
        f.write(b"*")


# ---- the cases ------------------------------------------------------------------------------

def case_start(shop, station):
    main = station.window("Kelvora")
    poll("the login", lambda: logged_in_users(shop))
    station.xdotool("windowclose", main)


def open_main(shop, station):
    main = station.window("Kelvora")
    poll("the login", lambda: logged_in_users(shop))
    return main


def case_exit(shop, station):
    main = open_main(shop, station)
    press_through_menus(station, main, ["alt+f", "x"])
    # The backup warning, when the shop ever numbered a transaction, is answered with Enter.
    deadline = time.monotonic() + WAIT
    while station.process.poll() is None and time.monotonic() < deadline:
        box = station.xdotool("search", "--onlyvisible", "--name", "^Warning").split()
        if box:
            station.keys(box[0], "Return")
            break
        time.sleep(0.05)
    status = station.ended(5)
    if status != 0:
        raise Failed("File > Exit ended with status %d" % status)
    if logged_in_users(shop):
        raise Failed("still logged in after File > Exit")


def case_sigterm(shop, station):
    open_main(shop, station)
    station.process.send_signal(signal.SIGTERM)
    station.ended(5)
    if logged_in_users(shop):
        raise Failed("still logged in after SIGTERM")


def case_reipack(shop, station):
    station.stop()
    before = table_rows(shop, "PAWN")
    mark_deleted(shop, "PAWN", 1)
    station.__init__(station.display, shop)
    main = open_main(shop, station)
    press_through_menus(station, main, ["alt+i", "r"])
    # The progress window comes and goes; then the main screen is back and answers File > Exit.
    station.window("Kelvora", seconds=60)
    poll("the pack", lambda: len(table_rows(shop, "PAWN")) == len(before) - 1, 60)
    case_exit(shop, station)
    if any(deleted for deleted, _ in table_rows(shop, "PAWN")):
        raise Failed("PAWN kept deleted rows")


PAWN_PAGE = 3


def restart_on_page(shop, station, page):
    """Station 1 started afresh on `page` of the main window, the page it last showed."""
    station.stop()
    set_field(os.path.join(shop, "station1", "LOCAL.DBF"), 1, "dbrno", str(page))
    station.__init__(station.display, shop)
    return open_main(shop, station)


def new_pawn_line(station, main, number, cost, customer=None):
    """F2 on the Pawn page: the first leaf of the category tree, the loan amount `cost` and, on
    the ticket's first item, the customer's number, then OK."""
    station.press_until(main, "F2", "the category chooser",
                        lambda: station.shown("Item Categories"))
    chooser = station.window("Item Categories")
    station.keys(chooser, "Return", "Down", "Return", "Down", "Return")
    title = "New Pawn - Item %d" % number
    form = station.window(title)
    station.keys(form, "Tab", "Tab", "Tab", "Tab")  # Quantity 1 stays; on to the loan amount
    station.type(form, cost)
    if customer is not None:
        station.keys(form, *["Tab"] * 5)
        station.type(form, str(customer))
        station.keys(form, "Tab")  # the customer found, the focus is on OK
    else:
        # The ticket's customer is fixed; back past Quantity and Get round to OK.
        station.keys(form, *["shift+Tab"] * 7)
    station.keys(form, "Return")
    station.gone(title)


def case_pawn(shop, station):
    main = restart_on_page(shop, station, PAWN_PAGE)
    pawns_before = {r["item_no"] for _, r in table_rows(shop, "PAWN")}
    history_before = len(table_rows(shop, "HISTORY"))
    new_pawn_line(station, main, 1, "60.00", customer=101)
    new_pawn_line(station, main, 2, "40.00")
    station.keys(main, "F11")
    station.answer_boxes_until(
        "the posting", lambda: len(table_rows(shop, "HISTORY")) >= history_before + 2)
    pawns = [r for deleted, r in table_rows(shop, "PAWN")
             if not deleted and r["item_no"] not in pawns_before]
    history = table_rows(shop, "HISTORY")[history_before:]
    if sorted(round(r["principal"], 2) for r in pawns) != [40.0, 60.0]:
        raise Failed("the new PAWN rows: %r" % pawns)
    ticket = {r["trx_no"] for r in pawns}
    if len(ticket) != 1 or any(r["vend_no"] != 101 or r["trxstn"] != 0 for r in pawns):
        raise Failed("the new PAWN rows are not one ticket of customer 101: %r" % pawns)
    lines = sorted((r["trx_type"].strip(), r["trx_no"], r["item_no"], round(r["amount"], 2))
                   for deleted, r in history if not deleted)
    expected = sorted(("Pawn", r["trx_no"], r["item_no"], round(r["principal"], 2))
                      for r in pawns)
    if lines != expected:
        raise Failed("HISTORY %r, expected %r" % (lines, expected))


def claimed_pawns(shop):
    return [r["item_no"] for deleted, r in table_rows(shop, "PAWN") if r["trxstn"]]


def case_sigterm_trx(shop, station):
    main = restart_on_page(shop, station, PAWN_PAGE)
    # A payment on the first pawn: the shop shows no form for it.
    station.press_until(main, "F3", "the payment line", lambda: claimed_pawns(shop))
    station.process.send_signal(signal.SIGTERM)
    station.ended(5)
    if claimed_pawns(shop):
        raise Failed("PAWN rows still claimed after SIGTERM: %r" % claimed_pawns(shop))
    if logged_in_users(shop):
        raise Failed("still logged in after SIGTERM")


SCREEN = (800, 600)


def outside_screen(station, window):
    """The window's geometry when it does not lie inside the screen, else None."""
    shell = station.xdotool("getwindowgeometry", "--shell", window)
    g = dict(line.split("=", 1) for line in shell.split() if "=" in line)
    x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    if x < 0 or y < 0 or x + w > SCREEN[0] or y + h > SCREEN[1]:
        return "%dx%d at %d,%d" % (w, h, x, y)
    return None


# The forms the menus and the page keys reach: the window's title, the keys from the window
# before it that open it (the first ones each open a menu: "menu" counts them), and the keys that
# close it again.
MENU_FORMS = [
    ("About", ["alt+h", "a"], ["Escape"]),
    ("Function Keys Help", ["ctrl+F1"], ["Escape"]),
    ("Pick a date - ESC cancels", ["alt+h", "i"], ["Escape"]),
    ("Inventory Category Management", ["alt+f", "s", "c"], ["Escape"]),
    # The menu opens on its first bar; "c" would go on to Confiscate. Left open for the next.
    ("Customer/Vendor Selection", ["alt+i", "Return"], None),
    ("Customer or Vendor Data", ["Return"], ["Escape"]),  # the picker's current customer
    ("Customer/Vendor Selection", None, ["Escape"]),
    ("Item Categories", ["F2"], ["Return", "Down", "Return", "Down", "Return"]),  # a buy
    ("Inventory Buy - Item 1", None, ["Escape"]),
    ("Sale - Item 1", ["Down", "F3"], ["Escape"]),  # the row under the held firearm
    ("Lay Away - Item 1", ["Down", "F4"], ["Escape"]),
]


MENU_LEVELS = {("alt+h",): 1, ("alt+f",): 1, ("alt+f", "s"): 2, ("alt+i",): 1}


def open_menus(station):
    """The menus open now: Qt's popups are the windows named after the program."""
    return sum(1 for _, title in station.shown_titles() if title == "kelvora")


def press_through_menus(station, window, keys):
    """Sends `keys`; after each one that opens a menu, waits for the menu before the next."""
    for at, key in enumerate(keys):
        levels = MENU_LEVELS.get(tuple(keys[:at + 1]))
        if levels:
            station.press_until(window, key, "menu " + "+".join(keys[:at + 1]),
                                lambda: open_menus(station) >= levels)
        else:
            station.keys(window, key)


def case_screen800(shop, station):
    """Every form the menus reach on an 800x600 screen lies inside it."""
    main = restart_on_page(shop, station, 2)  # the Merch page, where F2 buys and F3 sells
    misfits = []
    if outside_screen(station, main):
        misfits.append("Kelvora " + outside_screen(station, main))
    current = main
    for title, opening, closing in MENU_FORMS:
        if opening:
            press_through_menus(station, current, opening)
        form = station.window(title)
        if outside_screen(station, form):
            misfits.append("%s %s" % (title, outside_screen(station, form)))
        current = form
        if closing:
            station.keys(form, *closing)
            poll("the window %r to close" % title,
                 lambda: form not in station.xdotool("search", "--onlyvisible", "--name",
                                                     ".").split())
            current = main
    if misfits:
        raise Failed("outside the %dx%d screen: %s" % (SCREEN + ("; ".join(misfits),)))


# The screen each case runs on.
SCREENS = {"screen800": "%dx%dx24" % SCREEN}


CASES = {"start": case_start, "exit": case_exit, "sigterm": case_sigterm,
         "reipack": case_reipack, "pawn": case_pawn, "sigterm_trx": case_sigterm_trx,
         "screen800": case_screen800}


def main():
    with tempfile.TemporaryDirectory(prefix="kelvora-program-") as root:
        shop = os.path.join(root, "demo")
        subprocess.run([SETUP, "demo", shop], check=True, stdout=subprocess.DEVNULL)
        display = Display(SCREENS.get(CASE, "1024x768x24"))
        station = Station(display, shop)
        try:
            CASES[CASE](shop, station)
        except Failed as failure:
            if station.process.poll() is None:
                print("windows shown:", [t for _, t in station.shown_titles() if t])
                if os.environ.get("KELVORA_PROGRAM_SHOT"):
                    subprocess.run(["import", "-window", "root", os.environ["KELVORA_PROGRAM_SHOT"]],
                                   env=station.env)
            station.stop()
            with open(os.path.join(shop, "kelvora.log"), "rb") as log:
                sys.stderr.write(log.read().decode(errors="replace"))
            print("FAILED:", failure)
            return 1
        finally:
            station.stop()
            display.close()
    print("passed:", CASE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
