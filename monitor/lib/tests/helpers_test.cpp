// The helper classes: buffers, the record array and the text stream's line reading.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "monitor/lib/helpers/buffers.h"
#include "monitor/lib/helpers/record_array.h"
#include "monitor/lib/helpers/streams.h"
#include "platform/fs/attrib.h"
#include "platform/root/root.h"

namespace umx {
namespace {

TEST(Buffers, RoundToWholePages) {
  const struct {
    size_t asked, size;
  } kCases[] = {{0, 4096}, {1, 4096}, {4096, 4096}, {4097, 8192}};
  for (auto c : kCases) {
    HeapBuffer h(c.asked);
    VirtualBuffer v(c.asked);
    ASSERT_EQ(h.Status(), 0);
    ASSERT_EQ(v.Status(), 0);
    EXPECT_EQ(h.Size(), c.size);
    EXPECT_EQ(v.Size(), c.size);
    EXPECT_EQ(h.Data()[c.size - 1], 0);
    EXPECT_EQ(h.End() - h.Data(), static_cast<ptrdiff_t>(c.size));
  }
}

TEST(RecordArray, InsertRemoveAndCursor) {
  RecordArray a(3, 4);
  ASSERT_EQ(a.Status(), 0);
  uint32_t one = 1, two = 2, three = 3, out = 0;
  EXPECT_EQ(a.Insert(1, &one), -1);  // above the count
  EXPECT_EQ(a.Insert(0, &two), 0);
  EXPECT_EQ(a.Insert(0, &one), 0);
  EXPECT_EQ(a.Insert(a.Count(), &three), 0);  // at the count: appends
  EXPECT_EQ(a.Append(&three), -1);            // full
  EXPECT_EQ(a.Find(&two, 0), 1);
  std::vector<uint32_t> seen;
  while (a.ReadNext(&out) == 0) seen.push_back(out);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(a.Remove(2), 0);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(a.Data())[2], 0u);  // the freed record is zeroed
  EXPECT_EQ(a.RemoveLast(&out), 0);
  EXPECT_EQ(out, 2u);
  EXPECT_EQ(a.Count(), 1u);
}

class TextStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = plat::root::MakeTestRoot(); }
  std::vector<std::string> ReadAll(const std::string& bytes, uint32_t buffer, uint32_t lineSize = 260) {
    std::ofstream(root_ + "/c/T.TXT", std::ios::binary) << bytes;
    TextStream t("C:\\T.TXT", kModeReadShared, buffer);
    EXPECT_EQ(t.Status(), 0);
    std::vector<std::string> lines;
    char line[300];
    for (int n; lines.size() < 1000 && (n = t.ReadLine(line, lineSize)) > 0;) lines.emplace_back(line, n);
    return lines;
  }
  std::string root_;
};

TEST_F(TextStreamTest, EveryLineEndGivesOneLf) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ReadAll("a\r\nb\n\rc\rd\ne", 128), (V{"a\n", "b\n", "c\n", "d\n", "e"}));
  EXPECT_EQ(ReadAll("x\r\n\r\ny\n", 128), (V{"x\n", "\n", "y\n"}));
  // A CR at the last byte of a block and its LF at the first of the next: one line end.
  std::string first(127, 'p');
  EXPECT_EQ(ReadAll(first + "\r\nq\r\n", 128), (V{first + "\n", "q\n"}));
  // A line longer than the space comes in pieces.
  EXPECT_EQ(ReadAll("abcdefgh\n", 128, 4), (V{"abc", "def", "gh\n"}));
  TextStream small("C:\\T.TXT", kModeReadShared, 100);
  EXPECT_EQ(small.Status(), -1);
}

TEST_F(TextStreamTest, WritesCrLfAndReadsBack) {
  {
    TextStream t("C:\\W.TXT", kModeCreate, 128);
    ASSERT_EQ(t.Status(), 0);
    std::string longLine(300, 'z');
    ASSERT_EQ(t.Write("one\n" + longLine + "\n"), 0);
  }
  std::ifstream f(root_ + "/c/W.TXT", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "one\r\n" + std::string(300, 'z') + "\r\n");
  // A read-only file is made writable by the modes that clear attributes.
  ASSERT_TRUE(plat::fs::SetAttributes("C:\\W.TXT", plat::fs::kAttrReadOnly));
  FileStream update("C:\\W.TXT", kModeUpdate);
  EXPECT_EQ(update.Status(), -1);
  FileStream cleared("C:\\W.TXT", kModeOpenOrCreate);
  EXPECT_EQ(cleared.Status(), 0);
}

}  // namespace
}  // namespace umx
