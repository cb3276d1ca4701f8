#pragma once
// VANTUMX run in this process: its user-interface thread on a thread of the test, the monitor
// library linked as the program links it, the simulated drivers, and the test clock.
#include <gtest/gtest.h>

#include <string>
#include <atomic>
#include <chrono>
#include <thread>

#include "monitor/app/app.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "monitor/lib/tests/fixture.h"
#include "platform/proc/program_main.h"
#include "platform/ui/automation.h"
#include "platform/ui/shell.h"

namespace vantumx::test {

namespace ui = plat::ui;
namespace au = plat::ui::automation;
using umx::test::kClientPass;

extern CMonitorApp g_testApp;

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

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umx::test::PrepareMonitorFolder(Folder());
    umx::test::MakeDisk(0x80, 'C', {{63, 8000, "6"}});
    plat::devices::RegisterUmxMonitorDevice(kClientPass);
    plat::devices::RegisterZoldevDevice();
    plat::devices::ClearFaults();
    plat::devices::ClearRequestLog();
  }
  void TearDown() override {
    if (ui_.joinable()) {
      // A test that went wrong: end the program as Unload would.
      if (g_mainWindow) ui::EndDialog(g_mainWindow, ui::IDCANCEL);
      ui_.join();
    }
  }

  // Runs the program's start, main dialog and message loop as the framework does.
  void Start(const std::string& commandLine = "/NOLOGO") {
    g_testApp.m_lpCmdLine = commandLine;
    started_ = -1;
    ui_ = std::thread([this] {
      BOOL ok = g_testApp.InitInstance();
      started_ = ok ? 1 : 0;
      if (ok) g_testApp.Run();
      else g_testApp.ExitInstance();
    });
  }
  // The main dialog once it is there.
  ui::Hwnd MainDialog() {
    au::WindowQuery q;
    q.templateId = kIddMonitor;
    q.visible = false;
    return au::WaitForWindow(q);
  }
  ui::Hwnd Page(int index) {
    au::WaitUntil([&] { return g_pages.pages[index] != 0; });
    return g_pages.pages[index];
  }
  // The running message box (or modal dialog of a template) with its text.
  ui::Hwnd MessageBox(std::string* text = nullptr) {
    au::WindowQuery q;
    q.cls = ui::kMessageBoxClass;
    q.modal = true;
    ui::Hwnd box = au::WaitForWindow(q);
    if (box && text) *text = au::ItemText(box, ui::kMessageBoxTextId);
    return box;
  }
  std::string Answer(int button) {
    std::string text;
    ui::Hwnd box = MessageBox(&text);
    EXPECT_NE(box, 0u);
    if (box) {
      au::Click(box, button);
      au::WaitGone(box);
    }
    return text;
  }
  // Unload from the tray menu, answered Yes; waits for the end of the program.
  void Unload() {
    ui::ChoosePopupCommand(kCmdUnload);
    ASSERT_TRUE(ui::TrayClick(g_mainWindow, 1, ui::WM_RBUTTONDOWN));
    EXPECT_EQ(Answer(ui::IDYES), "Unload Ulbrek QTX from memory?");
    ui_.join();
  }
  // Lets the thread serve what was posted to it.
  void Idle() { au::WaitIdle(ui::GetWindowThread(g_mainWindow)); }

  std::thread ui_;
  std::atomic<int> started_{-1};
};

}  // namespace vantumx::test
