// The emulated address space: what each page holds when first used, relocations, and the limits
// that keep the host safe.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/emu/tests/emu_harness.h"
#include "platform/core/le.h"

namespace {

using namespace engine;
using emutest::Machine;
using emutest::MemFiles;
using plat::core::PutLe16;

TEST(Pages, TenByteComImageAndItsSurroundings) {
  Machine m;
  std::vector<uint8_t> file = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  m.StartCom(file);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(m.Byte(0x20100 + i), i + 1);
  for (uint32_t a = 0x2010A; a < 0x20800; ++a) ASSERT_EQ(m.Byte(a), kEmuFiller) << std::hex << a;
  // The prefix.
  EXPECT_EQ(m.Word(0x20000), 0x20CD);
  EXPECT_EQ(m.Word(0x20002), 0x9FFF);
  EXPECT_EQ(m.Word(0x20016), 0x1000);
  EXPECT_EQ(m.Word(0x2002C), 0x1F81);
  EXPECT_EQ(m.Byte(0x20050), 0xCD);
  EXPECT_EQ(m.Byte(0x20052), 0xCB);
  EXPECT_EQ(m.Byte(0x20080), 0);
  EXPECT_EQ(m.Byte(0x20081), 0x0D);
  EXPECT_EQ(m.Byte(0x20084), 0x62);
  // Other pages.
  EXPECT_EQ(m.Byte(0x00800), kEmuFiller);
  EXPECT_EQ(m.Byte(0x9FFFF), kEmuFiller);
  EXPECT_EQ(m.Byte(0x10800), kEmuFiller);
}

TEST(Pages, InterruptTablePatchesAndSystemCode) {
  Machine m;
  // A byte patch, a word patch, and two targets outside page 0 that must be ignored.
  m.systemSegment = emutest::SystemSegment("db 0x11, 0x22", "dw 0x8000 | 0x500, 0x1AB\ndw 0x84, 0xBEEF\n"
                                           "dw 0x7FFF, 0x4444\ndw 0x8000 | 0x7FF0, 0x55");
  m.StartComSource("nop");
  EXPECT_EQ(m.Word(0x0), 0x0102);
  EXPECT_EQ(m.Word(0x2), 0x1000);
  EXPECT_EQ(m.Word(0x3FC), 0x0102);
  EXPECT_EQ(m.Word(0x3FE), 0x1000);
  EXPECT_EQ(m.Byte(0x400), 0);
  EXPECT_EQ(m.Byte(0x500), 0xAB);   // byte patch: the low byte
  EXPECT_EQ(m.Word(0x84), 0xBEEF);  // word patch: INT 21h offset
  // The system code: the segment's head at 1000:0100, N rounded down to 4 plus 8 bytes.
  const std::vector<uint8_t>& seg = m.systemSegment;
  uint32_t n = seg[0] | (seg[1] << 8);
  uint32_t copied = 4 * (n / 4) + 8;
  for (uint32_t i = 0; i < copied && i < seg.size(); ++i) ASSERT_EQ(m.Byte(0x10100 + i), seg[i]) << i;
  EXPECT_EQ(m.Byte(0x10102), 0x63);
}

TEST(Pages, OversizedSystemCodeLengthIsCutToItsPage) {
  Machine m;
  m.systemSegment.assign(5000, 0x90);
  PutLe16(m.systemSegment.data(), 4000);  // the patch list would lie far past the page
  PutLe16(m.systemSegment.data() + 4000, 0xFFFF);  // and claims more patches than there are
  m.Reset();
  m.StartComSource("nop");
  EXPECT_EQ(m.Byte(0x107FF), 0x90);   // copied up to the end of page 32
  EXPECT_EQ(m.Byte(0x10800), kEmuFiller);  // and not a byte further
  EXPECT_EQ(m.Word(0x0), 0x0102);
}

TEST(Pages, EnvironmentAndMemoryBlocks) {
  Machine m;
  m.StartComSource("nop");
  EXPECT_EQ(m.Byte(0x1F800), 'M');
  EXPECT_EQ(m.Word(0x1F801), 0x2000);
  EXPECT_EQ(m.Word(0x1F803), 0x7E);
  EXPECT_EQ(m.Byte(0x1FFF0), 'Z');
  EXPECT_EQ(m.Word(0x1FFF1), 0x0008);
  EXPECT_EQ(m.Word(0x1FFF3), 0x7FFF);
  char name[9] = {};
  for (int i = 0; i < 8; ++i) name[i] = static_cast<char>(m.Byte(0x1FFF8 + i));
  EXPECT_STREQ(name, "SCREEN");
  const char env[] = "COMSPEC=C:\\COMMAND.COM\0\x0CMDLINE=/a\0";
  for (size_t i = 0; i < sizeof env; ++i) ASSERT_EQ(m.Byte(0x1F810 + i), static_cast<uint8_t>(env[i])) << i;
  EXPECT_EQ(m.Byte(0x1F810 + sizeof env), 0);  // the empty string that ends the block
}

TEST(Pages, UnbackedMemoryAndWrap) {
  Machine m;
  m.StartComSource("mov ax, 0xA000\nmov es, ax\nmov byte [es:0], 0x11\nmov bl, [es:0]\n"
                   "mov ax, 0xFFFF\nmov es, ax\nmov byte [es:0x10], 0x33\nxor ax, ax\nmov es, ax\nmov cl, [es:0]");
  m.Run();
  EXPECT_EQ(m.s().regs[kBX] & 0xFF, kEmuFiller);  // the write to 0xA0000 was lost
  EXPECT_EQ(m.s().regs[kCX] & 0xFF, 0x33);        // FFFF:0010 is linear 0
}

TEST(Pages, WordAtPageEndFillsTheNextPageFirst) {
  std::vector<uint8_t> file(6000);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  Machine m;
  m.StartCom(file);
  EXPECT_NE(m.s().mem.pageTable[0x41], nullptr);  // translating CS:IP made the next page present
  EXPECT_EQ(m.s().mem.pageTable[0x42], nullptr);
  uint16_t w = m.Word(0x20FFF);  // last byte of page 0x41 and first of 0x42
  EXPECT_NE(m.s().mem.pageTable[0x42], nullptr);
  EXPECT_EQ(w, static_cast<uint16_t>(file[0xEFF] | (file[0xF00] << 8)));
}

TEST(Pages, UnreadablePageStopsAndLocatesNothing) {
  Machine m;
  std::vector<uint8_t> file(5000, 0x90);
  uint32_t handle = m.StartCom(file);
  MemFiles::FailReads(handle, true);
  m.s().mem.locatedSegment = 0x2000;
  m.s().mem.locatedOffset = 0x1000;  // page 0x42, not filled yet
  EXPECT_EQ(EmuLocate(m.s()), nullptr);
  EXPECT_EQ(m.s().mem.pageTable[0x42], nullptr);  // left absent, not half filled
  MemFiles::FailReads(handle, false);
  EXPECT_NE(EmuLocate(m.s()), nullptr);
  EXPECT_EQ(m.Byte(0x21000), 0x90);
}

TEST(Pages, OnlyTouchedPagesAreRead) {
  Machine m;
  std::vector<uint8_t> file(60000, 0x90);
  file[0] = 0x62;
  uint32_t handle = m.StartCom(file);
  m.Run();
  EXPECT_LE(MemFiles::ReadCount(handle), 1u);  // the page after the pre-filled one
  m.s().mem.locatedSegment = 0x2000;
  m.s().mem.locatedOffset = 0x8000;
  EXPECT_NE(EmuLocate(m.s(), 4096), nullptr);
  EXPECT_NE(m.s().mem.pageTable[(0x28000 + 4095) >> 11], nullptr);  // the window is present
}

TEST(Pages, DeviceDriverStartsAtSegmentOffsetZero) {
  Machine m;
  std::vector<uint8_t> file(100, 0x90);
  file[0] = 0xAB;
  file[0x20] = 0x62;
  uint32_t handle = MemFiles::Add(file);
  EmuPrepareDeviceDriver(m.s(), handle, static_cast<uint32_t>(file.size()), 0x10);
  EmuStartProgram(m.s());
  EXPECT_EQ(m.Byte(0x20000), 0xAB);
  m.Run();
  EXPECT_EQ(m.s().ip, 0x21);  // ran from the entry into the refused byte
}

// An MZ file: header of `headerParas` paragraphs with relocations at 0x1C, then the image.
std::vector<uint8_t> MzFile(uint16_t headerParas, const std::vector<std::pair<uint16_t, uint16_t>>& relocs,
                            std::vector<uint8_t> image) {
  std::vector<uint8_t> f(headerParas * 16u, 0);
  f[0] = 'M';
  f[1] = 'Z';
  PutLe16(&f[6], static_cast<uint16_t>(relocs.size()));
  PutLe16(&f[8], headerParas);
  PutLe16(&f[14], 0x10);    // SS
  PutLe16(&f[16], 0x100);   // SP
  PutLe16(&f[20], 0);       // IP
  PutLe16(&f[22], 0);       // CS
  PutLe16(&f[24], 0x1C);
  for (size_t i = 0; i < relocs.size(); ++i) {
    PutLe16(&f[0x1C + 4 * i], relocs[i].first);
    PutLe16(&f[0x1C + 4 * i + 2], relocs[i].second);
  }
  f.insert(f.end(), image.begin(), image.end());
  return f;
}

TEST(Relocations, OnlyTheLast128OfThreeHundredApply) {
  std::vector<std::pair<uint16_t, uint16_t>> relocs;
  std::vector<uint8_t> image(4096, 0);
  for (uint16_t i = 0; i < 300; ++i) {
    relocs.push_back({static_cast<uint16_t>(2 * i), 0});
    PutLe16(&image[2 * i], static_cast<uint16_t>(0x1000 + i));
  }
  std::vector<uint8_t> file = MzFile(80, relocs, image);
  Machine m;
  uint32_t handle = MemFiles::Add(file);
  ASSERT_TRUE(EmuPrepareMzProgram(m.s(), handle, static_cast<uint32_t>(file.size()), file.data()));
  EmuStartProgram(m.s());
  EXPECT_EQ(m.s().sregs[kCS], 0x2010);
  EXPECT_EQ(m.s().sregs[kSS], 0x2020);
  for (uint16_t i = 0; i < 300; ++i) {
    uint16_t want = static_cast<uint16_t>(0x1000 + i + (i >= 172 ? 0x2010 : 0));
    ASSERT_EQ(m.Word(0x20100 + 2 * i), want) << i;
  }
}

TEST(Relocations, WordAcrossPagesWhicheverPageFillsFirst) {
  for (bool highFirst : {true, false}) {
    std::vector<uint8_t> image(6000, 0x90);
    PutLe16(&image[0x6FF], 0x12F5);  // linear 0x207FF-0x20800: the low byte carries
    std::vector<uint8_t> file = MzFile(2, {{0x6FF, 0}}, image);
    Machine m;
    uint32_t handle = MemFiles::Add(file);
    ASSERT_TRUE(EmuPrepareMzProgram(m.s(), handle, static_cast<uint32_t>(file.size()), file.data()));
    m.s().ip = 0x1000;  // start away from both pages
    EmuStartProgram(m.s());
    EXPECT_EQ(m.s().mem.pageTable[0x40], nullptr);
    if (highFirst) {
      m.Byte(0x20800);
      EXPECT_EQ(m.s().mem.pageTable[0x40], nullptr);
    }
    EXPECT_EQ(m.Word(0x207FF), 0x12F5 + 0x2010);
  }
}

TEST(Relocations, ProgramNotLongerThanItsHeaderIsNotLoaded) {
  std::vector<uint8_t> file = MzFile(4, {}, {});
  Machine m;
  uint32_t handle = MemFiles::Add(file);
  EXPECT_FALSE(EmuPrepareMzProgram(m.s(), handle, static_cast<uint32_t>(file.size()), file.data()));
  std::vector<uint8_t> cut = MzFile(4, {{0, 0}, {2, 0}}, std::vector<uint8_t>(100));
  PutLe16(&cut[24], 0x3F);  // the table runs past the header... and the file is read anyway
  PutLe16(&cut[6], 40);     // 40 entries: more than the file holds
  uint32_t h2 = MemFiles::Add(std::vector<uint8_t>(cut.begin(), cut.begin() + 0x60));
  EXPECT_FALSE(EmuPrepareMzProgram(m.s(), h2, 0x60, cut.data()));
}

}  // namespace
