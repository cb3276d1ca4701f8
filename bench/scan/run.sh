#!/bin/sh
# bench/scan/run.sh [BUILD_DIR] [FILES] [MB]: the file check through enginecheck over a corpus of
# mixed files (default 2,000 files, 200 MB, a few carrying test patterns) with a database of
# 5,000 records, beside clamscan with the same patterns as an .ndb database and beside plain
# reading of the files (cat to /dev/null). Prints files and MB per second, peak memory and the
# ratios of the times (ours / theirs; below 1 is faster). The file check runs twice, with the
# emulation on (header limit 8) and off (limit 1); their difference over the number of DOS
# programs is the emulation's cost per program. Not part of CTest.
set -e
build=${1:-$(dirname "$0")/../../build}
build=$(cd "$build" && pwd)
for tool in enginecheck defbuild; do
  [ -x "$build/tools/$tool" ] || { echo "build first: $build/tools/$tool not found" >&2; exit 1; }
done
command -v clamscan >/dev/null || { echo "clamscan is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exec python3 - "$build" "$work" "${2:-2000}" "${3:-200}" <<'PY'
import os, random, subprocess, sys, struct, time

build, work, nfiles, megabytes = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(6)
corpus, dbdir = os.path.join(work, "corpus"), os.path.join(work, "db")
os.makedirs(corpus)
os.makedirs(dbdir)
dbdir_off = os.path.join(work, "db-off")
os.makedirs(dbdir_off)

# --- 5,000 records: one or two parts, searched in COM images, MZ programs and entry code. ---
RECORDS = 5000
records = []
for i in range(RECORDS):
    first = rng.randbytes(rng.randrange(10, 17))
    second = rng.randbytes(rng.randrange(6, 13)) if rng.random() < 0.3 else b""
    gap = rng.randrange(1, 9)
    records.append((first, gap, second))

def hexs(b): return " ".join("%02X" % x for x in b)

src = ["banner Bench signature database", "emulation-limit @LIMIT@", "record-limit 6000"]
for i, (first, gap, second) in enumerate(records):
    src += ["record Bench-%04d" % i, "  flags com exe", "  second com1 mz1 mz23", "  search 256",
            "  pattern " + hexs(first) + (" gap %d " % gap + hexs(second) if second else "")]
for limit, where in (("8", dbdir), ("1", dbdir_off)):
    open(os.path.join(work, "bench.txt"), "w").write("\n".join(src).replace("@LIMIT@", limit) + "\n")
    subprocess.run([os.path.join(build, "tools", "defbuild"), os.path.join(work, "bench.txt"), where],
                   check=True, stdout=subprocess.DEVNULL)
# The same patterns for clamscan: a later part begins within its own length after the gap.
with open(os.path.join(work, "bench.ndb"), "w") as ndb:
    for i, (first, gap, second) in enumerate(records):
        sig = first.hex()
        if second:
            sig += "{%d-%d}" % (gap, gap + len(second) - 1) + second.hex()
        ndb.write("Bench-%04d:0:*:%s\n" % (i, sig))

# --- the corpus: COM images, MZ and PE programs, documents and data, about MB megabytes. ---
average = megabytes * 1024 * 1024 // nfiles

def com(size):
    return b"\xE9" + rng.randbytes(size - 1)

def mz(size, newheader=0):
    paragraphs = 4
    h = bytearray(64)
    h[0:2] = b"MZ"
    struct.pack_into("<HHHHHHHHHHHHH", h, 2, size % 512, (size + 511) // 512, 0, paragraphs, 0, 0xFFFF,
                     0, 0x100, 0, 0, 0, 0x40, 0)
    struct.pack_into("<I", h, 60, newheader)
    return bytes(h) + rng.randbytes(size - 64)

def pe(size):
    body = bytearray(mz(size, 0x80))
    body[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<HH", body, 0x84, 0x14C, 1)
    struct.pack_into("<I", body, 0x80 + 40, 0x1000)                       # entry point
    struct.pack_into("<8sIIII", body, 0x80 + 248, b".text", size, 0x1000, size - 0x400, 0x400)
    return bytes(body)

def ole(size):
    return b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + rng.randbytes(size - 8)

def data(size):
    return rng.randbytes(size)

kinds = [(com, 0.15, (2000, 60000)), (mz, 0.30, (20000, 2 * average)), (pe, 0.30, (40000, 3 * average)),
         (ole, 0.05, (20000, average)), (data, 0.20, (4000, 2 * average))]
files, total = [], 0
for n in range(nfiles):
    r, acc = rng.random(), 0
    for make, share, (lo, hi) in kinds:
        acc += share
        if r < acc or make is data:
            break
    size = rng.randrange(lo, max(lo + 1, hi))
    files.append((make, size))
# Scale the sizes to the corpus size asked for.
scale = megabytes * 1024 * 1024 / sum(s for _, s in files)
planted = set(rng.sample(range(nfiles), 10))
for n, (make, size) in enumerate(files):
    size = max(4000, int(size * scale)) if make is not com else min(size, 65000)
    body = bytearray(make(size))
    if n in planted:
        first, gap, second = records[rng.randrange(RECORDS)]
        at = {com: 3, mz: 64 + 5, pe: 0x400 + 5}.get(make, 100)
        body[at:at + len(first)] = first
        if second:
            body[at + len(first) + gap:at + len(first) + gap + len(second)] = second
    path = os.path.join(corpus, "d%02d" % (n % 40), "f%05d.%s" % (n, make.__name__))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(body)
    total += len(body)
mb = total / (1024 * 1024)

def timed(argv):
    """Best wall time of three runs, the peak resident memory and the output of the last."""
    best, rss, out = None, 0, b""
    for _ in range(3):
        log = os.path.join(work, "time.log")
        t0 = time.monotonic()
        p = subprocess.run(["/usr/bin/time", "-v", "-o", log] + argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        t = time.monotonic() - t0
        best = t if best is None else min(best, t)
        for line in open(log):
            if "Maximum resident set size" in line:
                rss = max(rss, int(line.split()[-1]))
        out = p.stdout
    return best, rss, out

cat = ["sh", "-c", "find \"$0\" -type f -print0 | xargs -0 cat > /dev/null", corpus]
timed(cat)  # warm the page cache
t_cat, rss_cat, _ = timed(cat)
t_ours, rss_ours, out = timed([os.path.join(build, "tools", "enginecheck"), "--db", dbdir, corpus])
found_ours = sum(1 for l in out.decode(errors="replace").splitlines() if "\tstatus 10\t" in l)
t_off, _, _ = timed([os.path.join(build, "tools", "enginecheck"), "--db", dbdir_off, corpus])
dos_programs = sum(1 for make, _ in files if make in (com, mz))
t_clam, rss_clam, out = timed(["clamscan", "--no-summary", "-i", "-r", "-d", os.path.join(work, "bench.ndb"), corpus])
found_clam = sum(1 for l in out.decode(errors="replace").splitlines() if l.endswith(" FOUND"))

print("corpus: %d files, %.0f MB, %d carrying a test pattern; database: %d records" % (nfiles, mb, len(planted), RECORDS))
for name, t, rss, found in (("enginecheck", t_ours, rss_ours, found_ours), ("clamscan", t_clam, rss_clam, found_clam),
                            ("cat", t_cat, rss_cat, None)):
    print("%-12s %7.2f s  %8.0f files/s  %8.1f MB/s  peak %7.1f MB%s" % (
        name, t, nfiles / t, mb / t, rss / 1024.0, "" if found is None else "  found %d" % found))
print("emulation on %.2f s, off %.2f s: %.1f us per DOS program (%d programs)" % (
    t_ours, t_off, 1e6 * (t_ours - t_off) / max(1, dos_programs), dos_programs))
print("ratio to clamscan   %.3f  (clamscan takes %.1f times as long)" % (t_ours / t_clam, t_clam / t_ours))
print("ratio to plain read %.3f" % (t_ours / t_cat))
PY
