#!/usr/bin/python3
"""The search screen in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    search_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

MERCH_PAGE = 2
SCREEN = "Search By:"


def case_item(shop, station):
    """Merch page, F8: an unknown item number says so and keeps the screen; 101 finds the ring
    and closes it; Esc closes a screen opened again, and the main window is back for File >
    Exit."""
    main = program.restart_on_page(shop, station, MERCH_PAGE)
    station.press_until(main, "F8", "the search screen", lambda: station.shown(SCREEN))
    screen = station.window(SCREEN)
    station.type(screen, "999")
    station.keys(screen, "Return")
    notice = station.window("Notice!")
    station.keys(notice, "Return")
    station.gone("Notice!")
    screen = station.window(SCREEN)
    station.keys(screen, "BackSpace", "BackSpace", "BackSpace")
    station.type(screen, "101")
    station.keys(screen, "Return")
    station.gone(SCREEN)
    station.press_until(main, "F8", "the search screen again", lambda: station.shown(SCREEN))
    station.keys(station.window(SCREEN), "Escape")
    station.gone(SCREEN)
    program.case_exit(shop, station)


program.CASES.update({"item": case_item})

if __name__ == "__main__":
    sys.exit(program.main())
