// The emulation checks and their run control over harmless programs assembled by nasm: encrypted
// markers that only a run of the decryptor reveals, the places the traced stretch picks, known
// programs run to their exit, device drivers behind chained jumps, and a program that would run
// for ever without the step budget.
#include <cstring>
#include <random>

#include "engine/emulation_checks.h"
#include "engine/emulation_run.h"
#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/tests/db_fixture.h"
#include "engine/tests/dos_fixtures.h"

namespace engine::testing {
namespace {

// The final record takes part in no loop: "End" only closes the list.
const char kSource[] = R"(
emulation-limit @LIMIT@
area-a 512
area-b 512
emulation @EMU@
record Emu-Com
  flags com
  second emu-com
  search 64
  pattern "ULBREK-EMU-COM"
record Emu-Mz
  flags exe
  second emu-mz
  search 64
  pattern "ULBREK-EMU-MZ"
record Entry-Mark
  flags com
  second com23
  search 8
  pattern "ULBREK-ENTRY"
record Driver-Mark
  flags other
  second driver
  search 8
  pattern "ULBREK-DRV"
record End
  flags other
  search 1
  pattern "END-OF-LIST"
known
  second com23 @KNOWNFLAGS@
  search 1008
  pattern "ULBREK-KNOWN"
)";

const char kFile[] = "C:\\SCAN\\PROG.COM";
constexpr uint32_t kImage = 0x20100;

// `text` padded with NUL to `size` bytes, encrypted by `key` as db lines.
std::string EncryptedBody(const std::string& text, size_t size, const std::function<uint8_t(uint8_t, size_t)>& encrypt) {
  std::string lines;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    lines += (i % 16 ? "," : "\n  db ") + std::to_string(encrypt(b, i));
  }
  return lines + "\n";
}

uint8_t Xor(uint8_t b, size_t) { return b ^ 0x5A; }
uint8_t Sub(uint8_t b, size_t) { return static_cast<uint8_t>(b - 0x33); }
// The inverse of the two-layer decryptor below: inner ADD 0x11, then outer XOR 0xA5.
uint8_t Both(uint8_t b, size_t) { return static_cast<uint8_t>(b - 0x11) ^ 0xA5; }

// The decryptor loop over BODY from SI upwards, then a jump into the body.
const std::string kDecryptLoop = R"(
  mov cx, body_end - body
again:
  @OP@ byte [si], @KEY@
  inc si
  loop again
  jmp body
body:
@BODY@
body_end:
)";

// A COM program whose loop decrypts BODY in place, upwards, then jumps into it.
const std::string kComDecryptor = R"(
org 0x100
  mov si, body
)" + kDecryptLoop;

// Two layers: the outer loop decrypts the inner decryptor and the body, the inner one the body.
const char kComTwoLayers[] = R"(
org 0x100
  mov si, inner
  mov cx, body_end - inner
outer:
  xor byte [si], 0xA5
  inc si
  loop outer
  jmp inner
inner:
@INNER@
body:
@BODY@
body_end:
)";

// The inner decryptor of kComTwoLayers, in clear (the test encrypts it with the outer key).
const char kInnerDecryptor[] = R"(
org @ORG@
  mov di, @BODYAT@
  mov cx, @BODYLEN@
again:
  add byte [di], 0x11
  inc di
  loop again
  jmp @BODYAT@
)";

// An MZ header of 2 paragraphs without relocations, the stack in a segment of its own and the
// entry at START (relative to the load module, which follows as "module").
const char kPlainMzHeader[] = R"(
bits 16
mz:
  db "MZ"
  dw (file_end - mz) % 512, (file_end - mz + 511) / 512
  dw 0, 2, 0, 0xFFFF, 0x1000, 0xFFFE, 0
  dw @START@, 0, 0, 0
  times 32 - ($ - mz) db 0
module:
)";

// An MZ program whose entry code decrypts the body of its own code segment.
const std::string kMzDecryptor = Fill(kPlainMzHeader, {{"START", "start - module"}}) + R"(
  db "DATA"
start:
  push cs
  pop ds
  mov si, body - module
)" + kDecryptLoop + "file_end:\n";

// The test database's system code, assembled into a file the builder reads (removed after).
std::string SystemCodePath() {
  std::ifstream in(ULBREK_EMULATION_ASM);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes code = Assemble(source);
  std::string path = "/tmp/ulbrek-emulation-" + std::to_string(getpid()) + ".bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
  return path;
}

class EmulationCheck : public EngineDbTest {
 protected:
  void LoadDb(int limit = 8, const std::string& knownFlags = "") {
    std::string emu = SystemCodePath();
    defbuild::Output db = BuildDb(Fill(kSource, {{"LIMIT", std::to_string(limit)}, {"EMU", emu}, {"KNOWNFLAGS", knownFlags}}));
    unlink(emu.c_str());
    ASSERT_EQ(Load(db), 1);
  }

  // The virus name found, or "" when the file is clean.
  std::string Scan(const Bytes& bytes, uint16_t options = 0) {
    host().PutFile(kFile, bytes);
    FileCheckRecord request{};
    request.path = kFile;
    request.requestOptions = options;
    VirusResult result{};
    int r = ScanFileRecord(&request, &result);
    EXPECT_EQ(r == 0, request.status == kStatusVirusFound);
    return r == 0 ? std::string(result.name) : std::string();
  }

  // The file check's core over the file, with the context kept for a look at the buffers.
  FileScanContext Core(const Bytes& bytes, uint16_t options = 0) {
    host().PutFile(kFile, bytes);
    FileScanContext ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.handle = g_host.host.HostOpenRead(kFile);
    ctx.fileKind = options;
    ctx.fileSize = static_cast<uint32_t>(bytes.size());
    ScanFileCore(&ctx);
    g_host.host.HostClose(ctx.handle);
    return ctx;
  }

  // The COM program loaded and started as the DOS-program check would; the caller closes the
  // context's handle.
  FileScanContext StartedCom(const Bytes& bytes) {
    host().PutFile(kFile, bytes);
    FileScanContext ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.handle = g_host.host.HostOpenRead(kFile);
    ctx.fileSize = static_cast<uint32_t>(bytes.size());
    ctx.emulator = ResetFileEmulator();
    EXPECT_EQ(ClassifyFile(&ctx), 1);
    EmuPrepareComImage(*ctx.emulator, ctx.handle, ctx.fileSize);
    EmuStartProgram(*ctx.emulator);
    return ctx;
  }

  uint32_t LinearOf(const uint8_t* p) const { return static_cast<uint32_t>(p - g_database.work.pageArea); }
};

Bytes ComDecryptor(const char* op, const char* key, uint8_t (*encrypt)(uint8_t, size_t), const char* marker) {
  return Assemble(kComDecryptor, {{"OP", op}, {"KEY", key}, {"BODY", EncryptedBody(marker, 200, encrypt)}});
}

Bytes ComTwoLayers() {
  // The inner decryptor's size does not depend on its operands: a first build tells where it
  // and the body land.
  auto inner = [](uint16_t at, uint16_t bodyAt) {
    return Assemble(kInnerDecryptor, {{"ORG", std::to_string(at)}, {"BODYAT", std::to_string(bodyAt)}, {"BODYLEN", "200"}});
  };
  auto outer = [](const Bytes& code) {
    std::string clear(code.begin(), code.end());
    return Assemble(kComTwoLayers, {{"INNER", EncryptedBody(clear, clear.size(), [](uint8_t b, size_t) {
                                        return static_cast<uint8_t>(b ^ 0xA5);
                                      })},
                                     {"BODY", EncryptedBody("ULBREK-EMU-COM", 200, Both)}});
  };
  Bytes probe = inner(0x100, 0x100);
  uint16_t innerAt = static_cast<uint16_t>(outer(probe)[1] | outer(probe)[2] << 8);  // mov si, inner
  Bytes code = inner(innerAt, static_cast<uint16_t>(innerAt + probe.size()));
  EXPECT_EQ(code.size(), probe.size());
  return outer(code);
}

std::string Plain(const Bytes& b, const std::string& text) {
  return std::string(b.begin(), b.end()).find(text) == std::string::npos ? "" : text;
}

// Encrypted samples: found with emulation on, clean with the header's limit at 1, and the marker
// never lies in the file in clear.
TEST_F(EmulationCheck, EncryptedSamplesNeedEmulation) {
  struct Case {
    const char* what;
    Bytes file;
    const char* name;
  } cases[] = {
      {"COM, XOR loop", ComDecryptor("xor", "0x5A", Xor, "ULBREK-EMU-COM"), "Emu-Com"},
      {"COM, ADD loop", ComDecryptor("add", "0x33", Sub, "ULBREK-EMU-COM"), "Emu-Com"},
      {"COM, two layers", ComTwoLayers(), "Emu-Com"},
      {"MZ, XOR loop", Assemble(kMzDecryptor, {{"OP", "xor"}, {"KEY", "0x5A"}, {"BODY", EncryptedBody("ULBREK-EMU-MZ", 200, Xor)}}), "Emu-Mz"},
  };
  for (int limit : {8, 2, 1, 0}) {
    LoadDb(limit);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit));
      EXPECT_EQ(Plain(c.file, "ULBREK-EMU"), "");
      EXPECT_EQ(Scan(c.file), limit >= 2 ? c.name : "");
    }
    ASSERT_EQ(UnloadDatabase(&info), 1);
  }
}

// The decryptor is the instruction that wrote more than 150 times; its lowest address, the
// body's first byte, is where the emulation found the marker.
TEST_F(EmulationCheck, DecryptorFoundAtItsLowestAddress) {
  LoadDb();
  Bytes file = ComDecryptor("xor", "0x5A", Xor, "ULBREK-EMU-COM");
  FileScanContext ctx = Core(file);
  ASSERT_NE(ctx.hit.data, nullptr);
  EmulatorState& s = *ctx.emulator;
  ASSERT_GE(s.decryptor, 0);
  const WriterEntry& w = s.writeLog[s.decryptor];
  uint32_t bodyAt = kImage + static_cast<uint32_t>(file.size() - 200);
  EXPECT_EQ(uint32_t{w.lowest}, bodyAt);
  EXPECT_EQ(uint32_t{w.count}, 151u);  // the first write made the item, then 151 more
  EXPECT_EQ(LinearOf(ctx.hit.data), bodyAt);
}

// The places of the traced stretch: buffer 1 at the image, buffer 2 at the picked place,
// buffer 3 at the entry jump unless that is the same place.
TEST_F(EmulationCheck, TracedStretchPicksThePlaces) {
  LoadDb();
  // A COM file starting with a jump to its end, where the entry marker lies.
  Bytes jump = Assemble(R"(
org 0x100
  jmp near tail
  times 1500 db 0x90
tail:
  mov ax, 0x4C00
  int 0x21
  db "ULBREK-ENTRY"
)");
  FileScanContext ctx = Core(jump);
  uint32_t tail = kImage + 3 + 1500;
  ASSERT_TRUE(ctx.buffer1.present);
  EXPECT_EQ(LinearOf(ctx.buffer1.data), kImage);
  ASSERT_TRUE(ctx.buffer2.present);
  EXPECT_EQ(LinearOf(ctx.buffer2.data), tail);
  EXPECT_FALSE(ctx.buffer3.present);
  const TraceRecord& r1 = ctx.emulator->trace[1];
  EXPECT_EQ(+r1.kind, +kTraceTransfer);
  EXPECT_EQ(+r1.opcode, 0xE9);
  EXPECT_EQ(+r1.ip, 0x100 + 3 + 1500);
  EXPECT_EQ(Scan(jump), "Entry-Mark");

  // CALL $+3 not followed by POP and JMP: the record moves back onto the CALL and the place
  // picked before it is searched.
  Bytes call = Assemble(R"(
org 0x100
  jmp near tail
  times 100 db 0x90
tail:
  call next
next:
  pop bp
  mov ax, 0x4C00
  int 0x21
)");
  ctx = Core(call);
  EmulatorState& s = *ctx.emulator;
  ASSERT_GE(s.traceCount, 4);
  EXPECT_EQ(+s.trace[2].kind, +kTraceTransfer);
  EXPECT_EQ(+s.trace[2].opcode, 0xE8);
  EXPECT_EQ(uint32_t{s.trace[2].detail}, 3u);
  EXPECT_EQ(+s.trace[2].ip, 0x100 + 3 + 100);  // moved back by 3
  EXPECT_EQ(+s.trace[3].kind, +kTracePopAfterCall);
  ASSERT_TRUE(ctx.buffer2.present);
  EXPECT_EQ(LinearOf(ctx.buffer2.data), kImage + 3 + 100);

  // INT 21h: the version query leaves no record, the exit a kind 3 record with AH and 21h.
  ctx = Core(Assemble(R"(
org 0x100
  mov ah, 0x30
  int 0x21
  mov ax, 0x4C00
  int 0x21
  jmp $
)"));
  const EmulatorState& dos = *ctx.emulator;
  int interrupts = 0;
  for (int i = 0; i < dos.traceCount; ++i)
    if (dos.trace[i].kind == kTraceInterrupt) {
      ++interrupts;
      EXPECT_EQ(uint32_t{dos.trace[i].detail} & 0xFFFF, 0x214Cu);
    }
  EXPECT_EQ(interrupts, 1);
  EXPECT_TRUE(dos.runState & kRunStop);  // the exit's stop, deferred to the end of the stretch
}

// An MZ entry starting E8 00 00 keeps the entry jump at CS:IP; a real displacement moves it.
TEST_F(EmulationCheck, MzEntryJump) {
  LoadDb();
  const std::string source = Fill(kPlainMzHeader, {{"START", "0"}}) + R"(
  @ENTRY@
  times 0x40 - ($ - module) db 0x90
target:
  mov ax, 0x4C00
  int 0x21
  times 200 db 0
file_end:
)";
  struct Case {
    const char* entry;
    uint32_t buffer3;  // 0: not present
  } cases[] = {{"db 0xE8, 0, 0", 0}, {"call target", kImage + 0x40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    FileScanContext ctx = Core(Assemble(source, {{"ENTRY", c.entry}}));
    ASSERT_TRUE(ctx.buffer1.present);
    EXPECT_EQ(LinearOf(ctx.buffer1.data), kImage);
    if (!c.buffer3) {
      // The entry jump stays at CS:IP, the image start.
      EXPECT_TRUE(!ctx.buffer3.present || LinearOf(ctx.buffer3.data) == kImage);
    } else {
      ASSERT_TRUE(ctx.buffer3.present || ctx.buffer2.present);
      uint32_t at = LinearOf(ctx.buffer3.present ? ctx.buffer3.data : ctx.buffer2.data);
      EXPECT_EQ(at, c.buffer3);
    }
  }
}

// A known program: without its run-to-exit flag and without request bit 0x0200 the emulation is
// skipped; with either, the known code runs to its far jump and the program behind it is checked.
TEST_F(EmulationCheck, KnownProgramRunsToItsExit) {
  Bytes file = Assemble(R"(
org 0x100
  jmp short known
  db "ULBREK-KNOWN"
known:
  xor ax, ax
  xor dx, dx
  xor si, si
  jmp 0x2000:payload
payload:
  mov si, body
)" + kDecryptLoop, {{"OP", "xor"}, {"KEY", "0x5A"}, {"BODY", EncryptedBody("ULBREK-EMU-COM", 200, Xor)}});
  struct Case {
    const char* knownFlags;
    uint16_t options;
    const char* found;
  } cases[] = {{"", 0, ""}, {"", kFileEmulateKnown, "Emu-Com"}, {"driver", 0, "Emu-Com"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.knownFlags) + " " + std::to_string(c.options));
    LoadDb(8, c.knownFlags);
    EXPECT_EQ(Scan(file, c.options), c.found);
    FileScanContext ctx = Core(file, c.options);
    EXPECT_EQ(ctx.knownProgram, c.found[0] ? 0 : 1);
    ASSERT_EQ(UnloadDatabase(&info), 1);
  }
}

// Device drivers: entries followed through chained near jumps (forwards, backwards with a wrap,
// in a circle), the larger one searched with the driver records.
TEST_F(EmulationCheck, DeviceDriverEntries) {
  LoadDb();
  const char* source = R"(
bits 16
  dd 0xFFFFFFFF
  dw 0x8000, strategy, interrupt
  db "ULBTEST "
strategy:
  @STRATEGY@
interrupt:
  @INTERRUPT@
  times 0x80 - ($ - $$) db 0
hop1:
  jmp near hop2
  times 0x40 db 0
hop2:
  jmp near final
  times 0x40 db 0
final:
  db "ULBREK-DRV"
  retf
  times 64 db 0
)";
  struct Case {
    const char* what;
    const char* strategy;
    const char* interrupt;
    const char* found;
  } cases[] = {
      {"chained jumps", "retf", "jmp near hop1", "Driver-Mark"},
      {"marker at the strategy entry, interrupt entry larger", "db \"ULBREK-DRV\"", "retf", ""},
      {"backward jump wraps in the segment", "jmp near $ - 0x10000 + 0x200", "retf", ""},
      {"entries in a circle", "jmp near $", "jmp near $", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Scan(Assemble(source, {{"STRATEGY", c.strategy}, {"INTERRUPT", c.interrupt}})), c.found);
  }
}

// 64 KB of straight-line code in one segment, run round and round: every run ends within the
// file's step budget, and the scan ends clean.
TEST_F(EmulationCheck, StraightLineSegmentEndsWithinBudget) {
  LoadDb();
  Bytes file = Assemble(Fill(kPlainMzHeader, {{"START", "0"}}) + R"(
  times 0x10000 db 0x90
file_end:
)");
  EXPECT_EQ(Scan(file), "");
  EXPECT_EQ(EmuStepsLeft(), 0u);
}

// The run modes from the program's start, each over a small COM program; the step counts come
// from the pass counts of the loop guard and the capacity of the trace.
TEST_F(EmulationCheck, RunControlStopRules) {
  LoadDb();
  enum Run { kDecryptor, kNewTarget, kTraced };
  struct Case {
    const char* what;
    const char* code;
    std::vector<Run> runs;  // in order; the steps and the stop bit are those of the last
    uint32_t minSteps, maxSteps;
    bool stopped;
    uint16_t traceCount;
  } cases[] = {
      // The pass that makes the item, then 50000 passes down to the progress check.
      {"JMP $ without a decryptor", "jmp $", {kDecryptor}, 50001, 50001, true, 0},
      // Every step is a short jump record: 18 counted, the 19th record ends the stretch.
      {"JMP $ traced: the trace fills", "jmp $", {kTraced}, 19, 19, false, 19},
      // The decryptor stops writing and the loop runs on: the second check sees no progress.
      {"stalled decryptor", "mov si, 0x400\n mov cx, 300\nw: xor byte [si], 1\n inc si\n loop w\nspin: jmp spin",
       {kDecryptor, kNewTarget, kNewTarget}, 100000, 100002, true, 0},
      // An engine call outside the system code is refused at once, even in a traced run.
      {"engine call outside the system code", "db 0x63\n dw 0x0200\n jmp short $ + 2\n jmp $", {kTraced}, 1, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileScanContext ctx = StartedCom(Assemble(std::string("org 0x100\n") + c.code + "\n"));
    EmulatorState& s = *ctx.emulator;
    uint32_t before = EmuStepsLeft();
    for (Run r : c.runs) {
      before = EmuStepsLeft();
      if (r == kDecryptor) EmuRunToDecryptor(s);
      if (r == kNewTarget) EmuRunToNewTarget(s);
      if (r == kTraced) {
        s.trace[0] = TraceRecord{s.ip, s.sregs[kCS], kTraceTransfer, 0xE9, 0x400};
        s.traceCount = 1;
        EmulateProgram(s);
        EXPECT_EQ(s.traceCount, c.traceCount);
      }
    }
    uint32_t steps = before - EmuStepsLeft();
    EXPECT_GE(steps, c.minSteps);
    EXPECT_LE(steps, c.maxSteps);
    EXPECT_EQ((s.runState & kRunStop) != 0, c.stopped);
    g_host.host.HostClose(ctx.handle);
  }
}

// A loop in the system segment (engine call, then back through IRET, which passes no loop guard)
// has no significant step, so a traced run over it lasts until the file's budget is spent. The
// stretch then ends with the stop, whichever of the loop's five instructions waits; the one where
// an engine call waits once ran for ever.
TEST_F(EmulationCheck, TracedRunEndsWhereTheBudgetIsSpent) {
  LoadDb();
  for (int nops = 0; nops < 5; ++nops) {
    SCOPED_TRACE(nops);
    Bytes file = Assemble("org 0x100\n times " + std::to_string(nops) + R"( nop
  mov ax, 0x1000
  mov ds, ax
  mov word [0x700], 0x0063  ; engine call asking nothing
  mov word [0x702], 0x9C00  ; PUSHF
  mov word [0x704], 0x680E  ; PUSH CS, PUSH 0x700
  mov word [0x706], 0x0700
  mov byte [0x708], 0xCF    ; IRET
  jmp 0x1000:0x700
)");
    FileScanContext ctx = StartedCom(file);
    EmulatorState& s = *ctx.emulator;
    s.trace[0] = TraceRecord{s.ip, s.sregs[kCS], kTraceTransfer, 0xE9, 0x400};
    s.traceCount = 1;
    EmulateProgram(s);
    EXPECT_EQ(EmuStepsLeft(), 0u);
    EXPECT_TRUE(s.runState & kRunStop);
    EXPECT_EQ(s.sregs[kCS], kEmuSystemSegment);
    g_host.host.HostClose(ctx.handle);
  }
}

// Seeded random COM images and MZ programs through the file check's core: a digest of everything
// the emulation leaves behind (steps, registers, flags, run state, the three tables, the buffers,
// emulated memory) must stay what it was when the emulator was last changed on purpose. Random
// code reaches odd corners (refused opcodes, prefixes, string loops, the step budget) that the
// crafted programs do not, so a faster emulator that behaves differently anywhere shows here.
TEST_F(EmulationCheck, RandomImagesRunAsRecorded) {
  LoadDb();
  std::mt19937 gen(29);
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&digest](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) digest = (digest ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  auto mix32 = [&mix](uint32_t v) { mix(&v, sizeof v); };
  uint32_t totalSteps = 0;
  for (int n = 0; n < 200; ++n) {
    Bytes file(4096);
    for (uint8_t& b : file) b = static_cast<uint8_t>(gen());
    if (n % 4 == 3) {  // an MZ program: header of 2 paragraphs, up to 7 relocations, entry near the start
      file[0] = 'M';
      file[1] = 'Z';
      const uint16_t fields[] = {0, 8, static_cast<uint16_t>(gen() % 8), 2, 0, 0xFFFF, static_cast<uint16_t>(gen() % 16),
                                 static_cast<uint16_t>(gen()), 0, static_cast<uint16_t>(gen() % 64), 0, 0x1C};
      for (int i = 0; i < 12; ++i) {
        file[2 + 2 * i] = static_cast<uint8_t>(fields[i]);
        file[3 + 2 * i] = static_cast<uint8_t>(fields[i] >> 8);
      }
      memset(file.data() + 60, 0, 4);
    } else if (file[0] == 'M' || file[0] == 'Z' || file[0] == 0xFF || file[0] == 0xD0) {
      file[0] = 0x90;  // stays a COM image
    }
    FileScanContext ctx = Core(file);
    const EmulatorState& s = *ctx.emulator;
    uint32_t steps = kEmuStepsPerFile - EmuStepsLeft();
    totalSteps += steps;
    mix32(steps);
    mix(s.regs, sizeof s.regs);
    mix(s.sregs, sizeof s.sregs);
    mix32(s.ip);
    mix32(EmuFlagsImage(s));
    mix32(s.countdown);
    mix32(s.runState);
    mix(s.code, kQueueBytes);  // the queue as fetched
    mix32(s.traceCount);
    mix(s.trace, sizeof(TraceRecord) * s.traceCount);
    mix32(s.writeLogCount);
    mix(s.writeLog, sizeof(WriterEntry) * s.writeLogCount);
    mix32(static_cast<uint32_t>(s.decryptor));
    mix32(s.jumpTargetCount);
    mix(s.jumpTargets, sizeof(JumpTargetEntry) * s.jumpTargetCount);
    for (const ScanBuffer* b : {&ctx.buffer1, &ctx.buffer2, &ctx.buffer3, &ctx.hit}) {
      mix32(b->present);
      // Unbacked memory is the state's own filler: its offset there, not its host address.
      const uint8_t* filler = ctx.emulator->mem.fillerPage;
      bool inFiller = b->data >= filler && b->data < filler + sizeof ctx.emulator->mem.fillerPage;
      mix32(!b->data ? 0xFFFFFFFF : inFiller ? 0xF0000000 + static_cast<uint32_t>(b->data - filler) : LinearOf(b->data));
    }
    mix32(ctx.knownProgram);
    for (uint32_t page = 0; page < kEmuBackedPages; ++page) {
      bool present = s.mem.pageTable[page] != nullptr;
      mix32(present);
      if (present) mix(s.mem.pageTable[page], kEmuPageSize);
    }
  }
  EXPECT_EQ(totalSteps, 6404317u);
  EXPECT_EQ(digest, 10674913767431731838ull);
}

// The database that ships beside the programs finds its encrypted test markers by emulation.
TEST_F(EmulationCheck, ShippedDatabaseFindsEncryptedSamples) {
  const char* bin = getenv("ULBREK_BIN");
  ASSERT_TRUE(bin);
  std::string sig = std::string(bin) + "/QTXBIN.DEF", macro = std::string(bin) + "/QTXMACRO.DEF";
  host().FillInfo(&info, sig.c_str(), macro.c_str(), 0);
  ASSERT_EQ(LoadSignatureDatabase(&info), 1) << info.status;
  EXPECT_EQ(Scan(ComDecryptor("xor", "0x5A", Xor, "ULBREK-TEST-ENCRYPTED-COM")), "Ulbrek-Test-Encrypted.Com");
  EXPECT_EQ(Scan(Assemble(kMzDecryptor, {{"OP", "xor"}, {"KEY", "0x5A"}, {"BODY", EncryptedBody("ULBREK-TEST-ENCRYPTED-EXE", 200, Xor)}})),
            "Ulbrek-Test-Encrypted.Exe");
}

// The picked place over crafted traces.
TEST(PickTraceLocation, Table) {
  auto T = [](uint8_t kind, uint8_t opcode, uint32_t detail, uint16_t ip = 0x100, uint16_t cs = 0x2000) {
    return TraceRecord{ip, cs, kind, opcode, detail};
  };
  struct Case {
    const char* what;
    std::vector<TraceRecord> trace;
    int picked;
  } cases[] = {
      {"one record", {T(2, 0xE9, 0x400)}, 0},
      {"last transfer", {T(2, 0xE9, 0x400), T(2, 0xE9, 9), T(6, 0x75, 0xFFFFFFFC), T(2, 0xEB, 5)}, 3},
      {"INT and system code are not places", {T(2, 0xE9, 0x400), T(2, 0xE9, 9), T(2, 0xCD, 1), T(2, 0xCF, 1, 0x102, 0x1000)}, 1},
      {"DOS call ends the search", {T(2, 0xE9, 0x400), T(2, 0xE9, 9), T(3, 0, 0x2140), T(2, 0xE9, 9)}, 1},
      {"version query does not", {T(2, 0xE9, 0x400), T(3, 0, 0x2130), T(2, 0xE9, 9)}, 2},
      {"second write ends it", {T(2, 0xE9, 0x400), T(5, 0, 0), T(2, 0xE9, 9), T(5, 0, 0), T(2, 0xE9, 9)}, 2},
      {"RET after a call gives the place before it", {T(2, 0xE9, 0x400), T(2, 0xE9, 9), T(2, 0xE8, 40), T(2, 0xE9, 9), T(2, 0xC3, 1)}, 1},
      {"CALL $+3 popped and jumped on", {T(2, 0xE9, 0x400), T(2, 0xE8, 3), T(4, 0, 0), T(2, 0xE9, 20)}, 3},
      {"CALL $+3 alone", {T(2, 0xE9, 0x400), T(6, 0xEB, 9), T(2, 0xE8, 3), T(2, 0xE9, 20)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TraceRecord> trace = c.trace;
    EmulatorState s{};
    s.trace = trace.data();
    s.traceCount = static_cast<uint16_t>(trace.size());
    s.traceCapacity = kEmuTraceCapacity;
    EXPECT_EQ(PickTraceLocation(s), c.picked);
  }
}

}  // namespace
}  // namespace engine::testing
