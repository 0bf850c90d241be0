#!/usr/bin/python3
"""The inventory report and the system-use view in the built program on a fresh demo shop, with
the helpers of program_test.py (a private X server, keys by xdotool).

    inventory_reports_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

VIEWER = "Merch Pawn LayAway Inventory Report - .*"
SYSTEM_USE = " Current Kelvora System Use"


def case_inventory(shop, station):
    """Reports > Inventory, View: the report shows; Esc closes it, then the form, and the main
    window is back for File > Exit."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+r", "i")
    options = station.window("Inventory Report")
    station.keys(options, "alt+v")
    viewer = station.window(VIEWER)
    station.keys(viewer, "Escape")
    station.gone(VIEWER)
    station.keys(options, "Escape")
    station.gone("Inventory Report")
    program.case_exit(shop, station)


def case_sysuse(shop, station):
    """Utilities > View System Use: the grid opens; Esc closes it."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+u", "v")
    grid = station.window(SYSTEM_USE)
    station.keys(grid, "Escape")
    station.gone(SYSTEM_USE)
    program.case_exit(shop, station)


program.CASES.update({"inventory": case_inventory, "sysuse": case_sysuse})

if __name__ == "__main__":
    sys.exit(program.main())
