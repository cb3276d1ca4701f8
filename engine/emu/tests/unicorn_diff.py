#!/usr/bin/python3
"""Differential test of the emulator against Unicorn in 16-bit mode.

Random single instructions and short sequences from the executed set run from the same start
state in both; registers, the flags both define and every changed byte of memory must agree.
Where the emulator departs from a processor on purpose, the comparison masks exactly that.

usage: unicorn_diff.py RUNNER [--count N] [--seed S]
"""
import argparse
import random
import subprocess
import sys

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_16, UC_HOOK_MEM_WRITE, UC_HOOK_INTR
from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_BX,
                               UC_X86_REG_SP, UC_X86_REG_BP, UC_X86_REG_SI, UC_X86_REG_DI,
                               UC_X86_REG_ES, UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_DS,
                               UC_X86_REG_IP, UC_X86_REG_EFLAGS)

REGS = [UC_X86_REG_AX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_BX, UC_X86_REG_SP, UC_X86_REG_BP,
        UC_X86_REG_SI, UC_X86_REG_DI]
SREGS = [UC_X86_REG_ES, UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_DS]
NAMES = "ax cx dx bx sp bp si di es cs ss ds ip".split()
BACKED = 0xA0000
CODE_CS, CODE_IP = 0x2000, 0x0100
CF, PF, AF, ZF, SF, OF = 0x1, 0x4, 0x10, 0x40, 0x80, 0x800
STATUS = 0x8D5


def pattern_byte(a):
    return ((a >> 8) ^ (a * 13) ^ (a >> 16)) & 0xFF


PATTERN = bytes(pattern_byte(a) for a in range(BACKED))


class Case:
    def __init__(self, code, flag_mask=0, reg_masks=None, patches=None, seq=False):
        self.code = bytes(code)
        self.flag_mask = flag_mask          # status flags not compared
        self.reg_masks = reg_masks or {}    # register index -> bits compared
        self.patches = patches or []        # (linear, bytes) placed before the run
        self.seq = seq


# --- generation ---

def modrm(r, reg, mem_ok=True, reg_only=False):
    mod = 3 if reg_only or not mem_ok else r.choice([0, 1, 2, 3, 3])
    rm = r.randrange(8)
    b = [(mod << 6) | ((reg & 7) << 3) | rm]
    if mod == 0 and rm == 6:
        b += [r.randrange(256), r.randrange(256)]
    elif mod == 1:
        b += [r.randrange(256)]
    elif mod == 2:
        b += [r.randrange(256), r.randrange(256)]
    return b


def override(r):
    return [r.choice([0x26, 0x2E, 0x36, 0x3E])] if r.random() < 0.2 else []


def imm(r, n):
    return [r.randrange(256) for _ in range(n)]


def gen_alu(r):
    op = r.randrange(8) * 8 + r.randrange(6)
    form = op & 7
    if form < 4:
        return Case(override(r) + [op] + modrm(r, r.randrange(8)))
    return Case([op] + imm(r, 1 if form == 4 else 2))


def gen_group1(r):
    op = r.choice([0x80, 0x81, 0x82, 0x83])
    return Case(override(r) + [op] + modrm(r, r.randrange(8)) + imm(r, 2 if op == 0x81 else 1))


def gen_incdec_pushpop(r):
    return Case([r.choice([0x40, 0x48, 0x50, 0x58]) + r.randrange(8)])


def gen_seg_pushpop(r):
    return Case([r.choice([0x06, 0x0E, 0x16, 0x1E, 0x07, 0x1F])])


def gen_bcd(r):
    op = r.choice([0x27, 0x2F, 0x37, 0x3F])
    # OF keeps its value here; after AAA and AAS also SF, ZF and PF.
    return Case([op], OF if op in (0x27, 0x2F) else OF | SF | ZF | PF)


def gen_misc(r):
    op = r.choice([0x60, 0x61, 0x68, 0x6A, 0x98, 0x99, 0x9E, 0xD6, 0xF5, 0xF8, 0xF9, 0xFA, 0xFB,
                   0xFC, 0xFD, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97] +
                  list(range(0xB0, 0xC0)))
    if op == 0x68 or 0xB8 <= op <= 0xBF:
        return Case([op] + imm(r, 2))
    if op == 0x6A or 0xB0 <= op < 0xB8:
        return Case([op] + imm(r, 1))
    return Case([op])


def gen_lahf(r):
    return Case([0x9F], reg_masks={0: 0xFDFF})  # bit 1 of the flags reads 0 here


def gen_mov(r):
    k = r.randrange(8)
    if k < 4:
        return Case(override(r) + [0x88 + k] + modrm(r, r.randrange(8)))
    if k == 4:
        return Case(override(r) + [0xA0 + r.randrange(4)] + imm(r, 2))
    if k == 5:
        op = r.choice([0xC6, 0xC7])
        return Case(override(r) + [op] + modrm(r, 0) + imm(r, 1 if op == 0xC6 else 2))
    if k == 6:
        return Case(override(r) + [0x8C] + modrm(r, r.randrange(4)))
    return Case(override(r) + [0x8E] + modrm(r, r.choice([0, 3])))


def gen_test_xchg_lea(r):
    k = r.randrange(6)
    if k == 0:
        return Case(override(r) + [0x84 + r.randrange(4)] + modrm(r, r.randrange(8)))
    if k == 1:
        op = r.choice([0xF6, 0xF7])
        return Case(override(r) + [op] + modrm(r, 0) + imm(r, 1 if op == 0xF6 else 2))
    if k == 2:
        op = r.choice([0xA8, 0xA9])
        return Case([op] + imm(r, 1 if op == 0xA8 else 2))
    if k == 3:
        b = modrm(r, r.randrange(8))
        if (b[0] >> 6) == 3:
            b[0] &= 0x3F
            b = b[:1] if (b[0] & 7) != 6 else b[:1] + imm(r, 2)
        return Case([0x8D] + b)
    if k == 4:
        b = modrm(r, r.randrange(8))
        if (b[0] >> 6) == 3:
            b = [b[0] & 0x3F | 0x40, r.randrange(256)]
        return Case(override(r) + [r.choice([0xC4, 0xC5])] + b)
    return Case(override(r) + [0x8F] + modrm(r, 0))


def gen_shift(r):
    op = r.choice([0xC0, 0xC1, 0xD0, 0xD1, 0xD2, 0xD3])
    code = override(r) + [op] + modrm(r, r.randrange(8))
    if op in (0xC0, 0xC1):
        code += imm(r, 1)
    mask = AF
    if op not in (0xD0, 0xD1):
        mask |= OF  # OF keeps its value for counts from CL or an immediate
        reg_field = (code[code.index(op) + 1] >> 3) & 7
        memory = (code[code.index(op) + 1] >> 6) != 3
        if reg_field == 7 or memory:
            # The reference gets CF wrong for SAR past the operand width and for memory operands
            # shifted by more than 1; the unit tests check CF there.
            mask |= CF
    return Case(code, mask)


def gen_unary(r):
    op = r.choice([0xF6, 0xF7])
    reg = r.randrange(2, 8)
    mask = 0
    if reg in (4, 5):
        mask = SF | ZF | AF | PF
    if reg in (6, 7):
        mask = STATUS
    return Case(override(r) + [op] + modrm(r, reg), mask)


def gen_incdec_rm(r):
    k = r.randrange(3)
    if k == 0:
        return Case(override(r) + [0xFE] + modrm(r, r.randrange(2)))
    if k == 1:
        return Case(override(r) + [0xFF] + modrm(r, r.randrange(2)))
    return Case(override(r) + [0xFF] + modrm(r, 6))


def gen_string(r):
    op = r.choice([0xA4, 0xA5, 0xA6, 0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF])
    code = []
    if r.random() < 0.6:
        if op in (0xA4, 0xA5, 0xAA, 0xAB):
            code.append(0xF3)
        elif op in (0xA6, 0xA7, 0xAE, 0xAF):
            code.append(r.choice([0xF2, 0xF3]))
    if op in (0xA4, 0xA5, 0xAC, 0xAD):
        code += override(r)   # honoured for the source
    mask = 0
    if op in (0xA6, 0xA7, 0xAE, 0xAF):
        mask = STATUS & ~ZF   # compares change only ZF here
    return Case(code + [op], mask)


def gen_adjust(r):
    return Case([r.choice([0xD4, 0xD5]), 0x0A], CF | OF | AF)


def gen_flag_jump(r):
    # A conditional jump right after the step whose flags it reads (they may still wait to be
    # computed in the emulator).
    step = r.choice([gen_alu, gen_group1, gen_incdec_pushpop, gen_incdec_rm])(r)
    skip = r.randrange(1, 4)
    return Case(step.code + bytes([0x70 + r.randrange(16), skip] + [0x40] * skip), step.flag_mask, step.reg_masks,
                step.patches)


def gen_xlat(r):
    return Case(override(r) + [0xD7])


def gen_jump(r):
    k = r.randrange(5)
    skip = r.randrange(1, 4)
    filler = [0x40] * skip        # INC AX: shows which way the jump went
    if k == 0:
        return Case([0x70 + r.randrange(16), skip] + filler)
    if k == 1:
        return Case([0xE3, skip] + filler)
    if k == 2:
        return Case([0xEB, skip] + filler)
    if k == 3:
        return Case([0xE9, skip, 0] + filler)
    return Case([0xE8, skip, 0] + filler)


def gen_loop(r):
    body = [0x40, 0x43, 0x42, 0x46]   # INC AX, BX, DX, SI
    op = r.choice([0xE0, 0xE1, 0xE2])
    # The reference leaves its flags unsynchronised after a loop that falls through: not compared.
    return Case(body + [op, (-(len(body) + 2)) & 0xFF], STATUS)


def end_of(case_len):
    return CODE_IP + case_len


def gen_return(r):
    # PUSH the way back, then leave by RET, RETF or IRET (TF clear in the pushed flags).
    k = r.randrange(5)
    if k == 0:
        code = [0x68, 0, 0, 0xC3]
        tgt = end_of(len(code))
        code[1:3] = [tgt & 0xFF, tgt >> 8]
        return Case(code)
    if k == 1:
        code = [0x68, 0, 0, 0xC2, 0, 0]
        n = r.randrange(0, 8) * 2
        code[4:6] = [n, 0]
        tgt = end_of(len(code))
        code[1:3] = [tgt & 0xFF, tgt >> 8]
        return Case(code)
    if k == 2:
        code = [0x0E, 0x68, 0, 0, 0xCB]
        tgt = end_of(len(code))
        code[2:4] = [tgt & 0xFF, tgt >> 8]
        return Case(code)
    if k == 3:
        fl = r.randrange(0x10000) & 0x0ED5
        code = [0x68, fl & 0xFF, fl >> 8, 0x0E, 0x68, 0, 0, 0xCF]
        tgt = end_of(len(code))
        code[5:7] = [tgt & 0xFF, tgt >> 8]
        return Case(code)
    fl = r.randrange(0x10000) & 0x0ED5
    return Case([0x68, fl & 0xFF, fl >> 8, 0x9D])


def gen_far(r):
    k = r.randrange(4)
    if k < 2:
        code = [0x9A if k == 0 else 0xEA, 0, 0, CODE_CS & 0xFF, CODE_CS >> 8]
        tgt = end_of(len(code))
        code[1:3] = [tgt & 0xFF, tgt >> 8]
        return Case(code)
    # CALL/JMP far [BX] through a pointer placed in memory, or near through a register.
    code = [0xFF, 0x1F if k == 2 else 0x2F]
    tgt = end_of(len(code))
    return Case(code, patches=[("ptr", bytes([tgt & 0xFF, tgt >> 8, CODE_CS & 0xFF, CODE_CS >> 8]))])


SINGLE = [gen_alu, gen_group1, gen_incdec_pushpop, gen_seg_pushpop, gen_bcd, gen_misc, gen_lahf,
          gen_mov, gen_test_xchg_lea, gen_shift, gen_unary, gen_incdec_rm, gen_string, gen_adjust,
          gen_xlat, gen_jump, gen_flag_jump, gen_loop, gen_return, gen_far]
CLEAN = [gen_alu, gen_group1, gen_incdec_pushpop, gen_mov, gen_misc, gen_incdec_rm]


def random_state(r):
    seg = lambda: r.randrange(0x2100, 0x8FFF)
    regs = [r.randrange(0x10000) for _ in range(8)]
    sregs = [seg(), CODE_CS, seg(), seg()]
    flags = (r.randrange(0x10000) & STATUS) | (r.randrange(2) << 9) | (r.randrange(2) << 10)
    return regs, sregs, flags


def make_case(r, seq):
    if seq:
        parts = [r.choice(CLEAN)(r) for _ in range(r.randrange(2, 7))]
        parts = [p for p in parts if p.flag_mask == 0 and not p.reg_masks and not p.patches]
        case = Case(b"".join(p.code for p in parts) or b"\x90", seq=True)
    else:
        case = r.choice(SINGLE)(r)
    regs, sregs, flags = random_state(r)
    if case.code[:1] == bytes([0xE3]) or case.code[:1] in (b"\xE0", b"\xE1", b"\xE2") or \
            (len(case.code) > 4 and case.code[4] in (0xE0, 0xE1, 0xE2)):
        regs[1] = r.randrange(0, 40)
    if any(b in (0xF2, 0xF3) for b in case.code[:1]):
        regs[1] = r.randrange(0, 24)
    patches = []
    for name, data in case.patches:
        if name == "ptr":
            patches.append((sregs[3] * 16 + regs[3], data))   # DS:BX
    # Timer vectors left at the default: there is no timer in the reference.
    patches += [(0x20, b"\x02\x01"), (0x70, b"\x02\x01")]
    case.patches = patches
    return case, regs, sregs, flags


# --- Unicorn side ---

class Reference:
    def __init__(self):
        self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        self.uc.mem_map(0, 0x110000)
        self.uc.mem_write(BACKED, b"\x62" * (0x110000 - BACKED))
        self.uc.mem_write(0, PATTERN)
        self.writes = set()
        self.interrupted = False
        self.uc.hook_add(UC_HOOK_MEM_WRITE, self._on_write)
        self.uc.hook_add(UC_HOOK_INTR, self._on_intr)

    def _on_write(self, uc, access, address, size, value, data):
        for i in range(size):
            self.writes.add(address + i)

    def _on_intr(self, uc, intno, data):
        self.interrupted = True
        uc.emu_stop()

    def run(self, case, regs, sregs, flags, start):
        uc = self.uc
        for a in self.writes:
            if a < BACKED:
                uc.mem_write(a, bytes([PATTERN[a]]))
        self.writes = set()
        self.interrupted = False
        base = CODE_CS * 16 + CODE_IP
        uc.mem_write(base, case.code)
        for lin, data in case.patches:
            uc.mem_write(lin, data)
        for i, reg in enumerate(REGS):
            uc.reg_write(reg, regs[i])
        for i, reg in enumerate(SREGS):
            uc.reg_write(reg, sregs[i])
        uc.reg_write(UC_X86_REG_EFLAGS, flags | 2)
        end = base + len(case.code)
        uc.ctl_remove_cache(base, end + 16)  # the same addresses hold new code every case
        try:
            uc.emu_start(base, end, timeout=300_000)
        except UcError:
            self.interrupted = True
        state = [uc.reg_read(reg) for reg in REGS] + [uc.reg_read(reg) for reg in SREGS]
        state.append(uc.reg_read(UC_X86_REG_IP))
        state.append(uc.reg_read(UC_X86_REG_EFLAGS))
        changed = {}
        for a in self.writes:
            if a < BACKED:
                v = uc.mem_read(a, 1)[0]
                if v != start.get(a, PATTERN[a]):
                    changed[a] = v
        # Restore code and patch bytes for the next case.
        uc.mem_write(base, PATTERN[base:base + len(case.code)])
        for lin, data in case.patches:
            uc.mem_write(lin, PATTERN[lin:lin + len(data)])
        return state, changed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("runner")
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--show", type=int, default=10)
    args = ap.parse_args()
    r = random.Random(args.seed)
    cases = [make_case(r, i % 4 == 3) for i in range(args.count)]

    lines = []
    for case, regs, sregs, flags in cases:
        end = CODE_IP + len(case.code)
        fields = regs + sregs + [CODE_IP, flags, end]
        line = " ".join("%x" % v for v in fields) + " " + case.code.hex()
        line += "".join(" %x=%s" % (lin, data.hex()) for lin, data in case.patches)
        lines.append(line)
    out = subprocess.run([args.runner], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    if len(out) != len(cases):
        print("runner gave %d results for %d cases" % (len(out), len(cases)))
        return 1

    ref = Reference()
    failures = skipped = 0
    for (case, regs, sregs, flags), line in zip(cases, out):
        start = {}
        for lin, data in case.patches:
            for i, b in enumerate(data):
                start[lin + i] = b
        base = CODE_CS * 16 + CODE_IP
        for i, b in enumerate(case.code):
            start[base + i] = b
        want, want_mem = ref.run(case, regs, sregs, flags, start)
        code_area = range(base, base + len(case.code) + 16)
        finished = want[9] * 16 + want[12] == base + len(case.code)
        if ref.interrupted or not finished or any(a in code_area for a in ref.writes):
            skipped += 1   # interrupts and writes into the code itself are tested on their own
            continue
        f = line.split()
        got = [int(x, 16) for x in f[:14]]
        stopped = f[14] == "1"
        got_mem = {int(a, 16): int(v, 16) for a, v in (x.split("=") for x in f[15:])}
        problems = []
        if stopped:
            problems.append("emulator stopped")
        for i in range(13):
            m = case.reg_masks.get(i, 0xFFFF)
            if (got[i] & m) != (want[i] & m):
                problems.append("%s %04x != %04x" % (NAMES[i], got[i], want[i]))
        fm = (STATUS & ~case.flag_mask) | 0x600
        if (got[13] & fm) != (want[13] & fm):
            problems.append("flags %04x != %04x (compared %04x)" % (got[13], want[13], fm))
        if got_mem != want_mem:
            diff = sorted(set(got_mem.items()) ^ set(want_mem.items()))[:6]
            problems.append("memory differs: %s" % diff)
        if problems:
            failures += 1
            if failures <= args.show:
                print("FAIL code=%s regs=%s sregs=%s flags=%04x: %s" % (
                    case.code.hex(), " ".join("%04x" % x for x in regs),
                    " ".join("%04x" % x for x in sregs), flags, "; ".join(problems)))
    print("%d cases, %d skipped, %d differ" % (len(cases), skipped, failures))
    return 1 if failures or skipped > len(cases) // 10 else 0


if __name__ == "__main__":
    sys.exit(main())
