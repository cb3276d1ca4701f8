#pragma once
// Tray icons, the common dialogs (open and save file, choose folder, print in return-default
// mode) and calls of the help viewer.
#include <string>
#include <string_view>
#include <vector>

#include "platform/proc/process.h"
#include "platform/ui/ui.h"

namespace plat::ui {

// ---- tray icons ----
struct TrayIcon {
  Hwnd owner = 0;
  uint32_t id = 0;
  uint32_t callbackMessage = 0;  // sent to the owner: wParam the id, lParam the mouse message
  Icon icon = 0;
  std::string tip;
};
bool TrayAdd(const TrayIcon& icon);
bool TrayModify(const TrayIcon& icon);  // by owner and id
bool TrayDelete(Hwnd owner, uint32_t id);
std::vector<TrayIcon> TrayIcons();
// A mouse message (WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...) on the icon, as a user's click.
bool TrayClick(Hwnd owner, uint32_t id, uint32_t mouseMessage);

// ---- common dialogs ----
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
struct FileDialog {
  Hwnd owner = 0;
  std::string title;       // empty: "Open" or "Save As"
  std::string filter;      // "Documents (*.doc)|*.doc|All files (*.*)|*.*"
  int filterIndex = 1;
  std::string file;        // in: the proposed name; out: the chosen one
  std::string initialDir;
  std::string defExt;
  uint32_t flags = 0;
};
// Modal dialog (class kDialogClass, template id kFileDialogId) with the file name in edit
// kFileNameId; true on OK with a non-empty name.
constexpr int kFileDialogId = 1536;
constexpr int kFileNameId = 1152;
bool GetOpenFileName(FileDialog& d);
bool GetSaveFileName(FileDialog& d);
// Folder choice: the path in edit kFileNameId.
constexpr int kFolderDialogId = 1537;
bool BrowseForFolder(Hwnd owner, std::string_view title, std::string* path);

constexpr uint32_t PD_RETURNDEFAULT = 0x400;
constexpr uint32_t PD_RETURNDC = 0x100;
struct PrintDialog {
  Hwnd owner = 0;
  uint32_t flags = 0;
  Dc dc = 0;            // out, with PD_RETURNDC
  std::string printer;  // out
};
// In return-default mode: the default printer without a dialog; false when there is none
// (system.ini [printer] Default= empty or "none").
bool PrintDlg(PrintDialog& d);

// ---- help viewer ----
constexpr uint32_t HELP_CONTEXT = 0x1;
constexpr uint32_t HELP_QUIT = 0x2;
constexpr uint32_t HELP_INDEX = 0x3;
constexpr uint32_t HELP_CONTENTS = 0x3;
constexpr uint32_t HELP_HELPONHELP = 0x4;
constexpr uint32_t HELP_KEY = 0x101;
constexpr uint32_t HELP_FINDER = 0xB;
struct HelpCall {
  Hwnd owner;
  std::string file;
  uint32_t command;
  uintptr_t data;     // context number
  std::string keyword;  // HELP_KEY
};
bool WinHelp(Hwnd owner, std::string_view file, uint32_t command, uintptr_t data, std::string_view keyword = {});
std::vector<HelpCall> HelpCalls();

// ---- viewer programs ----
// "NOTEPAD file" and the like: the program that system.ini names under [Programs] for the
// command's first word (its name without folder or extension, e.g. Notepad=...) is started
// with the rest of the line. With none named the launch is only recorded. False only when a
// named program cannot be started.
struct ViewerLaunch {
  std::string commandLine;  // as the caller gave it
  std::string program;      // what system.ini names; empty: recorded only
  proc::Process process;    // valid when started
};
bool StartViewer(std::string_view commandLine);
std::vector<ViewerLaunch> ViewerLaunches();

}  // namespace plat::ui
