#!/usr/bin/env python3
"""testdb_to_clamav.py TESTDB.TXT OUT.NDB: the file and boot signatures of the bundled test
database as a clamscan .ndb database, so both scanners look for the same patterns. A pattern
"A" gap N "B" (over one or more lines) becomes A{N}B; a record searched within its first S bytes is anchored at offset
0,S-1 (programs searched at their entry are matched anywhere). Macro records are left out."""
import re, sys

def hexs(text):
    return "".join("%02x" % b for b in text.encode("latin-1"))

def pattern_of(line):
    out, pos = [], 0
    for m in re.finditer(r'gap (\d+)|"((?:[^"\\]|\\.)*)"', line):
        if m.group(1):
            out.append("{%s}" % m.group(1))
        else:
            out.append(hexs(m.group(2)))
    return "".join(out)

records, current = [], None
for raw in open(sys.argv[1], encoding="latin-1"):
    line = raw.rstrip("\n")
    if line.startswith("record "):
        current = {"name": line[7:].strip(), "flags": "", "search": 1, "patterns": []}
        records.append(current)
    elif not line.startswith(" "):
        current = None
    elif current is not None:
        key, _, rest = line.strip().partition(" ")
        if key == "flags":
            current["flags"] = rest
        elif key == "search":
            current["search"] = int(rest)
        elif key == "pattern":
            current["patterns"].append(pattern_of(rest))

with open(sys.argv[2], "w") as out:
    for r in records:
        name = re.sub(r"[^A-Za-z0-9._-]", "_", r["name"])
        offset = "*" if "exe" in r["flags"].split() else ("0" if r["search"] <= 1 else "0,%d" % (r["search"] - 1))
        # The pattern lines of a record are one sequence (a line may start with its gap).
        out.write("%s:0:%s:%s\n" % (name, offset, "".join(r["patterns"])))
