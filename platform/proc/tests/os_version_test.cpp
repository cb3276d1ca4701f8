/*
 * Writes different system.ini texts into fresh test roots and checks the version read back, first
 * as separate fields and then as one packed number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/proc/os_version.h"
#include "platform/root/root.h"

namespace proc = plat::proc;

TEST(OsVersion, AnswersWhatSystemIniSays) {
  struct Case {
    const char* systemIni;  // null: the root's default file
    uint32_t platform, major, minor, build;
  };
  // Values fall back key by key: the third case sets platform and major but keeps build 950, and
  // junk or a negative number counts as absent.
  const Case cases[] = {
      {nullptr, 1, 4, 0, 950},
      {"[Version]\r\nPlatform=2\r\nMajor=3\r\nMinor=51\r\nBuild=1057\r\n", 2, 3, 51, 1057},
      {"[version]\nplatform = 2\nmajor=4\n", 2, 4, 0, 950},
      {"[Other]\nPlatform=2\n", 1, 4, 0, 950},
      {"[Version]\nPlatform=junk\nMajor=-3\n", 1, 4, 0, 950},
  };
  for (const Case& c : cases) {
    std::string root = plat::root::MakeTestRoot();
    if (c.systemIni) {
      FILE* f = fopen((root + "/system.ini").c_str(), "w");
      ASSERT_NE(f, nullptr);
      fputs(c.systemIni, f);
      fclose(f);
    }
    proc::OsVersion v = proc::GetOsVersion();
    SCOPED_TRACE(c.systemIni ? c.systemIni : "default");
    EXPECT_EQ(v.platform, c.platform);
    EXPECT_EQ(v.major, c.major);
    EXPECT_EQ(v.minor, c.minor);
    EXPECT_EQ(v.build, c.build);
    // Major is the low byte, minor the next, build starts at bit 16. The default 4.0.950 with the
    // top bit set packs to 0x83B60004.
    uint32_t packed = proc::PackedOsVersion();
    EXPECT_EQ(packed & 0xFF, c.major);
    EXPECT_EQ((packed >> 8) & 0xFF, c.minor);
    EXPECT_EQ((packed >> 16) & 0x7FFF, c.build);
    EXPECT_EQ((packed & 0x80000000u) != 0, c.platform != proc::kPlatformNt);
  }
}
