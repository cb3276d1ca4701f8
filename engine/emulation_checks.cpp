// The emulation checks: DOS programs and device drivers loaded into the emulated machine, the
// places worth searching picked from the runs, and those places searched with the emulation
// records.
#include "engine/emulation_checks.h"

#include <algorithm>

#include "engine/db_format.h"
#include "engine/emu/x86_opcodes.h"
#include "engine/emulation_run.h"
#include "engine/engine_state.h"
#include "engine/exe_headers.h"
#include "engine/signature_db.h"
#include "platform/core/le.h"

namespace engine {

namespace {

constexpr uint32_t kDriverWindow = 2048;
constexpr int kDriverJumps = 11;
// The distance the first record of a traced stretch gives the jump that led there.
constexpr uint32_t kEntryRecordDistance = 0x400;

struct Place {
  uint16_t seg, off;
  bool set;
  uint32_t Linear() const { return EmuLinear(seg, off) & kEmuAddressMask; }
};

// The emulated memory at seg:off as the program would read it, with every page of the largest
// window present; above the backed memory only the filler is there.
MatchBuffer Locate(EmulatorState& s, uint16_t seg, uint16_t off) {
  s.mem.locatedSegment = seg;
  s.mem.locatedOffset = off;
  uint8_t* p = EmuLocate(s, kEmuWindowMax);
  if (!p) return MatchBuffer{nullptr, nullptr};
  const uint8_t* filler = s.mem.fillerPage;
  const uint8_t* end;
  if (p >= filler && p < filler + sizeof s.mem.fillerPage) end = filler + sizeof s.mem.fillerPage;
  else end = std::min<const uint8_t*>(p + kEmuWindowMax, s.mem.base + kEmuPageAreaBytes);
  return MatchBuffer{p, end};
}

ScanBuffer Present(MatchBuffer b) { return b.begin ? ScanBuffer{b.begin, b.end, 1} : ScanBuffer{}; }

// The record loop of the emulation checks over the records with `flag`, window at most `cap`.
int MatchRecords(MatchBuffer w, uint8_t flag, uint32_t cap) {
  if (!w.begin) return 0;
  for (int32_t i = 0; i < g_database.last; ++i) {
    const uint8_t* r = g_database.recordIndex[i];
    if (!FileRecordTakesPart(r, flag)) continue;
    uint32_t window = std::min<uint32_t>(RecordSearchLength(r), cap);
    g_currentRecordFlags = RecordFlags(r);
    if (MatchSignature(w, w.begin, window, RecordFirstPart(r), RecordFirstLength(r)) == 1) {
      g_currentRecord = static_cast<uint32_t>(i);
      return 1;
    }
  }
  return 0;
}

// A near CALL or JMP with a displacement other than 0 at the place: its target's offset.
bool JumpsOn(EmulatorState& s, Place p, uint16_t* target) {
  MatchBuffer code = Locate(s, p.seg, p.off);
  if (!code.begin || code.end - code.begin < 3) return false;
  if (code.begin[0] != x86::kCallNear && code.begin[0] != x86::kJmpNear) return false;
  uint16_t d = plat::core::Le16(code.begin + 1);
  if (d == 0) return false;
  *target = static_cast<uint16_t>(p.off + d + 3);
  return true;
}

MatchBuffer SearchPlace(FileScanContext* ctx, uint16_t seg, uint16_t off) {
  MatchBuffer w = Locate(*ctx->emulator, seg, off);
  if (!w.begin) return w;
  if ((ctx->fileKind & kFileMz) && MatchEmulatedExeRecords(w)) return w;
  if ((ctx->fileKind & kFileCom) && MatchEmulatedComRecords(w)) return w;
  return MatchBuffer{nullptr, nullptr};
}

// A traced stretch from CS:IP, its first record the jump that led there.
void TraceFromHere(EmulatorState& s) {
  s.trace[0] = TraceRecord{s.ip, s.sregs[kCS], kTraceTransfer, x86::kJmpNear, kEntryRecordDistance};
  s.traceCount = 1;
  EmulateProgram(s);
}

bool Stopped(const EmulatorState& s) { return s.runState & kRunStop; }

// Known programs run to their exit while their records ask for it; the number of runs is bounded.
void RunKnownPrograms(FileScanContext* ctx, EmulatorState& s) {
  for (int run = 0; run < kKnownProgramRuns; ++run) {
    MatchBuffer code = Locate(s, s.sregs[kCS], s.ip);
    if (!code.begin || !MatchKnownPrograms(code, ctx->fileKind)) return;
    ctx->knownProgram = 1;
    const uint8_t* record = g_database.exclusionTable[g_currentExclusion];
    if (!(ctx->fileKind & kFileEmulateKnown) && !(RecordSecondFlags(record) & kSecondDriver)) return;
    ctx->fileKind |= kFileMz | kFileCom;
    EmuRunToExit(s);
    if (Stopped(s)) return;
    ctx->knownProgram = 0;
  }
}

// The final entry of a driver entry point: near jumps followed, at most kDriverJumps of them.
bool FollowDriverEntry(FileScanContext* ctx, uint16_t* entry) {
  const HostInterface& host = g_host.host;
  for (int jumps = 0;; ++jumps) {
    uint8_t code[3];
    if (host.HostSeek(ctx->handle, *entry, kSeekStart) != *entry) return false;
    if (host.HostRead(ctx->handle, code, 3) != 3) return false;
    if (code[0] != x86::kJmpNear || jumps == kDriverJumps) return true;
    *entry = static_cast<uint16_t>(*entry + plat::core::Le16(code + 1) + 3);
  }
}

}  // namespace

EmulatorState* ResetFileEmulator() { return ResetEngineEmulator(); }

int MatchEmulatedExeRecords(MatchBuffer window) { return MatchRecords(window, kSecondEmuMz, kEmuWindowMax); }
int MatchEmulatedComRecords(MatchBuffer window) { return MatchRecords(window, kSecondEmuCom, kEmuWindowMax); }

int PickTraceLocation(EmulatorState& s) {
  const int n = s.traceCount;
  if (n <= 1) return 0;
  int best = 0, saved = 0, writes = 0;
  bool callSeen = false;
  for (int i = 0; i < n; ++i) {
    TraceRecord& r = s.trace[i];
    if (r.kind == kTraceTransfer && r.opcode == x86::kCallNear) {
      // A call to the next instruction whose address is not popped and jumped on: the code
      // that finds its own place in memory starts at the CALL.
      bool popAndJump = i + 2 < n && s.trace[i + 1].kind == kTracePopAfterCall &&
                        s.trace[i + 2].kind == kTraceTransfer && s.trace[i + 2].opcode == x86::kJmpNear;
      if (r.detail == 3 && !popAndJump) {
        r.ip = static_cast<uint16_t>(r.ip - 3);
        return best;
      }
      callSeen = true;
      saved = best;
    }
    if (r.kind == kTraceTransfer) {
      if (r.opcode != x86::kInt && r.cs != kEmuSystemSegment) best = i;
      if (r.opcode == x86::kRetNear && callSeen) return saved;
    } else if (r.kind == kTraceShortJump && r.opcode == x86::kJmpShort) {
      best = i;
    } else if (r.kind == kTraceInterrupt && TraceInterrupt(r) == x86::kDosInterrupt &&
               TraceAh(r) != x86::kDosVersionQuery) {
      return best;
    } else if (r.kind == kTraceWrite && ++writes == 2) {
      return best;
    }
  }
  return best;
}

int ScanDosProgram(FileScanContext* ctx) {
  if (!ctx->emulator) return 0;
  EmulatorState& s = *ctx->emulator;
  if (ctx->fileKind & kFileMz) {
    if (!EmuPrepareMzProgram(s, ctx->handle, ctx->fileSize, ctx->mzHeader)) return 0;
  } else {
    EmuPrepareComImage(s, ctx->handle, ctx->fileSize);
  }
  EmuStartProgram(s);

  RunKnownPrograms(ctx, s);

  Place entry{0, 0, false};
  if (ctx->fileKind & kFileMz) {
    entry = Place{s.sregs[kCS], s.ip, true};
    JumpsOn(s, entry, &entry.off);
  }

  TraceFromHere(s);
  Place traced;
  if (s.runState & kRunLocationReported) {
    traced = Place{s.mem.locatedSegment, s.mem.locatedOffset, true};
  } else {
    const TraceRecord& r = s.trace[PickTraceLocation(s)];
    traced = Place{r.cs, r.ip, true};
  }

  if ((ctx->fileKind & kFileCom) && s.traceCount > 1) {
    const TraceRecord& r = s.trace[1];
    if (r.kind == kTraceTransfer || r.kind == kTraceShortJump) {
      entry = Place{r.cs, r.ip, true};
      if (r.opcode == x86::kCallNear || r.opcode == x86::kJmpNear) JumpsOn(s, entry, &entry.off);
    }
  }

  // One place is searched once, and nothing before the image.
  if (entry.set && entry.Linear() == traced.Linear()) entry.set = false;
  if (traced.Linear() < kEmuImageStartLinear) traced.set = false;
  if (entry.set && entry.Linear() < kEmuImageStartLinear) entry.set = false;

  ctx->buffer1 = Present(Locate(s, kEmuLoadSegment, kPrefixBytes));
  if (entry.set) ctx->buffer3 = Present(Locate(s, entry.seg, entry.off));
  if (traced.set) ctx->buffer2 = Present(Locate(s, traced.seg, traced.off));
  return 1;
}

MatchBuffer ScanByEmulation(FileScanContext* ctx) {
  const MatchBuffer none{nullptr, nullptr};
  if (!ctx->emulator) return none;
  EmulatorState& s = *ctx->emulator;
  if (Stopped(s) || g_database.header.emulationLimit <= 1) return none;
  while (!Stopped(s)) {
    EmuRunToDecryptor(s);
    if (!(s.runState & kRunLocationReported)) continue;
    MatchBuffer found = SearchPlace(ctx, s.mem.locatedSegment, s.mem.locatedOffset);
    if (found.begin) return found;

    EmuRunToNewTarget(s);
    if (!(s.runState & kRunLocationReported)) continue;
    found = SearchPlace(ctx, s.mem.locatedSegment, s.mem.locatedOffset);
    if (found.begin) return found;

    TraceFromHere(s);
    const TraceRecord& r = s.trace[PickTraceLocation(s)];
    found = SearchPlace(ctx, r.cs, r.ip);
    if (found.begin) return found;
  }
  return none;
}

int ScanDeviceDriver(FileScanContext* ctx) {
  if (!ctx->emulator) return 0;
  EmulatorState& s = *ctx->emulator;
  const DriverHeader driver = RecordAt<DriverHeader>(ctx->mzHeader);
  uint16_t interrupt = driver.interrupt, strategy = driver.strategy;
  if (!FollowDriverEntry(ctx, &interrupt) || !FollowDriverEntry(ctx, &strategy)) return 0;
  EmuPrepareDeviceDriver(s, ctx->handle, ctx->fileSize, std::max(interrupt, strategy));
  EmuStartProgram(s);
  MatchBuffer code = Locate(s, s.sregs[kCS], s.ip);
  if (!code.begin) return 0;
  ctx->buffer2 = Present(code);
  if (MatchRecords(code, kSecondDriver, kDriverWindow)) {
    ctx->hit = ctx->buffer2;
    return 1;
  }
  ctx->fileKind |= kFileMz | kFileCom;
  MatchBuffer found = ScanByEmulation(ctx);
  if (!found.begin) return 0;
  ctx->hit = Present(found);
  return 1;
}

}  // namespace engine
