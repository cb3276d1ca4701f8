#pragma once
// PELX95 run in the test process: its main thread on a thread of the test, the simulated guard
// driver loaded from the program's folder, the headless window system and the test clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "guard/agent/agent.h"
#include "guard/agent/agent_state.h"
#include "guard/agent/resource_ids.h"
#include "platform/devices/device.h"
#include "platform/devices/pelx_device.h"
#include "platform/ini/ini.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/ui/automation.h"
#include "platform/ui/shell.h"

namespace pelx::test {

namespace ui = plat::ui;
namespace au = plat::ui::automation;
namespace dev = plat::devices;
namespace reg = plat::registry;

inline constexpr int64_t kTestTime = 1797620645000;  // Fri 18 Dec 2026 19:04:05 UTC

// Waits (real time, bounded) for what another thread brings about outside the window system.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 40000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return done();
}

inline std::string Folder() { return plat::proc::ProgramHostFolder(); }
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void WriteHostFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void SetDword(const char* key, const char* name, uint32_t value) {
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, key, reg::kAllAccess, &k), reg::kOk);
  reg::SetDword(k, name, value);
  reg::CloseKey(k);
}
inline void SetString(const char* key, const char* name, const std::string& value) {
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, key, reg::kAllAccess, &k), reg::kOk);
  reg::SetString(k, name, value);
  reg::CloseKey(k);
}
inline constexpr const char* kPellixKey = "Software\\Ulbrek\\Pellix";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class AgentTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::sync::Clock::UseTestClock(kTestTime);
    dev::RegisterPelxDevice();
    dev::ClearFaults();
    dev::ClearRequestLog();
    reg::DeleteTree(reg::kLocalMachine, "Software\\Ulbrek\\Pellix");
    reg::DeleteTree(reg::kLocalMachine, kRunKey);
    reg::Key run = 0;  // the system's Run key, without the agent's value
    reg::CreateKey(reg::kLocalMachine, kRunKey, reg::kAllAccess, &run);
    reg::CloseKey(run);
    WriteHostFile(Folder() + "/PELX95.VXD", "driver\n");
    unlink((Folder() + "/PELX95.REG").c_str());
    // TCP_IP.CFG names "manager": resolved here, not by a name server that may never answer.
    std::string ini = plat::root::HostPath("system.ini");
    plat::ini::WriteString(ini, "Network", "SystemResolver", "0");
    plat::ini::WriteString(ini, "Hosts", "manager", "127.0.0.1");
    log_ = Folder() + "/ALARMS.LOG";
    unlink(log_.c_str());
  }
  void TearDown() override {
    if (agent_.joinable()) {
      if (ui::Hwnd w = ui::FindWindow(kAgentClass, "")) ui::Post(w, ui::WM_CLOSE);
      agent_.join();
    }
    ui::UnregisterClass(kAgentClass);
    ui::UnregisterClass(kSplashClass);
  }
  // Runs the agent's entry as the program does.
  void Start(const std::string& commandLine = "/NOLOGO") {
    ResetAgentState();
    exitCode_ = -1;
    agent_ = std::thread([this, commandLine] { exitCode_ = AgentWinMain(commandLine.c_str()); });
  }
  // Started with the log of every category in the program's folder: true once guarding runs.
  bool StartGuarding(uint32_t logOptions = 0x3F) {
    SetDword(kPellixKey, "Alarm log options", logOptions);
    SetString(kPellixKey, "Alarm log file", plat::proc::ProgramFolder() + "\\ALARMS.LOG");
    Start();
    return Eventually([] { return dev::PelxState().started && Agent().linked; }) && Idle();
  }
  bool Idle() { return au::WaitIdle(ui::GetWindowThread(Agent().mainWindow)); }
  int Join() {
    agent_.join();
    return exitCode_;
  }
  // WM_CLOSE as the configuration program and the uninstaller send it.
  int Close() {
    ui::Post(ui::FindWindow(kAgentClass, ""), ui::WM_CLOSE);
    return Join();
  }
  uint32_t Raise(uint32_t code, const std::string& path = "C:\\DOCS\\REPORT.DOC", const std::string& virus = "Concept") {
    uint32_t tag = 0;
    EXPECT_EQ(dev::RaisePelxAlarm({code, path, virus}, &tag), dev::PelxRaise::kWritten) << code;
    return tag;
  }
  // The alarm thread has handled everything in the ring.
  bool Drained() {
    return Eventually([] {
      guard::GuardSharedArea* a = Agent().link.area;
      return a && __atomic_load_n(&a->readIndex, __ATOMIC_ACQUIRE) == __atomic_load_n(&a->writeIndex, __ATOMIC_ACQUIRE);
    });
  }
  // The alarm dialog of this template on screen.
  ui::Hwnd Dialog(int templateId) {
    au::WindowQuery q;
    q.templateId = templateId;
    q.modal = true;
    return au::WaitForWindow(q);
  }
  void Answer(ui::Hwnd dlg, int button) {
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(au::Click(dlg, button));
    ASSERT_TRUE(au::WaitGone(dlg));
  }
  // Every modal alarm dialog on screen now.
  static size_t DialogsShown() {
    au::WindowQuery q;
    q.modal = true;
    return au::Windows(q).size();
  }
  std::string Log() { return ReadHostFile(log_); }

  std::thread agent_;
  int exitCode_ = -1;
  std::string log_;
};

}  // namespace pelx::test
