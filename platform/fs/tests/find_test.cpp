// Searches: DOS wildcards over long and 8.3 names, the attribute filter, order, "." and "..",
// and sizes of files over 4 GiB.
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/fs/attrib.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"
#include "platform/fs/tests/fs_fixture.h"

namespace plat::fs {
namespace {

using testing::FsTest;

// Checks searches by DOS pattern against one fixed folder tree that the fixture builds anew for
// each test. Names runs a whole search and returns the names in the order found, which the first
// test compares for many patterns and attribute filters. The second test collects the full entries
// and checks their short names, attributes, sizes and times, then opens the big file through a
// handle to see that both views agree.
constexpr int64_t kBigSize = (int64_t(5) << 30) + 123;

class FindTest : public FsTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since MakeFile and tree_ below depend on it.
    FsTest::SetUp();
    for (const char* f : {"Docs/Report 1997.doc", "Docs/readme.txt", "Docs/hidden.sys", "Docs/Make", "Docs/b.TXT",
                          "Docs/A.txt", "Docs/.profile", "Docs/Sub/inner.txt"}) {
      MakeFile(f);
    }
    ASSERT_TRUE(SetAttributes("T:\\Docs\\hidden.sys", kAttrHidden | kAttrSystem));
    int fd = open((tree_ + "/Docs/big.iso").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kBigSize), 0);  // sparse: nothing is written
    close(fd);
  }

  // Hands back the LastError() of FindFirst, saved before the later calls change it. A search that
  // finds nothing gives an empty list and no handle to close.
  std::vector<std::string> Names(const std::string& pattern, uint32_t include, uint32_t* error = nullptr) {
    std::vector<std::string> names;
    FindData d;
    FindHandle h = FindFirst(pattern, include, &d);
    if (error) *error = LastError();
    if (h == kInvalidFind) return names;
    EXPECT_NE(h, 0u);
    // FindFirst has already filled in the first match, so the name is stored before FindNext is
    // asked.
    do names.push_back(d.name);
    while (FindNext(h, &d));
    // Tells a search that ran to its end from one that broke off with another error.
    EXPECT_EQ(LastError(), kErrorNoMoreFiles);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FindTest, PatternsFilterAndOrder) {
  using V = std::vector<std::string>;
  struct Case { const char* pattern; uint32_t include; V names; } cases[] = {
      {"T:\\DOCS\\*.*", kFindAll,
       {".", "..", ".profile", "A.txt", "b.TXT", "big.iso", "hidden.sys", "Make", "readme.txt", "Report 1997.doc", "Sub"}},
      {"T:\\docs\\*", 0, {".profile", "A.txt", "b.TXT", "big.iso", "Make", "readme.txt", "Report 1997.doc"}},
      {"T:\\Docs\\*.TXT", 0, {"A.txt", "b.TXT", "readme.txt"}},
      {"T:\\Docs\\*.", kFindAll, {".", "..", ".profile", "Make", "Sub"}},  // .profile by PROFIL~1
      {"T:\\Docs\\?.txt", 0, {"A.txt", "b.TXT"}},
      {"T:\\Docs\\REPORT~1.DOC", 0, {"Report 1997.doc"}},
      {"T:\\Docs\\*.DO?", 0, {"Report 1997.doc"}},
      {"T:\\Docs\\h*", kAttrHidden, {}},  // also system: needs both
      {"T:\\Docs\\h*", kAttrHidden | kAttrSystem, {"hidden.sys"}},
      {"T:\\Docs\\*", kAttrDirectory, {".", "..", ".profile", "A.txt", "b.TXT", "big.iso", "Make", "readme.txt",
                                       "Report 1997.doc", "Sub"}},
      {"T:\\*.*", kFindAll, {"Docs"}},  // no "." and ".." in a root
      {"T:\\Docs\\Sub\\*.*", kAttrDirectory, {".", "..", "inner.txt"}},
  };
  for (const auto& c : cases) {
    uint32_t error = 0;
    V got = Names(c.pattern, c.include, &error);
    // Order counts as well as content: names are sorted without regard to case, so "b.TXT" comes
    // before "big.iso" and "Make" before "readme.txt". The filter adds and does not select: with
    // kAttrDirectory plain files are still listed, and an entry is left out when it is hidden,
    // system or a folder and that bit was not included.
    EXPECT_EQ(got, c.names) << c.pattern << " include " << c.include;
    if (c.names.empty()) {
      EXPECT_EQ(error, kErrorFileNotFound) << c.pattern;
    }
  }
  uint32_t error = 0;
  EXPECT_TRUE(Names("T:\\Docs\\nothing.*", kFindAll, &error).empty());
  EXPECT_EQ(error, kErrorFileNotFound);
  // A missing folder is told apart from a folder without a match: path not found here, file not
  // found above.
  EXPECT_TRUE(Names("T:\\None\\*.*", kFindAll, &error).empty());
  EXPECT_EQ(error, kErrorPathNotFound);
  // Relative patterns start at the current directory.
  ASSERT_TRUE(SetCurrentDirectory("T:\\Docs\\Sub"));
  EXPECT_EQ(Names("*.TXT", 0), V({"inner.txt"}));
  EXPECT_EQ(Names("..\\r*", 0), V({"readme.txt", "Report 1997.doc"}));
}

TEST_F(FindTest, EntryDetailsAndLargeFiles) {
  FindData d;
  FindHandle h = FindFirst("T:\\Docs\\*.*", kFindAll, &d);
  ASSERT_NE(h, kInvalidFind);
  std::vector<FindData> all;
  do all.push_back(d);
  while (FindNext(h, &d));
  FindClose(h);
  // A closed search handle must be refused rather than continue the search.
  EXPECT_FALSE(FindNext(h, &d));
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
  auto byName = [&](const std::string& n) {
    for (const auto& e : all) if (e.name == n) return e;
    // A missing name is recorded as a failure and yields an empty entry, so the checks after it
    // still run.
    ADD_FAILURE() << n;
    return FindData{};
  };
  EXPECT_EQ(byName(".").attributes & kAttrDirectory, static_cast<uint32_t>(kAttrDirectory));
  EXPECT_EQ(byName("..").shortName, "..");
  EXPECT_EQ(byName("Report 1997.doc").shortName, "REPORT~1.DOC");
  EXPECT_EQ(byName("readme.txt").shortName, "README.TXT");
  // The name has nothing before its dot, so the 8.3 form is built from the letters after it and
  // has no extension.
  EXPECT_EQ(byName(".profile").shortName, "PROFIL~1");
  EXPECT_EQ(byName("Sub").attributes, static_cast<uint32_t>(kAttrDirectory));
  EXPECT_EQ(byName("hidden.sys").attributes, static_cast<uint32_t>(kAttrHidden | kAttrSystem));
  EXPECT_EQ(byName("A.txt").attributes, static_cast<uint32_t>(kAttrArchive));
  EXPECT_EQ(byName("A.txt").sizeLow, 1u);
  FindData big = byName("big.iso");
  // The size is 5 * 2^30 + 123, or 5368709243: the high half is 1 and the low half 1073741947.
  // Code that kept only 32 bits would lose the 1.
  EXPECT_EQ(big.sizeHigh, static_cast<uint32_t>(kBigSize >> 32));
  EXPECT_EQ(big.sizeLow, static_cast<uint32_t>(kBigSize & 0xFFFFFFFF));
  EXPECT_EQ(big.Size(), static_cast<uint64_t>(kBigSize));
  // big.iso is made after A.txt; the ten seconds, in nanoseconds, allow for differences between
  // the two time stamps.
  EXPECT_GE(big.writeNs, byName("A.txt").writeNs - int64_t(10) * 1000000000);
  EXPECT_GT(big.creationNs, 0);
  EXPECT_LE(big.creationNs, big.writeNs);

  // The same file through a handle: 64-bit size and positions near its end.
  FileHandle f = OpenFile("T:\\DOCS\\BIG.ISO", kAccessRead, kShareRead, Disposition::kOpenExisting);
  ASSERT_NE(f, kInvalidFile);
  EXPECT_EQ(FileSize(f), kBigSize);
  EXPECT_EQ(SeekFile(f, -3, kSeekEnd), kBigSize - 3);
  // Filled with ones beforehand, so a zero in the first byte can only come from the read.
  char buf[8] = {1, 1, 1, 1};
  uint32_t done = 0;
  ASSERT_TRUE(ReadFile(f, buf, sizeof buf, &done));
  // Eight bytes are asked for, but only three lie between the position and the end.
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(buf[0], 0);
  CloseFile(f);
}

}  // namespace
}  // namespace plat::fs
