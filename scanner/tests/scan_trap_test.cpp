// The trap alert of the scan run, received by snmptrapd on loopback: the target list is taken
// from the current directory, else from the parent of the program folder, else none is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "alerts/snmp/tests/snmptrapd_harness.h"
#include "platform/fs/path.h"
#include "scanner/tests/scan_test_support.h"
#include "scanner/walk/scan_walk.h"

namespace qtx::testing {
namespace {

using alerts::snmp::testing::Child;
using alerts::snmp::testing::Decode;
using alerts::snmp::testing::Decoded;

class ScanTrap : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    ASSERT_TRUE(alerts::snmp::testing::StartTrapd(root_, &trapd_, &port_));
  }
  void BuildList(const std::string& hostPath, const char* text) {
    Child build;
    ASSERT_TRUE(build.Start({std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild", "tcpip", hostPath, "--names", "--text",
                             text, "--community", "scan-team", "manager"}));
    ASSERT_EQ(build.Wait(), 0);
  }
  Child trapd_;
  uint16_t port_ = 0;
};

TEST_F(ScanTrap, TargetListOfTheCurrentDirectoryElseOfTheProgramsParent) {
  BuildList(root_ + "/c/ULBREK/TCP_IP.CFG", "list beside the program");
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\"));
  SendTrapAlert("AV-Test-File", "E:\\TEST.COM", 1);
  Decoded d = Decode(trapd_.LineWith("TRAP|"));
  EXPECT_EQ(d.specific, "1");
  EXPECT_EQ(d.enterprise, ".1.3.6.1.4.1.32473.1.3");
  ASSERT_EQ(d.values.size(), 4u);
  EXPECT_EQ(d.values[1], "AV-Test-File");
  EXPECT_EQ(d.values[2], "E:\\TEST.COM");
  EXPECT_EQ(d.values[3], "list beside the program");

  // One in the current directory wins.
  BuildList(root_ + "/c/TCP_IP.CFG", "list of the current directory");
  SendTrapAlert("Ulbrek-Test (Cleaned by QTX!)", "C:\\DOC.DOC", 0);
  d = Decode(trapd_.LineWith("TRAP|"));
  EXPECT_EQ(d.specific, "0");
  ASSERT_EQ(d.values.size(), 4u);
  EXPECT_EQ(d.values[1], "Ulbrek-Test (Cleaned by QTX!)");
  EXPECT_EQ(d.values[3], "list of the current directory");

  // Without a list nothing goes out: the next trap that arrives is the one sent after.
  std::filesystem::remove(root_ + "/c/TCP_IP.CFG");
  std::filesystem::remove(root_ + "/c/ULBREK/TCP_IP.CFG");
  SendTrapAlert("lost", "nowhere", 2);
  BuildList(root_ + "/c/TCP_IP.CFG", "back");
  SendTrapAlert("A", "Boot Sector", 2);
  d = Decode(trapd_.LineWith("TRAP|"));
  ASSERT_EQ(d.values.size(), 4u);
  EXPECT_EQ(d.values[1], "A");
  EXPECT_EQ(d.specific, "2");
}

}  // namespace
}  // namespace qtx::testing
