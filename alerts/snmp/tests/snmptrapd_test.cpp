// Traps from both forms of the sender, decoded by net-snmp's snmptrapd on a loopback port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alerts/snmp/trap_sender.h"
#include "alerts/snmp/tests/snmptrapd_harness.h"
#include "alerts/snmp/trap_target_list.h"
#include "platform/fs/file.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/root/root.h"

extern char** environ;

namespace {

using alerts::snmp::testing::Child;
using alerts::snmp::testing::Decode;
using alerts::snmp::testing::Decoded;
using alerts::snmp::testing::StartTrapd;

// Cuts at the last slash. It takes host paths only; the DOS paths given to OpenFile use
// backslashes.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Gives each test its own root, receiver and program tree, so a test may rewrite TCP_IP.CFG or
// system.ini without touching the next one. The Child destructor stops snmptrapd when the fixture
// goes away.
class SnmptrapdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    ASSERT_TRUE(StartTrapd(root_, &trapd_, &port_)) << "snmptrapd did not start";

    // The program folder C:\PROG\BIN holds the probe; TCP_IP.CFG lies in its parent.
    program_ = root_ + "/c/PROG/BIN/ip_send_probe";
    std::filesystem::create_directories(Folder(program_));
    char self[4096];
    // readlink adds no terminating zero, so the path below is built from the returned length n.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // The library searches from the path of the running program, so the probe has to run from
    // inside the test root. With no TCP_IP.CFG in BIN, each probe run also exercises the fallback
    // to the parent folder.
    std::filesystem::copy_file(Folder(std::string(self, static_cast<size_t>(n))) + "/ip_send_probe", program_);
    cfg_ = root_ + "/c/PROG/TCP_IP.CFG";
    Child build;
    ASSERT_TRUE(build.Start({std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild", "tcpip", cfg_, "--names", "--text",
                             kListText, "--community", "ops-team", "manager"}));
    // Waiting for the exit makes sure the list is completely written before a test opens it.
    ASSERT_EQ(build.Wait(), 0);
  }

  // Compares a decoded trap with what was sent. The enterprise ends in the two numbers of the
  // caller, so 8 and 0 give .1.3.6.1.4.1.32473.8.0, while the four bindings sit under .10.1 to
  // .10.4 whatever the caller passes: user, text 1, text 2 and the list's alert text.
  void ExpectTrap(const Decoded& d, int s1, int s2, int specific, const std::string& t1, const std::string& t2) {
    const std::string e = ".1.3.6.1.4.1.32473";
    EXPECT_EQ(d.agent, "10.1.2.3");
    EXPECT_EQ(d.enterprise, e + "." + std::to_string(s1) + "." + std::to_string(s2));
    // Generic trap 6 is enterpriseSpecific in SNMPv1: the specific number tells which alert it is.
    EXPECT_EQ(d.generic, "6");
    EXPECT_EQ(d.specific, std::to_string(specific));
    EXPECT_NE(d.security.find("SNMP v1, community ops-team"), std::string::npos) << d.security;
    // Must stop the check here on a mismatch, because the lines below index four entries.
    ASSERT_EQ(d.values.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.oids[i], e + ".10." + std::to_string(i + 1));
    EXPECT_EQ(d.values[0], "nobody@WKSTN-01");
    EXPECT_EQ(d.values[1], t1);
    EXPECT_EQ(d.values[2], t2);
    EXPECT_EQ(d.values[3], kListText);
  }

  plat::fs::FileHandle OpenCfg() {
    // The DOS form of cfg_: drive C: is the folder c of the test root.
    return plat::fs::OpenFile("C:\\PROG\\TCP_IP.CFG", plat::fs::kAccessRead, plat::fs::kShareRead,
                              plat::fs::Disposition::kOpenExisting);
  }

  static constexpr const char* kListText = "Ulbrek alert, call the help desk";
  // Runs the probe program and returns what VTR_IpSend answered.
  std::string Probe() {
    Child send;
    if (!send.Start({program_, "text one", "text two", "1", "0", "1"})) return "not started";
    // An empty marker matches any line, so this is the first line printed. Child joins standard
    // error to the same pipe, so an error message would come back here and fail the comparison
    // with a result code.
    std::string result = send.LineWith("");
    send.Wait();
    return result;
  }

  std::string root_, program_, cfg_;
  uint16_t port_ = 0;
  Child trapd_;
};

// Sends each case twice: through the library in a separate process, then through IpSendFromCfg in
// this one. The third case has texts of 174 and 123 characters, which must still arrive uncut.
TEST_F(SnmptrapdTest, TrapsOfBothFormsDecodeWithWhatWasSent) {
  struct Case {
    std::string t1, t2;
    int s1, s2, specific;
  } cases[] = {
      {"EICAR-Test", "C:\\WINDOWS\\TEMP\\EICAR.COM", 1, 0, 1},
      {std::string(64, 'a'), std::string(64, 'b'), 8, 0, 42},
      {std::string(170, 'L') + " end", "second text, " + std::string(110, 'm'), 1, 0, 127},
  };
  for (const Case& c : cases) {
    Child send;
    ASSERT_TRUE(send.Start({program_, c.t1, c.t2, std::to_string(c.s1), std::to_string(c.s2),
                            std::to_string(c.specific)}));
    EXPECT_EQ(send.LineWith(""), "0");
    send.Wait();
    // Reading the trap before the next send keeps traps and cases in step, since one manager means
    // one trap a send.
    ExpectTrap(Decode(trapd_.LineWith("TRAP|")), c.s1, c.s2, c.specific, c.t1, c.t2);
  }
  for (const Case& c : cases) {
    // Opened anew for each case, because IpSendFromCfg reads from the current position and does
    // not rewind.
    plat::fs::FileHandle fd = OpenCfg();
    ASSERT_NE(fd, plat::fs::kInvalidFile);
    EXPECT_EQ(IpSendFromCfg(fd, c.t1.c_str(), c.t2.c_str(), 3, c.specific), 0);
    plat::fs::CloseFile(fd);
    // This form takes no first enterprise number and uses 1; the 3 is the argument passed above,
    // so s1 and s2 of the case play no part.
    ExpectTrap(Decode(trapd_.LineWith("TRAP|")), 1, 3, c.specific, c.t1, c.t2);
  }
}

TEST_F(SnmptrapdTest, TextsTooLongForOneDatagramArriveShortened) {
  std::string t1(400, 'p'), t2(300, 'q');
  plat::fs::FileHandle fd = OpenCfg();
  ASSERT_NE(fd, plat::fs::kInvalidFile);
  EXPECT_EQ(IpSendFromCfg(fd, t1.c_str(), t2.c_str(), 3, 9), 0);
  plat::fs::CloseFile(fd);
  Decoded d = Decode(trapd_.LineWith("TRAP|"));
  ASSERT_EQ(d.values.size(), 4u);
  EXPECT_EQ(d.values[3], kListText);
  // The two long texts share what is left of the 484 bytes, cut from their ends.
  EXPECT_EQ(t1.compare(0, d.values[1].size(), d.values[1]), 0);
  EXPECT_EQ(t2.compare(0, d.values[2].size(), d.values[2]), 0);
  EXPECT_GT(d.values[1].size(), 150u);
  // The bounds leave 100 to 200 bytes for everything except the two texts, which means 284 to 384
  // characters out of the 700 given.
  EXPECT_LE(d.values[1].size() + d.values[2].size(), 484u - 100u);
  EXPECT_GE(d.values[1].size() + d.values[2].size(), 484u - 200u);
}

}  // namespace

namespace {

// Each case writes a new list and then starts a new probe process, since the library opens the
// file only when it is attached.
TEST_F(SnmptrapdTest, LibraryResultsForItsTargetFile) {
  using namespace alerts::snmp;
  struct Case {
    const char* what;
    uint8_t kind;
    std::vector<std::string> targets;
    int count;          // -1: as laid out
    bool damage;        // check byte wrong
    const char* result;
    bool trap;
  } cases[] = {
      {"an unresolvable name is skipped", kTargetsHostNames, {"ghost", "manager"}, -1, false, "0", true},
      {"the last target unresolvable", kTargetsHostNames, {"manager", "ghost"}, -1, false, "0", true},
      {"count 0", kTargetsAddresses, {"127.0.0.1"}, 0, false, "0", false},
      {"count 200 is negative here", kTargetsAddresses, {"127.0.0.1"}, 200, false, "0", false},
      {"kind 4", 4, {"127.0.0.1"}, -1, false, "4", false},
      {"check byte", kTargetsAddresses, {"127.0.0.1"}, -1, true, "4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t list[kTrapTargetListSize];
    LayOutTargetList(list, c.kind, c.targets, kListText, "ops-team");
    // Set before the checksum is taken, so the list stays valid and the count alone decides the
    // outcome.
    if (c.count >= 0) list[kListCountOffset] = static_cast<uint8_t>(c.count);
    // The check byte is computed over the plain list, so this has to come before scrambling. With
    // damage it is one too high.
    list[0] = static_cast<uint8_t>(TargetListChecksum(list) + (c.damage ? 1 : 0));
    ScrambleTargetList(list);
    FILE* f = fopen(cfg_.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(list, 1, sizeof list, f);
    fclose(f);
    EXPECT_EQ(Probe(), c.result);
    // An expected trap gets up to 10 seconds. Where none may come, 300 ms of silence is taken as
    // proof, which keeps the test short.
    std::string line = trapd_.LineWith("TRAP|", c.trap ? 10000 : 300);
    if (c.trap) ExpectTrap(Decode(line), 1, 0, 1, "text one", "text two");
    else EXPECT_EQ(line, "");
  }
  // No target file: nothing to do, and that is no failure.
  std::filesystem::remove(cfg_);
  EXPECT_EQ(Probe(), "0");
  // Without a local identity: -1.
  plat::ini::WriteString(root_ + "/system.ini", "Hosts", "WKSTN-01", "");
  // The file has to exist again: without it VTR_IpSend returns 0 before it asks for the local
  // identity, and the -1 would not show.
  Child build;
  ASSERT_TRUE(build.Start({std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild", "tcpip", cfg_, "127.0.0.1"}));
  ASSERT_EQ(build.Wait(), 0);
  EXPECT_EQ(Probe(), "-1");
  EXPECT_EQ(trapd_.LineWith("TRAP|", 300), "");
}

}  // namespace
