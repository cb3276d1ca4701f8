#!/usr/bin/python3
"""Runs emu_bench, then the same workloads under Unicorn (16-bit mode), and prints the ratio.

usage: unicorn_bench.py EMU_BENCH WORKLOAD_DIR
"""
import subprocess
import sys
import time

from unicorn import Uc, UC_ARCH_X86, UC_MODE_16
from unicorn.x86_const import UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_SP


def unicorn_seconds(image):
    best = None
    for _ in range(3):
        uc = Uc(UC_ARCH_X86, UC_MODE_16)
        uc.mem_map(0, 0x110000)
        uc.mem_write(0x20100, image)
        for reg in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
            uc.reg_write(reg, 0x2000)
        uc.reg_write(UC_X86_REG_SP, 0xFFFE)
        end = 0x20100 + image.index(b"\x62")  # the end marker
        t0 = time.perf_counter()
        uc.emu_start(0x20100, end)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def main():
    bench, workloads = sys.argv[1], sys.argv[2]
    out = subprocess.run([bench, workloads], capture_output=True, text=True, check=True).stdout
    print("%-10s %14s %12s %12s %8s" % ("workload", "instructions", "ours M/s", "unicorn M/s", "ratio"))
    for line in out.splitlines():
        name, steps, secs, _ = line.split()
        steps, secs = int(steps), float(secs)
        with open("%s/%s.bin" % (workloads, name), "rb") as f:
            image = f.read()
        useconds = unicorn_seconds(image)
        ours, theirs = steps / secs / 1e6, steps / useconds / 1e6
        print("%-10s %14d %12.1f %12.1f %8.2f" % (name, steps, ours, theirs, ours / theirs))


if __name__ == "__main__":
    main()
