/*
 * Shows one text file in a list box and lets the user search and print it. RunTextViewer loads the
 * lines into the one Viewer object before it creates the window, because ViewerProc fills the list
 * from there on WM_CREATE. Menu entries and shortcuts share their command ids, so both end in the
 * same WM_COMMAND cases. The Find dialog stores its answers in that object too, where FindNext
 * picks them up.
 */
#include "platform/shell/viewer/text_viewer.h"

#include <string>
#include <vector>

#include "platform/shell/viewer/text_lines.h"
#include "platform/shell/viewer/viewer_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"

namespace plat::shell {
namespace {

namespace ui = plat::ui;

// State of the one viewer window in the process. The list box is filled from `lines` in order, so
// an index found in one is valid in the other; a change to `lines` needs a new ShowLines call.
struct Viewer {
  std::string path;  // DOS path, as given
  std::string name;  // its last component, for the title and the print job
  std::vector<std::string> lines;
  ui::Hwnd list = 0;
  std::string findText;
  bool matchCase = false;
};
// Made on first use and never deleted, so no destructor runs at exit.
Viewer& V() {
  static Viewer* v = new Viewer;
  return *v;
}

ui::Menu ViewerMenu() {
  ui::Menu bar = ui::CreateMenu(), file = ui::CreatePopupMenu(), search = ui::CreatePopupMenu();
  ui::AppendMenu(file, 0, kViewerPrint, "&Print\tCtrl+P");
  ui::AppendMenu(file, ui::MF_SEPARATOR, 0, "");
  ui::AppendMenu(file, 0, kViewerExit, "E&xit");
  ui::AppendMenu(search, 0, kViewerFind, "&Find...\tCtrl+F");
  ui::AppendMenu(search, 0, kViewerFindNext, "Find &Next\tF3");
  // For a popup entry the id argument carries the submenu's handle.
  ui::AppendMenu(bar, ui::MF_POPUP, file, "&File");
  ui::AppendMenu(bar, ui::MF_POPUP, search, "&Search");
  return bar;
}

intptr_t FindProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  if (msg == ui::WM_INITDIALOG) {
    ui::SetDlgItemText(h, kFindText, V().findText);
    ui::CheckDlgButton(h, kFindMatchCase, V().matchCase ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    return 1;
  }
  if (msg == ui::WM_COMMAND && (ui::LoWord(wp) == ui::IDOK || ui::LoWord(wp) == ui::IDCANCEL)) {
    // Cancel leaves the earlier text and case choice alone, so a later Find Next still uses them.
    if (ui::LoWord(wp) == ui::IDOK) {
      V().findText = ui::GetDlgItemText(h, kFindText);
      V().matchCase = ui::IsDlgButtonChecked(h, kFindMatchCase) != 0;
    }
    // The button's id becomes the dialog's result, which AskFindText compares with IDOK.
    ui::EndDialog(h, ui::LoWord(wp));
    return 1;
  }
  return 0;
}

// FindProc stores the fields before the dialog ends, so findText is already the new text when it
// is tested here. OK with an empty field gives false, and the next Find Next asks again.
bool AskFindText(ui::Hwnd owner) {
  ui::DialogTemplate t;
  t.title = "Find";
  t.cx = 230;
  t.cy = 62;
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  t.items = {{0xFFFF, ui::kStaticClass, "Fi&nd what:", 7, 9, 40, 8, 0, 0},
             {kFindText, ui::kEditClass, "", 50, 7, 120, 12, ui::WS_TABSTOP | ui::WS_BORDER | ui::ES_AUTOHSCROLL, 0},
             {kFindMatchCase, ui::kButtonClass, "Match &case", 7, 28, 80, 10, ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP, 0},
             {ui::IDOK, ui::kButtonClass, "&Find Next", 176, 6, 48, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
             {ui::IDCANCEL, ui::kButtonClass, "Cancel", 176, 24, 48, 14, ui::WS_TABSTOP, 0}};
  return ui::DialogBoxIndirect(t, 0, owner, FindProc) == ui::IDOK && !V().findText.empty();
}

void FindNext(ui::Hwnd h) {
  Viewer& v = V();
  if (v.findText.empty() && !AskFindText(h)) return;
  // With nothing selected this is -1 and the search begins at the top. The hit is selected below
  // and so becomes the next starting point, which lets repeated calls step through the matches and
  // round again.
  int from = static_cast<int>(ui::Send(v.list, ui::LB_GETCURSEL));
  int found = FindLine(v.lines, v.findText, from, v.matchCase);
  if (found < 0) {
    ui::MessageBox(h, "Cannot find \"" + v.findText + "\".", "Text Viewer", ui::MB_OK | ui::MB_ICONINFORMATION);
    return;
  }
  ui::Send(v.list, ui::LB_SETCURSEL, static_cast<ui::Wparam>(found));
  ui::SetFocus(v.list);
}

void Print(ui::Hwnd h) {
  if (!PrintLines(h, V().name, V().lines))
    ui::MessageBox(h, "There is no printer to print on.", "Text Viewer", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

ui::Lresult ViewerProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_CREATE:
      V().list = CreateLinesControl(h, kViewerLines, false);
      ShowLines(V().list, V().lines);
      return 0;
    case ui::WM_SIZE:
      FillBelow(h, V().list, 0);
      return 0;
    case ui::WM_COMMAND:
      switch (ui::LoWord(wp)) {
        case kViewerPrint:
          Print(h);
          return 0;
        case kViewerExit:
          // This brings WM_DESTROY, where ViewerWindowProc posts the quit message that ends the
          // message loop.
          ui::DestroyWindow(h);
          return 0;
        case kViewerFind:
          if (AskFindText(h)) FindNext(h);
          return 0;
        case kViewerFindNext:
          FindNext(h);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // Unhandled messages must get here: without it WM_DESTROY would not end the program.
  return ViewerWindowProc(h, msg, wp, lp);
}

}  // namespace

int RunTextViewer(std::string_view dosPath) {
  Viewer& v = V();
  v.path = std::string(dosPath);
  // The colon separates too: "C:A.TXT" gives "A.TXT", just as "C:\DOCS\A.TXT" does.
  size_t cut = v.path.find_last_of("\\/:");
  v.name = cut == std::string::npos ? v.path : v.path.substr(cut + 1);
  if (!v.path.empty()) {
    std::string text;
    // No window exists yet, so the message box has no owner and a failed read can simply return.
    if (!ReadTextFile(v.path, &text)) {
      ui::MessageBox(0, "Cannot open the file " + v.path + ".", "Text Viewer", ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 1;
    }
    v.lines = SplitLines(text);
  }
  std::string title = (v.name.empty() ? std::string("Untitled") : v.name) + " - Text Viewer";
  using K = ui::Accelerator;
  // The letters stand for virtual keys, whose codes equal the capitals, so Caps Lock makes no
  // difference.
  ui::Accel keys = ui::CreateAcceleratorTable({K{ui::FVIRTKEY | ui::FCONTROL, 'P', kViewerPrint},
                                               K{ui::FVIRTKEY | ui::FCONTROL, 'F', kViewerFind},
                                               K{ui::FVIRTKEY, static_cast<uint16_t>(ui::VK_F3), kViewerFindNext}});
  return RunViewerWindow(kTextViewerClass, ViewerProc, title, ViewerMenu(), keys);
}

}  // namespace plat::shell
