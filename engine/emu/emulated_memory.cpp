// The emulated address space: pages filled on first use from the scanned file and from the fixed
// contents of the DOS environment (interrupt table, system code, memory blocks, environment).
#include <algorithm>
#include <cstring>

#include "engine/emu/emu_internal.h"
#include "engine/exe_headers.h"
#include "platform/core/le.h"

namespace engine {

using plat::core::Le16;
using plat::core::PutLe16;

namespace {

// COM images and device drivers both start with SP here, the highest even offset of the load
// segment.
constexpr uint16_t kStackTop = 0xFFFE;
constexpr uint16_t kSystemPage = kEmuSystemSegment * 16 / kEmuPageSize;
constexpr uint32_t kEnvironmentLinear = 0x1F800;  // its block header, then the environment
constexpr uint32_t kLastBlockLinear = 0x1FFF0;
constexpr uint16_t kEnvironmentPage = kEnvironmentLinear / kEmuPageSize;
constexpr uint32_t kSystemCodeRoom = kEmuPageSize - kPrefixBytes;
constexpr uint32_t kImageStart = kEmuLoadSegment * 16;
constexpr uint8_t kCarryUnknown = 0xFF;  // the low byte of a relocation not yet seen

// Interrupt table and the memory behind it in page 0.
constexpr uint32_t kVectorCount = 256;
constexpr uint32_t kLowDataBytes = 0x400;  // zero bytes behind the table
constexpr uint16_t kPatchByte = 0x8000;    // a patch target's flag: store the low byte only
constexpr uint16_t kPatchTargetMask = 0x7FFF;
constexpr uint32_t kPatchBytes = 4;        // u16 target, u16 value

// Program segment prefix and memory blocks.
constexpr uint16_t kMemoryTop = 0x9FFF;
constexpr uint16_t kEnvironmentSegment = kEnvironmentLinear / 16 + 1;
constexpr uint8_t kTailEnd = 0x0D;
constexpr uint8_t kIntOpcode = 0xCD, kRetfOpcode = 0xCB, kExitInterrupt = 0x20, kDosInterrupt = 0x21;
constexpr uint16_t kSystemOwner = 0x0008;
// Sizes leave out the 16-byte header: segment 0x1F81 + 0x7E = 0x1FFF, exactly where the last
// block's header lies. Moving either block means changing this too.
constexpr uint16_t kEnvironmentParagraphs = 0x7E;
constexpr uint16_t kProgramParagraphs = 0x7FFF;
constexpr char kBlockName[8] = {'S', 'C', 'R', 'E', 'E', 'N', 0, 0};
// The discard page takes a write of up to this many bytes past any offset.
constexpr uint32_t kDiscardSlack = 16;

// A ready pointer may be used for a few bytes past the page end, so a page is ready only with its
// successor present. Entering a page can therefore change its own entry and the one before. The
// last backed page needs only itself.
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
  // With an MZ header of 0x200 bytes, linear 0x20100 gives 0x20100 - 0x20000 - 0x100 + 0x200 =
  // 0x200, the module's first byte.
  return static_cast<int64_t>(linear) - kImageStart - m.prefixGap + m.imageOffset;
}

bool InImagePages(const EmulatedMemory& m, uint32_t linear) {
  uint32_t page = linear / kEmuPageSize;
  return page >= m.firstImagePage && page <= m.lastImagePage;
}

// Each relocated word gains the load segment of the module, byte by byte as its pages fill.
constexpr uint8_t kRelocationLow = kRelocationSegment & 0xFF;
constexpr uint8_t kRelocationHigh = kRelocationSegment >> 8;

uint8_t CarryOutOfLow(uint8_t low) { return low + kRelocationLow > 0xFF ? 1 : 0; }

// Adds 0x2010 to the relocated words that touch this page. The bytes are handled apart because a
// word may straddle two pages that fill in either order. 0x12F5 becomes 0x3305: low 0xF5 + 0x10
// leaves 0x05 and carry 1, high 0x12 + 0x20 + 1 is 0x33. Run it once per fill, on the bytes as
// read; a second pass would add the segment again.
bool ApplyRelocations(EmulatedMemory& m, uint16_t page, uint8_t* p) {
  uint32_t start = static_cast<uint32_t>(page) * kEmuPageSize;
  for (uint16_t i = 0; i < m.relocationCount; ++i) {
    uint32_t low = kEmuImageStartLinear + EmuLinear(m.relocations[i].segment, m.relocations[i].offset);
    uint32_t high = low + 1;
    // The low byte goes first, so a word wholly inside this page has its carry known for the high
    // byte below.
    if (low >= start && low < start + kEmuPageSize && InImagePages(m, low)) {
      uint8_t v = p[low - start];
      m.relocationCarry[i] = CarryOutOfLow(v);
      p[low - start] = static_cast<uint8_t>(v + kRelocationLow);
    }
    if (high >= start && high < start + kEmuPageSize && InImagePages(m, high)) {
      if (m.relocationCarry[i] == kCarryUnknown) {
        // The low byte's page is not filled yet: take its value from the file.
        uint8_t v = kEmuFiller;
        if (m.seek(m.fileHandle, static_cast<int32_t>(ImageFileOffset(m, low)), kSeekFromStart) == -1) return false;
        if (m.read(m.fileHandle, &v, 1) != 1) v = kEmuFiller;
        m.relocationCarry[i] = CarryOutOfLow(v);
      }
      p[high - start] = static_cast<uint8_t>(p[high - start] + kRelocationHigh + m.relocationCarry[i]);
    }
  }
  return true;
}

// Patch targets and the copied length come from the database: checked against page and segment.
void FillInterruptTable(EmulatedMemory& m, uint8_t* p) {
  // Every vector first points to 1000:0102. FillSystemCode copies the emulation segment to offset
  // 0x100 there, so this is the byte just behind its leading word.
  const InterruptVector vector{kEmuDefaultVectorOffset, kEmuSystemSegment};
  for (uint32_t v = 0; v < kVectorCount; ++v) memcpy(p + v * sizeof vector, &vector, sizeof vector);
  memset(p + kVectorCount * sizeof vector, 0, kLowDataBytes);
  const uint8_t* seg = m.emulationSegment;
  uint32_t size = m.emulationSegmentSize;
  if (!seg || size < 2) return;
  // The segment's first word is the offset of the patch list: a word count, then four-byte
  // entries. An oversized count is cut to the whole entries that fit.
  uint32_t list = Le16(seg);
  if (list + 2 > size) return;
  uint32_t count = Le16(seg + list);
  count = std::min<uint32_t>(count, (size - list - 2) / kPatchBytes);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* patch = seg + list + 2 + kPatchBytes * i;
    uint16_t target = Le16(patch);
    uint16_t value = Le16(patch + 2);
    uint32_t at = target & kPatchTargetMask;
    // Target 0x8004 with value 0x1234 stores only 0x34 at offset 4; target 0x0084 stores a whole
    // word, the offset half of vector 0x21.
    if (target & kPatchByte) {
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
  // The list offset also sets the copy length: 0x1A gives 4 * 6 + 8 = 32 bytes. The rest of the
  // page stays zero.
  uint32_t length = 4 * (Le16(seg) / 4) + 8;
  length = std::min({length, kSystemCodeRoom, m.emulationSegmentSize});
  memcpy(p + kPrefixBytes, seg, length);
}

}  // namespace

void EmuBuildPsp(uint8_t* p) {
  // Fields not set below stay zero. The command tail is empty: length 0, then a carriage return.
  ProgramPrefix psp{};
  psp.exitCall[0] = kIntOpcode;
  psp.exitCall[1] = kExitInterrupt;
  psp.memoryTop = kMemoryTop;
  psp.parent = kEmuSystemSegment;
  psp.environment = kEnvironmentSegment;
  psp.dosCall[0] = kIntOpcode;
  psp.dosCall[1] = kDosInterrupt;
  psp.dosCall[2] = kRetfOpcode;
  psp.tailLength = 0;
  psp.tail[0] = kTailEnd;
  psp.tail[1] = psp.tail[2] = psp.tail[3] = kEmuFiller;
  memcpy(p, &psp, sizeof psp);
}

static void BuildMcb(uint8_t* p, uint8_t signature, uint16_t owner, uint16_t size) {
  MemoryBlock block;
  memcpy(&block, p, sizeof block);  // the bytes not written stay
  block.signature = signature;
  block.owner = owner;
  block.paragraphs = size;
  memcpy(block.name, kBlockName, sizeof block.name);
  memcpy(p, &block, sizeof block);
}

void EmuBuildMcbChain(uint8_t* at1FFF0) { BuildMcb(at1FFF0, 'Z', kSystemOwner, kProgramParagraphs); }

void EmuBuildEnvironment(uint8_t* at1F800) {
  BuildMcb(at1F800, 'M', kEmuLoadSegment, kEnvironmentParagraphs);
  static const char kText[] = "COMSPEC=C:\\COMMAND.COM\0" "\x0C" "MDLINE=/a\0";
  memcpy(at1F800 + sizeof(MemoryBlock), kText, sizeof kText);  // the final NUL ends the block
}

// Fills the page that EmuPageIn has put in fillPage and fillPointer. The interrupt table and
// system code are only reported, for the caller to fill. With no image set, both page bounds are 0
// and the memory is left as it stands.
EmuFill EmuReadFilePage(EmulatorState& s) {
  EmulatedMemory& m = s.mem;
  uint16_t page = m.fillPage;
  uint8_t* p = m.fillPointer;
  if (m.firstImagePage == 0 && m.lastImagePage == 0) return EmuFill::kDone;
  if (page >= m.firstImagePage && page <= m.lastImagePage) {
    uint32_t r = page - kEmuFirstImagePage;
    uint8_t* to = p;
    uint32_t count = kEmuPageSize;
    // For a COM file page 0x41 starts at file offset 0x800 - 0x100 = 0x700. Page 0x40 would come
    // out 0x100 too low, so with a prefix it is built from the prefix and the first 0x700 image
    // bytes.
    int64_t from = static_cast<int64_t>(r) * kEmuPageSize - m.prefixGap + m.imageOffset;
    if (r == 0 && m.prefixGap == kPrefixBytes) {
      EmuBuildPsp(p);
      to = p + kPrefixBytes;
      count = kEmuPageSize - kPrefixBytes;
      from = m.imageOffset;
    }
    if (!m.read || !m.seek || from < 0 || from > INT32_MAX) return EmuFill::kFailed;
    if (m.seek(m.fileHandle, static_cast<int32_t>(from), kSeekFromStart) == -1) return EmuFill::kFailed;
    uint32_t got = m.read(m.fileHandle, to, count);
    // A short read, as on the image's last page, is padded with filler; no bytes at all, or more
    // than requested, fails the page.
    if (got == 0 || got > count) return EmuFill::kFailed;
    memset(to + got, kEmuFiller, count - got);
    return ApplyRelocations(m, page, p) ? EmuFill::kDone : EmuFill::kFailed;
  }
  if (page == 0) return EmuFill::kInterruptTable;
  if (page == kSystemPage) return EmuFill::kSystemCode;
  if (page == kEnvironmentPage) {
    // Zeroed first because BuildMcb keeps the header bytes it does not set, and nothing else
    // writes the space behind the text.
    memset(p, 0, kEmuPageSize);
    EmuBuildMcbChain(p + (kLastBlockLinear - kEnvironmentLinear));
    EmuBuildEnvironment(p);
    return EmuFill::kDone;
  }
  memset(p, kEmuFiller, kEmuPageSize);
  return EmuFill::kDone;
}

// Pages past the backed range succeed with nothing entered, so the caller must handle those
// addresses itself. A failed fill stops the run and leaves fillFailed set for the caller to see.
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
  // Comes after the fill, so the inline path gets no pointer to a page still being filled.
  MarkReady(m, page);
  return true;
}

// Serves addresses without a ready pointer. The result is not null even when a fill fails: the
// caller gets filler or scratch bytes, and the failure shows in kRunStop and fillFailed.
uint8_t* EmuTranslateSlow(EmulatorState& s, uint32_t linear, bool write) {
  EmulatedMemory& m = s.mem;
  linear &= kEmuAddressMask;
  uint32_t page = linear / kEmuPageSize;
  uint32_t offset = linear & (kEmuPageSize - 1);
  if (page >= kEmuBackedPages) {
    if (!write) return m.fillerPage + offset;
    // Refilled so that a read through the write pointer sees filler, not an earlier write. The
    // largest offset, 2047, plus 16 still fits the page's 2064 bytes.
    memset(m.discardPage + offset, kEmuFiller, kDiscardSlack);
    return m.discardPage + offset;
  }
  // The next page is brought in too: a word at 0x207FF has its high byte at 0x20800. Pages lie
  // side by side in the page area, so one pointer covers both.
  if ((!m.pageTable[page] && !EmuPageIn(s, page)) ||
      (page + 1 < kEmuBackedPages && !m.pageTable[page + 1] && !EmuPageIn(s, page + 1))) {
    return write ? m.discardPage + offset : m.fillerPage + offset;
  }
  // The inline path logs only when it has a ready page, so a write is logged once whichever path
  // serves it.
  if (write && EmuLoggingWrites(s)) EmuLogWriteInline(s, linear);
  return m.pageTable[page] + offset;
}

uint8_t* EmuTranslateAddress(EmulatorState& s, uint32_t linear, bool write) {
  return EmuTranslate(s, linear, write);
}

// Forgets which pages are present, so that they fill again on use. The loaders must have set or
// cleared prefilledPage before this, as it decides whether page 0x40 counts as present.
void EmuResetPages(EmulatorState& s) {
  EmulatedMemory& m = s.mem;
  memset(m.pageTable, 0, sizeof m.pageTable);
  memset(m.ready, 0, sizeof m.ready);
  memset(m.fillerPage, kEmuFiller, sizeof m.fillerPage);
  memset(m.discardPage, kEmuFiller, sizeof m.discardPage);
  // A word at 0x9FFFF reads its high byte here, from unbacked memory.
  if (m.base) memset(m.base + kEmuBackedPages * kEmuPageSize, kEmuFiller, kDiscardSlack);
  for (uint16_t i = 0; i < kEmuMaxRelocations; ++i) m.relocationCarry[i] = kCarryUnknown;
  if (m.prefilledPage) {
    m.pageTable[kEmuFirstImagePage] = m.prefilledPage;
    MarkReady(m, kEmuFirstImagePage);
  }
}

// Clears the run mode as a side effect, and fillFailed so that a failure seen below belongs to
// this call. Null means that a needed page could not be filled.
uint8_t* EmuLocate(EmulatorState& s, uint32_t window) {
  s.runMode = 0;
  s.mem.fillFailed = false;
  uint32_t linear = EmuLinear(s.mem.locatedSegment, s.mem.locatedOffset) & kEmuAddressMask;
  uint8_t* p = EmuTranslate(s, linear, false);
  window = std::min(window, kEmuWindowMax);
  // Steps through the page starts behind the location: from 0x207F0 with a window of 0x1000 it
  // touches 0x20800 and 0x21000.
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
  // Rounds up to whole pages, at least one: a 2000-byte COM file plus its prefix is 2256 bytes, so
  // pages 0x40 and 0x41. Larger images are cut off at page 0x13F.
  uint32_t pages = (imageSize + kEmuPageSize - 1) / kEmuPageSize;
  uint32_t last = kEmuFirstImagePage + (pages ? pages : 1) - 1;
  m.lastImagePage = static_cast<uint16_t>(std::min<uint32_t>(last, kEmuLastImagePage));
}

void EmuPrepareComImage(EmulatorState& s, uint32_t handle, uint32_t fileSize) {
  EmulatedMemory& m = s.mem;
  m.imageOffset = 0;
  m.prefixGap = kPrefixBytes;
  m.relocationCount = 0;
  // The prefix and the 0x700 file bytes already in place make up the whole first page, so file
  // reads begin at page 0x41.
  m.prefilledPage = m.base + kImageStart;
  EmuBuildPsp(m.prefilledPage);
  SetImage(s, handle, fileSize + kPrefixBytes);
  for (uint16_t& seg : s.sregs) seg = kEmuLoadSegment;
  s.ip = kPrefixBytes;
  s.regs[kSP] = kStackTop;
  s.regs[kSI] = kPrefixBytes;
  s.regs[kDI] = kStackTop;
}

bool EmuPrepareMzProgram(EmulatorState& s, uint32_t handle, uint32_t fileSize, const uint8_t* header) {
  EmulatedMemory& m = s.mem;
  const MzHeader h = RecordAt<MzHeader>(header);
  m.prefilledPage = nullptr;
  m.relocationCount = 0;
  m.prefixGap = kPrefixBytes;
  m.imageOffset = 16u * h.headerParagraphs;
  if (fileSize <= m.imageOffset) return false;
  uint16_t count = std::min<uint16_t>(h.relocationCount, kEmuMaxRelocations);
  if (count) {
    // Keeps the last 128 entries when there are more: with 200 entries the first 72, or 288 bytes,
    // are skipped.
    int64_t at = static_cast<int64_t>(h.relocationOffset) + sizeof(RelocationEntry) * (h.relocationCount - count);
    uint32_t want = sizeof(RelocationEntry) * count;
    if (!m.seek || !m.read || m.seek(handle, static_cast<int32_t>(at), kSeekFromStart) == -1) return false;
    if (m.read(handle, m.relocations, want) != want) return false;
    // Set only after a full read, so a failed load leaves no relocations to apply.
    m.relocationCount = count;
  }
  SetImage(s, handle, fileSize - m.imageOffset + kPrefixBytes);
  // Module segments count from 0x2010, behind the prefix, whereas DS and ES get the segment of the
  // prefix itself, 0x2000.
  s.sregs[kCS] = static_cast<uint16_t>(h.cs + kRelocationSegment);
  s.ip = h.ip;
  s.sregs[kSS] = static_cast<uint16_t>(h.ss + kRelocationSegment);
  s.regs[kSP] = h.sp;
  s.sregs[kDS] = s.sregs[kES] = kEmuLoadSegment;
  s.regs[kSI] = s.regs[kDI] = 0;
  return true;
}

// A driver has no prefix: file offset 0 lies at 2000:0000, and the first page is read from the
// file like the others.
void EmuPrepareDeviceDriver(EmulatorState& s, uint32_t handle, uint32_t fileSize, uint16_t entry) {
  EmulatedMemory& m = s.mem;
  m.imageOffset = 0;
  m.prefixGap = 0;
  m.relocationCount = 0;
  m.prefilledPage = nullptr;
  SetImage(s, handle, fileSize);
  for (uint16_t& seg : s.sregs) seg = kEmuLoadSegment;
  s.ip = entry;
  s.regs[kSP] = kStackTop;
  s.regs[kSI] = kPrefixBytes;
  s.regs[kDI] = kStackTop;
}

}  // namespace engine
