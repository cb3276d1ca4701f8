// The trap encoding, the target list and the scanner's sender against a loopback receiver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alerts/snmp/alert_trap.h"
#include "alerts/snmp/trap_sender.h"
#include "alerts/snmp/trap_target_list.h"
#include "platform/fs/file.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/root/root.h"

using namespace alerts::snmp;

namespace {

using Bytes = std::vector<uint8_t>;

// One trap laid out by hand from the message and Trap-PDU definitions of RFC 1157.
const Bytes kGoldenTrap = {
    0x30, 0x7B,                                                        // Message
    0x02, 0x01, 0x00,                                                  //   version-1
    0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c',                          //   community
    0xA4, 0x6E,                                                        //   Trap-PDU
    0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x01, 0x03,  // enterprise
    0x40, 0x04, 0x0A, 0x01, 0x02, 0x03,                                //     agent-addr
    0x02, 0x01, 0x06,                                                  //     generic-trap
    0x02, 0x01, 0x05,                                                  //     specific-trap
    0x43, 0x01, 0x00,                                                  //     time-stamp
    0x30, 0x51,                                                        //     variable-bindings
    0x30, 0x1D, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x0A, 0x01,
    0x04, 0x0F, 'n', 'o', 'b', 'o', 'd', 'y', '@', 'W', 'K', 'S', 'T', 'N', '-', '0', '1',
    0x30, 0x0F, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x0A, 0x02, 0x04, 0x01, 'A',
    0x30, 0x0F, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x0A, 0x03, 0x04, 0x01, 'B',
    0x30, 0x0E, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x0A, 0x04, 0x04, 0x00,
};

// The defaults are the values laid out in kGoldenTrap, so Fields("A", "B") describes exactly that
// trap. The agent address is a number with its first part in the high byte: 0x0A010203 is
// 10.1.2.3.
AlertTrapFields Fields(std::string_view t1, std::string_view t2, std::string_view alert = "") {
  AlertTrapFields f;
  f.community = "public";
  f.enterprise1 = 1;
  f.enterprise2 = 3;
  f.agentAddress = 0x0A010203;
  f.specificTrap = 5;
  f.user = "nobody@WKSTN-01";
  f.text1 = t1;
  f.text2 = t2;
  f.alertText = alert;
  return f;
}

// The lengths in the expected bytes nest: the bindings take 31 + 17 + 17 + 16 = 81 bytes, the PDU
// 110 and the message 123. The empty alert text still has its binding, with a value of length 0.
TEST(AlertTrap, MatchesTheTrapBuiltByHand) { EXPECT_EQ(BuildAlertTrap(Fields("A", "B")), kGoldenTrap); }

// BER writes a length up to 127 in one byte; from 128 on, a byte 0x81 comes before it. Text
// lengths are chosen so that the three outer lengths cross that border and the single bindings do
// not.
TEST(AlertTrap, LongTextsTakeTheLongLengthFormEverywhere) {
  std::string a(64, 'a'), b(64, 'b');
  Bytes t = BuildAlertTrap(Fields(a, b));
  // 64-character texts: bindings 207, PDU 237 and message 251 bytes long, each in two length bytes.
  ASSERT_EQ(t.size(), 254u);
  EXPECT_EQ(Bytes(t.begin(), t.begin() + 3), (Bytes{0x30, 0x81, 0xFB}));
  // Offset 14 follows 3 bytes of message header, 3 of version and 8 of community. Offset 44 below
  // follows the 3-byte PDU header and 27 bytes of fixed PDU fields.
  EXPECT_EQ(Bytes(t.begin() + 14, t.begin() + 17), (Bytes{0xA4, 0x81, 0xED}));
  EXPECT_EQ(Bytes(t.begin() + 44, t.begin() + 47), (Bytes{0x30, 0x81, 0xCF}));
  // Variable binding 2 is 80 bytes long and keeps the short form.
  EXPECT_EQ(t[47 + 31], 0x30);
  // The bindings start at 47 and the first takes 31 bytes. The 78 is 12 bytes of object
  // identifier, 2 of tag and length, and 64 of text.
  EXPECT_EQ(t[47 + 32], 78);
}

TEST(AlertTrap, TextsThatDoNotFitAreShortenedToTheLimit) {
  // Covers a long first text, a long second text, and two equal ones far over and closer to the
  // limit.
  struct Case {
    size_t text1, text2, alert;
  } cases[] = {{600, 1, 10}, {300, 300, 99}, {5, 1000, 0}, {230, 230, 99}};
  for (const Case& c : cases) {
    std::string t1(c.text1, 'x'), t2(c.text2, 'y'), al(c.alert, 'z');
    Bytes t = BuildAlertTrap(Fields(t1, t2, al));
    // An exact fit cannot always be reached: when a text shrinks from 128 to 127 characters, its
    // length field loses a byte too, so the trap gets two bytes shorter at once.
    EXPECT_GE(t.size(), kMaxTrapSize - 2) << c.text1 << "/" << c.text2;
    EXPECT_LE(t.size(), kMaxTrapSize);
    // The short text survives whole when one text is the long one.
    std::string packet(t.begin(), t.end());
    if (c.text2 == 1) {
      // An octet string (tag 4) of length 1: the single y was not cut to make room for the 600
      // characters.
      EXPECT_NE(packet.find(std::string("\x04\x01y", 3)), std::string::npos);
    }
  }
}

TEST(TargetList, WriterAndReaderAgreeAndTheCheckCatchesDamage) {
  uint8_t list[kTrapTargetListSize];
  // Both the second name and the community are too long for their fields, so the writer has to cut
  // them: 60 characters to 49 and 22 to 19.
  LayOutTargetList(list, kTargetsHostNames, {"alpha", std::string(60, 'n')}, "Alert text", "community-name-over-19");
  uint8_t copy[kTrapTargetListSize];
  memcpy(copy, list, sizeof list);
  ScrambleTargetList(list);
  // Without this check, a pair of functions that did nothing would pass the round trip below.
  EXPECT_NE(memcmp(list, copy, sizeof list), 0);
  UnscrambleTargetList(list);
  ASSERT_EQ(memcmp(list, copy, sizeof list), 0);
  EXPECT_EQ(TargetListChecksum(list), list[0]);
  EXPECT_EQ(TargetSlotText(list, kTargetsHostNames, 0), "alpha");
  EXPECT_EQ(TargetSlotText(list, kTargetsHostNames, 1), std::string(49, 'n'));
  EXPECT_EQ(TargetListCommunity(list), "community-name-over");
  EXPECT_EQ(TargetListAlertText(list), "Alert text");
  EXPECT_EQ(MaxTargets(kTargetsAddresses), 96u);
  EXPECT_EQ(MaxTargets(kTargetsHostNames), 34u);
  // Fields without a terminator are read within their size.
  memset(list + kListAlertTextOffset, 'q', 200);
  memset(list + kListCommunityOffset, 'c', 100);
  memset(list + kListSlotsOffset, 'h', kHostNameSlotSize);
  EXPECT_EQ(TargetListAlertText(list).size(), kListAlertTextMax);
  EXPECT_EQ(TargetListCommunity(list).size(), kListCommunityMax);
  // With no zero byte in the slot, the reader still stops one byte before its end.
  EXPECT_EQ(TargetSlotText(list, kTargetsHostNames, 0).size(), kHostNameSlotSize - 1);
  // Host name slots run from 0 to 33, so 34 is the first index out of range and must read as
  // empty.
  EXPECT_TRUE(TargetSlotText(list, kTargetsHostNames, 34).empty());
  // Every byte in the checked range counts.
  LayOutTargetList(list, kTargetsAddresses, {"127.0.0.1"}, "", "public");
  // Three sample offsets stand for the range. Flipping the same bit a second time restores the
  // list before the next offset.
  for (size_t at : {size_t(2), size_t(1000), size_t(2046)}) {
    uint8_t sum = TargetListChecksum(list);
    list[at] ^= 0x01;
    EXPECT_NE(TargetListChecksum(list), sum) << at;
    list[at] ^= 0x01;
  }
}

// A receiver on a loopback port that the remap sends port 162 to.
class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    ini_ = root_ + "/system.ini";
    ASSERT_TRUE(receiver_.Open());
    // Port 0 asks for a free port. Its number is known only after the bind, so the remap entry is
    // written afterwards.
    ASSERT_TRUE(receiver_.Bind(0x7F000001, 0));
    plat::ini::WriteString(ini_, "PortRemap", "162", std::to_string(receiver_.LocalPort()));
    plat::ini::WriteString(ini_, "Network", "SystemResolver", "0");
    plat::ini::WriteString(ini_, "Network", "HostName", "WKSTN-01");
    plat::ini::WriteString(ini_, "Hosts", "WKSTN-01", "10.1.2.3");
    plat::ini::WriteString(ini_, "Hosts", "alpha", "127.0.0.1");
    plat::ini::WriteString(ini_, "Hosts", "ghost", "");
  }
  // A scrambled list in a file, open at its start.
  plat::fs::FileHandle ListFile(const uint8_t* scrambled, size_t size = kTrapTargetListSize) {
    // Each list gets its own name, because a test may hold several of them open at once and
    // writing to a shared name would replace the earlier ones.
    std::string name = "TCP_IP" + std::to_string(++files_) + ".CFG";
    std::string path = root_ + "/c/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(scrambled, 1, size, f);
    fclose(f);
    return plat::fs::OpenFile("C:\\" + name, plat::fs::kAccessRead, plat::fs::kShareRead,
                              plat::fs::Disposition::kOpenExisting);
  }
  // Lays out a valid list and writes it scrambled. A negative count keeps the one that
  // LayOutTargetList stored.
  plat::fs::FileHandle ListFile(uint8_t kind, const std::vector<std::string>& targets, int8_t count = -1) {
    uint8_t list[kTrapTargetListSize];
    LayOutTargetList(list, kind, targets, "list text", "public");
    if (count >= 0) {
      list[kListCountOffset] = static_cast<uint8_t>(count);
      // The check byte is renewed after the change, else the sender would stop with kCfgChecksum
      // before it used the count.
      list[0] = TargetListChecksum(list);
    }
    ScrambleTargetList(list);
    return ListFile(list);
  }
  // Reads datagrams until ReceiveFrom returns a negative number. That also empties the socket, so
  // the next call sees only what was sent since.
  std::vector<Bytes> Received() {
    std::vector<Bytes> out;
    uint8_t buf[2048];
    long n;
    while ((n = receiver_.ReceiveFrom(buf, sizeof buf, 200)) >= 0) out.emplace_back(buf, buf + n);
    return out;
  }
  std::string root_, ini_;
  int files_ = 0;
  plat::net::UdpSocket receiver_;
};

TEST_F(SenderTest, SendsToEveryResolvedTargetAndSkipsTheRest) {
  // The third entry is a dotted address in a host name slot, which resolves as well. Of the three
  // targets only "ghost" gets no datagram, hence the two below.
  plat::fs::FileHandle fd = ListFile(kTargetsHostNames, {"alpha", "ghost", "127.0.0.1"});
  EXPECT_EQ(IpSendFromCfg(fd, "A", "B", 3, 5), kCfgSent);
  plat::fs::CloseFile(fd);
  std::vector<Bytes> got = Received();
  ASSERT_EQ(got.size(), 2u);
  // The trap of the hand-built test with the list's community and alert text.
  Bytes expected = BuildAlertTrap(Fields("A", "B", "list text"));
  EXPECT_EQ(got[0], expected);
  EXPECT_EQ(got[1], expected);
}

TEST_F(SenderTest, ResultCodesOfTheScannersForm) {
  uint8_t list[kTrapTargetListSize];
  struct Case {
    const char* what;
    plat::fs::FileHandle fd;
    int32_t result;
    size_t datagrams;
  };
  std::vector<Case> cases;
  cases.push_back({"count 0", ListFile(kTargetsAddresses, {"127.0.0.1"}, 0), kCfgSent, 0});
  cases.push_back({"count 200 read unsigned, limited by the slots",
                   ListFile(kTargetsAddresses, {"127.0.0.1"}, static_cast<int8_t>(200)), kCfgSent, 1});
  LayOutTargetList(list, 4, {"127.0.0.1"}, "", "public");
  ScrambleTargetList(list);
  // The check byte is right for this list, so the sender gets past the checksum and fails on the
  // kind.
  cases.push_back({"kind 4", ListFile(list), kCfgBadKind, 0});
  LayOutTargetList(list, kTargetsAddresses, {"127.0.0.1"}, "", "public");
  // Damages the check byte of the plain list; after scrambling, the sender must find the mismatch.
  list[0] ^= 0x40;
  ScrambleTargetList(list);
  cases.push_back({"check sum", ListFile(list), kCfgChecksum, 0});
  // ReadFully meets the end of the file after 1000 bytes, before the list is complete.
  cases.push_back({"short file", ListFile(list, 1000), kCfgReadFailed, 0});
  // The skipped last target sets the result to 0, and the one datagram is that of "alpha".
  cases.push_back({"last target unresolvable", ListFile(kTargetsHostNames, {"alpha", "ghost"}), kCfgSent, 1});
  for (const Case& c : cases) {
    EXPECT_EQ(IpSendFromCfg(c.fd, "x", "y", 3, 1), c.result) << c.what;
    // Received empties the socket after each send, so the datagrams of one case are not counted in
    // the next.
    EXPECT_EQ(Received().size(), c.datagrams) << c.what;
    plat::fs::CloseFile(c.fd);
  }
  // Without a local identity nothing is read or sent.
  plat::ini::WriteString(ini_, "Hosts", "WKSTN-01", "");
  plat::fs::FileHandle fd = ListFile(kTargetsAddresses, {"127.0.0.1"});
  EXPECT_EQ(IpSendFromCfg(fd, "x", "y", 3, 1), kCfgNoSockets);
  // A position still at 0 shows that LocalIdentity failed before the first read.
  EXPECT_EQ(plat::fs::SeekFile(fd, 0, plat::fs::kSeekCurrent), 0);
  plat::fs::CloseFile(fd);
  // A dotted host name is its own agent address.
  plat::ini::WriteString(ini_, "Network", "HostName", "192.0.2.7");
  fd = ListFile(kTargetsAddresses, {"127.0.0.1"});
  EXPECT_EQ(IpSendFromCfg(fd, "x", "y", 3, 1), kCfgSent);
  plat::fs::CloseFile(fd);
  std::vector<Bytes> got = Received();
  ASSERT_EQ(got.size(), 1u);
  std::string packet(got[0].begin(), got[0].end());
  // 0x40 is the tag of an IpAddress and 4 its length; C0 00 02 07 is 192.0.2.7. The length 6 is
  // given because the literal holds a zero byte, where a plain C string would end.
  EXPECT_NE(packet.find(std::string("\x40\x04\xC0\x00\x02\x07", 6)), std::string::npos);
  EXPECT_NE(packet.find("nobody@192.0.2.7"), std::string::npos);
}

}  // namespace
