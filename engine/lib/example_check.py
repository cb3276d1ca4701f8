"""Checks files with the engine library through ctypes, then lists the virus records.

    python3 example_check.py /path/to/qtxengnt.so FILE...

The interpreter must be built for the library's architecture (a 32-bit one for the shipped i386
build). Prints the same lines as example_check.c: "engine MAJOR.MINOR database MAJOR.MINOR", one
"STATUS NAME" line per file and "records N"; exits 1 when a virus was found, 3 when the library
did not attach (its status is printed).
"""
import ctypes
import sys

# On i386 the exports are stdcall (the callee pops its arguments); ctypes calls them like any C
# function, which is safe because the caller's frame is restored from its frame pointer.


class EngineInfo(ctypes.Structure):
    _pack_ = 1
    _fields_ = [
        ("hostWord", ctypes.c_uint16), ("hostVersion", ctypes.c_uint16), ("hostByte", ctypes.c_uint8),
        ("optionWord", ctypes.c_uint16), ("signatureDbPath", ctypes.c_void_p), ("macroDbPath", ctypes.c_void_p),
        ("hostSlots", ctypes.c_void_p * 14), ("engineVersion", ctypes.c_uint16),
        ("signatureVersion", ctypes.c_uint16), ("signatureDate", ctypes.c_uint16),
        ("counts", ctypes.c_uint16 * 6), ("reserved", ctypes.c_uint8 * 16),
        ("requiredEngineVersion", ctypes.c_uint16), ("status", ctypes.c_uint16),
    ]


class VirusResult(ctypes.Structure):
    _pack_ = 1
    _fields_ = [
        ("name", ctypes.c_char * 32), ("resultFlags", ctypes.c_uint32), ("infectionKinds", ctypes.c_uint16),
        ("variants", ctypes.c_uint16), ("reserved40", ctypes.c_uint16), ("reserved42", ctypes.c_uint16),
        ("reserved44", ctypes.c_uint8), ("reserved45", ctypes.c_uint16), ("recordNumber", ctypes.c_uint16),
        ("searchStart", ctypes.c_uint16), ("status", ctypes.c_uint16),
    ]


class FileCheckRecord(ctypes.Structure):
    _pack_ = 1
    _fields_ = [
        ("handle", ctypes.c_uint32), ("path", ctypes.c_char_p), ("size", ctypes.c_uint32),
        ("reserved", ctypes.c_uint16 * 3), ("requestOptions", ctypes.c_uint16), ("status", ctypes.c_uint16),
    ]


def main(argv):
    if len(argv) < 2:
        print("usage: example_check.py LIBRARY [FILE...]", file=sys.stderr)
        return 2
    # Loading the library attaches it: nothing else to call first.
    library = ctypes.CDLL(argv[1])
    library.VTR_InitInfo.argtypes = [ctypes.POINTER(EngineInfo)]
    library.VTR_CheckFile.argtypes = [ctypes.POINTER(FileCheckRecord), ctypes.POINTER(VirusResult)]
    library.VTR_CheckFile.restype = ctypes.c_uint16
    for name in ("VTR_FirstVirusInfo", "VTR_NextVirusInfo"):
        getattr(library, name).argtypes = [ctypes.POINTER(VirusResult)]

    info = EngineInfo()
    if not library.VTR_InitInfo(ctypes.byref(info)):
        print("not attached: status %d" % info.status)
        return 3
    print("engine %d.%d database %d.%d" % (info.engineVersion >> 8, info.engineVersion & 0xFF,
                                           info.signatureVersion >> 8, info.signatureVersion & 0xFF))

    infected = False
    for path in argv[2:]:
        request = FileCheckRecord(path=path.encode(), requestOptions=1)
        result = VirusResult()
        status = library.VTR_CheckFile(ctypes.byref(request), ctypes.byref(result))
        print("%d %s" % (status, result.name.decode() if status == 10 else "-"))
        infected = infected or status == 10

    # The enumeration ORs flags into the record it is given: start each call from a clean one.
    records = 0
    record = VirusResult()
    ok = library.VTR_FirstVirusInfo(ctypes.byref(record))
    while ok:
        records += 1
        record = VirusResult()
        ok = library.VTR_NextVirusInfo(ctypes.byref(record))
    print("records %d" % records)
    return 1 if infected else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
