#!/usr/bin/python3
"""The demo shop's tickets on screen, in the built program: on a fresh demo shop under a private X
server, a redemption posted with F11 opens the print preview (titled after the ticket's layout),
and so does the reprint of the last bill with Alt+F11. Driven by keys with xdotool; the tables are
read with python3-dbf.

    preview_test.py KELVORA KELVORA_SETUP

Every wait polls against a deadline; nothing sleeps blind."""
import os
import subprocess
import sys
import tempfile
import time

import dbf

KELVORA, SETUP = sys.argv[1], sys.argv[2]
WAIT = 20.0  # seconds for a window to appear on a loaded machine
PAWN_PAGE = 3
TICKET = "TransGr"  # the demo station's invoice style


class Failed(Exception):
    pass


def poll(what, done, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = done()
        if result:
            return result
        time.sleep(0.05)
    raise Failed("timed out waiting for " + what)


class Display:
    """Xvfb on a display number it picks itself (-displayfd), so tests run side by side."""

    def __init__(self, size="1024x768x24"):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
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
        self.env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(shop, "kelvora.log"), "wb")
        self.process = subprocess.Popen([KELVORA], cwd=os.path.join(shop, "station1"),
                                        env=self.env, stdout=self.log, stderr=subprocess.STDOUT)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=WAIT).stdout

    def visible(self, title):
        return self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split()

    def window(self, title):
        """The id of the visible window titled exactly `title`."""
        def found():
            if self.process.poll() is not None:
                raise Failed("the program ended (status %d) before %r appeared"
                             % (self.process.returncode, title))
            ids = self.visible(title)
            return ids[0] if ids else None
        return poll("the window " + repr(title), found)

    def gone(self, title):
        poll("the window %r to close" % title, lambda: not self.visible(title))

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


def rows(shop, folder, name):
    table = dbf.Table(os.path.join(shop, folder, name + ".DBF"))
    table.open(dbf.READ_ONLY)
    try:
        return [r for r in table if not dbf.is_deleted(r)]
    finally:
        table.close()


def start_on_page(shop, page):
    """The station opens its main window on `page` (the workstation record's last page)."""
    table = dbf.Table(os.path.join(shop, "station1", "LOCAL.DBF"))
    table.open(dbf.READ_WRITE)
    try:
        for row in table:
            with row:
                row["dbrno"] = page
    finally:
        table.close()


def redemptions(shop):
    return [r for r in rows(shop, "data", "HISTORY") if r["trx_type"].strip() == "Redeem"]


def preview_shown_and_closed(station):
    preview = station.window(TICKET)
    station.keys(preview, "Escape")
    station.gone(TICKET)


def case_preview(shop, station):
    if not os.path.exists(os.path.join(shop, "data", "TESTMODE")):
        raise Failed("the demo's data folder lacks the TESTMODE marker")
    main = station.window("Kelvora")
    poll("the login", lambda: [r for r in rows(shop, "data", "STATLOG") if r["user_no"]])
    # F4 on the Pawn page redeems the current pawn's line; F11 posts it and prints the ticket.
    station.keys(main, "F4")
    station.keys(main, "F11")
    preview_shown_and_closed(station)
    poll("the redemption's history row", lambda: redemptions(shop))
    # The last bill again, from the menu's key.
    station.keys(station.window("Kelvora"), "alt+F11")
    preview_shown_and_closed(station)


def main():
    with tempfile.TemporaryDirectory(prefix="kelvora-preview-") as root:
        shop = os.path.join(root, "demo")
        subprocess.run([SETUP, "demo", shop], check=True, stdout=subprocess.DEVNULL)
        start_on_page(shop, PAWN_PAGE)
        display = Display()
        station = Station(display, shop)
        try:
            case_preview(shop, station)
        except Failed as failure:
            station.stop()
            with open(os.path.join(shop, "kelvora.log"), "rb") as log:
                sys.stderr.write(log.read().decode(errors="replace"))
            print("FAILED:", failure)
            return 1
        finally:
            station.stop()
            display.close()
    print("passed: preview")
    return 0


if __name__ == "__main__":
    sys.exit(main())
