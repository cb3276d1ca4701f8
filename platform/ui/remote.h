#pragma once
// Windows of the other processes of the system root. Each process that has windows listens on
// run/ui-SLOT.sock; the slot is the top 12 bits of its window handles. Only integer parameters
// cross, and only peers of the same user are served.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::ui::remote {

Hwnd FindWindow(std::string_view cls, std::string_view title);
bool IsWindow(Hwnd h);
Lresult Send(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);
bool Post(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);
std::string GetWindowText(Hwnd h);
bool ShowWindow(Hwnd h, int cmd);
bool SetForegroundWindow(Hwnd h);

// User actions on a window of another process, done there as a user's input.
bool Click(Hwnd h);
bool Command(Hwnd h, int id);  // a menu or tool-bar command
bool SelectItem(Hwnd h, int index);

// One window as another process sees it.
struct WindowInfo {
  Hwnd hwnd = 0;
  Hwnd parent = 0;
  int id = 0;
  uint32_t style = 0;
  std::string cls;
  std::string title;
  int check = 0;  // button check state
};
// Every window of every process of the root, top-level windows each followed by its controls.
std::vector<WindowInfo> ListWindows();

// Starts this process's listener (done when the first window is made).
void StartServer();

}  // namespace plat::ui::remote
