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
 public:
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
  // The main dialog once it has initialised itself (its tray icon is the last thing it makes).
  ui::Hwnd MainDialog() {
    au::WindowQuery q;
    q.templateId = kIddMonitor;
    q.visible = false;
    ui::Hwnd dlg = au::WaitForWindow(q);
    if (!dlg || !au::WaitUntil([&] {
          for (const ui::TrayIcon& t : ui::TrayIcons())
            if (t.owner == dlg) return true;
          return false;
        }))
      return 0;
    au::WaitIdle(ui::GetWindowThread(dlg));
    return dlg;
  }
  ui::Hwnd Page(int index) {
    au::WaitUntil([&] { return g_pages.pages[index] != 0; });
    return g_pages.pages[index];
  }
  // The running message box with its text (the main dialog is modal and of the same class).
  ui::Hwnd MessageBox(std::string* text = nullptr) {
    au::WindowQuery q;
    q.cls = ui::kMessageBoxClass;
    q.modal = true;
    ui::Hwnd box = 0;
    au::WaitUntil([&] {
      for (ui::Hwnd h : au::Windows(q))
        if (ui::IsMessageBox(h)) box = h;
      return box != 0;
    });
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
  // The virus warning on screen (it runs on the library's alert thread).
  static ui::Hwnd VirusWarning() {
    au::WindowQuery q;
    q.templateId = kIddVirusWarning;
    q.modal = true;
    return au::WaitForWindow(q);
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
  // The started program with its settings on the screen (the tray's Configure), its pages
  // loaded.
  ui::Hwnd StartShown(const std::string& commandLine = "/NOLOGO") {
    Start(commandLine);
    ui::Hwnd dlg = MainDialog();
    if (!dlg) return 0;
    Idle();
    ui::TrayClick(dlg, 1, ui::WM_LBUTTONDBLCLK);
    Idle();
    return dlg;
  }
  // The user picks a tab.
  void ShowTab(int tab) {
    au::Select(g_pages.tab, tab);
    Idle();
  }
  // A click on a control of a page, served before it returns.
  bool Click(int page, int id) {
    bool ok = au::Click(g_pages.pages[page], id);
    Idle();
    return ok;
  }
  bool Checked(int page, int id) { return ui::IsDlgButtonChecked(g_pages.pages[page], id) == 1; }
  std::string TextOf(int page, int id) { return ui::GetDlgItemText(g_pages.pages[page], id); }
  // Types into a page's edit field (replacing its text) as the user would.
  void Enter(int page, int id, const std::string& text) {
    ui::Hwnd edit = ui::GetDlgItem(g_pages.pages[page], id);
    au::SetText(edit, "");
    au::Type(edit, text);
    Idle();
  }
  std::vector<std::string> Entries(int page) {
    return au::Items(ui::GetDlgItem(g_pages.pages[page], kIdListBox));
  }

  std::thread ui_;
  std::atomic<int> started_{-1};
};

}  // namespace vantumx::test
