#!/usr/bin/python3
"""The shop parameters form in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    params_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

FORM = "Inventory Parameters"


def case_cancel(shop, station):
    """File > System Setup > Inventory Parameters opens the form over the hidden main window;
    Esc cancels it, the shop record stays as it was and the main window answers File > Exit."""
    before = program.table_rows(shop, "PARAMS")
    main = program.open_main(shop, station)
    station.keys(main, "alt+f", "s", "p")
    form = station.window(FORM)
    station.keys(form, "Escape")
    station.gone(FORM)
    if program.table_rows(shop, "PARAMS") != before:
        raise program.Failed("Cancel changed PARAMS")
    program.case_exit(shop, station)


program.CASES.update({"cancel": case_cancel})

if __name__ == "__main__":
    sys.exit(program.main())
