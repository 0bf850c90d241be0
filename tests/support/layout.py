#!/usr/bin/python3
"""Prints a table's record layout as Debian's python3-dbf reads it, one field a line:
NAME TYPE WIDTH DECIMALS (name upper case, type the field letter)."""
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(dbf.READ_ONLY)
for name in table.field_names:
    info = table.field_info(name)
    kind = chr(info.field_type) if isinstance(info.field_type, int) else str(info.field_type)[0]
    print("%s %s %d %d" % (name.upper(), kind, info.length, info.decimal))
table.close()
