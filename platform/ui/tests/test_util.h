#pragma once
// Shared pieces of the window-system tests: a fresh root, the test clock, small templates.
#include <gtest/gtest.h>

#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"

namespace plat::ui::test {

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    plat::sync::Clock::UseTestClock(1700000000000);
  }
};

// A dialog with an edit (100), a list box (101) and OK/Cancel.
inline DialogTemplate SimpleDialog(int id, const std::string& title) {
  DialogTemplate t;
  t.id = id;
  t.title = title;
  t.cx = 200;
  t.cy = 100;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.items = {
      {100, kEditClass, "", 10, 10, 100, 12, WS_TABSTOP | WS_BORDER, 0},
      {101, kListBoxClass, "", 10, 30, 100, 40, WS_TABSTOP | LBS_NOTIFY, 0},
      {IDOK, kButtonClass, "OK", 120, 10, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {IDCANCEL, kButtonClass, "Cancel", 120, 30, 50, 14, WS_TABSTOP, 0},
  };
  return t;
}

// Ends on OK and Cancel.
inline intptr_t EndingProc(Hwnd h, uint32_t msg, Wparam wp, Lparam) {
  if (msg == WM_COMMAND && (LoWord(wp) == IDOK || LoWord(wp) == IDCANCEL)) {
    EndDialog(h, LoWord(wp));
    return 1;
  }
  return msg == WM_INITDIALOG;
}

}  // namespace plat::ui::test
