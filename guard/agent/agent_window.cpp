// The main window: settings refresh, tray icon, and the splash.
#include <cstring>

#include "guard/agent/agent.h"
#include "guard/agent/agent_state.h"
#include "guard/agent/device_link.h"
#include "guard/agent/resource_ids.h"
#include "guard/common/append_path.h"
#include "guard/common/reg_import.h"
#include "platform/core/bounded.h"
#include "platform/registry/registry.h"
#include "platform/sync/clock.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"
#include "alerts/ipxclient/ipx_alert_client.h"

namespace pelx {
namespace {

namespace ui = plat::ui;
namespace reg = plat::registry;

constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t kTrayId = 0;
constexpr uintptr_t kSplashTimer = 1;
// The drawing layer has no screen of its own size: the splash is centred on a VGA screen.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

void ImportSettingsFile() {
  char path[kPathSize];
  plat::core::CopyBounded(path, sizeof path, Agent().programDir);
  guard::AppendPath(path, "PELX95.REG");
  guard::ImportRegFile(path);
}

// A null key, a missing value and a value that is not exactly four bytes all give the fallback, so
// callers need not check whether the key could be opened.
uint32_t ReadDword(reg::Key key, const char* name, uint32_t fallback) {
  uint32_t value = 0, type = 0, size = sizeof value;
  if (!key || reg::QueryValue(key, name, &type, &value, &size) != reg::kOk || size != sizeof value) return fallback;
  return value;
}

// Carries the registry settings to their three users: the driver through the shared area, the
// alarm thread through logOptions and logFile, and the tray icon. It runs for each
// WM_PELLIX_UPDATE, also during Link, when the area exists but linked is still false.
void RefreshSettings() {
  AgentState& a = Agent();
  reg::Key key = 0;
  if (reg::OpenKey(reg::kLocalMachine, "Software\\Ulbrek\\Pellix", reg::kRead, &key) != reg::kOk) key = 0;
  uint32_t virus = ReadDword(key, "Handling of macro viruses", 0);
  uint32_t uncertified = ReadDword(key, "Handling of uncertified macros", 0);
  uint32_t unscannable = ReadDword(key, "Handling of unscannable files", 0);
  // Before the driver is linked there is no area to fill. A value out of range becomes 0 and is
  // not cut to the nearest limit: 3 for uncertified macros gives 0, not 2.
  if (guard::GuardSharedArea* area = a.link.area) {
    area->virusHandling = virus <= 1 ? virus : 0;
    area->uncertifiedHandling = uncertified <= 2 ? uncertified : 0;
    area->unscannableHandling = unscannable <= 1 ? unscannable : 0;
  }
  // Six bits are in use: five alarm categories (0x01 to 0x10) and the lost-alarm entry (0x20).
  a.logOptions = ReadDword(key, "Alarm log options", 0) & 0x3F;
  char file[kPathSize + 1] = {};
  // One byte less than the buffer holds, so that the zero set below ends even a value stored
  // without a terminator.
  uint32_t type = 0, size = kPathSize;
  if (!key || reg::QueryValue(key, "Alarm log file", &type, file, &size) != reg::kOk) file[0] = '\0';
  file[kPathSize] = '\0';
  {
    // WriteAlarmLog copies the name under the same lock, so it cannot see half of an old name and
    // half of a new one.
    std::lock_guard<std::mutex> l(a.logLock);
    plat::core::CopyBounded(a.logFile, sizeof a.logFile, file);
  }
  if (ReadDword(key, "Show Taskbar Icon", 0)) ShowTrayIcon();
  else HideTrayIcon();
  if (key) reg::CloseKey(key);
  // Without a driver that takes the settings the agent ends. The close is posted, not sent, so
  // this refresh returns first.
  if (a.linked && !NotifyGuardSettings()) ui::Post(a.mainWindow, ui::WM_CLOSE);
}

// A successful init needs one matching IpxAlertExit: here when no usable buffer comes about,
// otherwise in StopIpxAlerts.
void StartIpxAlerts() {
  AgentState& a = Agent();
  if (ipxclient::IpxAlertInit(ipxclient::kSenderGuard) != 0) return;
  uint32_t size = ipxclient::IpxAlertBufferSize();
  uint8_t* buffer = new (std::nothrow) uint8_t[size];
  if (buffer && ipxclient::IpxAlertBuildHeader(size, buffer, static_cast<uint32_t>(plat::sync::Clock::NowMs() / 1000)) != 0) {
    delete[] buffer;
    buffer = nullptr;
  }
  if (!buffer) {
    ipxclient::IpxAlertExit();
    return;
  }
  // The buffer is published only once its header is built, so SendAlerts finds either null or a
  // finished one.
  std::lock_guard<std::mutex> l(a.ipxLock);
  a.ipxBuffer = buffer;
  a.ipxBufferSize = size;
}

void StopIpxAlerts() {
  AgentState& a = Agent();
  // SendAlerts holds this lock while it sends, so the buffer is not freed under it. The null test
  // makes a second call harmless and keeps the exit paired with a successful init.
  std::lock_guard<std::mutex> l(a.ipxLock);
  if (!a.ipxBuffer) return;
  delete[] a.ipxBuffer;
  a.ipxBuffer = nullptr;
  a.ipxBufferSize = 0;
  ipxclient::IpxAlertExit();
}

// One splash at a time.
struct Splash {
  uint32_t lifetime = 1000;
  ui::Bitmap bitmap = 0;
  bool timerStarted = false;
} g_splash;

}  // namespace

void ShowTrayIcon() {
  AgentState& a = Agent();
  if (a.trayShown) return;
  ui::TrayIcon icon;
  icon.owner = a.mainWindow;
  icon.id = kTrayId;
  icon.callbackMessage = WM_PELLIX_TRAY;
  icon.icon = ui::LoadIcon(0, kIdiAgent);
  icon.tip = a.caption;
  // Takes the result of the call, so an icon that could not be added is tried again at the next
  // refresh.
  a.trayShown = ui::TrayAdd(icon);
}

void HideTrayIcon() {
  AgentState& a = Agent();
  if (!a.trayShown) return;
  ui::TrayDelete(a.mainWindow, kTrayId);
  a.trayShown = false;
}

ui::Hwnd CreateSplash(uint32_t lifetimeMs) {
  ui::CreateParams p;
  p.cls = kSplashClass;
  p.style = ui::WS_POPUP | ui::WS_VISIBLE;
  p.exStyle = ui::WS_EX_TOPMOST;
  p.cx = p.cy = 10;
  // The lifetime travels inside the pointer itself, not as an address; WM_CREATE casts it back to
  // a number.
  p.param = reinterpret_cast<void*>(static_cast<uintptr_t>(lifetimeMs));
  return ui::CreateWindow(p);
}

ui::Lresult AgentWndProc(ui::Hwnd hwnd, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  AgentState& a = Agent();
  switch (msg) {
    case ui::WM_CREATE:
      a.mainWindow = hwnd;
      StartIpxAlerts();
      ImportSettingsFile();
      // Posted, so the refresh runs after the window has been created and with the values just
      // imported.
      ui::Post(hwnd, WM_PELLIX_UPDATE);
      return 0;
    case WM_PELLIX_UPDATE:
      RefreshSettings();
      return 0;
    case WM_PELLIX_TRAY:
      // For a tray message, lp holds the mouse message. A second splash is refused because
      // g_splash has room for the state of one.
      if (static_cast<uint32_t>(lp) == ui::WM_RBUTTONDOWN && !ui::FindWindow(kSplashClass, "")) {
        if (ui::Hwnd splash = CreateSplash(3000)) ui::UpdateWindow(splash);
      }
      return 0;
    case ui::WM_CLOSE:
      // An alarm dialog would keep the alarm thread from ending: it closes as if by Escape.
      a.link.stopAlarms = true;
      // The flag is raised before the handle is read, while the dialog stores its handle before it
      // reads the flag. Whichever side is first, one of them closes the dialog.
      if (ui::Hwnd dlg = a.alarmDialog) ui::EndDialog(dlg, ui::IDCANCEL);
      // The default handling destroys the window, which leads to WM_DESTROY below and so to the
      // end of the message loop.
      return ui::DefWindowProc(hwnd, msg, wp, lp);
    case ui::WM_DESTROY: {
      char help[kPathSize];
      plat::core::CopyBounded(help, sizeof help, a.programDir);
      guard::AppendPath(help, "PELX95.HLP");
      ui::WinHelp(hwnd, help, ui::HELP_QUIT, 0);
      StopIpxAlerts();
      HideTrayIcon();
      ui::PostQuitMessage(0);
      return 0;
    }
  }
  return ui::DefWindowProc(hwnd, msg, wp, lp);
}

ui::Lresult SplashWndProc(ui::Hwnd hwnd, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_CREATE: {
      const ui::CreateParams* p = reinterpret_cast<const ui::CreateParams*>(lp);
      uint32_t lifetime = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->param));
      // Kept within 1 to 5 seconds: 200 becomes 1000, 3000 stays, 9000 becomes 5000.
      g_splash.lifetime = lifetime < 1000 ? 1000 : lifetime > 5000 ? 5000 : lifetime;
      g_splash.timerStarted = false;
      g_splash.bitmap = ui::LoadBitmap(0, kIdbSplash);
      // Refuses the window, so CreateSplash returns 0 and its callers skip the update.
      if (!g_splash.bitmap) return -1;
      ui::MoveWindow(hwnd, (kScreenWidth - kSplashWidth) / 2, (kScreenHeight - kSplashHeight) / 2, kSplashWidth,
                     kSplashHeight);
      return 0;
    }
    case ui::WM_PAINT: {
      ui::PaintInfo ps;
      ui::Dc dc = ui::BeginPaint(hwnd, &ps);
      // Started at the first paint, so the lifetime counts from when the splash is seen. Later
      // paints do not restart it, but a failed start is tried again.
      if (!g_splash.timerStarted) g_splash.timerStarted = ui::SetTimer(hwnd, kSplashTimer, g_splash.lifetime) != 0;
      ui::Dc mem = ui::CreateCompatibleDC(dc);
      ui::GdiObject bmp = ui::CreateBitmapObject(g_splash.bitmap, kSplashWidth, kSplashHeight);
      ui::GdiObject old = ui::SelectObject(mem, bmp);
      ui::Rect r = ui::GetClientRect(hwnd);
      ui::BitBlt(dc, 0, 0, r.Width(), r.Height(), mem, 0, 0, ui::SRCCOPY);
      // The bitmap must be out of the memory DC before it is deleted, and the DC goes last.
      ui::SelectObject(mem, old);
      ui::DeleteObject(bmp);
      ui::DeleteDC(mem);
      ui::EndPaint(hwnd, &ps);
      return 0;
    }
    case ui::WM_TIMER:
    case ui::WM_LBUTTONDOWN:
    case ui::WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ui::DestroyWindow(hwnd);
      return 0;
    case ui::WM_DESTROY:
      g_splash.bitmap = 0;
      // Reached by timeout and by click alike; clearing the flag lets the next splash start its
      // own timer.
      if (g_splash.timerStarted) ui::KillTimer(hwnd, kSplashTimer);
      g_splash.timerStarted = false;
      return 0;
  }
  return ui::DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace pelx
