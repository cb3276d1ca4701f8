// The IPX alert client against vipxlib and the NetWare client stand-in, with a receiver on
// loopback standing for the alert service.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/le.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/net/netware/netware.h"
#include "platform/root/root.h"
#include "alerts/ipxclient/ipx_alert_client.h"

namespace {

using namespace ipxclient;
namespace nw = plat::net::netware;

// Runs the whole path: the client loads vipxlib, which uses the NetWare client set up by
// system.ini, and the datagrams arrive at a UDP socket owned by the fixture. Tests alter settings_
// and call Configure before the next IpxAlertInit.
class IpxAlertClient : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    // vipxlib lies beside the programs, and is found by name along the path.
    std::string path = std::string(getenv("ULBREK_BIN")) + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    // Port 0 lets the system choose a free port. It must be bound before settings_ is built,
    // because the Server entry needs the number.
    ASSERT_TRUE(service_.Open() && service_.Bind(0x7F000001, 0));
    settings_ = {{"Client", "connected"},        {"ServerName", "FS-MAIN"},       {"ServerNetwork", "0A0B0C0D"},
                 {"ServerNode", "112233445566"}, {"LocalNetwork", "01020304"},    {"LocalNode", "00A0C9123456"},
                 {"ConnectionNumber", "7"},      {"ConnectionState", "1"},        {"DirectoryServices", "1"},
                 {"Tree", "OFFICE"},             {"User", "CN=ADMIN.O=ACME"},
                 {"Server", "127.0.0.1:" + std::to_string(service_.LocalPort())}};
    Configure();
  }
  // Works in any state, since exiting without a loaded client just resets it.
  void TearDown() override { IpxAlertExit(); }
  void Configure() {
    std::string ini = root_ + "/system.ini";
    // Removes keys that are no longer in settings_, so erasing an entry takes effect.
    plat::ini::DeleteSection(ini, "NetWare");
    for (const auto& [k, v] : settings_) plat::ini::WriteString(ini, "NetWare", k, v);
  }
  // The data of the next tunnelled datagram, IPX header cut off; its destination in *dest.
  std::vector<uint8_t> Receive(uint8_t* dest = nullptr) {
    uint8_t packet[2048];
    long n = service_.ReceiveFrom(packet, sizeof packet, 5000);
    // Anything shorter than the 30-byte IPX header, an error result included, comes back as an
    // empty vector and fails the caller's size check.
    if (n < 30) return {};
    if (dest) memcpy(dest, packet + 6, 12);
    return std::vector<uint8_t>(packet + 30, packet + n);
  }
  std::string root_;
  plat::net::UdpSocket service_;
  std::map<std::string, std::string> settings_;
};

// Follows one buffer through header, longest alert, refused alerts and a short alert, then parses
// the received bytes. Offsets are written as numbers on purpose of comparison with the wire
// layout, not taken from the struct.
TEST_F(IpxAlertClient, AlertRecordsByteForByteThroughTheTransport) {
  ASSERT_EQ(IpxAlertInit(kSenderScanner), 0);
  // The filler makes bytes that the header build fails to set stand out.
  std::vector<uint8_t> buffer(IpxAlertBufferSize(), 0xEE);
  ASSERT_EQ(buffer.size(), 969u);
  ASSERT_EQ(IpxAlertBuildHeader(969, buffer.data(), 0x5F000000), 0);
  // The first ten bytes are the configured server network and node; the last two are the alert
  // service's socket, not the one the lookup returned.
  const uint8_t serverAddress[12] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x87, 0x64};
  EXPECT_EQ(memcmp(buffer.data(), serverAddress, 12), 0);  // the service's socket, high byte first
  EXPECT_EQ(plat::core::Le16(&buffer[18]), 951);
  EXPECT_EQ(plat::core::Le16(&buffer[20]), 0x8201);
  EXPECT_EQ(buffer[22], 16);
  EXPECT_EQ(plat::core::Le16(&buffer[23]), 7);
  EXPECT_EQ(plat::core::Le32(&buffer[33]), 0xCAFE0042u);
  const uint8_t own[10] = {0x01, 0x02, 0x03, 0x04, 0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(memcmp(&buffer[37], own, 10), 0);
  EXPECT_EQ(plat::core::Le16(&buffer[47]), 7);
  EXPECT_EQ(plat::core::Le32(&buffer[49]), 0x5F000000u);
  EXPECT_STREQ(reinterpret_cast<char*>(&buffer[602]), "FS-MAIN");
  std::string user = reinterpret_cast<char*>(&buffer[312]);
  EXPECT_FALSE(user.empty());

  // Both texts have exactly the longest permitted length, so each leaves one byte of its field for
  // the terminator.
  std::string name(99, 'V'), path(254, 'p');
  ASSERT_EQ(IpxAlertSend(969, buffer.data(), 1234, 99, name.c_str(), 1, kObjectFile, 254, path.c_str()), 0);
  uint8_t dest[12];
  std::vector<uint8_t> sent = Receive(dest);
  ASSERT_EQ(sent.size(), 951u);
  EXPECT_EQ(memcmp(dest, serverAddress, 12), 0);
  EXPECT_EQ(memcmp(sent.data(), &buffer[18], 951), 0);  // exactly the bytes behind the envelope
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buffer[57])), path);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buffer[869])), name);
  // The last byte of the record is the terminator of the virus name: 869 + 99 = 968.
  EXPECT_EQ(buffer[968], 0);
  EXPECT_EQ(plat::core::Le16(&buffer[867]), 99);
  EXPECT_EQ(plat::core::Le32(&buffer[859]), 1u);
  EXPECT_EQ(plat::core::Le32(&buffer[863]), kObjectFile);
  EXPECT_EQ(plat::core::Le32(&buffer[53]), 1234u);

  // Too long: refused, nothing sent, the user name intact.
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 1, 100, std::string(100, 'V').c_str(), 0, 8, 1, "C"), kIpxBadLength);
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 1, 1, "V", 0, 8, 255, std::string(255, 'p').c_str()), kIpxBadLength);
  // The user field starts right behind the path, at 57 + 255 = 312, so an overlong path would show
  // up here first.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buffer[312])), user);
  // A shorter alert after a long one: the terminators keep it right.
  ASSERT_EQ(IpxAlertSend(969, buffer.data(), 5, 3, "Abc", 0, kObjectBootSector, 2, "A:"), 0);
  sent = Receive();
  ASSERT_EQ(sent.size(), 951u);
  // The received data starts behind the envelope, hence offsets 18 lower than in the buffer.
  EXPECT_STREQ(reinterpret_cast<char*>(&sent[869 - 18]), "Abc");
  EXPECT_STREQ(reinterpret_cast<char*>(&sent[57 - 18]), "A:");

  // Parsed back on the receiving side.
  std::vector<uint8_t> received(969, 0);
  // The envelope never travels, so the receiving side leaves its 18 bytes empty and puts the
  // payload behind them.
  memcpy(received.data() + 18, sent.data(), sent.size());
  char* names[3] = {};
  ASSERT_EQ(IpxAlertParse(969, received.data(), names), 0);
  EXPECT_EQ(std::string(names[0]), user);
  EXPECT_STREQ(names[1], "FS-MAIN");
  // Compares addresses, not text: the names point into the received buffer instead of being
  // copies.
  EXPECT_EQ(names[2], reinterpret_cast<char*>(&received[569]));
  // Flips the lowest bit of the marker, turning its first byte from 0x42 into 0x43.
  received[33] ^= 1;
  EXPECT_EQ(IpxAlertParse(969, received.data(), names), kIpxNotLoaded);
  // The size is tested before the marker, so the short buffer gives -1 although the marker is
  // still damaged.
  EXPECT_EQ(IpxAlertParse(968, received.data(), names), -1);
}

TEST_F(IpxAlertClient, NoticesByTheSenderKind) {
  // Kind 4 is the first that takes the high-sender type, so the cases cover both sides of the
  // limit.
  struct Case {
    uint8_t kind;
    uint16_t type;
  } cases[] = {{kSenderMonitor, 0x8001}, {4, 0x8101}, {kSenderGuard, 0x8101}};
  for (const Case& c : cases) {
    ASSERT_EQ(IpxAlertInit(c.kind), 0);
    std::vector<uint8_t> notice(IpxNoticeBufferSize());
    ASSERT_EQ(notice.size(), 33u);
    ASSERT_EQ(IpxNoticeBuild(33, notice.data()), 0);
    EXPECT_EQ(plat::core::Le16(&notice[18]), 15);
    EXPECT_EQ(plat::core::Le16(&notice[20]), c.type);
    EXPECT_EQ(notice[22], c.kind);
    EXPECT_EQ(plat::core::Le16(&notice[23]), 7);
    // The size of an alert is refused for a notice and nothing is sent, so the datagram received
    // below comes from the next call.
    EXPECT_EQ(IpxNoticeSend(969, notice.data()), -1);
    ASSERT_EQ(IpxNoticeSend(33, notice.data()), 0);
    std::vector<uint8_t> sent = Receive();
    ASSERT_EQ(sent.size(), 15u);
    EXPECT_EQ(memcmp(sent.data(), &notice[18], 15), 0);
    // Each round loads the client afresh, as the sender kind is set only by IpxAlertInit.
    IpxAlertExit();
  }
  // With state 0 the configured number 7 no longer counts, and the notice carries 0xFFFF instead.
  settings_["ConnectionState"] = "0";
  Configure();
  ASSERT_EQ(IpxAlertInit(kSenderMonitor), 0);
  std::vector<uint8_t> notice(33);
  ASSERT_EQ(IpxNoticeBuild(33, notice.data()), 0);
  EXPECT_EQ(plat::core::Le16(&notice[23]), 0xFFFF);
}

// Tells apart the causes of failure: client not loaded, no header in the buffer, wrong size,
// refused start and failed send.
TEST_F(IpxAlertClient, ResultCodes) {
  // Zero-filled and therefore without a marker, which the "no header built" check below relies on.
  std::vector<uint8_t> buffer(969);
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 0, 1, "V", 0, 8, 1, "C"), kIpxNotLoaded);
  EXPECT_EQ(IpxAlertBuildHeader(969, buffer.data(), 0), -1);
  EXPECT_EQ(IpxNoticeSend(33, buffer.data()), kIpxNotLoaded);
  ASSERT_EQ(IpxAlertInit(kSenderScanner), 0);
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 0, 1, "V", 0, 8, 1, "C"), -1);  // no header built
  EXPECT_EQ(IpxAlertSend(969, nullptr, 0, 1, "V", 0, 8, 1, "C"), kIpxNotLoaded);
  EXPECT_EQ(IpxAlertBuildHeader(968, buffer.data(), 0), -1);  // too small for the record
  ASSERT_EQ(IpxAlertBuildHeader(969, buffer.data(), 0), 0);
  IpxAlertExit();
  // The buffer still holds a valid header, so the refusal comes from the unloaded client alone.
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 0, 1, "V", 0, 8, 1, "C"), kIpxNotLoaded);

  // Without a primary connection the transport does not start; a failing send is reported.
  settings_["Client"] = "present";
  Configure();
  // vipxlib loads here, but its init finds no primary connection; the client unloads it again and
  // reports plain -1.
  EXPECT_EQ(IpxAlertInit(kSenderScanner), -1);
  settings_["Client"] = "connected";
  settings_["Fail"] = "submit";
  Configure();
  // This fault concerns submitting only, so starting and building still succeed and the send is
  // the first call to fail.
  ASSERT_EQ(IpxAlertInit(kSenderScanner), 0);
  ASSERT_EQ(IpxAlertBuildHeader(969, buffer.data(), 0), 0);
  EXPECT_EQ(IpxAlertSend(969, buffer.data(), 0, 1, "V", 0, 8, 1, "C"), kIpxSendFailed);
  IpxAlertExit();
  // No client at all: no IPX alerts.
  settings_["Client"] = "absent";
  Configure();
  // Fails at the probe for the client's library, before vipxlib is tried.
  EXPECT_EQ(IpxAlertInit(kSenderScanner), -1);
  settings_["Client"] = "connected";
  settings_["InitError"] = "0x8870";
  // With the earlier fault removed, InitError is the one remaining reason for the start to fail.
  settings_.erase("Fail");
  Configure();
  EXPECT_EQ(IpxAlertInit(kSenderScanner), -1);
}

}  // namespace
