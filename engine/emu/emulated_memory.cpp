// The emulated address space: pages filled on first use from the scanned file and from the fixed
// contents of the DOS environment (interrupt table, system code, memory blocks, environment).
#include <algorithm>
#include <cstring>

#include "engine/emu/emu_internal.h"
#include "platform/core/le.h"

namespace engine {

using plat::core::Le16;
using plat::core::PutLe16;

namespace {

constexpr uint16_t kSystemPage = 32;       // segment 0x1000
constexpr uint16_t kEnvironmentPage = 63;  // 0x1F800-0x1FFFF
constexpr uint32_t kSystemCodeRoom = kEmuPageSize - 0x100;
constexpr uint32_t kImageStart = 0x20000;

void MarkReady(EmulatedMemory& m, uint16_t page) {
  for (int p = page - 1; p <= page; ++p) {
    if (p < 0 || p >= static_cast<int>(kEmuBackedPages)) continue;
    bool nextOk = p + 1 >= static_cast<int>(kEmuBackedPages) || m.pageTable[p + 1];
    m.ready[p] = (m.pageTable[p] && nextOk) ? m.pageTable[p] : nullptr;
  }
}

void Unenter(EmulatedMemory& m, uint16_t page) {
  m.pageTable[page] = nullptr;
  if (page < kEmuBackedPages) m.ready[page] = nullptr;
  if (page > 0) m.ready[page - 1] = nullptr;
}

// File offset of an image byte at a linear address.
int64_t ImageFileOffset(const EmulatedMemory& m, uint32_t linear) {
  return static_cast<int64_t>(linear) - kImageStart - m.prefixGap + m.imageOffset;
}

bool InImagePages(const EmulatedMemory& m, uint32_t linear) {
  uint32_t page = linear >> 11;
  return page >= m.firstImagePage && page <= m.lastImagePage;
}

// Each relocated word gains the load segment 0x2010, byte by byte as its pages fill.
bool ApplyRelocations(EmulatedMemory& m, uint16_t page, uint8_t* p) {
  uint32_t start = static_cast<uint32_t>(page) * kEmuPageSize;
  for (uint16_t i = 0; i < m.relocationCount; ++i) {
    uint32_t low = 0x20100 + static_cast<uint32_t>(m.relocations[i].segment) * 16 + m.relocations[i].offset;
    uint32_t high = low + 1;
    if (low >= start && low < start + kEmuPageSize && InImagePages(m, low)) {
      uint8_t v = p[low - start];
      m.relocationCarry[i] = v + 0x10 > 0xFF ? 1 : 0;
      p[low - start] = static_cast<uint8_t>(v + 0x10);
    }
    if (high >= start && high < start + kEmuPageSize && InImagePages(m, high)) {
      if (m.relocationCarry[i] > 1) {
        // The low byte's page is not filled yet: take its value from the file.
        uint8_t v = kEmuFiller;
        if (m.seek(m.fileHandle, static_cast<int32_t>(ImageFileOffset(m, low)), 0) == -1) return false;
        if (m.read(m.fileHandle, &v, 1) != 1) v = kEmuFiller;
        m.relocationCarry[i] = v + 0x10 > 0xFF ? 1 : 0;
      }
      p[high - start] = static_cast<uint8_t>(p[high - start] + 0x20 + m.relocationCarry[i]);
    }
  }
  return true;
}

// Patch targets and the copied length come from the database: checked against page and segment.
void FillInterruptTable(EmulatedMemory& m, uint8_t* p) {
  for (int v = 0; v < 256; ++v) {
    PutLe16(p + 4 * v, kEmuDefaultVectorOffset);
    PutLe16(p + 4 * v + 2, kEmuSystemSegment);
  }
  memset(p + 0x400, 0, 0x400);
  const uint8_t* seg = m.emulationSegment;
  uint32_t size = m.emulationSegmentSize;
  if (!seg || size < 2) return;
  uint32_t list = Le16(seg);
  if (list + 2 > size) return;
  uint32_t count = Le16(seg + list);
  count = std::min<uint32_t>(count, (size - list - 2) / 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* patch = seg + list + 2 + 4 * i;
    uint16_t target = Le16(patch);
    uint16_t value = Le16(patch + 2);
    uint32_t at = target & 0x7FFF;
    if (target & 0x8000) {
      if (at < kEmuPageSize) p[at] = static_cast<uint8_t>(value);
    } else if (at + 1 < kEmuPageSize) {
      PutLe16(p + at, value);
    }
  }
}

void FillSystemCode(EmulatedMemory& m, uint8_t* p) {
  memset(p, 0, kEmuPageSize);
  const uint8_t* seg = m.emulationSegment;
  if (!seg || m.emulationSegmentSize < 2) return;
  uint32_t length = 4 * (Le16(seg) / 4) + 8;
  length = std::min({length, kSystemCodeRoom, m.emulationSegmentSize});
  memcpy(p + 0x100, seg, length);
}

}  // namespace

void EmuBuildPsp(uint8_t* p) {
  memset(p, 0, 0x100);
  p[0x00] = 0xCD;
  p[0x01] = 0x20;
  PutLe16(p + 0x02, 0x9FFF);
  PutLe16(p + 0x16, kEmuSystemSegment);
  PutLe16(p + 0x2C, 0x1F81);
  p[0x50] = 0xCD;
  p[0x51] = 0x21;
  p[0x52] = 0xCB;
  p[0x80] = 0;
  p[0x81] = 0x0D;
  p[0x82] = p[0x83] = p[0x84] = kEmuFiller;
}

static void BuildMcb(uint8_t* p, uint8_t signature, uint16_t owner, uint16_t size) {
  p[0] = signature;
  PutLe16(p + 1, owner);
  PutLe16(p + 3, size);
  memcpy(p + 8, "SCREEN\0\0", 8);
}

void EmuBuildMcbChain(uint8_t* at1FFF0) { BuildMcb(at1FFF0, 'Z', 0x0008, 0x7FFF); }

void EmuBuildEnvironment(uint8_t* at1F800) {
  BuildMcb(at1F800, 'M', kEmuLoadSegment, 0x7E);
  static const char kText[] = "COMSPEC=C:\\COMMAND.COM\0" "\x0C" "MDLINE=/a\0";
  memcpy(at1F800 + 0x10, kText, sizeof kText);  // the final NUL ends the block
}

EmuFill EmuReadFilePage(EmulatorState& s) {
  EmulatedMemory& m = s.mem;
  uint16_t page = m.fillPage;
  uint8_t* p = m.fillPointer;
  if (m.firstImagePage == 0 && m.lastImagePage == 0) return EmuFill::kDone;
  if (page >= m.firstImagePage && page <= m.lastImagePage) {
    uint32_t r = page - kEmuFirstImagePage;
    uint8_t* to = p;
    uint32_t count = kEmuPageSize;
    int64_t from = static_cast<int64_t>(r) * kEmuPageSize - m.prefixGap + m.imageOffset;
    if (r == 0 && m.prefixGap == 0x100) {
      EmuBuildPsp(p);
      to = p + 0x100;
      count = kEmuPageSize - 0x100;
      from = m.imageOffset;
    }
    if (!m.read || !m.seek || from < 0 || from > INT32_MAX) return EmuFill::kFailed;
    if (m.seek(m.fileHandle, static_cast<int32_t>(from), 0) == -1) return EmuFill::kFailed;
    uint32_t got = m.read(m.fileHandle, to, count);
    if (got == 0 || got > count) return EmuFill::kFailed;
    memset(to + got, kEmuFiller, count - got);
    return ApplyRelocations(m, page, p) ? EmuFill::kDone : EmuFill::kFailed;
  }
  if (page == 0) return EmuFill::kInterruptTable;
  if (page == kSystemPage) return EmuFill::kSystemCode;
  if (page == kEnvironmentPage) {
    memset(p, 0, kEmuPageSize);
    EmuBuildMcbChain(p + 0x7F0);
    EmuBuildEnvironment(p);
    return EmuFill::kDone;
  }
  memset(p, kEmuFiller, kEmuPageSize);
  return EmuFill::kDone;
}

bool EmuPageIn(EmulatorState& s, uint16_t page) {
  EmulatedMemory& m = s.mem;
  if (page >= kEmuBackedPages) return true;
  uint8_t* p = m.base + static_cast<uint32_t>(page) * kEmuPageSize;
  m.pageTable[page] = p;
  m.fillPage = page;
  m.fillPointer = p;
  switch (EmuReadFilePage(s)) {
    case EmuFill::kDone: break;
    case EmuFill::kInterruptTable: FillInterruptTable(m, p); break;
    case EmuFill::kSystemCode: FillSystemCode(m, p); break;
    case EmuFill::kFailed:
      // Not entered: a later access tries again instead of reading a half-filled page.
      Unenter(m, page);
      m.fillFailed = true;
      s.runState |= kRunStop;
      return false;
  }
  MarkReady(m, page);
  return true;
}

uint8_t* EmuTranslateSlow(EmulatorState& s, uint32_t linear, bool write) {
  EmulatedMemory& m = s.mem;
  linear &= 0xFFFFF;
  uint32_t page = linear >> 11;
  uint32_t offset = linear & (kEmuPageSize - 1);
  if (page >= kEmuBackedPages) {
    if (!write) return m.fillerPage + offset;
    memset(m.discardPage + offset, kEmuFiller, 16);
    return m.discardPage + offset;
  }
  if ((!m.pageTable[page] && !EmuPageIn(s, page)) ||
      (page + 1 < kEmuBackedPages && !m.pageTable[page + 1] && !EmuPageIn(s, page + 1))) {
    return write ? m.discardPage + offset : m.fillerPage + offset;
  }
  if (write && EmuLoggingWrites(s)) EmuLogWriteInline(s, linear);
  return m.pageTable[page] + offset;
}

uint8_t* EmuTranslateAddress(EmulatorState& s, uint32_t linear, bool write) {
  return EmuTranslate(s, linear, write);
}

void EmuResetPages(EmulatorState& s) {
  EmulatedMemory& m = s.mem;
  memset(m.pageTable, 0, sizeof m.pageTable);
  memset(m.ready, 0, sizeof m.ready);
  memset(m.fillerPage, kEmuFiller, sizeof m.fillerPage);
  memset(m.discardPage, kEmuFiller, sizeof m.discardPage);
  // A word at 0x9FFFF reads its high byte here, from unbacked memory.
  if (m.base) memset(m.base + kEmuBackedPages * kEmuPageSize, kEmuFiller, 16);
  for (uint16_t i = 0; i < kEmuMaxRelocations; ++i) m.relocationCarry[i] = 0xFF;
  if (m.prefilledPage) {
    m.pageTable[kEmuFirstImagePage] = m.prefilledPage;
    MarkReady(m, kEmuFirstImagePage);
  }
}

uint8_t* EmuLocate(EmulatorState& s, uint32_t window) {
  s.runMode = 0;
  s.mem.fillFailed = false;
  uint32_t linear = EmuLinear(s.mem.locatedSegment, s.mem.locatedOffset) & 0xFFFFF;
  uint8_t* p = EmuTranslate(s, linear, false);
  window = std::min(window, kEmuWindowMax);
  for (uint32_t at = (linear | (kEmuPageSize - 1)) + 1; p && at < linear + window; at += kEmuPageSize) {
    if (at < kEmuBackedPages * kEmuPageSize) EmuTranslate(s, at, false);
    if (s.mem.fillFailed) break;
  }
  if (s.mem.fillFailed) p = nullptr;
  s.mem.locatedPointer = p;
  return p;
}

// --- loading ---

static void SetImage(EmulatorState& s, uint32_t handle, uint32_t imageSize) {
  EmulatedMemory& m = s.mem;
  m.fileHandle = handle;
  m.firstImagePage = kEmuFirstImagePage;
  uint32_t pages = (imageSize + kEmuPageSize - 1) / kEmuPageSize;
  uint32_t last = kEmuFirstImagePage + (pages ? pages : 1) - 1;
  m.lastImagePage = static_cast<uint16_t>(std::min<uint32_t>(last, kEmuLastImagePage));
}

void EmuPrepareComImage(EmulatorState& s, uint32_t handle, uint32_t fileSize) {
  EmulatedMemory& m = s.mem;
  m.imageOffset = 0;
  m.prefixGap = 0x100;
  m.relocationCount = 0;
  m.prefilledPage = m.base + kImageStart;
  EmuBuildPsp(m.prefilledPage);
  SetImage(s, handle, fileSize + 0x100);
  for (int seg = 0; seg < 4; ++seg) s.sregs[seg] = kEmuLoadSegment;
  s.ip = 0x0100;
  s.regs[kSP] = 0xFFFE;
  s.regs[kSI] = 0x0100;
  s.regs[kDI] = 0xFFFE;
}

bool EmuPrepareMzProgram(EmulatorState& s, uint32_t handle, uint32_t fileSize, const uint8_t* h) {
  EmulatedMemory& m = s.mem;
  m.prefilledPage = nullptr;
  m.relocationCount = 0;
  m.prefixGap = 0x100;
  m.imageOffset = 16u * Le16(h + 8);
  if (fileSize <= m.imageOffset) return false;
  uint16_t total = Le16(h + 6);
  uint16_t count = std::min<uint16_t>(total, kEmuMaxRelocations);
  if (count) {
    int64_t at = static_cast<int64_t>(Le16(h + 24)) + 4 * (total - count);
    uint32_t want = 4u * count;
    if (!m.seek || !m.read || m.seek(handle, static_cast<int32_t>(at), 0) == -1) return false;
    if (m.read(handle, m.relocations, want) != want) return false;
    m.relocationCount = count;
  }
  SetImage(s, handle, fileSize - m.imageOffset + 0x100);
  s.sregs[kCS] = static_cast<uint16_t>(Le16(h + 22) + 0x2010);
  s.ip = Le16(h + 20);
  s.sregs[kSS] = static_cast<uint16_t>(Le16(h + 14) + 0x2010);
  s.regs[kSP] = Le16(h + 16);
  s.sregs[kDS] = s.sregs[kES] = kEmuLoadSegment;
  s.regs[kSI] = s.regs[kDI] = 0;
  return true;
}

void EmuPrepareDeviceDriver(EmulatorState& s, uint32_t handle, uint32_t fileSize, uint16_t entry) {
  EmulatedMemory& m = s.mem;
  m.imageOffset = 0;
  m.prefixGap = 0;
  m.relocationCount = 0;
  m.prefilledPage = nullptr;
  SetImage(s, handle, fileSize);
  for (int seg = 0; seg < 4; ++seg) s.sregs[seg] = kEmuLoadSegment;
  s.ip = entry;
  s.regs[kSP] = 0xFFFE;
  s.regs[kSI] = 0x0100;
  s.regs[kDI] = 0xFFFE;
}

}  // namespace engine
