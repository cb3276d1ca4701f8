// The guard's line-oriented text file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "guard/common/append_path.h"
#include "guard/common/text_file.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace {

// Writes the bytes as given, in binary mode, and returns the DOS path that the code under test
// opens.
std::string WriteHost(const std::string& name, const std::string& bytes) {
  std::string dos = "C:\\" + name;
  FILE* f = fopen(plat::fs::HostFromDos(dos).value().c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return dos;
}

// Collects the lines until the reader returns -1. size is the destination's size, so longer lines
// come back cut to size - 1 characters. A file that does not open gives the same empty list as an
// empty file.
std::vector<std::string> ReadAll(const std::string& dos, uint32_t size = 256) {
  guard::TextFile* f = guard::TextFileOpen(dos.c_str(), guard::kGenericRead);
  std::vector<std::string> lines;
  if (f == guard::kInvalidTextFile) return lines;
  std::vector<char> buffer(size);
  int n;
  while ((n = guard::TextFileReadLine(f, buffer.data(), size)) >= 0) {
    // The returned length must be that of the stored text, also when the line was cut.
    EXPECT_EQ(static_cast<size_t>(n), std::string(buffer.data()).size());
    lines.emplace_back(buffer.data());
  }
  EXPECT_EQ(guard::TextFileClose(f), 0);
  return lines;
}

class TextFile : public ::testing::Test {
 protected:
  void SetUp() override { plat::root::MakeTestRoot(); }
};

TEST_F(TextFile, EveryLineEndEndsOneLine) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\n\rB\n\r", {"A", "B"}},
      {"A\rB\nC", {"A", "B", "C"}},       // the last line without its end
      {"A\r\n\r\nB", {"A", "", "B"}},     // an empty line between two CR LF pairs
      {"A\r\rB", {"A", "", "B"}},          // two CRs are two line ends
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(WriteHost("T.TXT", c.bytes)), c.lines) << c.bytes;
  // Lines over a buffer boundary, and a line longer than the destination: cut, the rest dropped.
  std::string longLine(700, 'x');
  // The 510 a's with their CR LF fill the first 512-byte buffer exactly, so the second line starts
  // with a refill; the 700 x's run over the next boundary at 1024.
  Lines lines = ReadAll(WriteHost("L.TXT", std::string(510, 'a') + "\r\n" + longLine + "\r\nEND"), 256);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(510, 'a').substr(0, 255));
  EXPECT_EQ(lines[1], std::string(255, 'x'));
  EXPECT_EQ(lines[2], "END");
}

TEST_F(TextFile, WrittenLinesReadBackAndTheMarkerRefusesEverything) {
  guard::TextFile* w = guard::TextFileOpen("C:\\W.TXT", guard::kGenericWrite);
  ASSERT_NE(w, guard::kInvalidTextFile);
  std::string big(1000, 'q');  // crosses two buffer flushes
  EXPECT_EQ(guard::TextFileWriteLine(w, "first"), 0);
  // A null text writes an empty line, which reads back as "".
  EXPECT_EQ(guard::TextFileWriteLine(w, nullptr), 0);
  EXPECT_EQ(guard::TextFileWriteLine(w, big.c_str()), 0);
  // The three lines make 7 + 2 + 1002 = 1011 bytes: 512 go out when the buffer fills, and the
  // close writes the other 499.
  EXPECT_EQ(guard::TextFileClose(w), 0);
  EXPECT_EQ(ReadAll("C:\\W.TXT", 2000), (std::vector<std::string>{"first", "", big}));

  guard::TextFile* bad = guard::TextFileOpen("C:\\NO\\SUCH\\DIR\\X.TXT", guard::kGenericWrite);
  EXPECT_EQ(bad, guard::kInvalidTextFile);
  char line[8];
  EXPECT_EQ(guard::TextFileWriteLine(bad, "x"), -1);
  EXPECT_EQ(guard::TextFileReadLine(bad, line, sizeof line), -1);
  EXPECT_EQ(guard::TextFileClose(bad), -1);
  // The file exists by now, so it is the access value alone that is refused.
  EXPECT_EQ(guard::TextFileOpen("C:\\W.TXT", 0x20000000), guard::kInvalidTextFile);
}

TEST(AppendPath, JoinsWithOneBackslash) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {{"C:\\", "\\A.REG", "C:\\A.REG"},
               {"C:\\DIR", "A.REG", "C:\\DIR\\A.REG"},
               {"C:\\DIR\\", "A.REG", "C:\\DIR\\A.REG"},
               {"", "A.REG", "\\A.REG"}};
  for (const Case& c : cases) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", c.directory);
    EXPECT_STREQ(guard::AppendPath(buffer, c.name), c.joined);
  }
  // C:\DIR, the added backslash and the terminator take 6 + 1 + 1 = 8 bytes, which leaves no room
  // for any of the name.
  char small[8] = "C:\\DIR";
  EXPECT_STREQ(guard::AppendPath(small, "LONGNAME.REG"), "C:\\DIR\\");  // never past the buffer
}

}  // namespace
