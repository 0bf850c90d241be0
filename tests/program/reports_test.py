#!/usr/bin/python3
"""The transaction report in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    reports_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

VIEWER = ".* - Transactions Summary Report"


def case_transactions(shop, station):
    """Reports > Transactions, View: the summary shows; Esc closes it and the main window is
    back for File > Exit."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+r", "t")
    options = station.window("Transaction Report")
    station.keys(options, "alt+v")
    viewer = station.window(VIEWER)
    station.keys(viewer, "Escape")
    station.gone(VIEWER)
    program.case_exit(shop, station)


program.CASES.update({"transactions": case_transactions})

if __name__ == "__main__":
    sys.exit(program.main())
