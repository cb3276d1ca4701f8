// Tray icons, common dialogs and the help viewer.
#include "platform/ui/shell.h"

#include <algorithm>
#include <mutex>

#include "platform/ini/ini.h"
#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/program_main.h"
#include "platform/root/root.h"
#include "platform/ui/backend.h"
#include "platform/ui/gdi.h"
#include "platform/ui/model.h"
#include "platform/ui/remote.h"

namespace plat::ui {
namespace {

// Holds the process's tray icons and its records of help and viewer calls, all guarded by one
// mutex. The tray functions find an icon by owner and id under that mutex and release it before
// they notify or post. Help and viewer calls look up a program in system.ini, work out its
// arguments and start it, with the mutex held just to add the record. The folder choice runs a
// small modal dialog built in memory, and the printer choice reads system.ini without a dialog.
struct ShellState {
  std::mutex mu;
  std::vector<TrayIcon> tray;
  std::vector<HelpCall> help;
  std::vector<ViewerLaunch> viewers;
};
// Allocated on first use and not freed, so the state stays usable while static objects are
// destroyed at exit.
ShellState& Sh() {
  static ShellState* s = new ShellState;
  return *s;
}

// The caller must hold mu, both for the search and for as long as it uses the iterator; end()
// means no such icon.
std::vector<TrayIcon>::iterator FindTray(Hwnd owner, uint32_t id) {
  return std::find_if(Sh().tray.begin(), Sh().tray.end(),
                      [&](const TrayIcon& t) { return t.owner == owner && t.id == id; });
}

void TrayChanged(Hwnd owner) { detail::Notify(detail::Event::kChanged, owner); }

}  // namespace

bool TrayAdd(const TrayIcon& icon) {
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    // Owner and id together are the key: a second icon with the same pair is refused, while two
    // windows may each use id 1.
    if (!IsWindow(icon.owner) || FindTray(icon.owner, icon.id) != Sh().tray.end()) return false;
    TrayIcon t = icon;
    if (t.tip.size() > 63) t.tip.resize(63);  // the tip field holds 64 bytes
    Sh().tray.push_back(t);
  }
  TrayChanged(icon.owner);
  return true;
}

// Replaces the whole record, callback message and icon included, so the caller must fill in the
// fields it wants to keep.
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

// The clean-up is done on reading and sends no change notice; the caller gets a copy it can use
// without the lock.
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
    // Copied out so that the post happens after the mutex is released. A callback message of 0
    // makes the click return false.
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

// value supplies the edit's first text and receives the result. It stays as it was when the dialog
// cannot be created, is cancelled, or is confirmed with an empty text.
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
  // Must be set before the modal loop runs, because the proc writes through this pointer on OK.
  // result lives in this frame until the loop has returned.
  SetUserData(dlg, reinterpret_cast<uintptr_t>(&result));
  intptr_t r = RunModalLoop(dlg);
  if (r != IDOK || result.empty()) return false;
  *value = result;
  return true;
}

}  // namespace


// path may be null: the dialog then starts empty and the answer tells just whether a folder was
// confirmed.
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
  // Without PD_RETURNDC, d.dc keeps whatever the caller had in it.
  if (d.flags & PD_RETURNDC) d.dc = CreatePrinterDC(name);
  return true;
}

namespace {

// The first word of a command line (quotes only group) and where the rest starts.
std::string FirstWord(std::string_view line, size_t* rest) {
  // For "C:\My Files\notepad" a.txt the word is C:\My Files\notepad, without its quotes, and rest
  // points at the blank before a.txt. A blank line gives an empty word and rest at the line's end.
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
  // The folder has to be gone before the dot is looked for: in C:\A.B\EDIT the last dot belongs to
  // the folder.
  size_t dot = word.rfind('.');
  if (dot != std::string::npos) word.resize(dot);
  return word;
}

std::string NamedProgram(std::string_view key) {
  return key.empty() ? std::string()
                     : plat::ini::GetString(plat::root::HostPath("system.ini"), "Programs", key, "");
}

// A plain prefix is not enough: /opt/app must not contain /opt/application/x, so a slash has to
// follow the folder's name. The folder does not count as inside itself.
bool Inside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || path[folder.size()] == '/');
}

// A program of the platform understands DOS paths; any other program of the host does not.
bool PlatformProgram(const std::string& hostProgram) {
  return Inside(hostProgram, proc::ProgramHostFolder()) || Inside(hostProgram, plat::root::Path());
}

// Starts the named stand-in with a file and further arguments. dosArguments is what a program of
// the platform gets after its name; a host program gets the file's host path instead of the
// DOS one, then the further arguments.
proc::Process StartStandIn(const std::string& named, const std::string& dosArguments, const std::string& dosFile,
                           const std::string& further) {
  proc::StartOptions show{proc::kShowNormal, {}};
  std::string program = proc::FindProgram(named);
  // A name that FindProgram cannot resolve takes this route too, with the DOS arguments.
  if (program.empty() || PlatformProgram(program))
    return proc::StartProcess(proc::QuoteArgument(named) + dosArguments, show);
  std::string host = dosFile.empty() ? std::string() : proc::dos::ToHost(dosFile);
  std::string line = proc::QuoteArgument(named);
  // When no host path comes back, the DOS name is passed on unchanged.
  if (!dosFile.empty()) line += " " + proc::QuoteArgument(host.empty() ? dosFile : host);
  return proc::StartProgramFile(program, line + further, show);
}

// A bare help file name is looked for beside the program.
std::string HelpFilePath(std::string_view file) {
  // QTX95.HLP with the program folder C:\QTX becomes C:\QTX\QTX95.HLP; a folder that already ends
  // in a backslash, such as C:\, gets no second one.
  if (file.find_first_of("\\:/") != std::string_view::npos) return std::string(file);
  std::string folder = proc::ProgramFolder();
  return folder.empty() ? std::string(file) : folder + (folder.back() == '\\' ? "" : "\\") + std::string(file);
}

// Finds viewers by title: C:\QTX\QTX95.HLP gives the tail "(QTX95.HLP)", compared without regard
// to case. WM_CLOSE is posted, so a viewer may still be open on return.
void CloseHelpWindows(const std::string& helpPath) {
  size_t cut = helpPath.find_last_of("\\/:");
  std::string tail = "(" + (cut == std::string::npos ? helpPath : helpPath.substr(cut + 1)) + ")";
  for (const remote::WindowInfo& w : remote::ListWindows()) {
    // The length test comes first because the substr below subtracts the tail's size from the
    // title's.
    if (w.style & WS_CHILD || detail::CompareNoCase(w.cls, kHelpViewerClass) != 0 || w.title.size() < tail.size()) continue;
    if (detail::CompareNoCase(w.title.substr(w.title.size() - tail.size()), tail) == 0) remote::Post(w.hwnd, WM_CLOSE, 0, 0);
  }
}

}  // namespace

bool WinHelp(Hwnd owner, std::string_view file, uint32_t command, uintptr_t data, std::string_view keyword) {
  HelpCall call{owner, std::string(file), command, data, std::string(keyword)};
  {
    std::lock_guard<std::mutex> lk(Sh().mu);
    // Recorded before the program is looked up, so HelpCalls also shows calls that started
    // nothing, with the file name as the caller gave it.
    Sh().help.push_back(call);
  }
  std::string program = NamedProgram("WinHelp");
  if (program.empty()) return true;
  std::string path = HelpFilePath(command == HELP_HELPONHELP ? std::string_view("WINHELP.HLP") : file);
  CloseHelpWindows(path);
  // Has to follow the closing and precede the start: quitting closes the file's window and opens
  // none.
  if (command == HELP_QUIT) return true;
  std::string further;
  // Context 12 gives " /CONTEXT 12". The leading blank matters, since the text is appended
  // straight after the quoted path.
  if (command == HELP_CONTEXT) further = " /CONTEXT " + std::to_string(data);
  if (command == HELP_KEY) further = " /KEY " + proc::QuoteArgument(keyword);
  if (command == HELP_PARTIALKEY) further = " /INDEX " + proc::QuoteArgument(keyword);
  return StartStandIn(program, " " + proc::QuoteArgument(path) + further, path, further).Valid();
}

std::vector<HelpCall> HelpCalls() {
  std::lock_guard<std::mutex> lk(Sh().mu);
  return Sh().help;
}

bool StartViewer(std::string_view commandLine) {
  size_t rest = 0;
  std::string key = ProgramKey(FirstWord(commandLine, &rest));
  ViewerLaunch launch{std::string(commandLine), NamedProgram(key), {}};
  bool ok = true;
  if (!launch.program.empty()) {
    // A platform program gets the rest of the line untouched, leading blank included; a host
    // program gets the file named by the rest taken as one argument.
    launch.process = StartStandIn(launch.program, std::string(commandLine.substr(rest)),
                                  proc::WholeArgument(commandLine.substr(rest)), "");
    ok = launch.process.Valid();
  }
  std::lock_guard<std::mutex> lk(Sh().mu);
  // ok was taken from the process before this move. A failed start is recorded as well.
  Sh().viewers.push_back(std::move(launch));
  return ok;
}

std::vector<ViewerLaunch> ViewerLaunches() {
  std::lock_guard<std::mutex> lk(Sh().mu);
  return Sh().viewers;
}

bool WindowsOnScreen() { return std::string_view(detail::ActiveBackend().Name()) != "headless"; }
bool Unattended() { return detail::ResponderOn(); }

}  // namespace plat::ui
