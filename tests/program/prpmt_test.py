#!/usr/bin/python3
"""The principal payment in the built program on a fresh demo shop, with the helpers of
preview_test.py (a private X server, keys by xdotool, the tables read with python3-dbf): F5 on
the Pawn page, OK to the question, 50 typed on the totals row of the grid and OK lower the demo
ticket's principals from 150 and 75 to 117 and 58, and the bill opens in the print preview.

    prpmt_test.py KELVORA KELVORA_SETUP"""
import os
import subprocess
import sys
import tempfile

import preview_test as program

QUESTION = "Pawn Principal Payment"
GRID = " Client JOHN SMITH principal payment on Pawn"


def principals(shop):
    return sorted(float(r["principal"]) for r in program.rows(shop, "data", "PAWN")
                  if r["trx_no"].strip() == "000003")


def case_prpmt(shop, station):
    main = station.window("Kelvora")
    program.poll("the login",
                 lambda: [r for r in program.rows(shop, "data", "STATLOG") if r["user_no"]])
    # The page lists by customer name: JOHN SMITH's ticket is last, after LINH NGUYEN's.
    station.keys(main, "ctrl+End", "F5")
    station.keys(station.window(QUESTION), "Return")
    grid = station.window(GRID)
    # The totals row's amount: Tab through the two item rows to the third, End to its last
    # column, F2 to edit, 50, Return to keep it; Return again is OK.
    station.keys(grid, *(["Tab"] * 14), "End", "F2", "5", "0", "Return", "Return")
    station.gone(GRID)
    program.preview_shown_and_closed(station)
    program.poll("the lowered principals", lambda: principals(shop) == [58.0, 117.0])


def main():
    with tempfile.TemporaryDirectory(prefix="kelvora-prpmt-") as root:
        shop = os.path.join(root, "demo")
        subprocess.run([program.SETUP, "demo", shop], check=True, stdout=subprocess.DEVNULL)
        program.start_on_page(shop, program.PAWN_PAGE)
        display = program.Display()
        station = program.Station(display, shop)
        try:
            case_prpmt(shop, station)
        except program.Failed as failure:
            station.stop()
            with open(os.path.join(shop, "kelvora.log"), "rb") as log:
                sys.stderr.write(log.read().decode(errors="replace"))
            print("FAILED:", failure)
            return 1
        finally:
            station.stop()
            display.close()
    print("passed: prpmt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
