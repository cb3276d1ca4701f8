#pragma once
// The emulated DOS machine: a 1 MB real-mode address space filled page by page from the scanned
// file, and the 16-bit x86 emulator that runs the program in it one instruction per call.
//
// The engine passes in what the emulator borrows (page area, emulation segment, work areas, the
// host's read and seek functions) through EmuResources, so the emulator depends on nothing else.
#include <cstdint>

#include "engine/emu/emu_records.h"

namespace engine {

constexpr uint32_t kEmuPageSize = 2048;
constexpr uint32_t kEmuPageCount = 544;   // page table entries
constexpr uint32_t kEmuBackedPages = 320; // linear 0x00000-0x9FFFF
constexpr uint32_t kEmuPageAreaBytes = kEmuPageCount * kEmuPageSize;
constexpr uint8_t kEmuFiller = 0x62;
constexpr uint32_t kEmuAddressMask = 0xFFFFF;  // addresses wrap at 1 MB
constexpr uint16_t kEmuSystemSegment = 0x1000;
constexpr uint16_t kEmuLoadSegment = 0x2000;
constexpr uint16_t kPrefixBytes = 0x100;  // the program segment prefix before COM and MZ images
constexpr uint32_t kEmuImageStartLinear = kEmuLoadSegment * 16 + kPrefixBytes;
// Segment of the load module's first byte: what MZ relocations and initial CS and SS add.
constexpr uint16_t kRelocationSegment = kEmuImageStartLinear / 16;
constexpr uint16_t kEmuFirstImagePage = 0x40;
constexpr uint16_t kEmuLastImagePage = 0x13F;
constexpr uint16_t kEmuDefaultVectorOffset = 0x0102;
constexpr uint16_t kEmuCountdownStart = 3000;
constexpr uint16_t kEmuMaxRelocations = 128;
constexpr uint16_t kEmuTraceCapacity = 20;
constexpr uint32_t kEmuWindowMax = 4096;
constexpr uint32_t kQueueBytes = 8;  // largest window a caller may read behind a location

// Run-state bits, set during a step and read by the run control.
enum : uint8_t {
  kRunStop = 0x01,
  kRunLocationReported = 0x02,
  kRunNewJumpTarget = 0x04,
  kRunWriteLogged = 0x08,
  kRunTransferred = 0x10,
  // Within a run only (the run loops clear it when they end): the last logged write's writer
  // has written more than kEmuDecryptorWrites times.
  kRunBusyWriter = 0x80,
};
constexpr uint32_t kEmuDecryptorWrites = 150;

// Run-mode bits, set by the run control.
enum : uint8_t {
  kModeLogWrites = 0x01,
  kModeLoopGuard = 0x02,
  kModeCompareLimit = 0x08,
};

// Status and control flags as the FLAGS image holds them.
enum : uint16_t {
  kFlagCF = 0x0001,
  kFlagPF = 0x0004,
  kFlagAF = 0x0010,
  kFlagZF = 0x0040,
  kFlagSF = 0x0080,
  kFlagTF = 0x0100,
  kFlagIF = 0x0200,
  kFlagDF = 0x0400,
  kFlagOF = 0x0800,
  kStatusFlags = 0x08D5,
  kControlFlags = 0x0700,
};

enum EmuReg : uint8_t { kAX, kCX, kDX, kBX, kSP, kBP, kSI, kDI };
enum EmuSeg : uint8_t { kES, kCS, kSS, kDS };

// Host file access, as the engine's host interface offers it.
constexpr uint16_t kSeekFromStart = 0;
using EmuReadFn = uint32_t (*)(uint32_t handle, void* buffer, uint32_t count);
using EmuSeekFn = int32_t (*)(uint32_t handle, int32_t offset, uint16_t origin);

struct EmuResources {
  uint8_t* pageArea;  // kEmuPageAreaBytes, owned by the engine's work memory
  const uint8_t* emulationSegment;
  uint32_t emulationSegmentSize;
  JumpTargetEntry* areaA;
  uint16_t areaACount;
  WriterEntry* areaB;
  uint16_t areaBCount;
  TraceRecord* areaC;  // kEmuTraceCapacity entries
  EmuReadFn read;
  EmuSeekFn seek;
};

// The address space and the loader state.
struct EmulatedMemory {
  uint8_t* base;
  uint8_t* pageTable[kEmuPageCount];
  // Host pointer of a page when it and the page after it are present: one lookup per access.
  uint8_t* ready[kEmuPageCount];
  const uint8_t* emulationSegment;
  uint32_t emulationSegmentSize;
  uint8_t* prefilledPage;
  uint32_t fileHandle;
  EmuReadFn read;
  EmuSeekFn seek;
  uint16_t firstImagePage;
  uint16_t lastImagePage;
  uint32_t imageOffset;
  uint16_t prefixGap;
  RelocationEntry relocations[kEmuMaxRelocations];
  uint8_t relocationCarry[kEmuMaxRelocations];  // 0 or 1 once known, 0xFF before
  uint16_t relocationCount;
  uint16_t fillPage;
  uint8_t* fillPointer;
  uint16_t locatedSegment;
  uint16_t locatedOffset;
  uint8_t* locatedPointer;
  bool fillFailed;  // a page could not be read since the flag was last cleared
  // Unbacked memory: reads see the filler, writes land in a scratch copy that is re-filled.
  uint8_t fillerPage[kEmuPageSize + kEmuWindowMax];
  uint8_t discardPage[kEmuPageSize + 16];
};

struct EmulatorState {
  EmulatedMemory mem;

  uint16_t regs[8];   // AX CX DX BX SP BP SI DI; byte halves by the host's little-endian order
  uint16_t sregs[4];  // ES CS SS DS
  uint16_t fs, gs;    // storage only
  uint16_t ip;
  // Status flags: CF in `cf` and ZF as lazyResult == 0, always; OF SF AF PF in `status`
  // unless lazyOp names the last arithmetic or logic step, whose operand size, operands and
  // masked result they are computed from when read. EmuStatusFlags gives them all; tests and
  // loaders set them with EmuSetStatusFlags.
  uint16_t status;
  uint8_t lazyOp;
  bool lazyWide;
  uint8_t cf;
  uint32_t lazyDst, lazySrc, lazyResult;
  uint16_t control;   // TF IF DF
  uint16_t countdown;

  // Prefetch queue: the bytes of the instruction at CS:IP (`code`: where they lie in memory, at
  // queuePointer, or the copy in `queue` when the instruction before them wrote into them), and
  // the address at which the queue is read anew.
  const uint8_t* code;
  const uint8_t* queuePointer;
  uintptr_t queueLimit;
  uint8_t queue[8];

  // Decode scratch.
  uint16_t stepIp;

  bool overridePending;
  uint16_t overrideSegment;
  bool repeatActive;
  bool repeatWhileEqual;
  uint16_t repeatIp;        // IP behind the repeat prefix (start of the overrides)
  uint16_t repeatPrefixIp;  // IP of the repeat prefix, for an interrupt between iterations
  bool timerDue;

  uint8_t runState;
  uint8_t runMode;

  // Engine call: interrupt being served and AH at the call (0: none since it was last cleared;
  // the traced run clears it before each step).
  uint8_t callInterrupt;
  uint8_t callAh;

  // Write log (work area B), loop guard (work area A) and trace (work area C).
  WriterEntry* writeLog;
  uint16_t writeLogCapacity;
  uint16_t writeLogCount;
  int32_t writeLogBudget;
  int32_t currentWriter;
  int32_t decryptor;  // -1: none
  uint32_t lastSeenCount;
  JumpTargetEntry* jumpTargets;
  uint16_t jumpTargetCapacity;
  uint16_t jumpTargetCount;
  int32_t jumpTargetBudget;
  TraceRecord* trace;
  uint16_t traceCount;
  uint16_t traceCapacity;
  // The items by IP (an IP is 16 bits): slot = item index + 1, 0 for none; emptying a table
  // clears the slots of its items, whose IPs stand in the lists beside. A state starts zeroed.
  uint16_t writerByIp[0x10000];
  uint16_t jumpTargetByIp[0x10000];
  uint16_t writerIps[0x10000];
  uint16_t jumpTargetIps[0x10000];
};

}  // namespace engine

// None of the functions is called from outside the engine's own link: hidden symbols are called
// directly, without the i386 position-independent call sequence. (The types stay as they are:
// other headers name them.)
#pragma GCC visibility push(hidden)

namespace engine {

// segment x 16 + offset, not yet wrapped at 1 MB.
inline uint32_t EmuLinear(uint16_t segment, uint16_t offset) { return static_cast<uint32_t>(segment) * 16 + offset; }

// --- state ---
void ResetEmulatorState(EmulatorState& s, const EmuResources& r);

// --- memory ---
uint8_t* EmuTranslateAddress(EmulatorState& s, uint32_t linear, bool write);
bool EmuPageIn(EmulatorState& s, uint16_t page);
enum class EmuFill { kDone, kInterruptTable, kSystemCode, kFailed };
EmuFill EmuReadFilePage(EmulatorState& s);
void EmuBuildPsp(uint8_t* page);
void EmuBuildMcbChain(uint8_t* at1FFF0);
void EmuBuildEnvironment(uint8_t* at1F800);
void EmuResetPages(EmulatorState& s);
// Locates locatedSegment:locatedOffset; `window` more bytes behind it are made present too.
uint8_t* EmuLocate(EmulatorState& s, uint32_t window = 0);

// --- loading (registers and loading fields; the caller then calls EmuStartProgram) ---
// COM image whose first 0x700 bytes already lie at linear 0x20100 of the page area.
void EmuPrepareComImage(EmulatorState& s, uint32_t handle, uint32_t fileSize);
// MZ program from its 64-byte header; false when it cannot be loaded.
bool EmuPrepareMzProgram(EmulatorState& s, uint32_t handle, uint32_t fileSize, const uint8_t* header);
void EmuPrepareDeviceDriver(EmulatorState& s, uint32_t handle, uint32_t fileSize, uint16_t entry);

// --- CPU ---
void EmulateInstructions(EmulatorState& s);
void EmuStartProgram(EmulatorState& s);
void EmuResetCpu(EmulatorState& s);
void EmuLoadQueue(EmulatorState& s);
void EmuInterrupt(EmulatorState& s, uint8_t n);
uint16_t EmuFlagsImage(const EmulatorState& s);
uint16_t EmuStatusFlags(const EmulatorState& s);
// Computes waiting status flags into `status`, where they then all stand.
void EmuSettleFlags(EmulatorState& s);
void EmuSetStatusFlags(EmulatorState& s, uint16_t flags);

// --- run tables fed by the steps ---
void EmuLogWrite(EmulatorState& s, uint32_t linear);
void EmuResetRunTables(EmulatorState& s);

}  // namespace engine

#pragma GCC visibility pop
