// The 16-bit x86 emulator: one instruction (a prefix counts as one) per call, decoded through
// the opcode table, operands resolved to pointers into emulated memory or the register file.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/emu/emu_internal.h"
#include "engine/emu/emu_step.h"
#include "engine/emu/opcode_table.h"
#include "engine/emu/x86_opcodes.h"

namespace engine {

namespace {


inline uint8_t* RegB(EmulatorState& s, unsigned r) {
  return reinterpret_cast<uint8_t*>(s.regs) + ((r & 3) << 1) + (r >> 2);
}
inline uint8_t* RegW(EmulatorState& s, unsigned r) { return reinterpret_cast<uint8_t*>(&s.regs[r & 7]); }
inline uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}
inline void Put16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }
inline uint32_t Get(const uint8_t* p, bool w) { return w ? Get16(p) : *p; }
inline void Put(uint8_t* p, bool w, uint32_t v) {
  if (w) Put16(p, static_cast<uint16_t>(v));
  else *p = static_cast<uint8_t>(v);
}
inline uint8_t& AL(EmulatorState& s) { return *RegB(s, 0); }
inline uint8_t& AH(EmulatorState& s) { return *RegB(s, 4); }

inline uint16_t Szp(uint32_t r, bool w) {
  uint16_t f = __builtin_parity(r & 0xFF) ? 0 : kFlagPF;
  uint32_t mask = w ? 0xFFFF : 0xFF;
  if (!(r & mask)) f |= kFlagZF;
  if (r & (w ? 0x8000 : 0x80)) f |= kFlagSF;
  return f;
}
enum AluKind { kAdd, kOr, kAdc, kSbb, kAnd, kSub, kXor, kCmp, kTestKind };

// Lazy flag kinds: an ALU kind + 1, or INC and DEC.
enum : uint8_t { kLazyNone = 0, kLazyInc = kTestKind + 2, kLazyDec };

// Flags are kept so that the two most read cost nothing to read: CF always stands in `cf`, and
// ZF is set exactly when `lazyResult` is 0. The others either stand in `status` (lazyOp 0) or
// wait for the last arithmetic or logic step's operands and masked result.

// SF, PF, AF and OF of a waiting step.
uint16_t LazyOthers(const EmulatorState& s) {
  const bool w = s.lazyWide;
  const uint32_t sign = w ? 0x8000 : 0x80;
  const uint32_t d = s.lazyDst, v = s.lazySrc, r = s.lazyResult;
  uint16_t f = (__builtin_parity(r & 0xFF) ? 0 : kFlagPF) | ((r & sign) ? kFlagSF : 0);
  switch (s.lazyOp) {
    case kAdd + 1:
    case kAdc + 1:
      return f | ((d ^ v ^ r) & kFlagAF) | ((~(d ^ v) & (d ^ r) & sign) ? kFlagOF : 0);
    case kSub + 1:
    case kCmp + 1:
    case kSbb + 1:
      return f | ((d ^ v ^ r) & kFlagAF) | (((d ^ v) & (d ^ r) & sign) ? kFlagOF : 0);
    case kLazyInc:
      return f | ((d ^ 1 ^ r) & kFlagAF) | ((~(d ^ 1) & (d ^ r) & sign) ? kFlagOF : 0);
    case kLazyDec:
      return f | ((d ^ 1 ^ r) & kFlagAF) | (((d ^ 1) & (d ^ r) & sign) ? kFlagOF : 0);
    default:
      return f;
  }
}

inline uint16_t Composed(const EmulatorState& s) {
  const uint16_t others = s.lazyOp != kLazyNone ? LazyOthers(s) : (s.status & ~(kFlagCF | kFlagZF));
  return static_cast<uint16_t>(others | (s.cf ? kFlagCF : 0) | (s.lazyResult == 0 ? kFlagZF : 0));
}

inline void SetStatusAll(EmulatorState& s, uint16_t value) {
  s.lazyOp = kLazyNone;
  s.status = value;
  s.cf = value & kFlagCF;
  s.lazyResult = (value & kFlagZF) ? 0 : 1;
}
// The flags, settled: the lazy ones computed into `status`.
inline uint16_t Status(EmulatorState& s) {
  if (s.lazyOp != kLazyNone) SetStatusAll(s, Composed(s));
  return static_cast<uint16_t>((s.status & ~(kFlagCF | kFlagZF)) | (s.cf ? kFlagCF : 0) |
                               (s.lazyResult == 0 ? kFlagZF : 0));
}
inline void SetStatus(EmulatorState& s, uint16_t mask, uint16_t value) {
  SetStatusAll(s, static_cast<uint16_t>((Status(s) & ~mask) | (value & mask)));
}

inline uint16_t Carry(const EmulatorState& s) { return s.cf; }
inline bool Zero(const EmulatorState& s) { return s.lazyResult == 0; }

// SF, OF and PF one at a time, for the conditions and shifts, which read one or two of them: a
// waiting step's flags are computed, not settled.
inline bool Sign(const EmulatorState& s) {
  if (s.lazyOp == kLazyNone) return s.status & kFlagSF;
  return s.lazyResult & (s.lazyWide ? 0x8000 : 0x80);
}
inline bool Overflow(const EmulatorState& s) {
  const uint32_t d = s.lazyDst, r = s.lazyResult, sign = s.lazyWide ? 0x8000 : 0x80;
  switch (s.lazyOp) {
    case kLazyNone: return s.status & kFlagOF;
    case kAdd + 1:
    case kAdc + 1: return ~(d ^ s.lazySrc) & (d ^ r) & sign;
    case kSub + 1:
    case kCmp + 1:
    case kSbb + 1: return (d ^ s.lazySrc) & (d ^ r) & sign;
    case kLazyInc: return ~(d ^ 1) & (d ^ r) & sign;
    case kLazyDec: return (d ^ 1) & (d ^ r) & sign;
    default: return false;
  }
}
inline bool Parity(const EmulatorState& s) {
  if (s.lazyOp == kLazyNone) return s.status & kFlagPF;
  return !__builtin_parity(s.lazyResult & 0xFF);
}

// Inlined: most callers pass a constant kind, and the ALU step is the hottest path. CF is
// taken at once (bit 8 or 16 of the unmasked result); the other flags wait until something
// reads them, and most are overwritten first.
__attribute__((always_inline)) inline uint32_t Alu(EmulatorState& s, unsigned kind, uint32_t d, uint32_t v, bool w) {
  const uint32_t mask = w ? 0xFFFF : 0xFF;
  const unsigned bits = w ? 16 : 8;
  uint32_t r;
  switch (kind) {
    case kAdd: r = d + v; break;
    case kAdc: r = d + v + s.cf; break;
    case kSub:
    case kCmp: r = d - v; break;
    case kSbb: r = d - v - s.cf; break;
    case kOr: r = d | v; break;
    case kXor: r = d ^ v; break;
    default: r = d & v; break;
  }
  s.lazyOp = static_cast<uint8_t>(kind + 1);
  s.lazyWide = w;
  const bool arithmetic = kind == kAdd || kind == kAdc || kind == kSub || kind == kCmp || kind == kSbb;
  s.cf = arithmetic ? static_cast<uint8_t>((r >> bits) & 1) : 0;
  if (arithmetic) {
    s.lazyDst = d;
    s.lazySrc = v;
  }
  s.lazyResult = r & mask;
  return r & mask;
}

// INC and DEC: as ADD and SUB of 1, CF kept.
__attribute__((always_inline)) inline uint32_t IncDec(EmulatorState& s, uint32_t d, bool dec, bool w) {
  const uint32_t mask = w ? 0xFFFF : 0xFF;
  const uint32_t r = (dec ? d - 1 : d + 1) & mask;
  s.lazyOp = dec ? kLazyDec : kLazyInc;
  s.lazyWide = w;
  s.lazyDst = d;
  s.lazyResult = r;
  return r;
}

enum ShiftKind { kRol, kRor, kRcl, kRcr, kShl, kShr, kSal, kSar };

// Inlined into each handler, where kind, width and the count form are constants.
__attribute__((always_inline)) inline void Shift(EmulatorState& s, unsigned kind, uint8_t* dst, bool w, unsigned count, bool byOne) {
  const unsigned bits = w ? 16 : 8;
  const uint32_t mask = w ? 0xFFFF : 0xFF;
  const uint32_t msb = w ? 0x8000 : 0x80;
  if (!byOne) {
    count &= 31;
    if (!count) return;
  }
  uint32_t v = Get(dst, w);
  uint32_t r = v;
  // Rotates change CF and OF only, and OF only by one; the shifts set all the flags anew.
  uint16_t cf = Carry(s) ? kFlagCF : 0;
  uint16_t of = Overflow(s) ? kFlagOF : 0;
  const auto setRotateFlags = [&] {
    if (byOne) SetStatus(s, kFlagCF | kFlagOF, cf | of);
    else s.cf = cf ? 1 : 0;
  };
  switch (kind) {
    case kRol: {
      unsigned n = count % bits;
      r = n ? ((v << n) | (v >> (bits - n))) & mask : v;
      cf = (r & 1) ? kFlagCF : 0;
      if (byOne) of = ((r & msb) != 0) != (cf != 0) ? kFlagOF : 0;
      setRotateFlags();
      break;
    }
    case kRor: {
      unsigned n = count % bits;
      r = n ? ((v >> n) | (v << (bits - n))) & mask : v;
      cf = (r & msb) ? kFlagCF : 0;
      if (byOne) of = (((r ^ (r << 1)) & msb) != 0) ? kFlagOF : 0;
      setRotateFlags();
      break;
    }
    case kRcl:
    case kRcr: {
      unsigned n = count % (bits + 1);
      if (!n) return;
      uint32_t c = cf ? 1 : 0;
      if (kind == kRcr && byOne) of = (((v & msb) != 0) != (c != 0)) ? kFlagOF : 0;
      for (unsigned i = 0; i < n; ++i) {
        if (kind == kRcl) {
          uint32_t out = (r & msb) ? 1 : 0;
          r = ((r << 1) | c) & mask;
          c = out;
        } else {
          uint32_t out = r & 1;
          r = (r >> 1) | (c ? msb : 0);
          c = out;
        }
      }
      cf = c ? kFlagCF : 0;
      if (kind == kRcl && byOne) of = (((r & msb) != 0) != (c != 0)) ? kFlagOF : 0;
      setRotateFlags();
      break;
    }
    case kShl:
    case kSal:
      r = (v << count) & mask;
      cf = (count <= bits && ((v >> (bits - count)) & 1)) ? kFlagCF : 0;
      if (byOne) of = (((r & msb) != 0) != (cf != 0)) ? kFlagOF : 0;
      SetStatusAll(s, Szp(r, w) | cf | of);
      break;
    case kShr:
      r = v >> count;
      cf = ((v >> (count - 1)) & 1) ? kFlagCF : 0;
      if (byOne) of = (v & msb) ? kFlagOF : 0;
      SetStatusAll(s, Szp(r, w) | cf | of);
      break;
    case kSar: {
      int32_t sv = w ? static_cast<int16_t>(v) : static_cast<int8_t>(v);
      r = static_cast<uint32_t>(sv >> count) & mask;
      cf = ((sv >> (count - 1)) & 1) ? kFlagCF : 0;
      if (byOne) of = 0;
      SetStatusAll(s, Szp(r, w) | cf | of);
      break;
    }
  }
  Put(dst, w, r);
}

inline bool Condition(EmulatorState& s, unsigned c) {
  bool r;
  switch (c >> 1) {
    case 0: r = Overflow(s); break;
    case 1: r = Carry(s); break;
    case 2: r = Zero(s); break;
    case 3: r = Carry(s) || Zero(s); break;
    case 4: r = Sign(s); break;
    case 5: r = Parity(s); break;
    case 6: r = Sign(s) != Overflow(s); break;
    default: r = Zero(s) || Sign(s) != Overflow(s); break;
  }
  return (c & 1) ? !r : r;
}

inline bool Stopped(const EmulatorState& s) { return s.runState & kRunStop; }

inline void WatchWrite(EmulatorState& s, const uint8_t* to);

inline void Push(EmulatorState& s, uint16_t v) {
  uint16_t sp = static_cast<uint16_t>(s.regs[kSP] - 2);
  uint8_t* p = EmuTranslate(s, EmuLinear(s.sregs[kSS], sp), true);
  if (Stopped(s)) return;
  WatchWrite(s, p);
  Put16(p, v);
  s.regs[kSP] = sp;
}

// Return addresses, interrupt frames, PUSHF, PUSHA and segment pushes stay out of the write log.
inline void PushUnlogged(EmulatorState& s, uint16_t v) {
  const uint8_t mode = s.runMode;
  s.runMode = mode & static_cast<uint8_t>(~kModeLogWrites);
  Push(s, v);
  s.runMode = mode;
}

inline uint16_t Pop(EmulatorState& s) {
  uint16_t sp = s.regs[kSP];
  uint16_t v = Get16(EmuTranslate(s, EmuLinear(s.sregs[kSS], sp), false));
  s.regs[kSP] = static_cast<uint16_t>(sp + 2);
  return v;
}

// The prefetch queue is read where it lies in memory: `code` points at the bytes of the
// instruction at CS:IP. A write into those bytes by the instruction before them copies them
// first (SaveQueue), so that they run as they were fetched. The queue is read anew (through
// translation) after a transfer, when the 2048-byte stretch is used up, when its 8 bytes would
// reach past the present pages, and when IP wraps; all three limits are one pointer.
void SetQueue(EmulatorState& s, const uint8_t* p, const uint8_t* presentEnd) {
  s.queuePointer = p;
  s.code = p;
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  uintptr_t limit = at + kEmuPageSize;
  limit = std::min<uintptr_t>(limit, reinterpret_cast<uintptr_t>(presentEnd) - (kQueueBytes - 1));
  limit = std::min<uintptr_t>(limit, at + (0x10000u - s.ip));
  s.queueLimit = limit;
}

__attribute__((noinline)) void ReloadQueueSlow(EmulatorState& s, uint32_t linear) {
  EmulatedMemory& m = s.mem;
  const uint8_t* p = EmuTranslate(s, linear, false);
  uint32_t page = linear / kEmuPageSize;
  const uint8_t* end;
  if (p >= m.fillerPage && p < m.fillerPage + sizeof m.fillerPage) {
    end = m.fillerPage + sizeof m.fillerPage;
  } else {
    end = m.pageTable[page] + kEmuPageSize;
    if (page + 1 < kEmuBackedPages && m.pageTable[page + 1] == end) end += kEmuPageSize;
  }
  SetQueue(s, p, end);
}

// A page and the one after it present, the usual case, takes no call.
__attribute__((always_inline)) inline void ReloadQueue(EmulatorState& s) {
  EmulatedMemory& m = s.mem;
  const uint32_t linear = EmuLinear(s.sregs[kCS], s.ip) & kEmuAddressMask;
  const uint32_t page = linear / kEmuPageSize;
  uint8_t* ready = m.ready[page];
  if (!ready || page + 1 >= kEmuBackedPages) {
    ReloadQueueSlow(s, linear);
    return;
  }
  // ready[page] means the next page is present as well; pages lie in order in the page area.
  SetQueue(s, ready + (linear & (kEmuPageSize - 1)), ready + 2 * kEmuPageSize);
}

// The queue moves on by the instruction's length before the instruction runs.
__attribute__((always_inline)) inline void AdvanceQueue(EmulatorState& s, unsigned len) {
  const uint8_t* p = s.queuePointer + len;
  if (__builtin_expect(reinterpret_cast<uintptr_t>(p) >= s.queueLimit, 0)) {
    ReloadQueueSlow(s, EmuLinear(s.sregs[kCS], s.ip) & kEmuAddressMask);
    return;
  }
  s.queuePointer = p;
  s.code = p;
}

__attribute__((noinline)) void SaveQueue(EmulatorState& s) {
  if (s.code != s.queuePointer) return;  // saved already
  memcpy(s.queue, s.queuePointer, kQueueBytes);
  s.code = s.queue;
}

// Before the instruction writes (up to two bytes) at `to`: the queue keeps what it fetched.
__attribute__((always_inline)) inline void WatchWrite(EmulatorState& s, const uint8_t* to) {
  if (__builtin_expect(static_cast<uintptr_t>(to + 1 - s.code) <= kQueueBytes, 0)) SaveQueue(s);
}

inline void PassLoopGuard(EmulatorState& s) { EmuPassLoopGuardInline(s); }

inline void TransferTo(EmulatorState& s, uint16_t ip) {
  s.ip = ip;
  ReloadQueue(s);
  s.runState |= kRunTransferred;
  PassLoopGuard(s);
}

inline void FarTransferTo(EmulatorState& s, uint16_t cs, uint16_t ip) {
  s.sregs[kCS] = cs;
  TransferTo(s, ip);
}

inline uint16_t VectorOffset(EmulatorState& s, uint8_t n) {
  return Get16(EmuTranslate(s, 4u * n, false));
}

inline bool IsOverride(uint8_t b) { return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E; }

inline uint16_t SourceSegment(EmulatorState& s) {
  if (s.overridePending) {
    s.overridePending = false;
    return s.overrideSegment;
  }
  return s.sregs[kDS];
}

inline int Step(const EmulatorState& s, bool w) {
  int n = w ? 2 : 1;
  return (s.control & kFlagDF) ? -n : n;
}

// One element of a string instruction. Returns false when the step must end (stopped).
bool StringElement(EmulatorState& s, uint8_t op, bool w) {
  const int d = Step(s, w);
  uint16_t& si = s.regs[kSI];
  uint16_t& di = s.regs[kDI];
  switch (op) {
    case kOpMovs: {
      uint16_t seg = SourceSegment(s);
      uint32_t v = Get(EmuTranslate(s, EmuLinear(seg, si), false), w);
      uint8_t* to = EmuTranslate(s, EmuLinear(s.sregs[kES], di), true);
      if (Stopped(s)) return false;
      WatchWrite(s, to);
      Put(to, w, v);
      si = static_cast<uint16_t>(si + d);
      di = static_cast<uint16_t>(di + d);
      break;
    }
    case kOpCmps: {
      // The source is always DS:SI; only ZF changes.
      uint32_t a = Get(EmuTranslate(s, EmuLinear(s.sregs[kDS], si), false), w);
      uint32_t b = Get(EmuTranslate(s, EmuLinear(s.sregs[kES], di), false), w);
      SetStatus(s, kFlagZF, a == b ? kFlagZF : 0);
      si = static_cast<uint16_t>(si + d);
      di = static_cast<uint16_t>(di + d);
      break;
    }
    case kOpStos: {
      uint8_t* to = EmuTranslate(s, EmuLinear(s.sregs[kES], di), true);
      if (Stopped(s)) return false;
      WatchWrite(s, to);
      Put(to, w, w ? s.regs[kAX] : AL(s));
      di = static_cast<uint16_t>(di + d);
      break;
    }
    case kOpLods: {
      uint16_t seg = SourceSegment(s);
      uint32_t v = Get(EmuTranslate(s, EmuLinear(seg, si), false), w);
      if (w) s.regs[kAX] = static_cast<uint16_t>(v);
      else AL(s) = static_cast<uint8_t>(v);
      si = static_cast<uint16_t>(si + d);
      break;
    }
    default: {  // SCAS
      uint32_t b = Get(EmuTranslate(s, EmuLinear(s.sregs[kES], di), false), w);
      uint32_t a = w ? s.regs[kAX] : AL(s);
      SetStatus(s, kFlagZF, a == b ? kFlagZF : 0);
      di = static_cast<uint16_t>(di + d);
      break;
    }
  }
  return !Stopped(s);
}

void StringInstruction(EmulatorState& s, uint8_t op, bool w) {
  const bool isMovs = op == kOpMovs;
  if (!s.repeatActive) {
    if (StringElement(s, op, w) && !isMovs) PassLoopGuard(s);
    return;
  }
  if (s.regs[kCX] == 0) {
    s.repeatActive = false;
    if (!isMovs) PassLoopGuard(s);
    return;
  }
  if (!StringElement(s, op, w)) return;
  s.regs[kCX]--;
  bool again = s.regs[kCX] != 0;
  if (again && (op == kOpCmps || op == kOpScas)) {
    bool equal = Zero(s);
    again = s.repeatWhileEqual ? equal : !equal;
  }
  if (again) {
    s.ip = isMovs ? s.repeatIp : s.stepIp;
    EmuLoadQueue(s);
    PassLoopGuard(s);
  } else {
    s.repeatActive = false;
    if (!isMovs) PassLoopGuard(s);
  }
}

void RepeatPrefix(EmulatorState& s, bool whileEqual) {
  const uint8_t* q = s.code;  // the bytes behind the prefix
  int i = 0;
  while (i < 3 && IsOverride(q[i])) ++i;
  uint8_t next = q[i];
  bool moveStore = next == 0xA4 || next == 0xA5 || next == 0xAA || next == 0xAB;
  bool cmps = next == 0xA6 || next == 0xA7;
  bool scas = next == 0xAE || next == 0xAF;
  if (moveStore) {
    if (!whileEqual) return;
  } else if (cmps || scas) {
    bool limited = (s.runMode & kModeCompareLimit) && s.regs[kCX] > 512 && !(cmps && !whileEqual);
    if (limited) return;
  } else {
    return;
  }
  s.repeatActive = true;
  s.repeatWhileEqual = whileEqual;
  s.repeatIp = s.ip;
  s.repeatPrefixIp = s.stepIp;
}

// DIV and IDIV; false when the quotient does not fit or the divisor is 0.
bool Divide(EmulatorState& s, uint32_t v, bool w, bool sign) {
  if (v == 0) return false;
  if (!w) {
    if (!sign) {
      uint32_t n = s.regs[kAX];
      uint32_t q = n / v;
      if (q > 0xFF) return false;
      AH(s) = static_cast<uint8_t>(n % v);
      AL(s) = static_cast<uint8_t>(q);
    } else {
      int32_t n = static_cast<int16_t>(s.regs[kAX]);
      int32_t dv = static_cast<int8_t>(v);
      int32_t q = n / dv;
      if (q > 127 || q < -128) return false;
      AH(s) = static_cast<uint8_t>(n % dv);
      AL(s) = static_cast<uint8_t>(q);
    }
    return true;
  }
  if (!sign) {
    uint32_t n = (static_cast<uint32_t>(s.regs[kDX]) << 16) | s.regs[kAX];
    uint32_t q = n / v;
    if (q > 0xFFFF) return false;
    s.regs[kDX] = static_cast<uint16_t>(n % v);
    s.regs[kAX] = static_cast<uint16_t>(q);
  } else {
    int64_t n = static_cast<int32_t>((static_cast<uint32_t>(s.regs[kDX]) << 16) | s.regs[kAX]);
    int64_t dv = static_cast<int16_t>(v);
    int64_t q = n / dv;
    if (q > 32767 || q < -32768) return false;
    s.regs[kDX] = static_cast<uint16_t>(n % dv);
    s.regs[kAX] = static_cast<uint16_t>(q);
  }
  return true;
}

void Multiply(EmulatorState& s, uint32_t v, bool w, bool sign) {
  bool wide;
  uint32_t low;
  if (!w) {
    uint16_t r;
    if (sign) {
      r = static_cast<uint16_t>(static_cast<int8_t>(AL(s)) * static_cast<int8_t>(v));
      wide = static_cast<int16_t>(r) != static_cast<int8_t>(r);
    } else {
      r = static_cast<uint16_t>(AL(s) * v);
      wide = r > 0xFF;
    }
    s.regs[kAX] = r;
    low = r & 0xFF;
  } else {
    uint32_t r;
    if (sign) {
      int32_t p = static_cast<int16_t>(s.regs[kAX]) * static_cast<int16_t>(v);
      r = static_cast<uint32_t>(p);
      wide = p != static_cast<int16_t>(p);
    } else {
      r = static_cast<uint32_t>(s.regs[kAX]) * v;
      wide = r > 0xFFFF;
    }
    s.regs[kAX] = static_cast<uint16_t>(r);
    s.regs[kDX] = static_cast<uint16_t>(r >> 16);
    low = r & 0xFFFF;
  }
  SetStatusAll(s, Szp(low, w) | (wide ? (kFlagCF | kFlagOF) : 0));
}

void EngineCall(EmulatorState& s, uint16_t control) {
  if (control & 0x0100) {
    s.callInterrupt = static_cast<uint8_t>(control);
    s.callAh = AH(s);
  }
  if (control & 0x0200) s.runState |= kRunStop;
  if (control & 0x0400) {
    s.mem.locatedSegment = s.regs[kDX];
    s.mem.locatedOffset = s.regs[kAX];
    s.runState |= kRunLocationReported;
  }
}

void Daa(EmulatorState& s, bool subtract) {
  uint8_t al = AL(s);
  const uint8_t old = al;
  const uint16_t flags = Status(s);
  const bool af = flags & kFlagAF;
  const bool cf = flags & kFlagCF;
  uint16_t f = 0;
  if ((al & 0x0F) > 9 || af) {
    f |= kFlagAF;
    if (subtract) {
      if (al < 6 || cf) f |= kFlagCF;
      al = static_cast<uint8_t>(al - 6);
    } else {
      al = static_cast<uint8_t>(al + 6);
    }
  }
  if (old > 0x99 || cf) {
    al = static_cast<uint8_t>(subtract ? al - 0x60 : al + 0x60);
    f |= kFlagCF;
  }
  AL(s) = al;
  SetStatus(s, kFlagCF | kFlagAF | kFlagSF | kFlagZF | kFlagPF, f | Szp(al, false));
}

void Aaa(EmulatorState& s, bool subtract) {
  uint8_t al = AL(s);
  uint8_t ah = AH(s);
  const uint16_t flags = Status(s);
  if ((al & 0x0F) > 9 || (flags & kFlagAF)) {
    if (subtract) {
      ah = static_cast<uint8_t>(ah - 1 - (al < 6 ? 1 : 0));
      al = static_cast<uint8_t>(al - 6);
    } else {
      ah = static_cast<uint8_t>(ah + 1 + (al > 0xF9 ? 1 : 0));
      al = static_cast<uint8_t>(al + 6);
    }
    SetStatus(s, kFlagCF | kFlagAF, kFlagCF | kFlagAF);
  } else {
    SetStatus(s, kFlagCF | kFlagAF, 0);
  }
  AL(s) = al & 0x0F;
  AH(s) = ah;
}

inline void Refuse(EmulatorState& s, unsigned len) {
  s.ip = static_cast<uint16_t>(s.stepIp + len);
  s.runState |= kRunStop;
}

inline bool NeedsMemory(uint8_t op) {
  return op == kOpLea || op == kOpLes || op == kOpLds || op == kOpCallFarRm || op == kOpJmpFarRm;
}

void RaiseTimer(EmulatorState& s) {
  if (!(s.control & kFlagIF)) return;
  if (VectorOffset(s, 8) == kEmuDefaultVectorOffset && VectorOffset(s, 0x1C) == kEmuDefaultVectorOffset) return;
  if (s.repeatActive) {
    // Between two iterations: return to the repeat prefix so that it decides afresh.
    s.repeatActive = false;
    s.ip = s.repeatPrefixIp;
  }
  EmuInterrupt(s, 8);
}

}  // namespace

uint16_t EmuStatusFlags(const EmulatorState& s) { return Composed(s); }

void EmuSettleFlags(EmulatorState& s) { SetStatusAll(s, Composed(s)); }

void EmuSetStatusFlags(EmulatorState& s, uint16_t flags) { SetStatusAll(s, flags & kStatusFlags); }

uint16_t EmuFlagsImage(const EmulatorState& s) { return static_cast<uint16_t>(EmuStatusFlags(s) | s.control); }

void EmuLoadQueue(EmulatorState& s) {
  ReloadQueue(s);
  s.runState |= kRunTransferred;
}

void EmuInterrupt(EmulatorState& s, uint8_t n) {
  PushUnlogged(s, EmuFlagsImage(s));
  PushUnlogged(s, s.sregs[kCS]);
  PushUnlogged(s, s.ip);
  s.control &= static_cast<uint16_t>(~(kFlagIF | kFlagTF));
  const uint8_t* v = EmuTranslate(s, 4u * n, false);
  uint16_t ip = Get16(v);
  s.sregs[kCS] = Get16(v + 2);
  TransferTo(s, ip);
}

void EmuResetCpu(EmulatorState& s) {
  EmuResetRunTables(s);
  SetStatusAll(s, 0);
  s.control = kFlagIF;
  s.countdown = kEmuCountdownStart;
  s.overridePending = false;
  s.repeatActive = false;
  s.timerDue = false;
  s.callInterrupt = 0;
  EmuResetPages(s);
}

void EmuStartProgram(EmulatorState& s) {
  s.regs[kAX] = s.regs[kBX] = s.regs[kDX] = s.regs[kBP] = 0;
  s.fs = s.gs = 0;
  s.regs[kCX] = 0x00FF;
  EmuResetCpu(s);
  EmuLoadQueue(s);
}

namespace {

// A ModRM memory form (mod 0-2): base + index + displacement, each register masked in or out,
// and the default segment.
struct MemoryForm {
  uint8_t base, index;
  uint16_t baseMask, indexMask;
  uint16_t disp8, disp16;  // masks of the sign-extended byte and of the word behind the ModRM byte
  uint8_t dispBytes;
  uint8_t segment;
};

constexpr std::array<MemoryForm, 24> BuildMemoryForms() {
  std::array<MemoryForm, 24> forms{};
  constexpr uint8_t bases[8] = {kBX, kBX, kBP, kBP, kSI, kDI, kBP, kBX};
  constexpr uint8_t indexes[8] = {kSI, kDI, kSI, kDI, 0, 0, 0, 0};
  for (int mod = 0; mod < 3; ++mod) {
    for (int rm = 0; rm < 8; ++rm) {
      MemoryForm f{};
      f.base = bases[rm];
      f.baseMask = 0xFFFF;
      f.index = indexes[rm];
      f.indexMask = rm < 4 ? 0xFFFF : 0;
      f.segment = (rm == 2 || rm == 3 || rm == 6) ? kSS : kDS;
      f.dispBytes = static_cast<uint8_t>(mod == 2 ? 2 : mod);
      f.disp8 = mod == 1 ? 0xFFFF : 0;
      f.disp16 = mod == 2 ? 0xFFFF : 0;
      if (mod == 0 && rm == 6) {  // a direct offset
        f.baseMask = 0;
        f.segment = kDS;
        f.dispBytes = 2;
        f.disp16 = 0xFFFF;
      }
      forms[mod * 8 + rm] = f;
    }
  }
  return forms;
}
constexpr std::array<MemoryForm, 24> kMemoryForms = BuildMemoryForms();

// One instruction after its opcode byte, with the opcode's operation and attributes (a group
// entry's added) known at compile time, so that decoding does only what the instruction needs.
// kModRm: the ModRM byte when a handler is built for one form (-1: read from the queue).
template <uint8_t kOpcode, uint8_t kOperation, uint8_t kOperand, uint16_t kAttributes, int kModRm = -1>
__attribute__((always_inline)) inline void Execute(EmulatorState& s) {
  constexpr uint8_t opcode = kOpcode;
  constexpr uint8_t op = kOperation;
  constexpr uint8_t sub = kOperand;
  constexpr uint16_t attr = kAttributes;
  const uint8_t* q = s.code;
  unsigned len = 1;
  uint8_t* rm = nullptr;
  bool rmInMemory = false;
  uint8_t* reg = nullptr;
  uint16_t ea = 0;

  if constexpr ((attr & kAttrModRm) != 0) {
    const uint8_t modrm = kModRm >= 0 ? static_cast<uint8_t>(kModRm) : q[1];
    len = 2;
    const unsigned r = (modrm >> 3) & 7;
    const bool w = attr & kAttrWord;
    if (attr & kAttrSegReg) reg = reinterpret_cast<uint8_t*>(&s.sregs[r & 3]);
    else reg = w ? RegW(s, r) : RegB(s, r);
    const unsigned mod = modrm >> 6;
    const unsigned rmField = modrm & 7;
    if (mod == 3) {
      if (op == kOpRefuse || NeedsMemory(op)) {
        Refuse(s, len);
        return;
      }
      rm = w ? RegW(s, rmField) : RegB(s, rmField);
    } else {
      // The 16-bit forms from the table: no branch on the form.
      const MemoryForm& f = kMemoryForms[mod * 8 + rmField];
      const uint16_t raw = Get16(q + 2);
      const uint16_t disp = static_cast<uint16_t>((raw & f.disp16) | (static_cast<int8_t>(raw) & f.disp8));
      ea = static_cast<uint16_t>((s.regs[f.base] & f.baseMask) + (s.regs[f.index] & f.indexMask) + disp);
      len += f.dispBytes;
      if (op == kOpRefuse) {
        Refuse(s, len + ((attr & kAttrImm) ? ((attr & (kAttrByte | kAttrShortImm)) ? 1 : 2) : 0));
        return;
      }
      uint16_t seg = s.sregs[f.segment];
      if (s.overridePending) {
        seg = s.overrideSegment;
        s.overridePending = false;
      }
      if (op != kOpLea) {
        const bool write = (attr & (kAttrWrites | kAttrDestRm)) == (kAttrWrites | kAttrDestRm);
        rm = EmuTranslate(s, EmuLinear(seg, ea), write);
        rmInMemory = true;
        if (Stopped(s)) return;
      }
    }
  } else if constexpr ((attr & kAttrDirect) != 0) {
    ea = Get16(q + 1);
    len = 3;
    rm = EmuTranslate(s, EmuLinear(SourceSegment(s), ea), attr & kAttrWrites);
    rmInMemory = true;
    if (Stopped(s)) return;
  }

  {
    uint32_t imm = 0;
    if (attr & kAttrImm) {
      if (attr & kAttrFar) {
        imm = Get16(q + len) | (static_cast<uint32_t>(Get16(q + len + 2)) << 16);
        len += 4;
      } else if (attr & kAttrShortImm) {
        imm = static_cast<uint16_t>(static_cast<int8_t>(q[len]));
        len += 1;
      } else if (attr & kAttrByte) {
        imm = q[len];
        len += 1;
      } else {
        imm = Get16(q + len);
        len += 2;
      }
    }

    if (op == kOpRefuse) {
      Refuse(s, len);
      return;
    }
    if (op == kOpEngineCall && s.sregs[kCS] != kEmuSystemSegment) {
      Refuse(s, len);
      return;
    }
    if (op == kOpTwoByte) {
      if (q[1] != 0x20 || q[2] != 0xC0) {
        Refuse(s, 1);
        return;
      }
      len = 3;
    } else if (op == kOpEscape) {
      if (q[1] != sub) {
        Refuse(s, 1);
        return;
      }
      len = 2;
    }

    s.ip = static_cast<uint16_t>(s.stepIp + len);
    AdvanceQueue(s, len);
    if constexpr ((attr & kAttrWrites) != 0 && (attr & (kAttrDestRm | kAttrDirect)) != 0) {
      if (rmInMemory) WatchWrite(s, rm);
    }

    const bool w = attr & kAttrWord;
    const bool destRm = attr & kAttrDestRm;
    switch (op) {
      case kOpNop:
      case kOpNullPrefix:
      case kOpTwoByte:
      case kOpEscape:
      case kOpOut:
        break;
      case kOpAlu: {
        uint8_t* dst = destRm ? rm : reg;
        uint32_t src = (attr & kAttrImm) ? imm : Get(destRm ? reg : rm, w);
        uint32_t r = Alu(s, sub, Get(dst, w), src, w);
        if (sub != kCmp) Put(dst, w, r);
        break;
      }
      case kOpAluAcc: {
        uint8_t* dst = w ? RegW(s, kAX) : RegB(s, 0);
        uint32_t r = Alu(s, sub, Get(dst, w), imm, w);
        if (sub != kCmp && sub != kTestKind) Put(dst, w, r);
        break;
      }
      case kOpTest:
        Alu(s, kTestKind, Get(rm, w), (attr & kAttrImm) ? imm : Get(reg, w), w);
        break;
      case kOpPushSeg: PushUnlogged(s, s.sregs[sub]); break;
      case kOpPopSeg: s.sregs[sub] = Pop(s); break;
      case kOpOverride:
        s.overridePending = true;
        s.overrideSegment = s.sregs[sub];
        break;
      case kOpDaa: Daa(s, false); break;
      case kOpDas: Daa(s, true); break;
      case kOpAaa: Aaa(s, false); break;
      case kOpAas: Aaa(s, true); break;
      case kOpIncReg: s.regs[sub] = static_cast<uint16_t>(IncDec(s, s.regs[sub], false, true)); break;
      case kOpDecReg: s.regs[sub] = static_cast<uint16_t>(IncDec(s, s.regs[sub], true, true)); break;
      case kOpPushReg: Push(s, s.regs[sub]); break;  // PUSH SP pushes the value before
      case kOpPopReg: {
        uint16_t v = Pop(s);
        s.regs[sub] = v;
        break;
      }
      case kOpPusha: {
        uint16_t sp = s.regs[kSP];
        for (int r = 0; r < 8; ++r) PushUnlogged(s, r == kSP ? sp : s.regs[r]);
        break;
      }
      case kOpPopa:
        for (int r = 7; r >= 0; --r) {
          uint16_t v = Pop(s);
          if (r != kSP) s.regs[r] = v;
        }
        break;
      case kOpEngineCall: EngineCall(s, static_cast<uint16_t>(imm)); break;
      case kOpPushImm: Push(s, static_cast<uint16_t>(imm)); break;
      case kOpJcc:
        if (Condition(s, sub)) TransferTo(s, static_cast<uint16_t>(s.ip + static_cast<int8_t>(imm)));
        else PassLoopGuard(s);
        break;
      case kOpXchg: {
        uint32_t a = Get(rm, w);
        Put(rm, w, Get(reg, w));
        Put(reg, w, a);
        break;
      }
      case kOpMov:
        if (destRm) Put(rm, w, (attr & kAttrImm) ? imm : Get(reg, w));
        else Put(reg, w, Get(rm, w));
        break;
      case kOpMovFromSeg: Put16(rm, Get16(reg)); break;
      case kOpMovToSeg: Put16(reg, Get16(rm)); break;
      case kOpLea: Put16(reg, ea); break;
      case kOpPopRm: Put16(rm, Pop(s)); break;
      case kOpXchgAx: {
        uint16_t a = s.regs[kAX];
        s.regs[kAX] = s.regs[sub];
        s.regs[sub] = a;
        break;
      }
      case kOpCbw: s.regs[kAX] = static_cast<uint16_t>(static_cast<int8_t>(AL(s))); break;
      case kOpCwd: s.regs[kDX] = (s.regs[kAX] & 0x8000) ? 0xFFFF : 0; break;
      case kOpCallFar:
        PushUnlogged(s, s.sregs[kCS]);
        PushUnlogged(s, s.ip);
        FarTransferTo(s, static_cast<uint16_t>(imm >> 16), static_cast<uint16_t>(imm));
        break;
      case kOpPushf: PushUnlogged(s, EmuFlagsImage(s)); break;
      case kOpPopf: {
        uint16_t v = Pop(s);
        SetStatusAll(s, v & kStatusFlags);
        s.control = v & kControlFlags;
        break;
      }
      case kOpSahf: SetStatus(s, 0xD5, AH(s)); break;
      case kOpLahf: AH(s) = static_cast<uint8_t>(Status(s) & 0xD5); break;
      case kOpMovAccMem: {
        uint8_t* acc = w ? RegW(s, kAX) : RegB(s, 0);
        if (sub) Put(rm, w, Get(acc, w));
        else Put(acc, w, Get(rm, w));
        break;
      }
      case kOpMovs:
      case kOpCmps:
      case kOpStos:
      case kOpLods:
      case kOpScas:
        StringInstruction(s, op, w);
        break;
      case kOpMovRegImm:
        if (w) s.regs[sub] = static_cast<uint16_t>(imm);
        else *RegB(s, sub) = static_cast<uint8_t>(imm);
        break;
      case kOpShift: {
        unsigned count = 1;
        bool byOne = opcode == 0xD0 || opcode == 0xD1;
        if (opcode == 0xC0 || opcode == 0xC1) count = imm & 0xFF;
        else if (opcode == 0xD2 || opcode == 0xD3) count = *RegB(s, kCX);
        Shift(s, sub, rm, w, count, byOne);
        break;
      }
      case kOpRetNear: {
        uint16_t ip = Pop(s);
        s.regs[kSP] = static_cast<uint16_t>(s.regs[kSP] + imm);
        TransferTo(s, ip);
        break;
      }
      case kOpRetFar: {
        uint16_t ip = Pop(s);
        uint16_t cs = Pop(s);
        s.regs[kSP] = static_cast<uint16_t>(s.regs[kSP] + imm);
        FarTransferTo(s, cs, ip);
        break;
      }
      case kOpLes:
      case kOpLds:
        Put16(reg, Get16(rm));
        s.sregs[op == kOpLes ? kES : kDS] = Get16(rm + 2);
        break;
      case kOpInt3: EmuInterrupt(s, 3); break;
      case kOpInt: EmuInterrupt(s, static_cast<uint8_t>(imm)); break;
      case kOpInto:
        if (Status(s) & kFlagOF) EmuInterrupt(s, 4);
        break;
      case kOpIret: {
        const bool fromSystem = s.sregs[kCS] == kEmuSystemSegment;
        uint16_t ip = Pop(s);
        uint16_t cs = Pop(s);
        uint16_t v = Pop(s);
        SetStatusAll(s, v & kStatusFlags);
        s.control = v & kControlFlags;
        s.sregs[kCS] = cs;
        s.ip = ip;
        EmuLoadQueue(s);
        if (!fromSystem) PassLoopGuard(s);
        break;
      }
      case kOpAam: {
        uint8_t al = AL(s);
        AH(s) = al / 10;
        AL(s) = al % 10;
        SetStatusAll(s, Szp(AL(s), false));
        break;
      }
      case kOpAad: {
        AL(s) = static_cast<uint8_t>(AH(s) * 10 + AL(s));
        AH(s) = 0;
        SetStatusAll(s, Szp(AL(s), false));
        break;
      }
      case kOpSalc: AL(s) = Carry(s) ? 0xFF : 0; break;
      case kOpXlat: {
        uint16_t seg = SourceSegment(s);
        AL(s) = *EmuTranslate(s, EmuLinear(seg, static_cast<uint16_t>(s.regs[kBX] + AL(s))), false);
        break;
      }
      case kOpLoop: {
        uint16_t cx = --s.regs[kCX];
        int8_t disp = static_cast<int8_t>(imm);
        uint16_t target = static_cast<uint16_t>(s.ip + disp);
        if (disp >= -3 && disp <= -1) {
          // A loop over itself or a one-byte body ends at once, unless it runs into a hooked INT 3.
          bool hookedBreak = *EmuTranslate(s, EmuLinear(s.sregs[kCS], target), false) == 0xCC &&
                             VectorOffset(s, 3) != kEmuDefaultVectorOffset;
          if (!hookedBreak) {
            s.regs[kCX] = 0;
            PassLoopGuard(s);
            break;
          }
        }
        bool zf = Zero(s);
        bool taken = cx != 0 && (sub == 2 || (sub == 1 ? zf : !zf));
        if (taken) TransferTo(s, target);
        else PassLoopGuard(s);
        break;
      }
      case kOpJcxz:
        if (s.regs[kCX] == 0) TransferTo(s, static_cast<uint16_t>(s.ip + static_cast<int8_t>(imm)));
        else PassLoopGuard(s);
        break;
      case kOpIn: {
        uint16_t port = (attr & kAttrImm) ? (imm & 0xFF) : s.regs[kDX];
        if (w) AL(s) = 0xFF;
        else AL(s) = port == 0x41 ? static_cast<uint8_t>(s.countdown) : 0xFF;
        break;
      }
      case kOpCallNear:
        PushUnlogged(s, s.ip);
        TransferTo(s, static_cast<uint16_t>(s.ip + imm));
        break;
      case kOpJmpNear: TransferTo(s, static_cast<uint16_t>(s.ip + imm)); break;
      case kOpJmpShort: TransferTo(s, static_cast<uint16_t>(s.ip + static_cast<int8_t>(imm))); break;
      case kOpJmpFar: FarTransferTo(s, static_cast<uint16_t>(imm >> 16), static_cast<uint16_t>(imm)); break;
      case kOpRep: RepeatPrefix(s, sub != 0); break;
      case kOpCmc: s.cf ^= 1; break;
      case kOpClc: s.cf = 0; break;
      case kOpStc: s.cf = 1; break;
      case kOpCli: s.control &= static_cast<uint16_t>(~kFlagIF); break;
      case kOpSti: s.control |= kFlagIF; break;
      case kOpCld: s.control &= static_cast<uint16_t>(~kFlagDF); break;
      case kOpStd: s.control |= kFlagDF; break;
      case kOpNot: Put(rm, w, ~Get(rm, w)); break;
      case kOpNeg: Put(rm, w, Alu(s, kSub, 0, Get(rm, w), w)); break;
      case kOpMul: Multiply(s, Get(rm, w), w, false); break;
      case kOpImul: Multiply(s, Get(rm, w), w, true); break;
      case kOpDiv:
      case kOpIdiv:
        if (!Divide(s, Get(rm, w), w, op == kOpIdiv)) EmuInterrupt(s, 0);
        break;
      case kOpIncRm: Put(rm, w, IncDec(s, Get(rm, w), false, w)); break;
      case kOpDecRm: Put(rm, w, IncDec(s, Get(rm, w), true, w)); break;
      case kOpCallRm: {
        uint16_t target = Get16(rm);
        PushUnlogged(s, s.ip);
        TransferTo(s, target);
        break;
      }
      case kOpCallFarRm: {
        uint16_t ip = Get16(rm);
        uint16_t cs = Get16(rm + 2);
        PushUnlogged(s, s.sregs[kCS]);
        PushUnlogged(s, s.ip);
        FarTransferTo(s, cs, ip);
        break;
      }
      case kOpJmpRm: TransferTo(s, Get16(rm)); break;
      case kOpJmpFarRm: FarTransferTo(s, Get16(rm + 2), Get16(rm)); break;
      case kOpPushRm: Push(s, Get16(rm)); break;
    }

    // A prefix holds for the next step only; everything else drops what is pending.
    if (op != kOpOverride && op != kOpRep && op != kOpNullPrefix) {
      s.overridePending = false;
      if (op < kOpMovs || op > kOpScas) s.repeatActive = false;
    }
  }
}

template <uint8_t kOpcode, int kReg>
constexpr OpcodeEntry GroupEntry() {
  constexpr OpcodeEntry e = kOpcodeTable[kOpcode];
  constexpr OpcodeEntry g = kGroupTables[e.sub][kReg];
  return OpcodeEntry{g.op, g.sub, static_cast<uint16_t>(e.attr | g.attr)};
}

// The decryptor's forms of the immediate group (XOR, ADD, SUB ... byte or word [SI], [DI] or
// [BX] with an immediate) get handlers of their own.
constexpr bool HotGroup(uint8_t opcode) { return opcode == 0x80 || opcode == 0x81 || opcode == 0x83; }
constexpr uint8_t kHotForms[] = {0x04, 0x05, 0x07};  // mod 0: [SI], [DI], [BX]

template <uint8_t kOpcode, int kReg>
EMU_HANDLER void ExecuteGroupEntry(EmulatorState& s) {
  constexpr OpcodeEntry g = GroupEntry<kOpcode, kReg>();
  if constexpr (HotGroup(kOpcode)) {
    switch (s.code[1] & 0xC7) {
      case kHotForms[0]: Execute<kOpcode, g.op, g.sub, g.attr, kHotForms[0] | (kReg << 3)>(s); return;
      case kHotForms[1]: Execute<kOpcode, g.op, g.sub, g.attr, kHotForms[1] | (kReg << 3)>(s); return;
      case kHotForms[2]: Execute<kOpcode, g.op, g.sub, g.attr, kHotForms[2] | (kReg << 3)>(s); return;
      default: break;
    }
  }
  Execute<kOpcode, g.op, g.sub, g.attr>(s);
}

// One form of an opcode in a function of its own, so that the common one carries none of the
// others' register pressure.
template <uint8_t kOpcode, int kModRm>
__attribute__((noinline)) EMU_HANDLER void ExecuteForm(EmulatorState& s) {
  constexpr OpcodeEntry e = kOpcodeTable[kOpcode];
  Execute<kOpcode, e.op, e.sub, e.attr, kModRm>(s);
}

// Forms that get a handler of their own: ADD [BX+SI],AL is what zeroed memory runs as.
constexpr int HotModRm(uint8_t opcode) { return opcode == x86::kAddRmByte ? 0x00 : -1; }

template <uint8_t kOpcode>
EMU_HANDLER void Handle(EmulatorState& s) {
  constexpr OpcodeEntry e = kOpcodeTable[kOpcode];
  if constexpr ((e.attr & kAttrGroup) != 0) {
    switch ((s.code[1] >> 3) & 7) {
      case 0: ExecuteGroupEntry<kOpcode, 0>(s); break;
      case 1: ExecuteGroupEntry<kOpcode, 1>(s); break;
      case 2: ExecuteGroupEntry<kOpcode, 2>(s); break;
      case 3: ExecuteGroupEntry<kOpcode, 3>(s); break;
      case 4: ExecuteGroupEntry<kOpcode, 4>(s); break;
      case 5: ExecuteGroupEntry<kOpcode, 5>(s); break;
      case 6: ExecuteGroupEntry<kOpcode, 6>(s); break;
      default: ExecuteGroupEntry<kOpcode, 7>(s); break;
    }
  } else if constexpr (HotModRm(kOpcode) >= 0) {
    if (s.code[1] == HotModRm(kOpcode)) ExecuteForm<kOpcode, HotModRm(kOpcode)>(s);
    else ExecuteForm<kOpcode, -1>(s);
  } else {
    Execute<kOpcode, e.op, e.sub, e.attr>(s);
  }
}

template <size_t... kOpcodes>
constexpr std::array<EmuHandler, 256> BuildHandlers(std::index_sequence<kOpcodes...>) {
  return {&Handle<static_cast<uint8_t>(kOpcodes)>...};
}

// The 00 00 words at `code`, up to `most` of them; eight bytes at a time where it can.
uint32_t ZeroedWords(const uint8_t* code, uint32_t most) {
  uint32_t n = 0;
  for (uint64_t v; n + 4 <= most; n += 4) {
    memcpy(&v, code + 2 * n, sizeof v);
    if (v) break;
  }
  while (n < most && Get16(code + 2 * n) == 0) ++n;
  return n;
}

// The write log's steps for up to `steps` ADD [BX+SI],AL at IP, IP + 2, ... writing at `linear`:
// each writer exists (a new one takes from the log's budget and is left to a single step), and a
// write away from its lowest address counts. With kBusyEnds the first step whose writer is then
// busy is the last. Returns the steps logged.
template <bool kBusyEnds>
uint32_t LogZeroedWrites(EmulatorState& s, uint32_t ip, uint32_t steps, uint32_t linear) {
  const uint16_t* byIp = s.writerByIp + ip;
  WriterEntry* log = s.writeLog;
  uint32_t n = 0;
  while (n < steps) {
    const uint32_t slot = byIp[2 * n];
    if (!slot) break;
    WriterEntry& w = log[slot - 1];
    ++n;
    if (linear != w.lowest) {
      w.count++;
      if (linear < w.lowest) w.lowest = linear;
    }
    if (kBusyEnds && w.count > kEmuDecryptorWrites) break;
  }
  return n;
}

}  // namespace

const std::array<EmuHandler, 256> kEmuHandlers = BuildHandlers(std::make_index_sequence<256>());

uint32_t EmuRunZeroedCode(EmulatorState& s, uint32_t most, bool busyEnds) {
  // What each of the steps would need to leave to the next, checked once for the stretch:
  // nothing pending and the write target present. The code is read from memory: where the
  // queue holds a copy, the caller saw 00 00 there, and memory that differs ends the stretch at
  // once. With AL 0 the writes change no byte, so they may fall into the code; otherwise they
  // must miss the bytes run over and the queue behind them.
  const uint8_t al = AL(s);
  if (s.overridePending || s.repeatActive || s.timerDue) return 0;
  most = std::min<uint32_t>(most, s.countdown - 1u);  // the step that runs the countdown out is single
  const uint32_t linear = EmuLinear(s.sregs[kDS], static_cast<uint16_t>(s.regs[kBX] + s.regs[kSI])) & kEmuAddressMask;
  uint8_t* page = s.mem.ready[linear / kEmuPageSize];
  if (!page || most == 0) return 0;
  uint8_t* target = page + (linear & (kEmuPageSize - 1));
  const uint8_t* code = s.queuePointer;
  // The queue after step n (code + 2n) must stay below its limit.
  const uintptr_t at = reinterpret_cast<uintptr_t>(code);
  if (s.queueLimit <= at) return 0;  // every step reads the queue anew here
  most = std::min<uint32_t>(most, static_cast<uint32_t>((s.queueLimit - 1 - at) / 2));
  const uintptr_t to = reinterpret_cast<uintptr_t>(target);
  if (al != 0 && to >= at) {
    most = to < at + kQueueBytes ? 0 : std::min<uint32_t>(most, static_cast<uint32_t>((to - at - kQueueBytes) / 2));
  }
  uint32_t n = ZeroedWords(code, most);
  uint32_t ip = s.ip;  // does not wrap: the queue's limit comes first
  const bool logged = EmuLoggingWrites(s);
  bool busy = false;
  if (logged && n) {
    n = busyEnds ? LogZeroedWrites<true>(s, ip, n, linear) : LogZeroedWrites<false>(s, ip, n, linear);
    if (n) {
      const uint32_t slot = s.writerByIp[ip + 2 * (n - 1)];
      s.currentWriter = static_cast<int32_t>(slot) - 1;
      busy = s.writeLog[slot - 1].count > kEmuDecryptorWrites;
    }
  }
  ip += 2 * n;
  if (n == 0) return 0;
  // n times ADD [BX+SI],AL: the byte gains n x AL, the flags are those of the last addition.
  const uint8_t before = static_cast<uint8_t>(*target + (n - 1) * al);
  *target = static_cast<uint8_t>(Alu(s, kAdd, before, al, false));
  s.countdown = static_cast<uint16_t>(s.countdown - n);
  s.stepIp = static_cast<uint16_t>(ip - 2);
  s.ip = static_cast<uint16_t>(ip);
  s.queuePointer = s.code = code + 2 * n;
  if (logged) s.runState |= kRunWriteLogged | (busy ? kRunBusyWriter : 0);
  return n;
}

void EmuTimerDue(EmulatorState& s) {
  s.timerDue = false;
  // Not between a segment override and its instruction: the interrupt waits for the next step.
  if (s.runState & kRunStop) return;
  if (s.overridePending) {
    s.timerDue = true;
    return;
  }
  RaiseTimer(s);
}

void EmulateInstructions(EmulatorState& s) {
  const uint8_t carriedStop = s.runState & kRunStop;
  s.callInterrupt = 0;
  EmuStep(s);
  s.runState = static_cast<uint8_t>((s.runState & ~kRunBusyWriter) | carriedStop);
}

}  // namespace engine
