// The templates and strings of the option pages, the option bar and the styles dialogs.
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/option_bar.h"
#include "scanner/option_pages.h"
#include "scanner/styles_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using Item = ui::DialogItem;

constexpr uint32_t kCheck = ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP;
constexpr uint32_t kRadio = ui::BS_AUTORADIOBUTTON;
constexpr uint32_t kPush = ui::BS_PUSHBUTTON | ui::WS_TABSTOP;
constexpr uint32_t kEdit = ui::ES_AUTOHSCROLL | ui::WS_TABSTOP | ui::WS_BORDER;
constexpr uint32_t kPageStyle = ui::WS_CHILD | ui::WS_CAPTION;

Item Check(int id, const char* text, int x, int y, int cx = 120) { return Item{id, ui::kButtonClass, text, x, y, cx, 10, kCheck, 0}; }
Item Radio(int id, const char* text, int x, int y, bool first = false) {
  return Item{id, ui::kButtonClass, text, x, y, 110, 10, kRadio | (first ? ui::WS_GROUP | ui::WS_TABSTOP : 0u), 0};
}
Item Label(int id, const char* text, int x, int y, int cx, int cy = 8) { return Item{id, ui::kStaticClass, text, x, y, cx, cy, 0, 0}; }
Item Group(int id, const char* text, int x, int y, int cx, int cy) {
  return Item{id, ui::kButtonClass, text, x, y, cx, cy, ui::BS_GROUPBOX, 0};
}

ui::DialogTemplate Page(int id, const char* title, std::vector<Item> items) {
  ui::DialogTemplate t;
  t.id = id;
  t.title = title;
  t.cx = 280;
  t.cy = 130;
  t.style = kPageStyle;
  t.items = std::move(items);
  return t;
}

std::vector<ui::DialogTemplate> Pages() {
  return {
      Page(kIddScanOptions, "Scanning",
           {Check(1012, "Scan ar&chive files", 10, 10), Check(1011, "Look for E&XE header", 10, 24),
            Check(1010, "Ignore &locked files", 10, 38), Check(1008, "&Multiple diskettes", 10, 52),
            Check(1009, "&Don't stop on virus", 10, 66), Check(1013, "&Exit upon completion", 10, 80),
            Check(221, "Compressed &program files", 10, 94), Check(1195, "E&nable memory scan", 10, 108)}),
      Page(kIddRepOptions, "Reporting",
           {Check(1014, "Report to &file:", 10, 10, 70), Item{1006, ui::kEditClass, "", 84, 9, 136, 12, kEdit, 0},
            Check(1100, "Report only if infection", 10, 28), Check(1013, "Report to &printer", 10, 42),
            Radio(1015, "&Log infected files", 20, 60, true), Radio(1016, "Scanned &directories", 20, 78),
            Radio(1017, "S&canned files", 20, 96), Label(-1, "+", 10, 70, 8), Label(-1, "+", 10, 88, 8),
            Check(1141, "&Overwrite previous", 10, 114)}),
      Page(kIddInfFiles, "Managing infections",
           {Check(1007, "", 150, 10, 10), Check(1020, "Repair file if possible", 10, 10),
            Group(-1, "When repair is not possible", 6, 28, 218, 96),
            Item{1005, ui::kEditClass, "", 20, 96, 196, 12, kEdit, 0},
            Radio(1018, "&No action", 14, 42, true), Radio(1019, "&Delete infected files", 14, 58),
            Radio(1021, "&Move infected files to:", 14, 74)}),
      Page(kIddAddInfFiles, "Additional options",
           {Check(1027, "&Beep upon infection", 10, 10), Check(1023, "&Scan all files", 10, 26),
            Check(1025, "&Delay between files", 10, 42), Check(1024, "&Ignore system areas", 10, 58),
            Check(1022, "&More specific virus names", 10, 74), Check(1154, "M&inimize while scanning", 10, 90)}),
      Page(kIddUserDef, "User-specified extensions",
           {Check(1028, "&New type", 10, 10, 60),
            Item{1029, ui::kEditClass, "", 74, 9, 30, 12, kEdit | ui::ES_UPPERCASE | ui::WS_DISABLED, 0},
            Item{1031, ui::kButtonClass, "&Add", 110, 8, 44, 14, kPush | ui::WS_DISABLED, 0},
            Label(1034, "&User defined:", 10, 30, 80),
            Item{1101, ui::kListBoxClass, "", 10, 40, 94, 84, ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP, 0},
            Item{1032, ui::kButtonClass, "&Remove", 110, 40, 44, 14, kPush | ui::WS_DISABLED, 0}}),
  };
}

std::vector<ui::DialogTemplate> StyleDialogs() {
  ui::DialogTemplate edit;
  edit.id = kIddEditStyles;
  edit.title = "Edit styles";
  edit.cx = 270;
  edit.cy = 196;
  edit.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  edit.items = {
      Label(1144, "Current style:", 8, 6, 180),
      Group(1148, "Edit styles", 6, 18, 124, 150),
      Check(1142, "New", 12, 30, 40),
      Item{1029, ui::kEditClass, "", 12, 44, 60, 12, kEdit | ui::ES_UPPERCASE | ui::WS_DISABLED, 0},
      Item{1143, ui::kButtonClass, "Add &style", 76, 43, 50, 14, kPush | ui::WS_DISABLED, 0},
      Label(-1, "Styles:", 12, 62, 60),
      Item{1146, ui::kListBoxClass, "", 12, 72, 70, 90, ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP, 0},
      Item{1147, ui::kButtonClass, "&Delete style", 86, 72, 40, 14, kPush | ui::WS_DISABLED, 0},
      Group(1149, "Define style", 136, 18, 128, 150),
      Label(-1, "Select drives:", 142, 30, 80),
      Item{1150, ui::kListBoxClass, "", 142, 40, 50, 100,
           ui::LBS_SORT | ui::LBS_NOTIFY | ui::LBS_MULTIPLESEL | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP | ui::WS_DISABLED, 0},
      Item{1151, ui::kButtonClass, "&Configure...", 198, 40, 60, 14, kPush | ui::WS_DISABLED, 0},
      Item{1152, ui::kButtonClass, "&Make current", 198, 58, 60, 14, kPush | ui::WS_DISABLED, 0},
      Label(1153, "Drives:", 142, 146, 116),
      Item{ui::IDOK, ui::kButtonClass, "&Update", 66, 176, 60, 14, kPush, 0},
      Item{ui::IDCANCEL, ui::kButtonClass, "OK", 132, 176, 60, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
      Item{ui::IDHELP, ui::kButtonClass, "&Help", 198, 176, 60, 14, kPush, 0},
  };

  ui::DialogTemplate save;
  save.id = kIddSaveStyle;
  save.title = "Save scanning options as style";
  save.cx = 200;
  save.cy = 90;
  save.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  save.items = {
      Label(2222, "Style name:", 8, 10, 60),
      Item{1030, ui::kComboBoxClass, "", 70, 8, 80, 80, ui::CBS_DROPDOWN | ui::WS_VSCROLL | ui::WS_TABSTOP, 0},
      Check(2223, "Make saved style current", 8, 34, 140),
      Item{ui::IDOK, ui::kButtonClass, "OK", 14, 68, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
      Item{ui::IDCANCEL, ui::kButtonClass, "Cancel", 74, 68, 50, 14, kPush, 0},
      Item{ui::IDHELP, ui::kButtonClass, "&Help", 134, 68, 50, 14, kPush, 0},
  };
  return {edit, save};
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = Pages();
  for (ui::DialogTemplate& t : StyleDialogs()) r.dialogs.push_back(std::move(t));
  r.strings = {
      {kIdsConfigurationHelpKey, "Configuration Dialog Box:"},
      // The option bar's buttons: fly-by prompt, line break, tooltip.
      {1008, "Scan multiple diskettes\nMultiple diskettes"},
      {1009, "Don't stop scanning when a virus is found\nNo pause"},
      {1010, "Don't stop scanning when locked files are found\nIgnore locked files"},
      {1011, "Look for an EXE-header in every file\nLook for EXE-header"},
      {1012, "Check contents of archive files for viruses\nCheck archive files"},
      {1013, "Send report to printer\nReport to printer"},
      {1014, "Save report to file\nReport to file"},
      {1015, "Log only infected files\nLog infected files"},
      {1016, "Include directories in report\nInclude directories"},
      {1017, "Include all scanned files in report\nInclude scanned files"},
      {1018, "Take no action on infected files\nNo action"},
      {1019, "Delete infected files\nDelete "},
      {1020, "Repair infected files if possible\nRepair"},
      {1021, "Move infected files\nMove"},
      {32780, " "},
  };
  for (const auto& [id, text] : StyleStrings()) r.strings[static_cast<int>(id)] = text;
  r.bitmaps = {{kIdbOptionBar, "qtx95_optionbar.bmp"}};
  return r;
}

const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
