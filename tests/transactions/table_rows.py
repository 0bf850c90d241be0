#!/usr/bin/python3
"""Prints the rows of a table as Debian's python3-dbf reads them: one line per field of the
fields named on the command line, "recno NAME value" (text trimmed on the right, numbers as
python prints them, dates as YYYYMMDD, memo line breaks as \\r\\n)."""
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(dbf.READ_ONLY)
print("rows %d" % len(table))
for number, record in enumerate(table, start=1):
    for name in sys.argv[2:]:
        value = record[name.lower()]
        if value is None:
            text = ""
        elif hasattr(value, "strftime"):
            text = value.strftime("%Y%m%d")
        elif isinstance(value, str):
            text = value.rstrip().replace("\r", "\\r").replace("\n", "\\n")
        else:
            text = str(value)
        print("%d %s %s" % (number, name.upper(), text))
table.close()
