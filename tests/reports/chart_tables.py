#!/usr/bin/python3
"""Prints a table as Debian's python3-dbf reads it: "field NAME TYPE LENGTH DECIMALS" per field,
then "rows N" and one line per row with its fields' values, trailing blanks off, joined by "|"."""
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(dbf.READ_ONLY)
for name in table.field_names:
    info = table.field_info(name)
    print("field %s %s %d %d" % (name.upper(), chr(info.field_type), info.length, info.decimal))
print("rows %d" % len(table))
for record in table:
    values = []
    for name in table.field_names:
        value = record[name]
        values.append(value.rstrip() if isinstance(value, str) else str(value))
    print("|".join(values))
table.close()
