// The shared input and output layer: where archive data starts, the page reads, member names,
// outputs that never overwrite, and the size and CRC checks.
#include <gtest/gtest.h>

#include "extract/archive_io.h"
#include "extract/extract.h"
#include "extract/hosts/file_host.h"
#include "extract/member_name.h"
#include "extract/tests/fixtures.h"
#include "platform/core/crc32.h"
#include "tools/zipenc/zipenc.h"

namespace extract::testing {
namespace {

// Checks how an archive is opened and read by position, and how member files are named, created
// and verified. The whole-archive tests build a stored ZIP in memory, write it to a scratch
// directory, call RunZip, then compare the result code and directory listing. ArchiveInputTest
// drives the reader and the member writer directly over 10000 random bytes. The read state is
// global, so order matters: set the host, open the input, set the position, then for each member
// SetMemberSizes, CreateMemberOutput, the writes and CloseMemberOutput.
zipenc::Bytes StoredZip(const std::string& name, const Bytes& data) {
  zipenc::Member m;
  zipenc::Encode("store", name, data, m);
  return zipenc::WriteZip({m});
}

TEST(ArchiveStart, TakenFromTheDosProgramHeader) {
  // A page is 512 bytes and the last one may be partly used: 10 pages with 100 bytes in the last
  // give 9 * 512 + 100 = 4708. A last-page count of 0 means a full page, so 10 pages give 5120.
  struct Case {
    uint16_t pages, lastPageBytes;
    size_t start;
  } cases[] = {{10, 0, 5120}, {10, 100, 4708}, {1, 200, 200}, {0, 300, 300}};
  const Bytes data = TextSample(3000, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string dir = ScratchDir("sfx");
    const Bytes stub = DosStub(c.pages, c.lastPageBytes);
    ASSERT_EQ(stub.size(), c.start);
    WriteFile(dir + "/good.zip", Concat(stub, StoredZip("a.txt", data)));
    // One byte more of program than its header says: the archive data is not where it must be.
    Bytes longer = stub;
    longer.push_back(0);
    // The member is b.txt here and a.txt in good.zip, so a file left by the good run cannot be
    // mistaken for output of this one.
    WriteFile(dir + "/off.zip", Concat(longer, StoredZip("b.txt", data)));
    EXPECT_EQ(RunZip(dir + "/good.zip", dir).result, 1);
    EXPECT_EQ(ReadFile(dir + "/a.txt"), data);
    EXPECT_EQ(RunZip(dir + "/off.zip", dir).result, 0);
    EXPECT_FALSE(Exists(dir + "/b.txt"));
  }
}

class ArchiveInputTest : public ::testing::Test {
 protected:
  // The host is set before the open. If the ASSERT fails, gtest skips the test body but still runs
  // TearDown, so CloseArchiveInput is then called after a failed open.
  void SetUp() override {
    SetExtractorHost(&hosts::FileHost());
    dir_ = ScratchDir("io");
    data_ = RandomSample(10000, 7);
    WriteFile(dir_ + "/in.bin", data_);
    ASSERT_EQ(OpenArchiveInput((dir_ + "/in.bin").c_str(), dir_.c_str()), 1);
  }
  void TearDown() override { CloseArchiveInput(); }
  std::string dir_;
  Bytes data_;
};

TEST_F(ArchiveInputTest, ReadsThroughPagesWithSeeksAndStopsAtTheEnd) {
  // The offsets sit on both sides of 4096 and 8192, include the last byte (9999), and jump
  // backwards as well as forwards, so a page already read has to be replaced in either direction.
  for (uint64_t at : {0u, 4095u, 4096u, 9999u, 5000u, 1u, 8191u, 8192u}) {
    SetReadPosition(at);
    EXPECT_EQ(ReadArchiveByte(), data_[at]) << at;
    EXPECT_EQ(ReadPosition(), at + 1);
  }
  EXPECT_FALSE(g_archive.endFlag);
  SetReadPosition(9998);
  uint8_t buf[8];
  // Only bytes 9998 and 9999 are left, so a request for 8 returns 2 and raises the end flag. A
  // short count is how a caller learns of the end.
  EXPECT_EQ(ReadArchiveBytes(buf, 8), 2u);
  EXPECT_TRUE(g_archive.endFlag);
  EXPECT_EQ(ReadArchiveByte(), -1);
  SetReadPosition(100);
  EXPECT_EQ(ReadArchiveBytesCrc(buf, 8), 8u);
  // g_archive.crc holds the running value before the final inversion, hence the ~. It covers just
  // these 8 bytes, not those fetched earlier by the plain reads.
  EXPECT_EQ(~g_archive.crc, plat::core::Crc32(data_.data() + 100, 8));
}

// Allocates without freeing until a null comes back. The cap of 100 ends the loop even if the
// table never fills.
TEST_F(ArchiveInputTest, AllocationTableHasFortyEightSlots) {
  // The CRC table holds one slot already.
  int taken = 0;
  while (ExtractorAlloc(16) != nullptr && taken < 100) ++taken;
  EXPECT_EQ(taken, kAllocSlots - 1);
  EXPECT_EQ(ExtractorAlloc(0x10000), nullptr);
}

TEST_F(ArchiveInputTest, MemberOutputChecksSizeCrcAndTruncation) {
  // More packed bytes than the archive has left: refused before anything is created.
  SetReadPosition(9000);
  // The arguments are packed size, unpacked size and CRC. From 9000 the archive has 1000 bytes
  // left, so 1001 is one too many, while the 1000 used below just fits.
  SetMemberSizes(1001, 100, 0);
  EXPECT_EQ(CreateMemberOutput("big.bin"), 0);
  EXPECT_FALSE(Exists(dir_ + "/big.bin"));

  const Bytes hundred(data_.begin(), data_.begin() + 100);
  SetMemberSizes(1000, 100, plat::core::Crc32(hundred.data(), 100));
  ASSERT_EQ(CreateMemberOutput("m.bin"), 1);
  // WriteMemberData answers 0 for success and 50 for failure, whereas WriteMemberRaw,
  // CreateMemberOutput and CloseMemberOutput answer 1 for success. Splitting the data 60 + 40
  // shows that size and CRC add up across writes.
  EXPECT_EQ(WriteMemberData(hundred.data(), 60), 0);
  EXPECT_EQ(WriteMemberData(hundred.data() + 60, 40), 0);
  EXPECT_EQ(CloseMemberOutput(), 1);
  EXPECT_EQ(ReadFile(dir_ + "/m.bin"), hundred);

  // The 101st byte fails the member; nothing more is written.
  SetMemberSizes(1000, 100, plat::core::Crc32(hundred.data(), 100));
  ASSERT_EQ(CreateMemberOutput("n.bin"), 1);
  EXPECT_EQ(WriteMemberData(hundred.data(), 100), 0);
  EXPECT_EQ(WriteMemberData(hundred.data(), 1), 50);
  EXPECT_EQ(WriteMemberData(hundred.data(), 1), 50);
  EXPECT_EQ(CloseMemberOutput(), 0);
  // The failed member's file stays on disk with its first 100 bytes; closing reports the failure
  // but does not delete it.
  EXPECT_EQ(ReadFile(dir_ + "/n.bin").size(), 100u);

  // A wrong CRC: the file is written whole, the member is not whole.
  SetMemberSizes(1000, 100, 0x12345678);
  ASSERT_EQ(CreateMemberOutput("c.bin"), 1);
  EXPECT_EQ(WriteMemberRaw(hundred.data(), 100), 1);
  EXPECT_EQ(CloseMemberOutput(), 0);
  EXPECT_EQ(ReadFile(dir_ + "/c.bin"), hundred);
}

TEST(MemberNames, OnlyAPlainLastComponentUnderItsOwnName) {
  // component is what MemberComponent must cut from name. Both slashes separate but a colon does
  // not, so "c:evil.Exe" stays whole and is then refused.
  struct Case {
    const char* name;
    const char* component;
    const char* generated;  // "" written under its own name
  } cases[] = {
      {"dir/sub/x.doc", "x.doc", ""},   {"x.doc/", "", "QTX00001"},     {"..\\..\\evil.txt", "evil.txt", ""},
      {"../../evil.txt", "evil.txt", ""}, {"/etc/passwd", "passwd", ""}, {"C:\\WINDOWS\\win.com", "win.com", ""},
      {"..", "..", "QTX00001"},         {"a/.", ".", "QTX00001"},        {".com", ".com", "QTX00001.COM"},
      {"CON", "CON", "QTX00001"},       {"con.txt", "con.txt", "QTX00001.TXT"}, {"Nul", "Nul", "QTX00001"},
      {"LPT1", "LPT1", "QTX00001"},     {"com9.exe", "com9.exe", "QTX00001.EXE"}, {"COM10", "COM10", ""},
      {"CONFIG.SYS", "CONFIG.SYS", ""}, {"c:evil.Exe", "c:evil.Exe", "QTX00001.EXE"}, {"a*b", "a*b", "QTX00001"},
      {"a?b.c?m", "a?b.c?m", "QTX00001"}, {"a\tb.bat", "a\tb.bat", "QTX00001.BAT"}, {"a|b.longext", "a|b.longext", "QTX00001"},
      {"readme", "readme", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MemberComponent(c.name), c.component);
    EXPECT_EQ(IsWritableComponent(c.component), !*c.generated);
    // The number is padded to five digits and the extension is upper-cased. The extension is
    // dropped when it is too long ("longext") or holds a refused character ("c?m"). "x.doc/" has
    // an empty component, so no extension is left to carry over.
    if (*c.generated) EXPECT_EQ(GeneratedName(c.component, 1), c.generated);
  }
}

TEST(MemberOutputs, NamesTraversalAndExistingFiles) {
  const std::string base = ScratchDir("names");
  // The output directory lies one level below base, so a "../" that was obeyed would leave a file
  // in base, where the listing further down would show it.
  const std::string dir = base + "/out";
  MakeDir(dir);
  WriteFile(dir + "/KEEP.TXT", {'o', 'l', 'd'});
  std::vector<zipenc::Member> members;
  // Order decides the generated numbers: a/b/c.txt takes c.txt first, so x/c.txt becomes
  // QTX00001.TXT. keep.txt collides with KEEP.TXT despite the case, and "dir/" uses up no number,
  // which leaves 5 for q?.txt.
  for (const char* name : {"../evil.txt", "a/b/c.txt", "x/c.txt", "keep.txt", "CON", "..", "dir/", "q?.txt"}) {
    members.emplace_back();
    zipenc::Encode("store", name, {'n', 'e', 'w'}, members.back());
  }
  WriteFile(base + "/n.zip", zipenc::WriteZip(members));
  const Extraction e = RunZip(base + "/n.zip", dir);
  EXPECT_EQ(e.result, 1);
  // A taken name or one the namespace refuses gets a generated one; a folder entry is no file.
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"KEEP.TXT", "QTX00001.TXT", "QTX00002.TXT", "QTX00003",
                                                    "QTX00004", "QTX00005.TXT", "c.txt", "evil.txt"}));
  EXPECT_EQ(ListDir(base), (std::vector<std::string>{"n.zip", "out"}));
  EXPECT_EQ(ReadFile(dir + "/KEEP.TXT"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ReadFile(dir + "/QTX00001.TXT"), (Bytes{'n', 'e', 'w'}));
  const struct {
    const char* name;
    const char* output;
  } outputs[] = {{"x/c.txt", "QTX00001.TXT"}, {"keep.txt", "QTX00002.TXT"}, {"CON", "QTX00003"},
                 {"..", "QTX00004"},          {"q?.txt", "QTX00005.TXT"},   {"a/b/c.txt", "c.txt"}};
  for (const auto& o : outputs) {
    EXPECT_EQ(e.Of(o.name).outcome, MemberOutcome::kExtracted) << o.name;
    EXPECT_EQ(e.Of(o.name).output, o.output) << o.name;
  }
  EXPECT_EQ(e.Of("dir/").outcome, MemberOutcome::kSkipped);
}

TEST(MemberOutputs, FullPathMustFitTwoHundredFiftySixCharacters) {
  std::string dir = ScratchDir("long");
  // Each round adds 61 characters while the path is shorter than 187, so it ends between 187 and
  // 247. That leaves 2 to 62 characters for the last 'e' component, never zero.
  while (dir.size() + 1 + 60 + 2 < 250) {
    dir += "/" + std::string(60, 'd');
    MakeDir(dir);
  }
  dir += "/" + std::string(250 - dir.size() - 1, 'e');
  MakeDir(dir);
  ASSERT_EQ(dir.size(), 250u);
  std::vector<zipenc::Member> members(2);
  zipenc::Encode("store", "five5", {'x'}, members[0]);
  zipenc::Encode("store", "four", {'y'}, members[1]);
  // The archive lives in a short directory of its own, so its path stays clear of the limit and it
  // does not appear in the listing of dir.
  const std::string zip = ScratchDir("longzip") + "/l.zip";
  WriteFile(zip, zipenc::WriteZip(members));
  const Extraction e = RunZip(zip, dir);
  EXPECT_EQ(e.result, 1);
  // 250 + 1 + 5 = 256 characters is refused for "five5", while "four" makes 255 and fits. The
  // refused member does not turn the archive's result into 0.
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"four"}));
}

TEST(ArchiveInput, ShortOrMissingArchivesDoNotOpen) {
  // No fixture sets the host here, so the test does it before the direct open calls.
  SetExtractorHost(&hosts::FileHost());
  const std::string dir = ScratchDir("short");
  WriteFile(dir + "/short.zip", Bytes(63, 'P'));
  EXPECT_EQ(OpenArchiveInput((dir + "/short.zip").c_str(), dir.c_str()), 0);
  EXPECT_EQ(OpenArchiveInput((dir + "/missing.zip").c_str(), dir.c_str()), 0);
  EXPECT_EQ(ExtractZipArchive((dir + "/short.zip").c_str(), dir.c_str()), 0);
  EXPECT_EQ(ExtractArjArchive((dir + "/short.zip").c_str(), dir.c_str()), 0);
}

}  // namespace
}  // namespace extract::testing
