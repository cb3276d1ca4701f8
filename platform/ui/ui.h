#pragma once
// The window system of the platform.
//
// Windows are 32-bit handles (0 = none), unique within the system root. A window has a class,
// a title, styles (messages.h), a parent (children) or an owner (pop-ups), a control id, a
// rectangle, user data and per-kind state, and belongs to the thread that created it.
//
// Every thread that touches the window system has a message queue:
//  - Post() queues a message for the window's thread (dropped when the window is gone);
//  - Send() calls the window procedure at once on the window's own thread; from another thread
//    it waits until that thread is in a message wait (GetMessage, PeekMessage, a modal loop, a
//    message box, or a Send of its own) and returns the result. While a thread waits in Send it
//    serves the messages other threads send to its own windows, so two threads sending to each
//    other never deadlock. A Send whose window is destroyed (or whose thread ends) before the
//    message was served returns 0.
//  - Timers (SetTimer) run on the platform clock and arrive as WM_TIMER when the queue is empty.
//
// Handles of windows of another process of the same system root are routed over that
// process's socket; such messages carry integer parameters only.
//
// Window procedures run without any lock held; every function here may be called from any
// thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/messages.h"

namespace plat::ui {

using Hwnd = uint32_t;
using Wparam = uintptr_t;
using Lparam = intptr_t;
using Lresult = intptr_t;
using ThreadId = uint32_t;
using Module = uint32_t;  // a program's or library's resource module (0 = the program's own)
using Menu = uint32_t;
using ImageList = uint32_t;
using Icon = uint32_t;
using Bitmap = uint32_t;
using Dc = uint32_t;

using WndProc = Lresult (*)(Hwnd, uint32_t msg, Wparam, Lparam);
// A dialog procedure returns nonzero when it handled the message; for WM_INITDIALOG, the
// WM_CTLCOLOR* family and WM_COMPAREITEM its return value is the message's result, otherwise
// the result is what SetDialogResult() stored (default 0).
using DlgProc = intptr_t (*)(Hwnd, uint32_t msg, Wparam, Lparam);
using TimerProc = void (*)(Hwnd, uint32_t msg, uintptr_t id, uint32_t tick);

struct Point {
  int x = 0, y = 0;
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct Msg {
  Hwnd hwnd = 0;
  uint32_t message = 0;
  Wparam wParam = 0;
  Lparam lParam = 0;
  uint32_t time = 0;
};

// ---- threads ----
// Small numbers, unique in the process, given to a thread when it first uses the window system.
ThreadId CurrentThread();

// ---- classes ----
struct WindowClass {
  std::string name;
  WndProc proc = nullptr;
  Module module = 0;
  int icon = 0;        // icon resource id
  int background = 0;  // system colour index + 1, or 0
  uint32_t style = 0;
  std::string menuName;
};
// Class style of windows whose own drawing lies under their child windows (dialogs, views and
// frames): a backend shows both, the drawing first.
inline constexpr uint32_t kClassSurface = 0x80000000u;
// False when a class of that name exists (names compare without regard to case).
bool RegisterClass(const WindowClass& cls);
bool GetClassInfo(std::string_view name, WindowClass* out);
bool UnregisterClass(std::string_view name);

// The predefined control classes.
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kStaticClass = "Static";
inline constexpr const char* kEditClass = "Edit";
inline constexpr const char* kListBoxClass = "ListBox";
inline constexpr const char* kComboBoxClass = "ComboBox";
inline constexpr const char* kProgressClass = "msctls_progress32";
inline constexpr const char* kTabClass = "SysTabControl32";
inline constexpr const char* kTreeViewClass = "SysTreeView32";
inline constexpr const char* kListViewClass = "SysListView32";
inline constexpr const char* kToolBarClass = "ToolbarWindow32";
inline constexpr const char* kStatusBarClass = "msctls_statusbar32";
inline constexpr const char* kScrollBarClass = "ScrollBar";
inline constexpr const char* kDialogClass = "#32770";

// ---- windows ----
struct CreateParams {
  std::string cls;
  std::string title;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  Hwnd parent = 0;  // the parent of a child (WS_CHILD), else the owner
  int id = 0;       // control id of a child
  Menu menu = 0;    // menu bar of a top-level window
  Module module = 0;
  void* param = nullptr;  // lParam of WM_NCCREATE/WM_CREATE points at these parameters
};
// Sends WM_NCCREATE and WM_CREATE; a WM_CREATE result of -1 (or 0 from WM_NCCREATE when a
// procedure answers it) destroys the window again and returns 0.
Hwnd CreateWindow(const CreateParams& p);
// Destroys the window's owned windows, sends WM_DESTROY (parent before children) and
// WM_NCDESTROY (children before parent). From another thread the destruction runs on the
// window's own thread (as a sent message).
bool DestroyWindow(Hwnd h);
bool IsWindow(Hwnd h);

std::string GetClassName(Hwnd h);
uint32_t GetClassStyle(Hwnd h);  // the style its class was registered with
// Text goes through WM_SETTEXT / WM_GETTEXT so that controls can react.
bool SetWindowText(Hwnd h, std::string_view text);
std::string GetWindowText(Hwnd h);
uint32_t GetStyle(Hwnd h);
uint32_t GetWindowFont(Hwnd h);  // WM_SETFONT's font, read without a message (0: the dialog font)
void SetStyle(Hwnd h, uint32_t style);
uint32_t GetExStyle(Hwnd h);
void SetExStyle(Hwnd h, uint32_t exStyle);
int GetDlgCtrlId(Hwnd h);
Hwnd GetParent(Hwnd h);  // the parent of a child, the owner of a pop-up
Hwnd GetOwner(Hwnd h);   // owner of a top-level window (0 for children)
void SetOwner(Hwnd h, Hwnd owner);
ThreadId GetWindowThread(Hwnd h);
std::vector<Hwnd> Children(Hwnd h);  // in creation (tab) order
std::vector<Hwnd> TopLevelWindows();  // of this process
Module GetWindowModule(Hwnd h);
Rect GetWindowRect(Hwnd h);  // in the parent's coordinates for children
Rect GetClientRect(Hwnd h);
void MoveWindow(Hwnd h, int x, int y, int cx, int cy);
uintptr_t GetUserData(Hwnd h);
void SetUserData(Hwnd h, uintptr_t data);
// Replaces the window procedure; returns the previous one (subclassing).
WndProc SetWindowProc(Hwnd h, WndProc proc);
WndProc GetWindowProc(Hwnd h);
Lresult CallWindowProc(WndProc proc, Hwnd h, uint32_t msg, Wparam wp, Lparam lp);
// The procedure of the predefined classes for messages a window does not handle.
Lresult DefWindowProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);

bool ShowWindow(Hwnd h, int cmd);  // returns whether it was visible before
bool IsWindowVisible(Hwnd h);      // visible itself and every parent
bool IsIconic(Hwnd h);
// Returns whether the window was disabled before. Sends WM_ENABLE on the window's own thread
// and posts it from another one.
bool EnableWindow(Hwnd h, bool enable);
bool IsWindowEnabled(Hwnd h);
void UpdateWindow(Hwnd h);  // sends WM_PAINT when the window is visible
void InvalidateRect(Hwnd h);
Hwnd SetFocus(Hwnd h);
Hwnd GetFocus();  // of the calling thread
Hwnd SetActiveWindow(Hwnd h);
Hwnd GetActiveWindow();
bool SetForegroundWindow(Hwnd h);  // also across processes
Hwnd GetForegroundWindow();

// The program's main window (the framework sets it); dialogs made without an owner are owned
// by its last active pop-up.
void SetMainWindow(Hwnd h);
Hwnd GetMainWindow();
// The most recently active pop-up owned (directly or through other pop-ups) by h, on any
// thread; h itself when there is none.
Hwnd GetLastActivePopup(Hwnd h);

// By class and/or title (empty = any): windows of this process first, then of the other
// processes of the system root.
Hwnd FindWindow(std::string_view cls, std::string_view title);
Hwnd GetDlgItem(Hwnd dlg, int id);

// ---- messages ----
bool Post(Hwnd h, uint32_t msg, Wparam wp = 0, Lparam lp = 0);
bool PostThreadMessage(ThreadId t, uint32_t msg, Wparam wp = 0, Lparam lp = 0);
void PostQuitMessage(int code);
Lresult Send(Hwnd h, uint32_t msg, Wparam wp = 0, Lparam lp = 0);
// Waits for a message (serving sent messages meanwhile); false for WM_QUIT.
bool GetMessage(Msg* m, Hwnd filter = 0);
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;
bool PeekMessage(Msg* m, Hwnd filter = 0, uint32_t flags = PM_REMOVE);
// Waits until the queue has something for the thread.
void WaitMessage();
Lresult DispatchMessage(const Msg& m);
// WM_KEYDOWN of character keys also queues WM_CHAR (the headless backend types through this).
bool TranslateMessage(const Msg& m);
// QS_* bits: low word what is in the queue now, high word what arrived since the last call.
uint32_t GetQueueStatus(uint32_t flags);
// Runs GetMessage/TranslateMessage/DispatchMessage until WM_QUIT; returns its code.
int RunMessageLoop();

// ---- timers ----
// Returns the id (nonzero) or 0. An existing timer of the same window and id is replaced.
uintptr_t SetTimer(Hwnd h, uintptr_t id, uint32_t periodMs, TimerProc proc = nullptr);
bool KillTimer(Hwnd h, uintptr_t id);

}  // namespace plat::ui

#include "platform/ui/dialog.h"
