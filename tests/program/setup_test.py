#!/usr/bin/python3
"""The workstation setup in the built program on a fresh demo shop, with the helpers of
program_test.py (a private X server, keys by xdotool).

    setup_test.py KELVORA KELVORA_SETUP CASE"""
import os
import signal
import sys

import dbf

import program_test as program

FORM = "Work Station Setup"
DIALOG = r"Server Directory\?"  # a pattern: the title's "?" escaped


def local_syspath(shop):
    table = dbf.Table(os.path.join(shop, "station1", "LOCAL.DBF"))
    table.open(dbf.READ_ONLY)
    try:
        return table[0]["syspath"].strip()
    finally:
        table.close()


def clear_syspath(shop):
    table = dbf.Table(os.path.join(shop, "station1", "LOCAL.DBF"))
    table.open(dbf.READ_WRITE)
    try:
        with table[0] as row:
            row["syspath"] = ""
    finally:
        table.close()


def case_menu(shop, station):
    """File > System Setup > WorkStation Setup opens the form over the hidden main window; Esc
    (Cancel) closes it, LOCAL stays, and the main window is back for File > Exit."""
    before = local_syspath(shop)
    main = program.open_main(shop, station)
    station.keys(main, "alt+f", "s", "s")
    form = station.window(FORM)
    station.keys(form, "Escape")
    station.gone(FORM)
    if local_syspath(shop) != before:
        raise program.Failed("Cancel changed LOCAL.syspath")
    program.case_exit(shop, station)


def case_first_run(shop, station):
    """An empty LOCAL.syspath opens the form at start; the program folder kept (Esc) holds no
    shop tables, so the form opens again; left again, the start ends saying so."""
    station.stop()
    clear_syspath(shop)
    station.__init__(station.display, shop)
    first = station.window(FORM)
    station.keys(first, "Escape")

    def second_form():
        ids = station.xdotool("search", "--onlyvisible", "--name", "^%s$" % FORM).split()
        return next((i for i in ids if i != first), None)
    station.keys(program.poll("the form again", second_form), "Escape")
    station.keys(station.window("Notice:"), "Return")
    status = station.ended(10)
    if status == 0:
        raise program.Failed("a start without shop tables ended with status 0")
    expected = os.path.join(shop, "station1") + os.sep
    if local_syspath(shop) != expected:
        raise program.Failed("LOCAL.syspath is %r, not the program folder" % local_syspath(shop))


def case_renamed_data(shop, station):
    """The data folder renamed away: the form opens with the error; the renamed folder chosen
    with Select and OK (Enter), the program starts on it."""
    station.stop()
    moved = os.path.join(shop, "moved-data")
    os.rename(os.path.join(shop, "data"), moved)
    station.__init__(station.display, shop)
    form = station.window(FORM)
    station.keys(form, "Tab", "Tab", "space")  # past the station number and the folder's name
    folders = station.window(DIALOG)
    station.xdotool("windowfocus", "--sync", folders)
    station.xdotool("type", "--delay", "20", moved)
    station.keys(folders, "Return")
    station.gone(DIALOG)
    station.keys(form, "Return")
    station.window("Kelvora")
    program.poll("the login", lambda: logged_in_users(moved))
    if local_syspath(shop) != moved + os.sep:
        raise program.Failed("LOCAL.syspath is %r" % local_syspath(shop))
    station.process.send_signal(signal.SIGTERM)
    station.ended(5)


def logged_in_users(data):
    table = dbf.Table(os.path.join(data, "STATLOG.DBF"))
    table.open(dbf.READ_ONLY)
    try:
        return [r for r in table if not dbf.is_deleted(r) and r["user_no"]]
    finally:
        table.close()


program.CASES.update({"menu": case_menu, "first_run": case_first_run,
                      "renamed_data": case_renamed_data})

if __name__ == "__main__":
    sys.exit(program.main())
