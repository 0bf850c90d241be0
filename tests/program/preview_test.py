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

import dbf

from program_test import KELVORA, SETUP, Display, Failed, Station, poll  # noqa: F401

PAWN_PAGE = 3
TICKET = "TransGr"  # the demo station's invoice style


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
