// Name lookup with the system.ini overrides and datagrams through the port remap.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/root/root.h"

namespace net = plat::net;

namespace {

// Checks name lookup and UDP delivery against known results. The first test gives the dotted
// parser good and bad text. The second writes a fresh system.ini, expects the following calls to
// obey it, and then sends one datagram over loopback through a remapped port.
TEST(Net, DottedAddressesOnly) {
  struct Case {
    const char* text;
    std::optional<uint32_t> address;
  } cases[] = {
      {"127.0.0.1", 0x7F000001}, {"0.0.0.0", 0}, {"255.255.255.255", 0xFFFFFFFF}, {"192.0.2.7", 0xC0000207},
      {"256.1.1.1", std::nullopt}, {"1.2.3", std::nullopt}, {"1.2.3.4.", std::nullopt}, {"1.2.3.4 ", std::nullopt},
      {"a.b.c.d", std::nullopt}, {"", std::nullopt}, {"1..2.3", std::nullopt}, {"0001.2.3.4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(net::ParseDottedIpv4(c.text), c.address) << c.text;
  EXPECT_EQ(net::FormatIpv4(0xC0000207), "192.0.2.7");
}

TEST(Net, OverridesRemapsAndTheLocalName) {
  std::string ini = plat::root::MakeTestRoot() + "/system.ini";
  plat::ini::WriteString(ini, "Hosts", "Manager", "127.0.0.1");
  // An entry with no value makes the name fail to resolve, as the lookup of "gone" expects.
  plat::ini::WriteString(ini, "Hosts", "gone", "");
  plat::ini::WriteString(ini, "Network", "SystemResolver", "0");
  plat::ini::WriteString(ini, "Network", "HostName", "WKSTN-01");
  EXPECT_EQ(net::ResolveHost("MANAGER"), 0x7F000001u);
  EXPECT_EQ(net::ResolveHost("10.9.8.7"), 0x0A090807u);
  EXPECT_EQ(net::ResolveHost("gone"), std::nullopt);
  EXPECT_EQ(net::ResolveHost("unlisted.example"), std::nullopt);
  EXPECT_EQ(net::ResolveHost(""), std::nullopt);
  EXPECT_EQ(net::LocalHostName(), "WKSTN-01");

  net::UdpSocket receiver, sender;
  // Port 0 lets the system choose a free port; LocalPort then tells which one, for the remap
  // entry.
  ASSERT_TRUE(receiver.Open() && receiver.Bind(0x7F000001, 0));
  EXPECT_EQ(net::RemapPort(162), 162);
  plat::ini::WriteString(ini, "PortRemap", "162", std::to_string(receiver.LocalPort()));
  EXPECT_EQ(net::RemapPort(162), receiver.LocalPort());
  ASSERT_TRUE(sender.Open());
  ASSERT_TRUE(sender.SendTo(*net::ResolveHost("manager"), 162, "trap", 4));
  char buf[8];
  uint32_t from = 0;
  EXPECT_EQ(receiver.ReceiveFrom(buf, sizeof buf, 5000, &from), 4);
  EXPECT_EQ(std::string(buf, 4), "trap");
  EXPECT_EQ(from, 0x7F000001u);
  // Only one datagram was sent, so this receive must run out its wait and return -1.
  EXPECT_EQ(receiver.ReceiveFrom(buf, sizeof buf, 50), -1);
}

}  // namespace
