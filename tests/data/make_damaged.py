#!/usr/bin/python3
"""Writes the damaged-table corpus into tests/data/damaged/ (run from anywhere; standard library only).

Each case starts from a small, valid Visual FoxPro table (fields NAME C(8), AMT N(8,2), NOTE M; three
rows, memos in rows 1 and 2) and breaks one thing. The table test lists the code every case must give.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "damaged")
FIELDS = [("NAME", "C", 8, 0), ("AMT", "N", 8, 2), ("NOTE", "M", 4, 0)]


def header(fields, count, type_byte=0x30, flags=0x02, header_len=None, record_len=None):
    rec_len = 1 + sum(f[2] for f in fields)
    hl = 32 + 32 * len(fields) + 1 + 263
    out = bytearray(struct.pack("<B3BIHH", type_byte, 26, 12, 21, count,
                                hl if header_len is None else header_len,
                                rec_len if record_len is None else record_len))
    out += bytes(16) + bytes([flags, 3]) + bytes(2)
    offset = 1
    for name, typ, width, dec in fields:
        d = bytearray(32)
        d[0:len(name)] = name.encode()
        d[11] = ord(typ)
        d[12:16] = struct.pack("<I", offset)
        d[16] = width
        d[17] = dec
        out += d
        offset += width
    out += b"\x0d" + bytes(263)
    return out


def memo_file(memos, block_size=64):
    out = bytearray(512)
    blocks = []
    for data in memos:
        blocks.append(len(out) // block_size)
        body = struct.pack(">II", 1, len(data)) + data
        body += bytes(-len(body) % block_size)
        out += body
    out[0:4] = struct.pack(">I", len(out) // block_size)
    out[6:8] = struct.pack(">H", block_size)
    return out, blocks


def rows(blocks):
    data = bytearray()
    values = [(b"ring", b"  123.45", blocks[0]), (b"watch", b"   -0.50", blocks[1]), (b"chain", b"        ", 0)]
    for name, amt, block in values:
        data += b" " + name.ljust(8) + amt + struct.pack("<I", block)
    return data


def good():
    fpt, blocks = memo_file([b"first memo", b"x" * 600])
    dbf = header(FIELDS, 3) + rows(blocks) + b"\x1a"
    return dbf, fpt


def write(name, dbf, fpt=None):
    with open(os.path.join(HERE, name + ".DBF"), "wb") as f:
        f.write(dbf)
    if fpt is not None:
        with open(os.path.join(HERE, name + ".FPT"), "wb") as f:
            f.write(fpt)


def main():
    os.makedirs(HERE, exist_ok=True)
    for old in os.listdir(HERE):
        os.remove(os.path.join(HERE, old))
    dbf, fpt = good()
    write("GOOD", dbf, fpt)
    write("EMPTY", b"")
    write("TRUNCHDR", dbf[:20], fpt)                      # cut inside the 32-byte header
    write("CUTDESC", dbf[:32 + 32 + 10], fpt)             # cut inside the field descriptors
    write("BADTYPE", bytes([0x99]) + dbf[1:], fpt)        # not a table type byte
    hl = bytearray(dbf); hl[8:10] = struct.pack("<H", 20)
    write("HDRSHORT", hl, fpt)                            # header length smaller than a header
    hl = bytearray(dbf); hl[8:10] = struct.pack("<H", 4000)
    write("HDRLONG", hl, fpt)                             # header length beyond the file
    rl = bytearray(dbf); rl[10:12] = struct.pack("<H", 10)
    write("RECSHORT", rl, fpt)                            # record length shorter than the fields
    over = header(FIELDS, 3, header_len=32 + 32 + 16)     # second descriptor crosses the header end
    write("DESCOVER", over[:32 + 32 + 16] + rows(memo_file([b"a", b"b"])[1]), fpt)
    cnt = bytearray(dbf); cnt[4:8] = struct.pack("<I", 10)
    write("COUNTBIG", cnt, fpt)                           # header counts more rows than the file holds
    cnt = bytearray(dbf); cnt[4:8] = struct.pack("<I", 2)
    write("COUNTLOW", cnt, fpt)                           # file holds more rows than the header counts
    ft = bytearray(dbf); ft[32 + 11] = ord("G")
    write("FLDTYPE", ft, fpt)                             # a field type we do not handle
    fw = bytearray(dbf); fw[32 + 32 * 2 + 16] = 7
    write("MEMOWID", fw, fpt)                             # memo field of width 7
    write("MEMOMISS", dbf)                                # no memo file
    write("MEMOCUT", dbf, fpt[:100])                      # memo header cut short
    bs = bytearray(fpt); bs[6:8] = b"\0\0"
    write("MEMOBS0", dbf, bs)                             # memo block size 0
    nf = bytearray(fpt); nf[0:4] = struct.pack(">I", 2)
    write("MEMONEXT", dbf, nf)                            # next free block inside the header
    ptr = bytearray(dbf); hl0 = 32 + 32 * 3 + 1 + 263
    ptr[hl0 + 1 + 8 + 8:hl0 + 1 + 8 + 8 + 4] = struct.pack("<I", 100000)
    write("MEMOPTR", ptr, fpt)                            # row 1's memo block beyond the memo file
    ln = bytearray(fpt); ln[512 + 4:512 + 8] = struct.pack(">I", 0x7FFFFFF0)
    write("MEMOLEN", dbf, ln)                             # row 1's memo length beyond the memo file
    ix = bytearray(dbf); ix[28] = 0x03
    write("NOINDEX", ix, fpt)                             # structural index flag, no .CDX


if __name__ == "__main__":
    main()
