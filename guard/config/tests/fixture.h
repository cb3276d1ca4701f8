#pragma once
// pelxcfg run in this process on a thread of its own, with a stand-in agent window when a test
// wants one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "guard/config/config_state.h"
#include "guard/config/pages.h"
#include "guard/config/resource_ids.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/ui/automation.h"

namespace pelxcfg::test {

namespace au = plat::ui::automation;
namespace reg = plat::registry;

inline std::string HostFile(const char* name) { return plat::proc::ProgramHostFolder() + "/" + name; }
inline std::string DosFile(const char* name) { return plat::proc::ProgramFolder() + "\\" + name; }

inline std::string ReadHost(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return out;
}
inline void WriteHost(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A window of the agent's class on its own thread: counts the refreshes it is told, and on
// WM_CLOSE reports its end to the configuration window as the agent does.
class FakeAgent {
 public:
  static std::atomic<int> refreshes;
  static std::atomic<int> closes;
  FakeAgent() {
    refreshes = 0;
    closes = 0;
    thread_ = std::thread([this] {
      ui::WindowClass cls;
      cls.name = kAgentClass;
      cls.proc = &Proc;
      ui::RegisterClass(cls);
      ui::CreateParams p;
      p.cls = kAgentClass;
      p.title = "Pellix";
      window_ = ui::CreateWindow(p);
      ui::RunMessageLoop();
    });
    au::WaitUntil([this] { return window_.load() != 0; });
  }
  ~FakeAgent() {
    if (ui::IsWindow(window_)) ui::Post(window_, ui::WM_CLOSE);
    thread_.join();
  }
  ui::Hwnd Window() const { return window_; }

 private:
  static ui::Lresult Proc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
    if (msg == kWmPellixUpdate) {
      ++refreshes;
      return 0;
    }
    if (msg == ui::WM_CLOSE) {
      ++closes;
      if (ui::Hwnd cfg = ui::FindWindow(kConfigClass, "")) ui::Send(cfg, kWmPellixUpdate, 0, 0);
      ui::DestroyWindow(h);
      ui::PostQuitMessage(0);
      return 0;
    }
    return ui::DefWindowProc(h, msg, wp, lp);
  }
  std::thread thread_;
  std::atomic<ui::Hwnd> window_{0};
};

class ConfigTest : public ::testing::Test {
 public:
  void SetUp() override {
    reg::DeleteTree(reg::kLocalMachine, "Software\\Ulbrek\\Pellix");
    reg::Key run;
    if (reg::OpenKey(reg::kLocalMachine, kRunKey, reg::kAllAccess, &run) == reg::kOk) {
      reg::DeleteValue(run, "Pellix");
      reg::CloseKey(run);
    }
    std::remove(HostFile("PELX95.REG").c_str());
    std::remove(HostFile("QTXMACRO.CRT").c_str());
    beeps_ = ui::BeepCount();
  }
  void TearDown() override {
    if (ui_.joinable()) {
      if (ui::Hwnd d = Dialog()) ui::EndDialog(d, kIdCancel);
      ui_.join();
    }
  }
  // Starts the program; returns the configuration dialog once its pages exist.
  ui::Hwnd Start() {
    ui_ = std::thread([this] { exitCode_ = PelxcfgMain(ui::SW_SHOW); });
    au::WindowQuery q;
    q.templateId = kIddConfig;
    q.modal = true;
    ui::Hwnd dlg = au::WaitForWindow(q);
    EXPECT_TRUE(dlg);
    EXPECT_TRUE(au::WaitIdle(ui::GetWindowThread(dlg)));
    return dlg;
  }
  static ui::Hwnd Dialog() {
    au::WindowQuery q;
    q.templateId = kIddConfig;
    return au::Find(q);
  }
  static ui::Hwnd Page(int index) { return State().pages[index]; }
  // Shows a page as the user's tab click does.
  static ui::Hwnd ShowPage(ui::Hwnd dlg, int index) {
    ui::Hwnd tab = ui::GetDlgItem(dlg, kIdTab);
    EXPECT_TRUE(au::Select(tab, index));
    EXPECT_TRUE(au::WaitUntil([&] { return ui::IsWindowVisible(Page(index)); }));
    return Page(index);
  }
  // Presses OK or Cancel and waits for the program to end.
  void Finish(ui::Hwnd dlg, int button) {
    ASSERT_TRUE(au::Click(dlg, button));
    WaitForEnd();
  }
  void WaitForEnd() {
    ui_.join();
    EXPECT_EQ(exitCode_, 0);
  }
  int Beeps() const { return ui::BeepCount() - beeps_; }

 private:
  std::thread ui_;
  int exitCode_ = -1;
  int beeps_ = 0;
};

}  // namespace pelxcfg::test
