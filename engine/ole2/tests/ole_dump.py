#!/usr/bin/python3
# Lists a compound file's streams through python3-olefile: path, size and CRC-32 of each, one a
# line, sorted; with --stream PATH prints that stream's bytes as hex instead.
import sys
import zlib

import olefile

ole = olefile.OleFileIO(sys.argv[1])
if len(sys.argv) > 3 and sys.argv[2] == "--stream":
    print(ole.openstream(sys.argv[3]).read().hex())
    sys.exit(0)
for entry in sorted(ole.listdir(streams=True, storages=False)):
    path = "/".join(entry)
    data = ole.openstream(path).read()
    print("%s\t%d\t%08x" % (path, len(data), zlib.crc32(data) & 0xFFFFFFFF))
