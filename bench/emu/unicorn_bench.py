#!/usr/bin/python3
"""Runs emu_bench, then the same workloads under Unicorn (16-bit mode), and prints the ratios
(ours / Unicorn in instructions per second: above 1 we are faster).

usage: unicorn_bench.py EMU_BENCH WORKLOAD_DIR
"""
import subprocess
import sys
import time

from unicorn import Uc, UC_ARCH_X86, UC_MODE_16
from unicorn.x86_const import UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_SP


SHORT_RUN, SHORT_RUNS = 61000, 200


def unicorn_seconds(image, short, fresh=False):
    """Best of three: the workload to its end, or SHORT_RUNS fresh starts of SHORT_RUN instructions
    on one machine (mapped once, memory and registers set again for each run), or with `fresh`
    on a new machine for each run, as a scanner would that set one up per file."""
    best = None
    end = 0x20100 + image.index(b"\x62")  # the end marker
    for _ in range(3):
        uc = Uc(UC_ARCH_X86, UC_MODE_16)
        uc.mem_map(0, 0x110000)
        total = 0.0
        for _ in range(SHORT_RUNS if short else 1):
            if fresh:
                t0 = time.perf_counter()
                uc = Uc(UC_ARCH_X86, UC_MODE_16)
                uc.mem_map(0, 0x110000)
                total += time.perf_counter() - t0
            uc.mem_write(0x20000, b"\x62" * 0x100 + image + b"\x62" * (0xFF00 - len(image)))
            for reg in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
                uc.reg_write(reg, 0x2000)
            uc.reg_write(UC_X86_REG_SP, 0xFFFE)
            t0 = time.perf_counter()
            uc.emu_start(0x20100, end, count=SHORT_RUN if short else 0)
            total += time.perf_counter() - t0
        best = total if best is None else min(best, total)
    return best


def main():
    bench, workloads = sys.argv[1], sys.argv[2]
    out = subprocess.run([bench, workloads], capture_output=True, text=True, check=True).stdout
    print("%-10s %-6s %14s %12s %12s %8s" % ("workload", "runs", "instructions", "ours M/s", "unicorn M/s", "ratio"))
    for line in out.splitlines():
        name, length, steps, secs, _ = line.split()
        steps, secs = int(steps), float(secs)
        with open("%s/%s.bin" % (workloads, name), "rb") as f:
            image = f.read()
        ours = steps / secs / 1e6
        for label, fresh in ((length, False), ("fresh", True)) if length == "short" else ((length, False),):
            theirs = steps / unicorn_seconds(image, length == "short", fresh) / 1e6
            print("%-10s %-6s %14d %12.1f %12.1f %8.2f" % (name, label, steps, ours, theirs, ours / theirs))


if __name__ == "__main__":
    main()
