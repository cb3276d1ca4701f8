// UmxIpc32.so as a program uses it: the full start against the simulated drivers, and alerts
// delivered through the alert thread into the incident report of UmxRep32.so.
#include <atomic>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "monitor/lib/tests/fixture.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/proc/module.h"
#include "platform/proc/program_main.h"
#include "platform/sync/thread.h"

namespace umx::test {
namespace {

struct Exports {
  decltype(&IpcMainInit) init;
  decltype(&IpcMainExit) exit;
  decltype(&IpcGetAlrOpt) getAlrOpt;
  decltype(&IpcSetAlrOpt) setAlrOpt;
  decltype(&IpcApcRegs) apcRegs;
};

// Waits (real time, bounded) for a condition another thread brings about.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 20000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return done();
}

class ExportsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    plat::sync::Clock::UseTestClock(kTestTime);
    std::string bin = getenv("ULBREK_BIN");
    module_ = plat::proc::LoadModule(plat::fs::DosFromHost(bin + "/UmxIpc32.so").value_or(""));
    ASSERT_NE(module_, nullptr) << plat::proc::LastError();
    auto find = [](const char* name) { return plat::proc::FindExport(module_, name); };
    x_.init = reinterpret_cast<decltype(x_.init)>(find("IpcMainInit"));
    x_.exit = reinterpret_cast<decltype(x_.exit)>(find("IpcMainExit"));
    x_.getAlrOpt = reinterpret_cast<decltype(x_.getAlrOpt)>(find("IpcGetAlrOpt"));
    x_.setAlrOpt = reinterpret_cast<decltype(x_.setAlrOpt)>(find("IpcSetAlrOpt"));
    x_.apcRegs = reinterpret_cast<decltype(x_.apcRegs)>(find("IpcApcRegs"));
    for (int i = 0; i < 16; ++i) {
      static const char* const kNames[16] = {"IpcMainInit", "IpcMainExit", "IpcGetMonOpt", "IpcDefMonOpt",
                                             "IpcSetMonOpt", "IpcSavMonOpt", "IpcGetAlrOpt", "IpcDefAlrOpt",
                                             "IpcSetAlrOpt", "IpcSavAlrOpt", "IpcGetLst", "IpcDefLst",
                                             "IpcSetLst", "IpcSavLst", "IpcVerStr", "IpcApcRegs"};
      ASSERT_NE(find(kNames[i]), nullptr) << kNames[i];
    }
  }
  void SetUp() override {
    ASSERT_NE(module_, nullptr);
    PrepareMonitorFolder(plat::proc::ProgramHostFolder());
    MakeDisk(0x80, 'C', {{63, 8000, "6"}});
    plat::devices::RegisterUmxMonitorDevice(kClientPass);
    plat::devices::RegisterZoldevDevice();
    plat::devices::ClearFaults();
    plat::devices::ClearRequestLog();
  }
  void TearDown() override { EXPECT_EQ(x_.exit(0), 0); }
  // The alert thread registers its routine as soon as it runs.
  static uint64_t WaitForRoutine() {
    uint64_t routine = 0;
    Eventually([&] {
      auto s = plat::devices::UmxMonitorState();
      routine = s.targets[3].routine;
      return routine != 0;
    });
    return routine;
  }
  static inline plat::proc::ModuleHandle module_ = nullptr;
  static inline Exports x_{};
};

TEST_F(ExportsTest, FullStartSendsTheGoldenRequestTrace) {
  EXPECT_EQ(x_.exit(0), 0);  // before any start: nothing to do
  ASSERT_EQ(x_.init(0), 0);
  uint64_t routine = WaitForRoutine();
  ASSERT_NE(routine, 0u);
  EXPECT_EQ(RenderLog(routine), Lines(Golden("start_trace.txt")));
  auto state = plat::devices::UmxMonitorState();
  EXPECT_TRUE(state.started);
  // The current directory is the program's folder, and the disk driver was let go again.
  EXPECT_EQ(plat::fs::CurrentDirectory(), plat::proc::ProgramFolder());
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 1);
  EXPECT_EQ(x_.exit(0), 0);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
  EXPECT_EQ(RenderLog().back(), "UMXMON 80000006");
}

TEST_F(ExportsTest, WithoutTheDriverFileTheStartFails) {
  ASSERT_EQ(Shell("rm -f '" + plat::proc::ProgramHostFolder() + "/UMXMON32.VXD'"), 0);
  EXPECT_EQ(x_.init(0), -1);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
}

// One alert thread per started session: the stop ends it, and so does a start over a session
// that still runs; a routine the driver refuses fails the start.
TEST_F(ExportsTest, EachStartHasOneAlertThreadAndTheStopEndsIt) {
  std::vector<uint32_t> threads;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(x_.init(0), 0);
    // Registered before the start returned, from the thread that takes the alerts.
    uint32_t id = plat::devices::UmxMonitorState().targets[0].thread;
    ASSERT_NE(id, 0u);
    EXPECT_NE(id, plat::sync::CurrentThreadId());
    for (uint32_t earlier : threads) EXPECT_EQ(plat::sync::OpenThread(earlier), 0u) << earlier;
    threads.push_back(id);
    if (round == 1) continue;  // the next start follows without a stop
    EXPECT_EQ(x_.exit(0), 0);
    EXPECT_EQ(plat::sync::OpenThread(id), 0u);
  }
  plat::devices::RefuseUmxAlertRoutines(1);
  EXPECT_EQ(x_.init(0), -1);
  EXPECT_TRUE(plat::devices::UmxMonitorState().started);  // the driver stays started, without alerts
  EXPECT_EQ(plat::devices::UmxMonitorState().targets[0].routine, 0u);
  ASSERT_EQ(x_.init(0), 0);
  EXPECT_NE(plat::devices::UmxMonitorState().targets[0].routine, 0u);
}

std::atomic<int> g_calls{0};
std::vector<std::string> g_seen;
std::atomic<bool> g_inProc{false};
// Threads waiting on the clock while the alert thread runs the procedure.
std::atomic<int> g_waitersOutside{0};

int PLAT_CDECL OnAlert(AlarmPart* alarm) {
  g_inProc = true;
  g_seen.push_back(std::string(plat::core::FieldText(alarm->line1)));
  g_waitersOutside = plat::sync::Clock::Waiters();
  // Changes to the copy reach the report.
  if (g_calls == 0) plat::core::CopyBounded(alarm->line4, "Seen by the procedure");
  // This record was acknowledged before the procedure ran; at most the next one waits.
  EXPECT_LE(plat::devices::UmxMonitorState().outstandingAlerts, 1u);
  g_inProc = false;
  ++g_calls;
  return 1;
}

TEST_F(ExportsTest, TwoAlertsAreHandledOneAtATimeAndReported) {
  ASSERT_EQ(x_.init(0), 0);
  ASSERT_NE(WaitForRoutine(), 0u);
  AlrOpt opt{};
  ASSERT_EQ(x_.getAlrOpt(&opt), 0);  // no UMXMON.INI yet: the factory defaults
  EXPECT_STREQ(opt.logFilename, "INCIDENT.LOG");
  ASSERT_EQ(x_.setAlrOpt(&opt), 0);
  EXPECT_EQ(x_.apcRegs(&OnAlert), 0);

  plat::devices::UmxAlert boot;
  boot.kind = 1;
  boot.key = 0x1E;
  boot.lines[0] = "Boot sector write attempt";
  boot.lines[1] = "Drive C: master boot record";
  boot.lines[2] = "   ";
  boot.lines[3] = "Process: FORMAT.COM";
  for (int i = 0; i < 512; ++i) boot.sector.push_back(static_cast<uint8_t>(i));
  plat::devices::UmxAlert file;
  file.kind = 2;
  file.key = 0x30;
  file.lines[0] = "File infection attempt";
  file.lines[1] = "C:\\GAME.EXE";
  file.lines[2] = "Virus: Test.A";
  file.lines[3] = "Process: LOADER.EXE";
  file.sector.assign(512, 0xEE);  // not a boot alarm: never dumped
  ASSERT_TRUE(plat::devices::RaiseUmxAlert(boot));
  ASSERT_TRUE(plat::devices::RaiseUmxAlert(file));

  using plat::sync::Clock;
  for (int alert = 1; alert <= 2; ++alert) {
    ASSERT_TRUE(Eventually([&] { return g_calls == alert && Clock::Waiters() == g_waitersOutside + 1; })) << alert;
    // Inside the two-second wait: no further alert has been taken up.
    EXPECT_EQ(g_calls, alert);
    EXPECT_EQ(plat::devices::UmxMonitorState().outstandingAlerts, size_t(2 - alert));
    Clock::Advance(2000);
  }
  std::string log = plat::root::HostPath("c/INCIDENT.LOG"), dump = plat::root::HostPath("c/BOOTDUMP.TXT");
  std::string expectedLog = Golden("incident.log");
  ASSERT_TRUE(Eventually([&] { return ReadHostFile(log).size() >= expectedLog.size(); }));
  EXPECT_EQ(ReadHostFile(log), expectedLog);
  EXPECT_EQ(ReadHostFile(dump), Golden("bootdump.txt"));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"Boot sector write attempt", "File infection attempt"}));
  // Each acknowledgement named the driver's own record.
  int acks = 0;
  for (const auto& line : RenderLog()) acks += line == "UMXMON 80000007";
  EXPECT_EQ(acks, 2);
  x_.apcRegs(nullptr);
}

std::atomic<int> g_devctlCalls{0};
int PLAT_CDECL CountAlert(AlarmPart* alarm) {
  EXPECT_STREQ(alarm->line2, "C:\\GAME.EXE");
  const uint16_t key = alarm->answerKey;  // a packed field: read by value
  EXPECT_EQ(key, 0x30);
  ++g_devctlCalls;
  return 0;
}

TEST_F(ExportsTest, DevctlRaisesAnAlertInARunningProgram) {
  std::string devctl = std::string(getenv("ULBREK_TOOLS")) + "/devctl " + std::to_string(getpid()) + " alert 2 30 ";
  const std::string lines = "'File infection attempt|C:\\GAME.EXE|Virus: Test.A|Process: LOADER.EXE'";
  EXPECT_NE(Shell(devctl + lines), 0);  // no driver loaded
  ASSERT_EQ(x_.init(0), 0);
  ASSERT_NE(WaitForRoutine(), 0u);
  x_.apcRegs(&CountAlert);
  EXPECT_EQ(Shell(devctl + lines), 0);
  ASSERT_TRUE(Eventually([] { return g_devctlCalls == 1; }));
  EXPECT_NE(Shell(devctl + "'a|b|c|d' XYZ"), 0);  // a sector that is not hexadecimal
  x_.apcRegs(nullptr);
}

}  // namespace
}  // namespace umx::test
