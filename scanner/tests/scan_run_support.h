#pragma once
// Whole scan runs in this process: the view's scan command on this thread, with the progress
// dialog and the worker's dialogs answered from a second thread as a user would.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/dos_fixtures.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "scanner/app/doc_view.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/tests/scan_test_support.h"

namespace qtx::testing {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

inline std::string TestExe() {
  auto bytes = engine::testing::Assemble(engine::testing::kMzSource,
                                         {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK--TEST-EXE"}});
  return std::string(bytes.begin(), bytes.end());
}
inline std::string CleanExe() {
  auto bytes = engine::testing::Assemble(engine::testing::kMzSource,
                                         {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "HARMLESS-PROGRAM"}});
  return std::string(bytes.begin(), bytes.end());
}

// One dialog the answerer saw: its title, its texts and the button it pressed.
struct Answered {
  std::string title;
  std::vector<std::string> texts;
  int button;
};

// Presses a button once the window takes it (a window found as it opens may not yet).
inline bool Press(ui::Hwnd dlg, int button) {
  bool clicked = false;
  at::WaitUntil([&] { return (clicked = at::Click(dlg, button)) || !ui::IsWindow(dlg); }, 10000);
  return clicked;
}

class ScanRunTest : public ScanTest {
 protected:
  // Decides the button for a dialog or message box of the run (0: OK; below 0: none, the
  // decision dealt with the window itself).
  using Decide = std::function<int(ui::Hwnd dlg, const std::vector<std::string>& texts)>;

  void SetUp() override {
    ScanTest::SetUp();
    at::SetResponder(false);
    g_optionFlags.ExitUponCompletion = 1;
    g_optionFlags.DontStopOnVirus = 1;
    g_optionFlags.IgnoreLockedFiles = 1;
    g_additionalOptions.IgnoreSystemAreas = 1;
    g_scanSubdirectories = 1;
    g_scanRun.singleFile = 0;
    g_scanRun.showReport = 0;
  }

  // Maps a letter to a host folder below the root.
  std::string MapFolder(char letter, const std::string& name) {
    std::string host = root_ + "/" + name;
    std::filesystem::create_directories(host);
    plat::fs::MapDrive(letter, host, plat::fs::DriveType::kFixed);
    return host;
  }

  // Runs the scan command over the selected drives (or over a path when path is given). Every
  // modal window but the progress dialog goes to decide; the progress dialog gets its OK once
  // the worker has enabled it (when the run does not close by itself), unless stopAt says what
  // to do with it first.
  void Run(const std::string& drives, const char* path = nullptr, Decide decide = {}) {
    plat::core::CopyBounded(g_selectedDrives.text, drives);
    CQtxntDoc doc;
    CQtxntView view;
    view.m_pDocument = &doc;
    if (path) doc.SetPathTarget(path, false);
    std::atomic<bool> done{false};
    std::thread answerer([&] {
      while (!done) {
        ui::Hwnd found = 0;
        at::WindowQuery q;
        q.modal = true;
        at::WaitUntil(
            [&] {
              found = 0;
              if (done) return true;
              for (ui::Hwnd h : at::Windows(q)) {
                if (ui::DialogTemplateId(h) == 155) {
                  // The progress dialog: closed once its button says OK, when nothing else is up.
                  if (!g_optionFlags.ExitUponCompletion && at::ItemText(h, ui::IDOK) == "OK" &&
                      at::Enabled(ui::GetDlgItem(h, ui::IDOK)))
                    found = h;
                  continue;
                }
                if (!handled_.count(h)) {
                  found = h;
                  return true;
                }
              }
              return found != 0;
            },
            100);
        if (done || !found) continue;
        if (ui::DialogTemplateId(found) == 155) {
          Press(found, ui::IDOK);
          at::WaitGone(found, 2000);
          continue;
        }
        handled_.insert(found);
        std::vector<std::string> texts = at::DialogTexts(found);
        int button = decide ? decide(found, texts) : ui::IDOK;
        if (!button) button = ui::IDOK;
        answered_.push_back({ui::GetWindowText(found), texts, button});
        if (button > 0) Press(found, button);  // below 0: the decision handled it
      }
    });
    view.OnScanStart();
    done = true;
    answerer.join();
  }

  // All texts the answerer saw, in one string per dialog.
  std::vector<std::string> Seen() const {
    std::vector<std::string> out;
    for (const Answered& a : answered_) {
      std::string s = a.title;
      for (const std::string& t : a.texts) s += "|" + t;
      out.push_back(s);
    }
    return out;
  }
  bool SawText(const std::string& part) const {
    for (const std::string& s : Seen())
      if (s.find(part) != std::string::npos) return true;
    return false;
  }

  std::set<ui::Hwnd> handled_;
  std::vector<Answered> answered_;
};

}  // namespace qtx::testing
