#!/usr/bin/env python3
"""hostile_archive.py zip|arj OUT MEMBER...: writes an archive of stored members whose names are
taken as they stand (absolute, climbing, drive letters, backslashes), for the tests that show
nothing lands outside a work folder. A MEMBER is NAME=CONTENT, or NAME@TARGET for a symbolic
link (ZIP only); CONTENT may be @FILE to take a file's bytes. No compression: the names are the
point."""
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


def arj_basic(name, file_type, data=b"", host_os=0):
    fields = struct.pack("<BBBBBBBB", 30, 11, 1, host_os, 0, 0, file_type, 0)
    fields += struct.pack("<IIII", 0x5A210000, len(data), len(data), zlib.crc32(data))
    fields += struct.pack("<HHH", 0, 0o644 if host_os == 2 else 0x20, 0)
    return fields + name.encode("latin-1") + b"\0\0"


def write_arj(path, members):
    out = arj_header(arj_basic("HOSTILE.ARJ", 2))
    for name, data, link in members:
        if link:
            sys.exit("hostile_archive: ARJ members cannot be links here")
        out += arj_header(arj_basic(name, 0, data)) + data
    out += b"\x60\xEA\0\0"
    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("zip", "arj"):
        sys.exit(__doc__)
    members = parse(sys.argv[3:])
    (write_zip if sys.argv[1] == "zip" else write_arj)(sys.argv[2], members)


main()
