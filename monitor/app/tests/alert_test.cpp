// An alert of the monitor driver: the virus warning with its texts, then the SNMP trap (decoded
// by net-snmp's snmptrapd on loopback) and the IPX notice (through the NetWare client stand-in
// to a receiver on loopback).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "monitor/app/tests/app_fixture.h"
#include "platform/core/le.h"
#include "platform/net/net.h"

// Raises driver alerts in a running program and follows each one from the warning window to the
// trap, the IPX notice and the log. TrapReceiver runs snmptrapd as a child process and reads its
// output through a pipe, while a UDP socket plays the server that receives the notice. The fixture
// writes the network settings and starts both receivers before the test starts the program, so
// that the traffic stays on loopback.
extern char** environ;

namespace vantumx::test {
namespace {

using plat::sync::Clock;

// snmptrapd in the foreground, one line per trap on its standard output.
class TrapReceiver {
 public:
  // Returns true only when the daemon was spawned and its version line has come through the pipe.
  // Without disableAuthorization, snmptrapd would drop traps from senders it has no access rule
  // for.
  bool Start(uint16_t port, const std::string& folder) {
    std::string conf = folder + "/snmptrapd.conf";
    umx::test::WriteHostFile(conf, "disableAuthorization yes\n");
    mkdir((folder + "/snmp").c_str(), 0700);
    setenv("SNMP_PERSISTENT_DIR", (folder + "/snmp").c_str(), 1);
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Loading no MIBs and passing -On keeps object identifiers numeric, and the -F format puts the
    // word TRAP at the start of each line, which the test searches for.
    std::vector<std::string> args = {"/usr/sbin/snmptrapd", "-f", "-Lo", "-n", "-C", "-c", conf, "-M", "/dev/null",
                                     "-m", "", "-On", "-F", "TRAP ENT=%N GEN=%w SPEC=%q VARS=%V%v\n", "udp:127.0.0.1:" + std::to_string(port)};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must be complete before this loop and
    // must outlive the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go into the pipe, so the version line is found whichever one carries it.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read reports the end of the stream once the daemon
    // exits, and Line returns at once instead of waiting out its time.
    close(fds[1]);
    out_ = fds[0];
    return rc == 0 && !Line("NET-SNMP version").empty();
  }
  ~TrapReceiver() {
    // The test for a positive pid matters: kill with -1 would signal every process the user may
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // The next line holding the marker; empty when none came within timeoutMs.
  std::string Line(const std::string& marker, int timeoutMs = 20000) {
    // Only idle polls count towards the limit, 100 ms each, so a steady flow of other lines does
    // not use it up. Lines without the marker are discarded; whatever follows a match stays in the
    // buffer for the next call.
    for (int waited = 0; waited <= timeoutMs;) {
      for (size_t eol; (eol = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        if (line.find(marker) != std::string::npos) return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        waited += 100;
        continue;
      }
      char chunk[2048];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    return {};
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

class Alerts : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ini_ = plat::root::HostPath("system.ini");
    // Binding to port 0 lets the system pick a free port. The probe is closed again so that
    // snmptrapd can bind that port, and PortRemap sends traffic for the trap port 162 there.
    plat::net::UdpSocket probe;
    ASSERT_TRUE(probe.Open() && probe.Bind(0x7F000001, 0));
    uint16_t trapPort = probe.LocalPort();
    probe.Close();
    plat::ini::WriteString(ini_, "PortRemap", "162", std::to_string(trapPort));
    plat::ini::WriteString(ini_, "Network", "SystemResolver", "0");
    plat::ini::WriteString(ini_, "Network", "HostName", "WKSTN-01");
    plat::ini::WriteString(ini_, "Hosts", "WKSTN-01", "10.1.2.3");
    plat::ini::WriteString(ini_, "Hosts", "manager", "127.0.0.1");
    ASSERT_TRUE(trapd_.Start(trapPort, plat::root::Path()));
    // The alert service on the primary server; vipxlib lies beside the programs.
    ASSERT_TRUE(service_.Open() && service_.Bind(0x7F000001, 0));
    // ULBREK_BIN must be set, since its value goes straight into a string; a missing PATH counts
    // as empty.
    std::string path = std::string(getenv("ULBREK_BIN")) + ":" + (getenv("PATH") ? getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
  }
  void NetWare(bool present) {
    // Clearing the section first keeps the keys of an earlier case from surviving; without them
    // there is no client.
    plat::ini::DeleteSection(ini_, "NetWare");
    if (!present) return;
    // The first element spells out its type because the compiler cannot deduce one from bare
    // braces.
    for (auto [k, v] : {std::pair<const char*, std::string>{"Client", "connected"}, {"ServerName", "FS-MAIN"},
                        {"ServerNetwork", "0A0B0C0D"}, {"ServerNode", "112233445566"}, {"ConnectionNumber", "7"},
                        {"ConnectionState", "1"}, {"Server", "127.0.0.1:" + std::to_string(service_.LocalPort())}})
      plat::ini::WriteString(ini_, "NetWare", k, v);
  }
  std::string ini_;
  TrapReceiver trapd_;
  plat::net::UdpSocket service_;
};

TEST_F(Alerts, EachAlertIsShownThenSentAsATrapAndAnIpxNotice) {
  ui::Hwnd dlg = StartShown();
  ASSERT_NE(dlg, 0u);
  ui::Hwnd viewLog = ui::GetDlgItem(g_pages.pages[kPageAlarm], kIdAlarmViewLog);
  EXPECT_FALSE(ui::IsWindowEnabled(viewLog));
  // The program registers its alert routine with the driver on another thread, so the test waits
  // for it before raising anything.
  ASSERT_TRUE(Eventually([] { return plat::devices::UmxMonitorState().targets[0].routine != 0; }));

  // The lines raised and the texts expected on screen: 64 characters pass whole, while the 70 of
  // the third line are cut to 64.
  struct Case {
    bool netware;
    std::string lines[4];
    std::string shown[4];
  } cases[] = {
      {true,
       {"Virus found in memory: Tequila", std::string(64, 'b'), std::string(70, 'c'), "Process: GAME.EXE"},
       {"Virus found in memory: Tequila", std::string(64, 'b'), std::string(64, 'c'), "Process: GAME.EXE"}},
      // Without the NetWare client the trap still goes out.
      {false, {"Boot sector write attempt", "Drive C:", "", "Process: FDISK.EXE"},
       {"Boot sector write attempt", "Drive C:", "", "Process: FDISK.EXE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    NetWare(c.netware);
    plat::devices::UmxAlert alert;
    for (int i = 0; i < 4; ++i) alert.lines[i] = c.lines[i];
    ASSERT_TRUE(plat::devices::RaiseUmxAlert(alert));

    ui::Hwnd warning = VirusWarning();
    ASSERT_NE(warning, 0u);
    EXPECT_EQ(ui::GetWindowText(warning), "Virus Warning from Ulbrek Drevix");
    EXPECT_NE(ui::GetWindowThread(warning), ui::GetWindowThread(dlg));  // on the alert thread
    for (int i = 0; i < 4; ++i) EXPECT_EQ(au::ItemText(warning, kIdWarningFirstLine + i), c.shown[i]) << i;
    EXPECT_TRUE(ui::IsIconic(dlg));
    EXPECT_TRUE(ui::IsWindowEnabled(viewLog));
    ASSERT_TRUE(au::Click(warning, kIdWarningHelp));
    // The warning runs on the alert thread, so the help call may be recorded only after Click
    // returns.
    ASSERT_TRUE(au::WaitUntil([] { return !ui::HelpCalls().empty() && ui::HelpCalls().back().keyword == "Drevix:"; }));
    EXPECT_EQ(ui::HelpCalls().back().file, "QTX95.HLP");
    ASSERT_TRUE(au::Click(warning, ui::IDOK));
    ASSERT_TRUE(au::WaitGone(warning));

    // Takes one trap per case. A surplus trap from the first case would be read here in the second
    // and fail the text checks.
    std::string trap = trapd_.Line("TRAP");
    EXPECT_NE(trap.find("\"nobody@WKSTN-01\""), std::string::npos) << trap;
    // The quotes are part of the search, so a longer or shorter value does not match.
    EXPECT_NE(trap.find("\"" + c.shown[0] + "\""), std::string::npos) << trap;
    EXPECT_NE(trap.find("\"" + c.shown[1] + "\""), std::string::npos) << trap;
    EXPECT_NE(trap.find("\"Drevix alert\""), std::string::npos) << trap;
    // Enterprise sub-identifiers 1 and 0, enterprise-specific trap 1.
    EXPECT_NE(trap.find("ENT=.1.3.6.1.4.1.32473.1.0 GEN=6 SPEC=.1 "), std::string::npos) << trap;

    uint8_t packet[2048];
    // The short wait is for the case where nothing may arrive, because that one lasts its full
    // time.
    long n = service_.ReceiveFrom(packet, sizeof packet, c.netware ? 5000 : 300);
    if (c.netware) {
      // A 30-byte IPX header and 15 bytes of data. The destination at offset 6 is network, node
      // and socket, 4 + 6 + 2 bytes, the first two as written by NetWare().
      ASSERT_EQ(n, 30 + 15);
      const uint8_t server[12] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x87, 0x64};
      EXPECT_EQ(memcmp(packet + 6, server, 12), 0);
      EXPECT_EQ(plat::core::Le16(packet + 30), 15);
      EXPECT_EQ(plat::core::Le16(packet + 32), 0x8001);
      EXPECT_EQ(packet[34], 2);  // sent by the monitor
      EXPECT_EQ(plat::core::Le16(packet + 35), 7);
    } else {
      EXPECT_EQ(n, -1);
    }
    // Hidden afterwards; two seconds later the library writes its report.
    ASSERT_TRUE(au::WaitUntil([&] { return !ui::IsWindowVisible(dlg); }));
    // The clock moves on until the report is in the log.
    std::string log = plat::root::HostPath("c/INCIDENT.LOG");
    ASSERT_TRUE(Eventually([&] {
      Clock::Advance(100);
      // The first line differs between the cases, so a report left by the first cannot satisfy the
      // second.
      return umx::test::ReadHostFile(log).find(c.shown[0]) != std::string::npos;
    }));
  }
  // The View buttons stay enabled; they open the files of the names in force.
  EXPECT_TRUE(ui::IsWindowEnabled(viewLog));
  // The alert left the main dialog hidden; the double click on the tray icon brings it back before
  // the page is used.
  ui::TrayClick(dlg, 1, ui::WM_LBUTTONDBLCLK);
  Idle();
  ShowTab(0);
  ASSERT_TRUE(Click(kPageAlarm, kIdAlarmViewDump));
  ASSERT_FALSE(ui::ViewerLaunches().empty());
  EXPECT_EQ(ui::ViewerLaunches().back().commandLine, "NOTEPAD \\BOOTDUMP.TXT");
  // Ends the program through its own menu and joins its thread, so TearDown finds nothing left to
  // stop.
  Unload();
}

}  // namespace
}  // namespace vantumx::test
