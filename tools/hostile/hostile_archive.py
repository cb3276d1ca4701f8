#!/usr/bin/env python3
"""hostile_archive.py zip|arj|lzh|lzh0 OUT MEMBER...: writes an archive of stored members whose
names are taken as they stand (absolute, climbing, drive letters, backslashes), for the tests
that show nothing lands outside a work folder. A MEMBER is NAME=CONTENT, or NAME@TARGET for a
symbolic link; CONTENT may be @FILE to take a file's bytes. lzh writes level-2 headers (the
folder part of a name in its own field), lzh0 level-0 ones. ARJ links carry a link's mode.
No compression: the names are the point."""
import struct
import sys
import time
import zipfile
import zlib


def content(text):
    if text.startswith("@"):
        with open(text[1:], "rb") as f:
            return f.read()
    return text.encode("latin-1")


def parse(members):
    out = []
    for m in members:
        if "@" in m and "=" not in m.split("@", 1)[0]:
            name, target = m.split("@", 1)
            out.append((name, target.encode(), True))
        else:
            name, text = m.split("=", 1)
            out.append((name, content(text), False))
    return out


def write_zip(path, members):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for name, data, link in members:
            info = zipfile.ZipInfo("x", time.localtime()[:6])
            info.filename = name  # as it stands: ZipInfo would tidy some names
            info.orig_filename = name
            info.create_system = 3
            info.external_attr = ((0o120777 if link else 0o100644) << 16)
            z.writestr(info, data)


def arj_header(basic):
    return b"\x60\xEA" + struct.pack("<H", len(basic)) + basic + struct.pack("<I", zlib.crc32(basic)) + b"\0\0"


def arj_basic(name, file_type, data=b"", host_os=0, mode=0x20):
    fields = struct.pack("<BBBBBBBB", 30, 11, 1, host_os, 0, 0, file_type, 0)
    fields += struct.pack("<IIII", 0x5A210000, len(data), len(data), zlib.crc32(data))
    fields += struct.pack("<HHH", 0, mode, 0)
    return fields + name.encode("latin-1") + b"\0\0"


def write_arj(path, members):
    out = arj_header(arj_basic("HOSTILE.ARJ", 2))
    for name, data, link in members:
        basic = arj_basic(name, 0, data, 2, 0o120777) if link else arj_basic(name, 0, data)
        out += arj_header(basic) + data
    out += b"\x60\xEA\0\0"
    with open(path, "wb") as f:
        f.write(out)


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzh_level0(name, data, link):
    raw = name.encode("latin-1") + ((b"|" + data) if link else b"")
    body = b"-lh0-" + struct.pack("<IIIBB", 0 if link else len(data), 0 if link else len(data), 0x5A210000, 0x20, 0)
    body += struct.pack("<B", len(raw)) + raw + struct.pack("<H", crc16(b"" if link else data))
    return struct.pack("<BB", len(body), sum(body) & 0xFF) + body + (b"" if link else data)


def lzh_level2(name, data, link):
    folder, _, base = name.rpartition("/")
    fields = [(0x01, base.encode("latin-1"))]
    if folder:
        fields.append((0x02, folder.encode("latin-1").replace(b"/", b"\xff")))
    fields.append((0x50, struct.pack("<H", 0o120777 if link else 0o100644)))
    if link:
        fields[0] = (0x01, base.encode("latin-1") + b"|" + data)
        data = b""
    ext = b""
    sizes = [1 + len(f) + 2 for _, f in fields] + [0]
    for i, (kind, f) in enumerate(fields):
        ext += bytes([kind]) + f + struct.pack("<H", sizes[i + 1])
    fixed = b"-lh0-" + struct.pack("<IIIBB", len(data), len(data), 0x5A210000, 0x20, 2)
    fixed += struct.pack("<HB", crc16(data), ord("U")) + struct.pack("<H", sizes[0])
    total = 2 + len(fixed) + len(ext)
    return struct.pack("<H", total) + fixed + ext + data


def write_lzh(path, members, level):
    out = b"".join((lzh_level2 if level == 2 else lzh_level0)(n, d, l) for n, d, l in members) + b"\0"
    with open(path, "wb") as f:
        f.write(out)


def main():
    kinds = {"zip": write_zip, "arj": write_arj, "lzh": lambda p, m: write_lzh(p, m, 2),
             "lzh0": lambda p, m: write_lzh(p, m, 0)}
    if len(sys.argv) < 4 or sys.argv[1] not in kinds:
        sys.exit(__doc__)
    kinds[sys.argv[1]](sys.argv[2], parse(sys.argv[3:]))


main()
