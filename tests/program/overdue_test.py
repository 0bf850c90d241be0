#!/usr/bin/python3
"""The overdue list in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    overdue_test.py KELVORA KELVORA_SETUP CASE"""
import sys

import program_test as program

LIST = "Overdue Pawns and Layaways"


def overdue_pawns(shop):
    return [r for deleted, r in program.table_rows(shop, "PAWN")
            if not deleted and r["trx_no"].strip() == "000008"]


def case_nothing_ticked(shop, station):
    """Reports > Overdue Pawns and LA's opens the list; Transfer with nothing ticked closes it,
    forfeits nothing, and the main window is back for File > Exit."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+r", "d")
    overdue = station.window(LIST)
    station.keys(overdue, "alt+t")
    station.gone(LIST)
    if len(overdue_pawns(shop)) != 2:
        raise program.Failed("the overdue ticket changed without a tick")
    program.case_exit(shop, station)


def case_exit_key(shop, station):
    """Esc closes the list the way Exit does."""
    main = program.open_main(shop, station)
    station.keys(main, "alt+r", "d")
    overdue = station.window(LIST)
    station.keys(overdue, "Escape")
    station.gone(LIST)
    program.case_exit(shop, station)


program.CASES.update({"nothing_ticked": case_nothing_ticked, "exit_key": case_exit_key})

if __name__ == "__main__":
    sys.exit(program.main())
