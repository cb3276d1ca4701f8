// The scanner's host functions over the DOS namespace, handed to the extractors as they are
// (with an exclusive create beside them): DOS paths, and names that differ only in case.
#include <gtest/gtest.h>

#include "extract/extract.h"
#include "extract/host.h"
#include "extract/tests/fixtures.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "scanner/walk/engine_host.h"
#include "tools/zipenc/zipenc.h"

namespace extract::testing {
namespace {

uint32_t CreateNewFile(const char* path) {
  const plat::fs::FileHandle h =
      plat::fs::OpenFile(path, plat::fs::kAccessWrite, plat::fs::kShareNone, plat::fs::Disposition::kCreateNew);
  return h == plat::fs::kInvalidFile ? kNoHandle : h;
}

const ExtractorHost kScannerHost = {qtx::HostAlloc, qtx::HostFree,  qtx::HostOpenRead, qtx::HostOpenUpdate, CreateNewFile,
                                    qtx::HostRead,  qtx::HostWrite, qtx::HostSeek,     qtx::HostClose};

TEST(ScannerHost, ExtractsThroughTheDosNamespace) {
  const std::string dir = ScratchDir("dos");
  MakeDir(dir + "/OUT");
  ASSERT_TRUE(plat::fs::MapDrive('E', dir));
  const Bytes a = TextSample(40000, 61), b = RandomSample(5000, 62);
  std::vector<zipenc::Member> members(4);
  zipenc::Encode("store", "sub\\A.TXT", a, members[0]);
  zipenc::Encode("shrink", "a.txt", b, members[1]);
  zipenc::Encode("implode8k3", "../B.BIN", b, members[2]);
  zipenc::Encode("reduce3", "LPT1.BIN", b, members[3]);
  WriteFile(dir + "/T.ZIP", zipenc::WriteZip(members));

  SetExtractorHost(&kScannerHost);
  EXPECT_EQ(ExtractZipArchive("E:\\T.ZIP", "E:\\OUT"), 1);
  SetExtractorHost(nullptr);
  // a.txt takes A.TXT's name in another case, LPT1 is a device: both get names of their own.
  EXPECT_EQ(ListDir(dir + "/OUT"), (std::vector<std::string>{"A.TXT", "B.BIN", "QTX00001.TXT", "QTX00002.BIN"}));
  EXPECT_EQ(ReadFile(dir + "/OUT/A.TXT"), a);
  EXPECT_EQ(ReadFile(dir + "/OUT/B.BIN"), b);
  EXPECT_EQ(ReadFile(dir + "/OUT/QTX00001.TXT"), b);
}

}  // namespace
}  // namespace extract::testing
