// The agent's start and end.
#include <cstdio>
#include <string>

#include "guard/agent/agent.h"
#include "guard/agent/agent_state.h"
#include "guard/agent/device_link.h"
#include "guard/agent/resource_ids.h"
#include "guard/common/append_path.h"
#include "guard/common/reg_import.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/path.h"
#include "platform/proc/os_version.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/sync/wait.h"

namespace pelx {
namespace {

namespace ui = plat::ui;
namespace reg = plat::registry;

// Ceilings for the debug values: a Delay of 60 waits 10 seconds, and the later product with 1000
// cannot overflow 32 bits.
constexpr uint32_t kMaxDelaySeconds = 10, kMaxYields = 100;
constexpr uint32_t CS_VREDRAW = 0x1, CS_HREDRAW = 0x2;

// "Pellix v4.35": title, tray tip and the caption of every message.
void BuildCaption() {
  AgentState& a = Agent();
  std::string format = ui::LoadString(0, kIdsCaption);
  snprintf(a.caption, sizeof a.caption, format.empty() ? "Pellix v%s" : format.c_str(), kVersionText);
}

// The module path in its short form, cut before its last '\'.
void TakeProgramDirectory() {
  // If there is no short form, the long path is used. C:\PELLIX\PELX95.EXE leaves C:\PELLIX, on
  // which the paths of the settings, help and driver files are built, so this must run before any
  // of them.
  AgentState& a = Agent();
  std::string path = plat::proc::ProgramPath();
  if (auto s = plat::fs::ShortPath(path)) path = *s;
  size_t cut = path.rfind('\\');
  if (cut != std::string::npos) path.resize(cut);
  plat::core::CopyBounded(a.programDir, sizeof a.programDir, path);
}

// Compares the whole command line, so a switch counts only when it stands alone.
bool Is(const char* commandLine, const char* sw) { return plat::core::EqualNoCase(commandLine, sw); }

// Whether autostart is on; a missing "Pellix" value is written (then it is on).
bool AutostartOn() {
  reg::Key run = 0;
  if (reg::OpenKey(reg::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                   reg::kQueryValue | reg::kSetValue, &run) != reg::kOk)
    return false;
  char data[kPathSize];
  uint32_t type = 0, size = sizeof data;
  int32_t rc = reg::QueryValue(run, "Pellix", &type, data, &size);
  bool on;
  if (rc == reg::kNotFound) {
    reg::SetString(run, "Pellix", plat::proc::ProgramPath());
    on = true;
  } else {
    // An empty string is stored as its terminator alone, size 1: autostart is then off and the
    // value is left as it is. A read error other than "not found" counts as off too.
    on = rc == reg::kOk && size > 1;
  }
  reg::CloseKey(run);
  return on;
}

void DebugDelay() {
  reg::Key key = 0;
  if (reg::OpenKey(reg::kLocalMachine, "Software\\Ulbrek\\Pellix\\Debug", reg::kRead, &key) != reg::kOk) return;
  uint32_t value = 0, type = 0, size = sizeof value;
  if (reg::QueryValue(key, "Delay", &type, &value, &size) == reg::kOk && size == sizeof value)
    plat::sync::Sleep((value > kMaxDelaySeconds ? kMaxDelaySeconds : value) * 1000);
  // The query above may have changed size, so it is set back to the buffer's size.
  size = sizeof value;
  if (reg::QueryValue(key, "Yield", &type, &value, &size) == reg::kOk && size == sizeof value) {
    for (uint32_t i = 0; i < value && i < kMaxYields; ++i) plat::sync::Sleep(0);
  }
  reg::CloseKey(key);
}

void TellConfigProgram(ui::Wparam mainWindow) {
  if (ui::Hwnd config = ui::FindWindow(kConfigClass, "")) ui::Send(config, WM_PELLIX_UPDATE, mainWindow);
}

}  // namespace

bool RegisterAgentClasses() {
  ui::WindowClass main;
  main.name = kAgentClass;
  main.proc = &AgentWndProc;
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.icon = kIdiAgent;
  main.background = ui::COLOR_WINDOW + 1;
  if (!ui::RegisterClass(main)) return false;
  ui::WindowClass splash;
  splash.name = kSplashClass;
  splash.proc = &SplashWndProc;
  return ui::RegisterClass(splash);
}

bool InitAgentInstance(const char* commandLine) {
  AgentState& a = Agent();
  TakeProgramDirectory();
  char path[kPathSize];
  plat::core::CopyBounded(path, sizeof path, a.programDir);
  guard::AppendPath(path, "PELX95.REG");
  // Imported before AutostartOn, which can then see a value this file has just set.
  guard::ImportRegFile(path);
  bool autostart = AutostartOn();
  // With autostart off, /INSTALL ends here. On a first run it goes on, because AutostartOn has
  // just written the missing value. An existing window of the agent's class means that another
  // agent is running.
  if ((!autostart && Is(commandLine, "/INSTALL")) || ui::FindWindow(kAgentClass, "")) return false;
  a.noLogo = Is(commandLine, "/NOLOGO") || Is(commandLine, "/INSTALL");
  BuildCaption();
  ui::CreateParams p;
  p.cls = kAgentClass;
  p.title = a.caption;
  p.style = ui::WS_OVERLAPPEDWINDOW;
  p.cx = p.cy = 10;
  // WM_CREATE reaches AgentWndProc before this call returns, so programDir must be set by now;
  // mainWindow is set in there.
  return ui::CreateWindow(p) != 0;
}

int AgentWinMain(const char* commandLine) {
  AgentState& a = Agent();
  TakeProgramDirectory();
  // Built here as well as in InitAgentInstance, because the message below already needs it.
  BuildCaption();
  if (plat::proc::GetOsVersion().platform != plat::proc::kPlatformWindows) {
    ui::MessageBox(0, "This version of Pellix can only be started from Windows 95.", a.caption, ui::MB_OK | ui::MB_ICONHAND);
    return 0;
  }
  if (!RegisterAgentClasses()) return 0;
  if (!InitAgentInstance(commandLine)) return 0;
  if (!a.noLogo) {
    DebugDelay();
    if (ui::Hwnd splash = CreateSplash(a.splashLifetimeMs)) ui::UpdateWindow(splash);
  }
  // On failure StartGuardDevice has already shown its message and undone the partial link.
  if (!StartGuardDevice()) return 0;
  // Set only now: the refresh that Link sends while attaching must not ask for a reload before the
  // driver has started. From here on, a refresh whose reload fails closes the agent.
  a.linked = true;
  TellConfigProgram(a.mainWindow);
  int code = ui::RunMessageLoop();
  // Zero in place of a handle, as the main window is gone once the loop has ended.
  TellConfigProgram(0);
  StopGuardDevice();
  a.linked = false;
  return code;
}

}  // namespace pelx
