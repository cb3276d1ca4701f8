/*
 * Creates a viewer's window and list control and runs the message loop until a quit message
 * arrives. A viewer's own window procedure passes on what it does not handle to ViewerWindowProc,
 * which turns WM_DESTROY into that quit message. When no windows are on screen, RunViewerWindow
 * also records the parent process and starts a timer, and ViewerWindowProc closes the window once
 * that parent has gone.
 */
#include "platform/shell/viewer/viewer_window.h"

#include <unistd.h>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"

namespace plat::shell {
namespace {

constexpr uintptr_t kStarterTimer = 1;
pid_t g_starter = 0;  // the process that started this one, while no one sees the windows

}  // namespace

ui::Hwnd CreateLinesControl(ui::Hwnd parent, int id, bool notify) {
  ui::CreateParams p;
  p.cls = ui::kListBoxClass;
  p.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::WS_BORDER | ui::WS_TABSTOP | (notify ? ui::LBS_NOTIFY : 0);
  p.parent = parent;
  p.id = id;
  ui::Hwnd list = ui::CreateWindow(p);
  // Created once and shared by later controls, so no single control may delete it.
  static const ui::GdiObject font = ui::CreateFont(-12, 400, "Courier New");
  ui::Send(list, ui::WM_SETFONT, font, 0);
  FillBelow(parent, list, 0);
  return list;
}

void FillBelow(ui::Hwnd parent, ui::Hwnd control, int top) {
  ui::Rect r = ui::GetClientRect(parent);
  // The height stops at 0 when `top` lies below the client area: height 20 with top 30 gives 0,
  // not -10.
  ui::MoveWindow(control, 0, top, r.Width(), r.Height() > top ? r.Height() - top : 0);
}

ui::Lresult ViewerWindowProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_TIMER:
      // A process whose parent ends is given a new one, so a changed parent id means the starter
      // is gone.
      if (wp == kStarterTimer && getppid() != g_starter) ui::DestroyWindow(h);
      return 0;
    case ui::WM_DESTROY:
      ui::PostQuitMessage(0);
      return 0;
    default:
      return ui::DefWindowProc(h, msg, wp, lp);
  }
}

int RunViewerWindow(const char* cls, ui::WndProc proc, const std::string& title, ui::Menu menu, ui::Accel keys) {
  ui::WindowClass c;
  c.name = cls;
  c.proc = proc;
  c.background = ui::COLOR_WINDOW + 1;
  ui::RegisterClass(c);
  ui::CreateParams p;
  p.cls = cls;
  p.title = title;
  p.style = ui::WS_OVERLAPPEDWINDOW;
  p.x = 80;
  p.y = 60;
  p.cx = 680;
  p.cy = 500;
  p.menu = menu;
  ui::Hwnd h = ui::CreateWindow(p);
  if (!h) return 1;
  ui::ShowWindow(h, ui::SW_SHOW);
  if (!ui::WindowsOnScreen()) {
    g_starter = getppid();
    ui::SetTimer(h, kStarterTimer, 500);
  }
  ui::Msg m;
  while (ui::GetMessage(&m)) {
    // A key press taken as a shortcut has already become a command and must not be dispatched as
    // well.
    if (keys && ui::TranslateAccelerator(h, keys, m)) continue;
    ui::TranslateMessage(m);
    ui::DispatchMessage(m);
  }
  // The quit message's wParam is the value given to PostQuitMessage, here the exit code.
  return static_cast<int>(m.wParam);
}

}  // namespace plat::shell
