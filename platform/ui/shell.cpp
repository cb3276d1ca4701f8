// Tray icons, common dialogs and the help viewer.
#include "platform/ui/shell.h"

#include <algorithm>
#include <mutex>

#include "platform/ini/ini.h"
#include "platform/proc/command_line.h"
#include "platform/root/root.h"
#include "platform/ui/backend.h"
#include "platform/ui/gdi.h"
#include "platform/ui/model.h"

namespace plat::ui {
namespace {

struct ShellState {
  std::mutex mu;
  std::vector<TrayIcon> tray;
  std::vector<HelpCall> help;
  std::vector<ViewerLaunch> viewers;
};
ShellState& Sh() {
  static ShellState* s = new ShellState;
  return *s;
}

std::vector<TrayIcon>::iterator FindTray(Hwnd owner, uint32_t id) {
  return std::find_if(Sh().tray.begin(), Sh().tray.end(),
                      [&](const TrayIcon& t) { return t.owner == owner && t.id == id; });
}

void TrayChanged(Hwnd owner) { detail::Notify(detail::Event::kChanged, owner); }

}  // namespace

bool TrayAdd(const TrayIcon& icon) {
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    if (!IsWindow(icon.owner) || FindTray(icon.owner, icon.id) != Sh().tray.end()) return false;
    TrayIcon t = icon;
    if (t.tip.size() > 63) t.tip.resize(63);  // the tip field holds 64 bytes
    Sh().tray.push_back(t);
  }
  TrayChanged(icon.owner);
  return true;
}

bool TrayModify(const TrayIcon& icon) {
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    auto it = FindTray(icon.owner, icon.id);
    if (it == Sh().tray.end()) return false;
    *it = icon;
    if (it->tip.size() > 63) it->tip.resize(63);
  }
  TrayChanged(icon.owner);
  return true;
}

bool TrayDelete(Hwnd owner, uint32_t id) {
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    auto it = FindTray(owner, id);
    if (it == Sh().tray.end()) return false;
    Sh().tray.erase(it);
  }
  TrayChanged(owner);
  return true;
}

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard<std::mutex> lk(Sh().mu);
  // Icons of windows that went away go with them.
  Sh().tray.erase(std::remove_if(Sh().tray.begin(), Sh().tray.end(), [](const TrayIcon& t) { return !IsWindow(t.owner); }),
                  Sh().tray.end());
  return Sh().tray;
}

bool TrayClick(Hwnd owner, uint32_t id, uint32_t mouseMessage) {
  uint32_t msg;
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    auto it = FindTray(owner, id);
    if (it == Sh().tray.end()) return false;
    msg = it->callbackMessage;
  }
  return msg && Post(owner, msg, id, static_cast<Lparam>(mouseMessage));
}

// ---- common dialogs ----

namespace {

// The proc keeps the edit's text on OK in the std::string that the dialog's user data points at.
intptr_t NameDialogProc(Hwnd h, uint32_t msg, Wparam wp, Lparam) {
  if (msg == WM_COMMAND && (LoWord(wp) == IDOK || LoWord(wp) == IDCANCEL)) {
    if (LoWord(wp) == IDOK) *reinterpret_cast<std::string*>(GetUserData(h)) = GetDlgItemText(h, kFileNameId);
    EndDialog(h, LoWord(wp));
    return 1;
  }
  return msg == WM_INITDIALOG;
}

bool RunNameDialog(int id, Hwnd owner, const std::string& title, const std::string& label, std::string* value) {
  DialogTemplate t;
  t.id = id;
  t.title = title;
  t.cx = 220;
  t.cy = 60;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.items = {{0xFFFF, kStaticClass, label, 7, 7, 60, 8, 0, 0},
             {kFileNameId, kEditClass, *value, 7, 18, 206, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
             {IDOK, kButtonClass, "OK", 110, 38, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
             {IDCANCEL, kButtonClass, "Cancel", 163, 38, 50, 14, WS_TABSTOP, 0}};
  Hwnd dlg = CreateDialogIndirect(t, 0, owner, NameDialogProc, 0);
  if (!dlg) return false;
  std::string result;
  SetUserData(dlg, reinterpret_cast<uintptr_t>(&result));
  intptr_t r = RunModalLoop(dlg);
  if (r != IDOK || result.empty()) return false;
  *value = result;
  return true;
}

std::string JoinDir(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.find('\\') != std::string::npos || file.find(':') != std::string::npos) return file;
  return dir.back() == '\\' ? dir + file : dir + "\\" + file;
}

bool FileDialogRun(FileDialog& d, bool save) {
  std::string value = d.file;
  std::string title = d.title.empty() ? (save ? "Save As" : "Open") : d.title;
  if (!RunNameDialog(kFileDialogId, d.owner, title, "File &name:", &value)) return false;
  if (!d.defExt.empty() && value.find('.') == std::string::npos) value += "." + d.defExt;
  d.file = JoinDir(d.initialDir, value);
  return true;
}

}  // namespace

bool GetOpenFileName(FileDialog& d) { return FileDialogRun(d, false); }
bool GetSaveFileName(FileDialog& d) { return FileDialogRun(d, true); }

bool BrowseForFolder(Hwnd owner, std::string_view title, std::string* path) {
  std::string value = path ? *path : std::string();
  if (!RunNameDialog(kFolderDialogId, owner, std::string(title), "&Folder:", &value)) return false;
  if (path) *path = value;
  return true;
}

bool PrintDlg(PrintDialog& d) {
  std::string name = plat::ini::GetString(plat::root::HostPath("system.ini"), "printer", "Default", "Default printer");
  if (name.empty() || detail::CompareNoCase(name, "none") == 0) return false;
  d.printer = name;
  if (d.flags & PD_RETURNDC) d.dc = CreatePrinterDC(name);
  return true;
}

bool WinHelp(Hwnd owner, std::string_view file, uint32_t command, uintptr_t data, std::string_view keyword) {
  HelpCall call{owner, std::string(file), command, data, std::string(keyword)};
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    Sh().help.push_back(call);
  }
  detail::ActiveBackend().OnHelp(call);
  return true;
}

std::vector<HelpCall> HelpCalls() {
  std::lock_guard<std::mutex> lk(Sh().mu);
  return Sh().help;
}

namespace {

// The first word of a command line (quotes only group) and where the rest starts.
std::string FirstWord(std::string_view line, size_t* rest) {
  size_t i = line.find_first_not_of(" \t");
  std::string word;
  bool quoted = false;
  for (; i != std::string_view::npos && i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && (line[i] == ' ' || line[i] == '\t')) {
      break;
    } else {
      word.push_back(line[i]);
    }
  }
  *rest = i == std::string_view::npos ? line.size() : i;
  return word;
}

// NOTEPAD.EXE, C:\WINDOWS\NOTEPAD and notepad all name the key "notepad".
std::string ProgramKey(std::string word) {
  size_t slash = word.find_last_of("\\/:");
  if (slash != std::string::npos) word.erase(0, slash + 1);
  size_t dot = word.rfind('.');
  if (dot != std::string::npos) word.resize(dot);
  return word;
}

}  // namespace

bool StartViewer(std::string_view commandLine) {
  size_t rest = 0;
  std::string key = ProgramKey(FirstWord(commandLine, &rest));
  ViewerLaunch launch{std::string(commandLine), {}, {}};
  if (!key.empty()) launch.program = plat::ini::GetString(plat::root::HostPath("system.ini"), "Programs", key, "");
  bool ok = true;
  if (!launch.program.empty()) {
    launch.process = proc::StartProcess(proc::QuoteArgument(launch.program) + std::string(commandLine.substr(rest)),
                                        proc::StartOptions{proc::kShowNormal, {}});
    ok = launch.process.Valid();
  }
  std::lock_guard<std::mutex> lk(Sh().mu);
  Sh().viewers.push_back(std::move(launch));
  return ok;
}

std::vector<ViewerLaunch> ViewerLaunches() {
  std::lock_guard<std::mutex> lk(Sh().mu);
  return Sh().viewers;
}

}  // namespace plat::ui
