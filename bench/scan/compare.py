#!/usr/bin/env python3
"""compare.py [--rounds N] [--work DIR] [--only CASE,...] [--build DIR]: our file check beside clamscan with the
same signatures, interleaved, on the corpora below; prints per case the median wall times, the
median of the per-round ratios (ours / clamscan; below 1 we are faster) and the peak memory.

Signatures: ours are the bundled test database (data/testdb, built into build/bin); clamscan's
are the same patterns converted by testdb_to_clamav.py. Cases:
  rand1k, rand10k     1,000 and 10,000 random files of 4 KB (each counts as a COM image)
  mixed               about 2,000 files, 213 MB: programs and libraries of this machine, documents,
                      archives made by zip and tar, generated DOS and PE programs, random data
  zip1000, zip2000    one ZIP of 1,000 and of 2,000 small members (only through scripts/scan)
Ours runs as build/tools/enginecheck and through scripts/scan (QTX95's command-line scan). The
corpora are made once in the work folder (default: a temporary one; --work keeps them between
runs). --build names another build folder (an older one, for figures before a change); without it
this tree is built first. Not part of CTest; the whole run takes several minutes."""
import argparse, os, random, shutil, statistics, struct, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.normpath(os.path.join(here, "..", ".."))


def run(argv, work, env=None):
    """Wall time and peak resident memory (KB, of the largest process of the run) of one run,
    output discarded. GNU time measures the memory: a child forked from this script would
    count the script's own pages as its peak."""
    log = os.path.join(work, "time.log")
    t0 = time.monotonic()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", log] + argv, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=env)
    took = time.monotonic() - t0
    with open(log) as f:
        peak = int(f.read().split()[-1])
    return took, peak


# --- corpora ---

def random_files(folder, count, size, seed):
    rng = random.Random(seed)
    os.makedirs(folder)
    for n in range(count):
        sub = os.path.join(folder, "d%02d" % (n % 50))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "f%05d.bin" % n), "wb") as f:
            f.write(rng.randbytes(size))


def machine_files(roots, predicate, limit_bytes, max_size):
    """Regular files under the roots (sorted walk, so the choice is stable), up to limit_bytes."""
    picked, total = [], 0
    for root in roots:
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames.sort()
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                try:
                    if os.path.islink(path) or not os.path.isfile(path):
                        continue
                    size = os.path.getsize(path)
                except OSError:
                    continue
                if size == 0 or size > max_size or not predicate(path):
                    continue
                picked.append(path)
                total += size
                if total >= limit_bytes:
                    return picked
    return picked


def is_elf(path):
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def is_document(path):
    return path.endswith((".txt", ".html", ".htm", ".gz", ".py", ".pdf", ".png", ".svg", ".md", ".xml", ".json")) or \
        "/doc/" in path or "/common-licenses/" in path


def dos_program(rng, size, kind):
    if kind == "com":
        return b"\xE9" + rng.randbytes(size - 1)
    h = bytearray(64)
    h[0:2] = b"MZ"
    struct.pack_into("<HHHHHHHHHHHHH", h, 2, size % 512, (size + 511) // 512, 0, 4, 0, 0xFFFF, 0, 0x100, 0, 0, 0, 0x40, 0)
    body = bytearray(bytes(h) + rng.randbytes(size - 64))
    if kind == "pe":
        body[60:64] = struct.pack("<I", 0x80)
        body[0x80:0x84] = b"PE\0\0"
        struct.pack_into("<HH", body, 0x84, 0x14C, 1)
        struct.pack_into("<I", body, 0x80 + 40, 0x1000)
        struct.pack_into("<8sIIII", body, 0x80 + 248, b".text", size, 0x1000, size - 0x400, 0x400)
    return bytes(body)


def mixed_corpus(folder, target_mb=213, files=2000, seed=213):
    rng = random.Random(seed)
    os.makedirs(folder)
    target = target_mb * 1024 * 1024
    made = [0, 0]  # files, bytes

    def put(name, data=None, source=None):
        sub = os.path.join(folder, "d%02d" % (made[0] % 40))
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, "%05d-%s" % (made[0], os.path.basename(name)))
        if source:
            shutil.copyfile(source, path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        made[0] += 1
        made[1] += os.path.getsize(path)

    for path in machine_files(["/usr/bin", "/usr/lib"], is_elf, 80 << 20, 4 << 20)[:550]:
        put(path, source=path)
    for path in machine_files(["/usr/share/doc", "/usr/share/common-licenses", "/usr/lib/python3"], is_document,
                              25 << 20, 1 << 20)[:550]:
        put(path, source=path)
    # Archives of machine files, made by the tools users have.
    docs = machine_files(["/usr/share/doc"], lambda p: True, 60 << 20, 256 << 10)
    for n in range(60):
        chunk = docs[n * 40:(n + 1) * 40] or docs[:40]
        name = os.path.join(folder, "archive%02d" % n)
        if n % 2:
            subprocess.run(["zip", "-q", name + ".zip"] + chunk, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            made[0] += 1
            made[1] += os.path.getsize(name + ".zip")
        else:
            subprocess.run(["tar", "-czf", name + ".tar.gz", "-P"] + chunk, check=True, stderr=subprocess.DEVNULL)
            made[0] += 1
            made[1] += os.path.getsize(name + ".tar.gz")
    for n in range(150):
        put("prog%03d.com" % n, dos_program(rng, rng.randrange(2000, 60000), "com"))
    for n in range(150):
        put("prog%03d.exe" % n, dos_program(rng, rng.randrange(20000, 300000), "mz"))
    for n in range(150):
        put("win%03d.exe" % n, dos_program(rng, rng.randrange(40000, 400000), "pe"))
    left = max(1, files - made[0])
    for n in range(left):
        size = max(4096, (target - made[1]) // max(1, left - n))
        put("data%04d.bin" % n, rng.randbytes(min(size, 8 << 20)))
    return made


def zip_of(path, members, seed):
    rng = random.Random(seed)
    src = path + ".members"
    os.makedirs(src)
    for n in range(members):
        with open(os.path.join(src, "m%05d.txt" % n), "wb") as f:
            f.write(("member %d\n" % n).encode() * rng.randrange(20, 200))
    subprocess.run(["zip", "-q", "-r", os.path.abspath(path), "."], cwd=src, check=True)
    shutil.rmtree(src)


# --- runs ---

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--work")
    ap.add_argument("--only", default="rand1k,rand10k,mixed,zip1000,zip2000")
    ap.add_argument("--build")
    args = ap.parse_args()
    if not shutil.which("clamscan"):
        sys.exit("clamscan is not installed (scripts/setup)")
    build = os.path.abspath(args.build) if args.build else os.path.join(repo, "build")
    if not args.build:
        subprocess.run(["cmake", "--build", "--preset", "default", "--target", "enginecheck", "QTX95", "testdb_files"],
                       cwd=repo, check=True, stdout=subprocess.DEVNULL)
    work = args.work or tempfile.mkdtemp(prefix="ulbrek-compare-")
    os.makedirs(work, exist_ok=True)
    ndb = os.path.join(work, "test.ndb")
    subprocess.run([sys.executable, os.path.join(here, "testdb_to_clamav.py"), os.path.join(repo, "data/testdb/testdb.txt"), ndb],
                   check=True)
    cases = args.only.split(",")
    corpora = {
        "rand1k": lambda p: random_files(p, 1000, 4096, 1),
        "rand10k": lambda p: random_files(p, 10000, 4096, 10),
        "mixed": lambda p: mixed_corpus(p),
        "zip1000": lambda p: zip_of(p, 1000, 1000),
        "zip2000": lambda p: zip_of(p, 2000, 2000),
    }
    env = dict(os.environ, ULBREK_SCAN_PROGRAM=os.path.join(build, "bin", "QTX95"))
    engine = [os.path.join(build, "tools", "enginecheck")]
    clam = ["clamscan", "--no-summary", "-r", "-d", ndb]
    scan = [os.path.join(repo, "scripts", "scan")]
    print("%-8s %-12s %10s %10s %8s %10s %10s" % ("case", "ours", "ours s", "clam s", "ratio", "ours MB", "clam MB"))
    for case in cases:
        target = os.path.join(work, case + (".zip" if case.startswith("zip") else ""))
        if not os.path.exists(target):
            corpora[case](target)
        tools = [("scan", scan)] if case.startswith("zip") else [("enginecheck", engine), ("scan", scan)]
        for label, ours in tools:
            times = {"ours": [], "clam": []}
            peaks = {"ours": 0, "clam": 0}
            ratios = []
            for r in range(args.rounds):
                order = [("ours", ours), ("clam", clam)]
                if r % 2:
                    order.reverse()
                took = {}
                for who, argv in order:
                    t, rss = run(argv + [target], work, env)
                    took[who] = t
                    times[who].append(t)
                    peaks[who] = max(peaks[who], rss)
                ratios.append(took["ours"] / took["clam"])
            print("%-8s %-12s %10.2f %10.2f %8.2f %10.1f %10.1f" % (
                case, label, statistics.median(times["ours"]), statistics.median(times["clam"]),
                statistics.median(ratios), peaks["ours"] / 1024.0, peaks["clam"] / 1024.0), flush=True)
    if not args.work:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
