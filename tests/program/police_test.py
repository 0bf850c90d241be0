#!/usr/bin/python3
"""The police report in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    police_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

OPTIONS = "Pawn Police Report"
VIEWER = "Pawn/Buy Police Report for .*"


def case_view_today(shop, station):
    """Reports > Pawn/Buy Police Report, View: the viewer shows today's report; Esc closes it,
    the form is gone with it and the main window is back for File > Exit."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+r", "p")
    options = station.window(OPTIONS)
    station.keys(options, "alt+v")
    viewer = station.window(VIEWER)
    station.keys(viewer, "Escape")
    station.gone(VIEWER)
    station.gone(OPTIONS)
    program.case_exit(shop, station)


program.CASES.update({"view_today": case_view_today})

if __name__ == "__main__":
    sys.exit(program.main())
