// Hive files that cannot be read whole are kept and never written over; lines the registry
// cannot read are written back as they stood.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/tests/hive_files.h"
#include "platform/root/root.h"

namespace reg = plat::registry;
using registry_tests::ReadFile;
using registry_tests::ReplaceFile;

namespace {

// Uses lstat so that a dangling symbolic link also counts as present.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Global because the reporter is a plain function pointer and cannot carry a fixture. It outlives
// a test, so SetUp clears it.
std::vector<std::string> g_told;
void Collect(const std::string& message) {
  g_told.push_back(message);
  // The reporter runs outside the registry's lock: it may use the registry itself.
  reg::KeyInfo info;
  // The result is ignored; what counts is that the call returns instead of waiting for a lock its
  // own thread holds.
  reg::QueryKeyInfo(reg::kLocalMachine, &info);
}

// Makes little-endian UTF-16 with its byte order mark: "RE" becomes FF FE 52 00 45 00. The zero
// bytes are what the "NUL bytes" notice is about.
std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

const std::string kUserHive =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\r\n\"ScanOptNBool\"=\"0111010011\"\r\n"
    "\"RepOptNBool\"=\"0011000\"\r\n\"InfOptNBool\"=\"10000\"\r\n\r\n";

class DamagedHive : public ::testing::Test {
 protected:
  // Also called by hand for each row of the damage table, so it must reset everything a row leaves
  // behind. The hive's path is asked for after the root is made, since it lies below that root.
  void SetUp() override {
    plat::root::MakeTestRoot();
    reg::ClearInjectedFailures();
    g_told.clear();
    reg::SetDamageReporter(&Collect);
    hive_ = plat::root::HostPath("registry/HKCU.reg");
  }
  // Without this the reporter would stay set for later tests in the same process.
  void TearDown() override { reg::SetDamageReporter(nullptr); }

  // Opens the scanner's key and writes one value, as every run of the scanner does.
  void UseHive() {
    reg::Key k = 0;
    // A failed ASSERT leaves only UseHive, not the calling test, which then goes on to its own
    // checks.
    ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "SOFTWARE\\ULBREK\\QTX", reg::kAllAccess, &k), reg::kOk);
    std::vector<uint8_t> data;
    // Several of the damaged files do contain this value, so kNotFound shows that nothing was
    // taken over from them.
    EXPECT_EQ(reg::ReadValue(k, "ScanOptNBool", nullptr, &data), reg::kNotFound);  // the defaults stand
    ASSERT_EQ(reg::SetString(k, "SchInfActive", "0"), reg::kOk);
    ASSERT_EQ(reg::ReadValue(k, "SchInfActive", nullptr, &data), reg::kOk);
    reg::CloseKey(k);
  }

  std::string hive_;
};

}  // namespace

TEST_F(DamagedHive, IsKeptBesideItselfByteForByteAndTheUserIsToldOnce) {
  std::string big = kUserHive;
  // Fills up to 16 MiB plus one byte. The line end added next keeps the file from also counting as
  // cut short.
  big.append((16u << 20) - big.size() + 1, ';');
  big += "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // part of the notice
  } cases[] = {
      {"UTF-16", Utf16(kUserHive), "NUL bytes"},
      {"over-sized", big, "larger than 16 MiB"},
      {"cut inside a line", kUserHive.substr(0, 80), "cut short"},
      {"cut inside a continued value", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"b\"=hex:01,\\\r\n", "cut short"},
      {"empty", "", "empty"},
      {"no header", kUserHive.substr(10), "REGEDIT4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ReplaceFile(hive_, c.bytes);
    // With the first name taken, the hive has to move to ".damaged-2" and leave the earlier file
    // alone.
    ReplaceFile(hive_ + ".damaged", "an earlier one");
    UseHive();
    // The second round finds the healthy new hive and must not report again, hence one message in
    // all.
    UseHive();
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].find(c.reason), std::string::npos) << g_told[0];
    EXPECT_NE(g_told[0].find(hive_ + ".damaged-2"), std::string::npos) << g_told[0];
    EXPECT_EQ(ReadFile(hive_ + ".damaged-2"), c.bytes);
    EXPECT_EQ(ReadFile(hive_ + ".damaged"), "an earlier one");
    // The hive goes on afresh: the new file holds what this run wrote, and nothing of the old.
    std::string now = ReadFile(hive_);
    EXPECT_NE(now.find("\"SchInfActive\"=\"0\""), std::string::npos) << now;
    EXPECT_EQ(now.find("ScanOptNBool"), std::string::npos) << now;
  }
}

TEST_F(DamagedHive, WhatIsNotAFileIsMovedAsideAndNeverOpenedForWaiting) {
  // mkfifo fails on a path that exists. The result is ignored because there may be no hive file
  // yet.
  unlink(hive_.c_str());
  ASSERT_EQ(mkfifo(hive_.c_str(), 0600), 0);
  UseHive();  // a blocking open of the FIFO would hang here
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_NE(g_told[0].find("not a regular file"), std::string::npos) << g_told[0];
  struct stat st;
  ASSERT_EQ(lstat((hive_ + ".damaged").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(DamagedHive, ThatCannotBeMovedIsLeftAloneAndTheRunGoesOnInMemory) {
  const std::string bytes = Utf16(kUserHive);
  ReplaceFile(hive_, bytes);
  ReplaceFile(hive_ + ".damaged", "taken");
  // Together with ".damaged" this takes 100 names. The check for ".damaged-101" below shows that
  // the search for a free name ends there.
  for (int n = 2; n <= 100; ++n) ReplaceFile(hive_ + ".damaged-" + std::to_string(n), "taken");
  UseHive();
  UseHive();
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_NE(g_told[0].find("left as it is"), std::string::npos) << g_told[0];
  // The values written by UseHive could be read back, yet the file still holds its old bytes.
  EXPECT_EQ(ReadFile(hive_), bytes);
  EXPECT_FALSE(Exists(hive_ + ".damaged-101"));
}

TEST_F(DamagedHive, LinesNotUnderstoodAreWrittenBackAsTheyStood) {
  // Entries 0 to 4 stand before the hive's own key in the file and 5 to 7 inside it; the position
  // checks below rely on these indexes.
  const std::vector<std::string> kept = {
      "; kept by hand",
      "\"Orphan\"=\"before any key\"",
      "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]",
      "\"Lost\"=\"not in this hive\"",
      "[-HKEY_CURRENT_USER\\Software\\Removed]",
      "\"Count\"=dword:zz",
      "\"Blob\"=hex:01,xy",
      "garbage line",
  };
  ReplaceFile(hive_, "REGEDIT4\n\n" + kept[0] + "\n" + kept[1] + "\n" + kept[2] + "\n" + kept[3] + "\n\n" + kept[4] +
                       "\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\n\"ScanOptNBool\"=\"0111010011\"\n" + kept[5] +
                       "\n" + kept[6] + "\n" + kept[7] + "\n\n");
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "SOFTWARE\\ULBREK\\QTX", reg::kAllAccess, &k), reg::kOk);
  ASSERT_EQ(reg::SetString(k, "SchInfActive", "0"), reg::kOk);
  ASSERT_EQ(reg::SetDword(k, "Other", 7), reg::kOk);
  reg::CloseKey(k);
  // Lines that cannot be understood are not damage, so no notice is given.
  EXPECT_TRUE(g_told.empty());
  std::string now = ReadFile(hive_);
  // The file was written with LF, but saving ends lines with CR LF, so the search asks for CR LF
  // on both sides of the whole line.
  for (const std::string& line : kept) EXPECT_NE(now.find("\r\n" + line + "\r\n"), std::string::npos) << line;
  // The lines of the key stay in it; the others stay outside every key of the hive.
  size_t key = now.find("[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]");
  EXPECT_GT(now.find(kept[5]), key);
  // The searched text does not match "[-HKEY_CURRENT_USER", because the minus sign follows the
  // bracket. It finds the first real key of the hive.
  EXPECT_LT(now.find(kept[1]), now.find("[HKEY_CURRENT_USER"));
  EXPECT_LT(now.find(kept[3]), now.find("[HKEY_CURRENT_USER"));
  EXPECT_NE(now.find("\"ScanOptNBool\"=\"0111010011\""), std::string::npos);
  EXPECT_NE(now.find("\"Other\"=dword:00000007"), std::string::npos);
  // Written again, the text is the same.
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "SOFTWARE\\ULBREK\\QTX", reg::kAllAccess, &k), reg::kOk);
  ASSERT_EQ(reg::SetDword(k, "Other", 7), reg::kOk);
  reg::CloseKey(k);
  // A further save with the same value must neither move nor double the kept lines.
  EXPECT_EQ(ReadFile(hive_), now);
}
