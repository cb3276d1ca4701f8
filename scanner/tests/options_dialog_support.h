#pragma once
// Driving the modal option and style dialogs: the dialog runs on the test's thread, a driver
// thread acts on it as the user would.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/ui/automation.h"
#include "platform/ui/ui.h"

namespace qtx::testing {

namespace at = plat::ui::automation;
using plat::ui::Hwnd;

// Runs run() (which shows a modal dialog) while drive() acts on the dialog titled title.
inline intptr_t WhileDriving(const char* title, const std::function<void(Hwnd)>& drive,
                             const std::function<intptr_t()>& run) {
  std::thread driver([&] {
    at::WindowQuery q;
    q.title = title;
    q.modal = true;
    Hwnd dlg = at::WaitForWindow(q);
    ASSERT_NE(dlg, 0u) << title;
    drive(dlg);
  });
  intptr_t r = run();
  driver.join();
  return r;
}

// Waits until the dialog's thread has done the queued actions.
inline void Settle(Hwnd dlg) { at::WaitIdle(plat::ui::GetWindowThread(dlg)); }

// A message box that comes up: its text, answered with the button id.
inline std::string Answer(int button) {
  Hwnd box = 0;
  at::WaitUntil([&] {
    at::WindowQuery q;
    q.modal = true;
    for (Hwnd h : at::Windows(q))
      if (plat::ui::IsMessageBox(h)) box = h;
    return box != 0;
  });
  if (!box) {
    ADD_FAILURE() << "no message box";
    return {};
  }
  std::string text = at::ItemText(box, plat::ui::kMessageBoxTextId);
  at::Click(box, button);
  at::WaitGone(box);
  return text;
}

}  // namespace qtx::testing
