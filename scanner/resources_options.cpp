// The templates and strings of the option pages, the option bar and the styles dialogs.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/option_bar.h"
#include "scanner/option_pages.h"
#include "scanner/styles_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using Item = ui::DialogItem;

using namespace ui::build;

constexpr uint32_t kPageStyle = ui::WS_CHILD | ui::WS_CAPTION;
// All five pages share this size, and the lowest controls already end at 124: the report page's
// last box at 114 + 10, the extension list at 40 + 84. One more row means moving others or
// enlarging every page.
constexpr int kPageCx = 280, kPageCy = 130;

// The pages' check boxes and radio buttons.
Item PageCheck(int id, const char* text, int x, int y, int cx = 120) { return Check(id, text, x, y, cx, 10); }
// The style marks where a set of radio buttons begins: callers pass kFirstRadioButton for the
// first button and leave the default for the rest. An option put in front of a set has to take
// that style over from the old first one.
Item PageRadio(int id, const char* text, int x, int y, uint32_t style = kRadioButton) {
  return Radio(id, text, x, y, 110, 10, style);
}

// Control ids count only within their own dialog, so 1013 is the exit box on the first page and
// the printer box on the second; string 1013 in Make() speaks of the printer. On the infection
// page the radio buttons are 1018, 1019 and 1021, while 1020 is the repair box, so a loop from
// 1018 to 1021 would hit a check box too.
std::vector<ui::DialogTemplate> Pages() {
  // On Windows the order of the items is also the Tab order. The plus signs of the report page
  // fill the gaps between the radio buttons: the first button ends at 60 + 10 = 70, where the plus
  // starts, and 70 + 8 = 78 is the next button. The extension page opens with its edit field and
  // both buttons disabled.
  return {
      Dialog(kIddScanOptions, "Scanning", kPageCx, kPageCy, kPageStyle,
             {PageCheck(1012, "Scan ar&chive files", 10, 10), PageCheck(1011, "Look for E&XE header", 10, 24),
              PageCheck(1010, "Ignore &locked files", 10, 38), PageCheck(1008, "&Multiple diskettes", 10, 52),
              PageCheck(1009, "&Don't stop on virus", 10, 66), PageCheck(1013, "&Exit upon completion", 10, 80),
              PageCheck(221, "Compressed &program files", 10, 94), PageCheck(1195, "E&nable memory scan", 10, 108)}),
      Dialog(kIddRepOptions, "Reporting", kPageCx, kPageCy, kPageStyle,
             {PageCheck(1014, "Report to &file:", 10, 10, 70), Edit(1006, 84, 9, 136, 12),
              PageCheck(1100, "Report only if infection", 10, 28), PageCheck(1013, "Report to &printer", 10, 42),
              PageRadio(1015, "&Log infected files", 20, 60, kFirstRadioButton),
              PageRadio(1016, "Scanned &directories", 20, 78), PageRadio(1017, "S&canned files", 20, 96),
              Label(-1, "+", 10, 70, 8, 8), Label(-1, "+", 10, 88, 8, 8),
              PageCheck(1141, "&Overwrite previous", 10, 114)}),
      Dialog(kIddInfFiles, "Managing infections", kPageCx, kPageCy, kPageStyle,
             {PageCheck(1007, "", 150, 10, 10), PageCheck(1020, "Repair file if possible", 10, 10),
              Group(-1, "When repair is not possible", 6, 28, 218, 96), Edit(1005, 20, 96, 196, 12),
              PageRadio(1018, "&No action", 14, 42, kFirstRadioButton), PageRadio(1019, "&Delete infected files", 14, 58),
              PageRadio(1021, "&Move infected files to:", 14, 74)}),
      Dialog(kIddAddInfFiles, "Additional options", kPageCx, kPageCy, kPageStyle,
             {PageCheck(1027, "&Beep upon infection", 10, 10), PageCheck(1023, "&Scan all files", 10, 26),
              PageCheck(1025, "&Delay between files", 10, 42), PageCheck(1024, "&Ignore system areas", 10, 58),
              PageCheck(1022, "&More specific virus names", 10, 74), PageCheck(1154, "M&inimize while scanning", 10, 90)}),
      Dialog(kIddUserDef, "User-specified extensions", kPageCx, kPageCy, kPageStyle,
             {PageCheck(1028, "&New type", 10, 10, 60), Edit(1029, 74, 9, 30, 12, kEditField | ui::ES_UPPERCASE | ui::WS_DISABLED),
              Button(1031, "&Add", 110, 8, 44, 14, kPushButton | ui::WS_DISABLED), Label(1034, "&User defined:", 10, 30, 80, 8),
              ListBox(1101, 10, 40, 94, 84, ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP),
              Button(1032, "&Remove", 110, 40, 44, 14, kPushButton | ui::WS_DISABLED)}),
  };
}

std::vector<ui::DialogTemplate> StyleDialogs() {
  constexpr uint32_t kStyle = kModalDialog;
  // Ids and captions part ways here: IDOK reads "Update", while IDCANCEL reads "OK" and is the
  // default button. The drive list sorts its entries and allows several to be selected; the style
  // list keeps the order of insertion. The drive list and all buttons inside the two groups start
  // disabled.
  ui::DialogTemplate edit = Dialog(
      kIddEditStyles, "Edit styles", 270, 196, kStyle,
      {Label(1144, "Current style:", 8, 6, 180, 8), Group(1148, "Edit styles", 6, 18, 124, 150),
       Check(1142, "New", 12, 30, 40, 10), Edit(1029, 12, 44, 60, 12, kEditField | ui::ES_UPPERCASE | ui::WS_DISABLED),
       Button(1143, "Add &style", 76, 43, 50, 14, kPushButton | ui::WS_DISABLED), Label(-1, "Styles:", 12, 62, 60, 8),
       ListBox(1146, 12, 72, 70, 90, ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP),
       Button(1147, "&Delete style", 86, 72, 40, 14, kPushButton | ui::WS_DISABLED),
       Group(1149, "Define style", 136, 18, 128, 150), Label(-1, "Select drives:", 142, 30, 80, 8),
       ListBox(1150, 142, 40, 50, 100,
               ui::LBS_SORT | ui::LBS_NOTIFY | ui::LBS_MULTIPLESEL | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP |
                   ui::WS_DISABLED),
       Button(1151, "&Configure...", 198, 40, 60, 14, kPushButton | ui::WS_DISABLED),
       Button(1152, "&Make current", 198, 58, 60, 14, kPushButton | ui::WS_DISABLED),
       Label(1153, "Drives:", 142, 146, 116, 8), Button(ui::IDOK, "&Update", 66, 176, 60, 14),
       Button(ui::IDCANCEL, "OK", 132, 176, 60, 14, kDefaultButton), Button(ui::IDHELP, "&Help", 198, 176, 60, 14)});
  // CBS_DROPDOWN joins a text field to the list, so a new name can be typed as well as an existing
  // one picked. On Windows the height of 80 includes the opened list, which may therefore reach
  // past the check box at 34.
  ui::DialogTemplate save = Dialog(
      kIddSaveStyle, "Save scanning options as style", 200, 90, kStyle,
      {Label(2222, "Style name:", 8, 10, 60, 8),
       ComboBox(1030, 70, 8, 80, 80, ui::CBS_DROPDOWN | ui::WS_VSCROLL | ui::WS_TABSTOP),
       Check(2223, "Make saved style current", 8, 34, 140, 10), Button(ui::IDOK, "OK", 14, 68, 50, 14, kDefaultButton),
       Button(ui::IDCANCEL, "Cancel", 74, 68, 50, 14), Button(ui::IDHELP, "&Help", 134, 68, 50, 14)});
  return {edit, save};
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = Pages();
  // The temporary vector lives until the loop ends and has no other holder, so its templates can
  // be moved out instead of copied.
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
  // Has to follow the assignment above, which replaces the whole table. An id present in both ends
  // up with the text from StyleStrings().
  for (const auto& [id, text] : StyleStrings()) r.strings[static_cast<int>(id)] = text;
  r.bitmaps = {{kIdbOptionBar, "qtx95_optionbar.bmp"}};
  return r;
}

// Make() runs during static initialisation, so what it calls, StyleStrings() included, must not
// rely on a global of another source file that may not be constructed yet.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
