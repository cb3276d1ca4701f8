// The network alerts of each alarm: an SNMP trap (decoded by snmptrapd on loopback) for every
// code but the two questions, and an IPX alert (through the NetWare client stand-in to a
// receiver on loopback) for the virus codes.
#include <cstring>

#include "alerts/snmp/tests/snmptrapd_harness.h"
#include "guard/agent/tests/agent_fixture.h"
#include "platform/core/le.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"

namespace pelx::test {
namespace {

namespace snmpt = alerts::snmp::testing;

class NetworkAlerts : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    ASSERT_TRUE(snmpt::StartTrapd(plat::root::Path(), &trapd_, &trapPort_));
    ASSERT_TRUE(service_.Open() && service_.Bind(0x7F000001, 0));
    std::string ini = plat::root::HostPath("system.ini");
    for (auto [k, v] : {std::pair<const char*, std::string>{"Client", "connected"}, {"ServerName", "FS-MAIN"},
                        {"ServerNetwork", "0A0B0C0D"}, {"ServerNode", "112233445566"}, {"ConnectionNumber", "7"},
                        {"ConnectionState", "1"}, {"Server", "127.0.0.1:" + std::to_string(service_.LocalPort())}})
      plat::ini::WriteString(ini, "NetWare", k, v);
    std::string path = std::string(getenv("ULBREK_BIN")) + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
  }
  void TearDown() override {
    AgentTest::TearDown();
    plat::ini::DeleteSection(plat::root::HostPath("system.ini"), "NetWare");
  }
  snmpt::Decoded NextTrap() { return snmpt::Decode(trapd_.LineWith("TRAP|")); }
  snmpt::Child trapd_;
  uint16_t trapPort_ = 0;
  plat::net::UdpSocket service_;
};

bool Holds(const snmpt::Decoded& d, const std::string& value) {
  for (const std::string& v : d.values)
    if (v == value) return true;
  return false;
}

TEST_F(NetworkAlerts, OneTrapPerAlarmAndIpxForVirusCodes) {
  ASSERT_TRUE(StartGuarding());
  ASSERT_NE(Agent().ipxBuffer, nullptr);
  Raise(guard::kAlarmVirusRemovedOnRequest, "C:\\DOCS\\A.DOC", "Concept");
  snmpt::Decoded first = NextTrap();
  EXPECT_EQ(first.specific, "1");
  EXPECT_TRUE(Holds(first, "Concept"));
  EXPECT_TRUE(Holds(first, "C:\\DOCS\\A.DOC"));
  uint8_t packet[2048];
  long n = service_.ReceiveFrom(packet, sizeof packet, 5000);
  ASSERT_GT(n, 34);
  EXPECT_EQ(plat::core::Le16(packet + 32), 0x8201);  // an alert
  EXPECT_EQ(packet[34], 7);                         // sent by the guard
  EXPECT_NE(std::string(reinterpret_cast<char*>(packet), static_cast<size_t>(n)).find("Concept"), std::string::npos);

  // The question sends nothing; its outcome 705 a trap with code 5 and the name " ", no IPX.
  Raise(guard::kAlarmMacrosAsk, "C:\\DOCS\\M.XLS", "Macro");
  ui::Hwnd dlg = Dialog(kAlarmDialogs[7]);
  Answer(dlg, kIdAlarmRemove);
  ASSERT_TRUE(Drained());
  snmpt::Decoded second = NextTrap();
  EXPECT_EQ(second.specific, "5");
  EXPECT_TRUE(Holds(second, " "));
  EXPECT_TRUE(Holds(second, "C:\\DOCS\\M.XLS"));
  EXPECT_EQ(service_.ReceiveFrom(packet, sizeof packet, 300), -1);
  EXPECT_EQ(Close(), 0);
}

}  // namespace
}  // namespace pelx::test
