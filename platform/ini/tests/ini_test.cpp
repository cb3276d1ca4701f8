/*
 * Runs the INI file functions against small files written byte for byte, then compares the values
 * read or the exact bytes left on disk. The write test is one running sequence, so each comparison
 * depends on the edits before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace ini = plat::ini;

namespace {
// Binary mode and byte-wise reading let the comparisons see exact line ends. A file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out += static_cast<char>(c);
  fclose(f);
  return out;
}
void Spit(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  fputs(text.c_str(), f);
  fclose(f);
}
}  // namespace

TEST(Ini, ReadsLikeTheProfileFunctions) {
  std::string f = plat::root::MakeTestRoot() + "/a.ini";
  // The blank after the closing quote checks that trimming comes before unquoting, and [main]
  // repeats [Main] in another case.
  Spit(f, "; comment\n[Main]\n  Name = \"quoted value\" \nCount=42abc\n;Hidden=1\n[main]\nExtra=x\n[Other]\nNeg=-7\n");
  EXPECT_EQ(ini::GetString(f, "MAIN", "name"), "quoted value");
  EXPECT_EQ(ini::GetString(f, "main", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini::GetString(f, "main", "Hidden", "none"), "none");
  EXPECT_EQ(ini::GetString(f, "Main", "Extra"), "x");  // a repeated section counts too
  EXPECT_EQ(ini::GetInt(f, "Main", "Count", 0), 42);
  EXPECT_EQ(ini::GetInt(f, "Other", "Neg", 0), -7);
  EXPECT_EQ(ini::GetInt(f, "Other", "None", 5), 5);
  EXPECT_EQ(ini::Sections(f), (std::vector<std::string>{"Main", "Other"}));
  EXPECT_EQ(ini::Keys(f, "main"), (std::vector<std::string>{"Name", "Count", "Extra"}));
  EXPECT_EQ(ini::GetString(f + ".none", "a", "b", "d"), "d");
}

TEST(Ini, WritesKeepTheRestOfTheFileAndItsLineEnds) {
  std::string f = plat::root::MakeTestRoot() + "/b.ini";
  Spit(f, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  ASSERT_TRUE(ini::WriteString(f, "a", "z", "3"));
  // The key is found despite its case and the file's lower-case y is kept.
  ASSERT_TRUE(ini::WriteString(f, "B", "Y", "20"));
  ASSERT_TRUE(ini::WriteString(f, "C", "w", ""));
  EXPECT_EQ(Slurp(f), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=20\r\n\r\n[C]\r\nw=\r\n");
  ASSERT_TRUE(ini::DeleteKey(f, "A", "X"));
  // The blank line above [C] goes with section B, so the one left in the result is the one that
  // followed section A.
  ASSERT_TRUE(ini::DeleteSection(f, "b"));
  EXPECT_EQ(Slurp(f), "[A]\r\nz=3\r\n\r\n[C]\r\nw=\r\n");
  std::string lf = plat::root::Path() + "/lf.ini";
  Spit(lf, "[S]\nk=v");  // no final line end
  ASSERT_TRUE(ini::WriteString(lf, "S", "n", "m"));
  EXPECT_EQ(Slurp(lf), "[S]\nk=v\nn=m\n");
  std::string fresh = plat::root::Path() + "/new.ini";
  ASSERT_TRUE(ini::WriteString(fresh, "Sec", "Key", "Val"));
  EXPECT_EQ(Slurp(fresh), "[Sec]\r\nKey=Val\r\n");
}
