// Importing the guard's settings file into the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "guard/common/reg_import.h"
#include "platform/fs/path.h"
#include "platform/registry/registry.h"
#include "platform/root/root.h"

namespace {

namespace reg = plat::registry;

const char kPath[] = "C:\\PELX95.REG";

// Binary mode keeps the line ends on disk exactly as the test spells them.
void WriteReg(const std::string& text) {
  FILE* f = fopen(plat::fs::HostFromDos(kPath).value().c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// Turns one registry value into text that a test can compare: a DWORD becomes "dword 63", and a
// missing key or value becomes a marker, so that the two failures can be told apart.
std::string String(reg::Key root, const char* key, const char* name) {
  reg::Key k;
  if (reg::OpenKey(root, key, reg::kRead, &k) != reg::kOk) return "<no key>";
  uint32_t type = 0;
  std::vector<uint8_t> data;
  int32_t r = reg::ReadValue(k, name, &type, &data);
  reg::CloseKey(k);
  if (r != reg::kOk) return "<no value>";
  if (type == reg::kTypeDword && data.size() == 4) {
    uint32_t v;
    memcpy(&v, data.data(), 4);
    return "dword " + std::to_string(v);
  }
  // Going through c_str() ends the text at the first NUL, so a terminator stored with the data
  // does not disturb the comparison.
  return std::string(data.begin(), data.end()).c_str();
}

class RegImport : public ::testing::Test {
 protected:
  void SetUp() override { plat::root::MakeTestRoot(); }
};

// Covers each value form that the import accepts, under two roots. Of the two empty lines before
// the second key, the first closes the open key and the second is passed over between keys.
TEST_F(RegImport, ImportsStringsDwordsAndDefaults) {
  WriteReg(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ULBREK\\PELLIX]\r\n"
      "\"LogFile\"=\"C:\\\\QTX\\\\PELX95.LOG\"\r\n"
      "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
      "\"Mask\"=dword:0000003F\r\n"
      "\"All\"=dword:FFFFFFFF\r\n"
      "@=\"default\"\r\n"
      "\r\n\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\PELLIX\\USER]\r\n"
      "\"Name=x\"=\"tricky\"\r\n");
  EXPECT_EQ(guard::ImportRegFile(kPath), 0);
  const char* key = "SOFTWARE\\ULBREK\\PELLIX";
  EXPECT_EQ(String(reg::kLocalMachine, key, "LogFile"), "C:\\QTX\\PELX95.LOG");
  EXPECT_EQ(String(reg::kLocalMachine, key, "Quote"), "say \"hi\"");
  EXPECT_EQ(String(reg::kLocalMachine, key, "Mask"), "dword 63");
  EXPECT_EQ(String(reg::kLocalMachine, key, "All"), "dword 4294967295");
  EXPECT_EQ(String(reg::kLocalMachine, key, ""), "default");
  // The name ends at the first quote followed by '='.
  EXPECT_EQ(String(reg::kCurrentUser, "SOFTWARE\\ULBREK\\PELLIX\\USER", "Name=x"), "tricky");
}

// Each case gives the import's result and what V holds afterwards. Where V is "1" although the
// result is -1, the refused line came after V had been written.
TEST_F(RegImport, RefusesWhatTheSubsetDoesNotHold) {
  struct Case {
    const char* text;
    int result;
    const char* setBefore;  // a value set before the failure stays set
  } cases[] = {
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"\r\n", -1, "<no key>"},  // no empty line
      {"REGEDIT4\r\n\r\n", 0, "<no key>"},
      {"REGEDIT4", -1, "<no key>"},
      {"regedit4\r\n\r\n", -1, "<no key>"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_CONFIG\\A]\r\n", -1, "<no key>"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"\r\n\"B\"=hex:01,02\r\n", -1, "1"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"\r\n; comment\r\n", -1, "1"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"\r\n@=dword:1\r\n", -1, "1"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"", 0, "1"},  // ends inside the key
  };
  for (const Case& c : cases) {
    // The key is removed before each case, so a V left by the case before cannot be taken for this
    // one's.
    reg::DeleteTree(reg::kCurrentUser, "A");
    WriteReg(c.text);
    EXPECT_EQ(guard::ImportRegFile(kPath), c.result) << c.text;
    EXPECT_EQ(String(reg::kCurrentUser, "A", "V"), c.setBefore) << c.text;
  }
  EXPECT_EQ(guard::ImportRegFile("C:\\MISSING.REG"), -1);
}

// The import keeps 255 characters of a line. The eight of "Long"=" leave room for 247 of the 300
// p's, and the closing quote is lost. The text is then neither quoted at both ends nor a dword, so
// SetValueLine refuses it and the loop ends before After is read.
TEST_F(RegImport, AnOverlongLineLosesItsQuoteAndStopsTheImport) {
  std::string path(300, 'p');
  WriteReg("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"First\"=\"kept\"\r\n\"Long\"=\"" + path +
           "\"\r\n\"After\"=\"never\"\r\n");
  EXPECT_EQ(guard::ImportRegFile(kPath), -1);
  EXPECT_EQ(String(reg::kCurrentUser, "A", "First"), "kept");
  EXPECT_EQ(String(reg::kCurrentUser, "A", "Long"), "<no value>");
  EXPECT_EQ(String(reg::kCurrentUser, "A", "After"), "<no value>");
}

// The 64-byte buffer leaves room for the escaped form, which can be twice as long as the plain
// one.
TEST(RegStrings, EscapingRoundTrips) {
  struct Case {
    const char* plain;
    const char* escaped;
  } cases[] = {{"C:\\QTX\\PELX95.LOG", "C:\\\\QTX\\\\PELX95.LOG"}, {"say \"hi\"", "say \\\"hi\\\""}, {"", ""}};
  for (const Case& c : cases) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", c.plain);
    guard::EscapeRegString(buffer);
    EXPECT_STREQ(buffer, c.escaped);
    guard::UnescapeRegString(buffer);
    EXPECT_STREQ(buffer, c.plain);
  }
  // EscapeRegString never produces this text or the next one, so they are tried on
  // UnescapeRegString alone. In the second, \n is the letter n and not a line feed.
  char trailing[] = "ab\\";
  guard::UnescapeRegString(trailing);
  EXPECT_STREQ(trailing, "ab");
  char any[] = "\\n\\x";
  guard::UnescapeRegString(any);
  EXPECT_STREQ(any, "nx");
}

}  // namespace
