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
// Modal dialog (class kDialogClass, template id kFileDialogId): the drives in tree kFileTreeId,
// each opening into its folders and the files of the type chosen in combo box kFileTypeId (the
// filter's types), and the file name in edit kFileNameId, typed or taken from a file selected
// in the tree. OK on a folder opens it in the tree, on a name with wildcards lists by it; true
// on OK with a file's name (a bare name in the folder chosen last, else in initialDir).
constexpr int kFileDialogId = 1536;
constexpr int kFileNameId = 1152;
constexpr int kFileTreeId = 1153;
constexpr int kFileTypeId = 1154;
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
constexpr uint32_t HELP_PARTIALKEY = 0x105;
constexpr uint32_t HELP_FINDER = 0xB;
struct HelpCall {
  Hwnd owner;
  std::string file;
  uint32_t command;
  uintptr_t data;     // context number
  std::string keyword;  // HELP_KEY
};
// The help viewer's window class; its title ends with the help file's name in brackets, as in
// "Ulbrek QTX Help (QTX95.HLP)".
inline constexpr char kHelpViewerClass[] = "UlbrekHelpViewer";
// Every call is recorded. The program that system.ini names under [Programs] WinHelp= (HELPVIEW
// in a fresh root) then shows the topic: the file (a bare name lies in the programs' folder),
// and "/CONTEXT n", "/KEY keyword" or "/INDEX text" for HELP_CONTEXT, HELP_KEY and
// HELP_PARTIALKEY (nothing: the contents). A help window already showing that file is closed
// first; HELP_QUIT only closes it. With no program named nothing more happens.
bool WinHelp(Hwnd owner, std::string_view file, uint32_t command, uintptr_t data, std::string_view keyword = {});
std::vector<HelpCall> HelpCalls();

// ---- viewer programs ----
// "NOTEPAD file" and the like: the program that system.ini names under [Programs] for the
// command's first word (its name without folder or extension, e.g. Notepad=...) is started
// with the rest of the line. One of the platform's programs (in the programs' folder or the
// system root) gets the rest as it stands, a DOS path; a host program (say /usr/bin/less) gets
// the host path of the file the rest names. With none named the launch is only recorded.
// False only when a named program cannot be started.
struct ViewerLaunch {
  std::string commandLine;  // as the caller gave it
  std::string program;      // what system.ini names; empty: recorded only
  proc::Process process;    // valid when started
};
bool StartViewer(std::string_view commandLine);
std::vector<ViewerLaunch> ViewerLaunches();

// Whether anyone sees the windows (false with the headless window system).
bool WindowsOnScreen();
// Whether modal dialogs and message boxes are answered by the unattended responder: no one is
// there to read a window.
bool Unattended();

}  // namespace plat::ui
