#pragma once
// Dialogs, resources and message boxes.
//
// A module's resources are C++ tables registered under the module's name (RegisterResources);
// dialog templates give sizes in dialog units, which become pixels through the fixed font
// metrics (kBaseUnitX/Y). A modal dialog runs its own message loop on the calling thread
// (worker threads included), disables its owner while it runs (also an owner of another
// thread) and nests. Enter gives the default button (or IDOK), Esc and the close box IDCANCEL.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

// Average character width and height of the dialog font in pixels; dialog units are 1/4 and
// 1/8 of them.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
inline int DialogUnitsToPixelsX(int du) { return du * kBaseUnitX / 4; }
inline int DialogUnitsToPixelsY(int du) { return du * kBaseUnitY / 8; }

struct DialogItem {
  int id = 0;
  std::string cls;  // kButtonClass, kEditClass, ...
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;                // WS_VISIBLE and WS_CHILD are added
  uint32_t exStyle = 0;
};

struct DialogTemplate {
  int id = 0;
  std::string title;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
  std::string font = "MS Sans Serif";
  int pointSize = 8;
  std::vector<DialogItem> items;
};

struct MenuItemTemplate {
  std::string text;  // empty with id 0: a separator
  int id = 0;
  uint32_t flags = 0;  // MF_GRAYED, MF_CHECKED
  std::vector<MenuItemTemplate> popup;  // non-empty: a pop-up
};
struct MenuTemplate {
  std::vector<MenuItemTemplate> items;
};

struct Accelerator {
  uint8_t flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct Resources {
  std::vector<DialogTemplate> dialogs;
  std::map<int, std::string> strings;
  std::map<int, MenuTemplate> menus;
  std::map<int, std::vector<Accelerator>> accelerators;
  std::map<int, std::string> icons;    // id -> image file name in the module's resource folder
  std::map<int, std::string> bitmaps;  // id -> image file name
};

// Registers (or extends) the resources of a module; returns its handle. Module 0 is the
// program's own: the first module registered with main=true.
Module RegisterResources(std::string_view moduleName, const Resources& res, bool main = false);
Module FindModule(std::string_view moduleName);
std::string ModuleName(Module m);
const DialogTemplate* FindDialogTemplate(Module m, int id);
// The string, or empty when the table has none (found reports which).
std::string LoadString(Module m, int id, bool* found = nullptr);
Icon LoadIcon(Module m, int id);      // 0 when the module has no such icon
Bitmap LoadBitmap(Module m, int id);  // 0 when the module has no such bitmap
std::string IconResourceName(Icon icon);
// Every image file that the module's icons and bitmaps name.
std::vector<std::string> ResourceImageFiles(Module m);

// Registers a module's resources at static-initialisation time.
struct ResourceRegistrar {
  ResourceRegistrar(const char* moduleName, const Resources& res, bool main = false) {
    RegisterResources(moduleName, res, main);
  }
};

// ---- dialogs ----
// Modal: the result of EndDialog, or -1 when the template is missing. An owner of 0 means the
// last active pop-up of the main window.
intptr_t DialogBox(Module m, int templateId, Hwnd owner, DlgProc proc, Lparam initParam = 0);
intptr_t DialogBoxIndirect(const DialogTemplate& t, Module m, Hwnd owner, DlgProc proc, Lparam initParam = 0);
// A pop-up dialog starts centred on its owner (or the screen); WM_INITDIALOG may move it.
// Modeless (also the child dialogs of tab pages: give WS_CHILD in the template's style and the
// parent as owner).
Hwnd CreateDialog(Module m, int templateId, Hwnd owner, DlgProc proc, Lparam initParam = 0);
Hwnd CreateDialogIndirect(const DialogTemplate& t, Module m, Hwnd owner, DlgProc proc, Lparam initParam = 0);
// Ends a modal dialog with a result (from any thread); hides a modeless one.
bool EndDialog(Hwnd dlg, intptr_t result);
bool IsModalDialog(Hwnd h);
int DialogTemplateId(Hwnd h);  // 0 for windows not made from a template
void SetDialogResult(Hwnd dlg, Lresult result);
DlgProc GetDialogProc(Hwnd dlg);
DlgProc SetDialogProc(Hwnd dlg, DlgProc proc);
// Keyboard handling of dialogs (Enter, Esc, Tab); true when the message was used.
bool IsDialogMessage(Hwnd dlg, const Msg& m);
// The default procedure of dialog windows: calls the dialog procedure, then default handling.
Lresult DefDialogProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);
// Runs a modal loop for an existing window until EndDialog (the framework uses it for
// property sheets). Disables owner like DialogBox.
intptr_t RunModalLoop(Hwnd dlg);

bool SetDlgItemText(Hwnd dlg, int id, std::string_view text);
std::string GetDlgItemText(Hwnd dlg, int id);
bool SetDlgItemInt(Hwnd dlg, int id, int value, bool isSigned = true);
// ok reports whether the text was a number.
int GetDlgItemInt(Hwnd dlg, int id, bool* ok = nullptr, bool isSigned = true);
bool CheckDlgButton(Hwnd dlg, int id, int check);
int IsDlgButtonChecked(Hwnd dlg, int id);
bool CheckRadioButton(Hwnd dlg, int firstId, int lastId, int checkId);
Lresult SendDlgItemMessage(Hwnd dlg, int id, uint32_t msg, Wparam wp = 0, Lparam lp = 0);

// ---- message boxes ----
// MB_* button set, icon, default button and modality; returns IDOK, IDYES, ... Runs modally on
// the calling thread; its owner (or, with 0, the main window's last active pop-up) is disabled.
int MessageBox(Hwnd owner, std::string_view text, std::string_view caption, uint32_t type);
// The class of message box windows, so that tests and the responder can tell them apart.
inline constexpr const char* kMessageBoxClass = "#32770";
// Control ids inside a message box: the text and the icon.
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kMessageBoxIconId = 0x14;
bool IsMessageBox(Hwnd h);

// The screen the windows are placed on (a backend with a real screen sets it; 1024x768 without).
Rect ScreenRect();
void SetScreenRect(const Rect& r);

void MessageBeep(uint32_t type);
int BeepCount();  // beeps so far in this process (tests of refused entries)

}  // namespace plat::ui
