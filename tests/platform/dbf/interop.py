#!/usr/bin/python3
"""The independent side of the interop test, on Debian's python3-dbf.

  interop.py write DIR   writes PYVFP (Visual FoxPro with memos), PYDB3 and PYDB3M (dBASE III without and
                         with memos), PYFOX (FoxPro 2) and PYNULL (nullable fields) into DIR and prints
                         "== NAME" and the dump of each, as python3-dbf reads them back
  interop.py read TABLE  prints the dump of TABLE as python3-dbf reads it
  interop.py money DIR   writes PYMONEY (AMT N(12,2), RATE N(12,5): the rows of MONEY below) into DIR

The dump is one line per row: the deleted mark ('*' or '-'), then one '|'-separated entry per field
in a canonical form that the C++ test builds the same way from our engine's reading:
C hex of the bytes without trailing blanks; N/F the number with the field's decimals; D YYYYMMDD;
L T or F; M hex of the bytes; T YYYYMMDDhhmmss.mmm; I the integer; Y four decimals; B %.10g.
Blank N, F, D, L and T fields are empty entries.
"""
import datetime
import os
import sys

import dbf

CP = "cp1252"


def memo_bytes(n):
    """n bytes avoiding the five values cp1252 leaves undefined (python3-dbf decodes memos)."""
    undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D}
    out = bytearray()
    i = 0
    while len(out) < n:
        b = (i * 131 + 7) % 256
        if b not in undefined:
            out.append(b)
        i += 1
    return bytes(out)


def entry(kind, dec, value):
    if kind == "C":
        return value.encode(CP).rstrip(b" ").hex()
    if kind == "M":
        return (value or "").encode(CP).hex()
    if value is None:
        return ""
    if kind in "NF":
        return "%.*f" % (dec, value)
    if kind == "D":
        return value.strftime("%Y%m%d")
    if kind == "L":
        return "T" if value else "F"
    if kind == "T":
        return value.strftime("%Y%m%d%H%M%S") + ".%03d" % (value.microsecond // 1000)
    if kind == "I":
        return "%d" % value
    if kind == "Y":
        return "%.4f" % value
    if kind == "B":
        return "%.10g" % value
    raise ValueError(kind)


def dump(path):
    table = dbf.Table(path, codepage=CP)
    table.open(dbf.READ_ONLY)
    kinds = []
    for name in table.field_names:
        info = table.field_info(name)
        kinds.append((chr(info.field_type) if isinstance(info.field_type, int) else str(info.field_type)[0],
                      info.decimal))
    lines = []
    for record in table:
        parts = ["*" if dbf.is_deleted(record) else "-"]
        for (kind, dec), value in zip(kinds, record):
            parts.append(entry(kind, dec, value))
        lines.append("|".join(parts))
    table.close()
    return "\n".join(lines) + "\n"


MEMO_SIZES = [0, 1, 511, 512, 513, 100000]


def write(folder):
    out = []

    def finish(table, name):
        table.close()
        out.append("== %s\n%s" % (name, dump(os.path.join(folder, name + ".DBF"))))

    table = dbf.Table(os.path.join(folder, "PYVFP.DBF"), "NAME C(10); AMT N(8,2); RATE F(10,3); DUE D; PAID L; "
                      "NOTES M; CNT I; STAMP T; PRICE Y; RATIO B", dbf_type="vfp", codepage=CP)
    table.open(dbf.READ_WRITE)
    for i, size in enumerate(MEMO_SIZES):
        table.append(("row%d\x00\xa0\xff" % i, i * 11.25 - 20, i / 8, datetime.date(2024, 3, 5 + i), i % 2 == 0,
                      memo_bytes(size).decode(CP), -i * 1000, datetime.datetime(2024, 3, 5, 14, 12, 30 + i, 500000),
                      i * 2.5, i * -1e9 + 0.5))
    table.append()
    for i in (1, 4):
        dbf.delete(table[i])
    finish(table, "PYVFP")

    table = dbf.Table(os.path.join(folder, "PYDB3.DBF"), "NAME C(12); QTY N(5,0); DUE D; OK L", dbf_type="db3",
                      codepage=CP)
    table.open(dbf.READ_WRITE)
    for i in range(5):
        table.append(("db3 \xe9%d" % i, i * 7 - 10, datetime.date(1999, 12, 31) + datetime.timedelta(days=i), i % 3 == 0))
    dbf.delete(table[2])
    finish(table, "PYDB3")

    # dBASE III with a .DBT memo file, and FoxPro 2 (0xF5) with 10-digit memo block numbers.
    for name, kind in (("PYDB3M", "db3"), ("PYFOX", "fp")):
        table = dbf.Table(os.path.join(folder, name + ".DBF"), "NAME C(8); NOTES M; AMT N(6,1)", dbf_type=kind,
                          codepage=CP)
        table.open(dbf.READ_WRITE)
        for i, size in enumerate([0, 1, 511, 512, 513, 3000]):
            text = ("line %d of %s\r\n" % (i, name) * 300)[:size]
            table.append(("m%d" % i, text, i * 1.5 - 2))
        dbf.delete(table[3])
        finish(table, name)

    # Nullable fields (python3-dbf writes None as blanks, with the _NullFlags bits clear).
    table = dbf.Table(os.path.join(folder, "PYNULL.DBF"), "NAME C(10) null; AMT N(6,1) null; DUE D null; OK L",
                      dbf_type="vfp", codepage=CP)
    table.open(dbf.READ_WRITE)
    table.append(("a", None, datetime.date(2020, 1, 1), True))
    table.append((None, 2.5, None, False))
    finish(table, "PYNULL")
    sys.stdout.write("".join(out))


# Amounts at two places and rates at five, as text; both sides must read them back digit for digit.
MONEY = [("0.01", "0.00001"), ("-0.01", "-0.14500"), ("4.10", "15.00000"), ("0.62", "3.14159"),
         ("1234567.89", "1234.56789"), ("-999999.99", "-9999.99999"), ("99999999.99", "0.61500"),
         ("0.00", "20.00000")]


def write_money(folder):
    table = dbf.Table(os.path.join(folder, "PYMONEY.DBF"), "AMT N(12,2); RATE N(12,5)", dbf_type="vfp",
                      codepage=CP)
    table.open(dbf.READ_WRITE)
    for amount, rate in MONEY:
        table.append((float(amount), float(rate)))
    table.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "money":
        write_money(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        sys.stdout.write(dump(sys.argv[2]))
    else:
        sys.exit("usage: interop.py write DIR | read TABLE | money DIR")


if __name__ == "__main__":
    main()
