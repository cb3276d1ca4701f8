// The templates and strings of the option pages, the option bar and the styles dialogs.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/options/option_bar.h"
#include "scanner/options/option_pages.h"
#include "scanner/options/styles_dlg.h"
#include "scanner/resources/resource_ids.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using Item = ui::DialogItem;

using namespace ui::build;

// Builds the option pages, the two style dialogs and the option bar's texts, and registers them as
// one set before main runs. The pages share one style and one size and are built as child windows
// with a caption, so that a property sheet can host them and take its tab texts from the captions.
// Control ids are constants of the dialog classes, which ties each template to the class that
// handles it. Make puts the pages first, appends the style dialogs, and then merges the strings of
// StyleStrings into its own table.
constexpr uint32_t kPageStyle = ui::WS_CHILD | ui::WS_CAPTION;
// Controls must fit inside this size, since the pages do not scroll. The lowest ones, such as the
// extension list at 40 with a height of 84, end at 124 of 130, so another row needs a larger
// kPageCy or a new layout.
constexpr int kPageCx = 280, kPageCy = 130;

// The pages' check boxes and radio buttons.
Item PageCheck(int id, const char* text, int x, int y, int cx = 120) { return Check(id, text, x, y, cx, 10); }
// The first button of a set passes kFirstRadioButton and the others take the default. This split
// is needed because Windows keeps radio buttons exclusive, and moves between them with the arrow
// keys, within one group.
Item PageRadio(int id, const char* text, int x, int y, uint32_t style = kRadioButton) {
  return Radio(id, text, x, y, 110, 10, style);
}

// The scanning page places its eight boxes 14 apart, so the last is at 10 + 7 * 14 = 108. Items
// with id -1 are plain decoration that code does not address. The overwrite box on the infections
// page has no caption and is 10 wide, just the box itself; it starts at 150, clear of the repair
// box that ends at 130. On the extensions page the entry field, Add and Remove start disabled, and
// LBS_NOTIFY makes the list report selection changes, which the dialog needs in order to know when
// a removal is possible.
std::vector<ui::DialogTemplate> Pages() {
  return {
      Dialog(kIddScanOptions, "Scanning", kPageCx, kPageCy, kPageStyle,
             {PageCheck(CScanOptions::kArchives, "Scan ar&chive files", 10, 10),
              PageCheck(CScanOptions::kExeHeader, "Look for E&XE header", 10, 24),
              PageCheck(CScanOptions::kIgnoreLocked, "Ignore &locked files", 10, 38),
              PageCheck(CScanOptions::kMultipleDiskettes, "&Multiple diskettes", 10, 52),
              PageCheck(CScanOptions::kDontStop, "&Don't stop on virus", 10, 66),
              PageCheck(CScanOptions::kExitUponCompletion, "&Exit upon completion", 10, 80),
              PageCheck(CScanOptions::kCompressed, "Compressed &program files", 10, 94),
              PageCheck(CScanOptions::kMemoryScan, "E&nable memory scan", 10, 108)}),
      Dialog(kIddRepOptions, "Reporting", kPageCx, kPageCy, kPageStyle,
             {PageCheck(CRepOptions::kToFile, "Report to &file:", 10, 10, 70),
              Edit(CRepOptions::kFileName, 84, 9, 136, 12),
              PageCheck(CRepOptions::kOnlyIfInfection, "Report only if infection", 10, 28),
              PageCheck(CRepOptions::kToPrinter, "Report to &printer", 10, 42),
              PageRadio(CRepOptions::kLogInfected, "&Log infected files", 20, 60, kFirstRadioButton),
              PageRadio(CRepOptions::kLogDirectories, "Scanned &directories", 20, 78),
              PageRadio(CRepOptions::kLogFiles, "S&canned files", 20, 96),
              Label(-1, "+", 10, 70, 8, 8),
              Label(-1, "+", 10, 88, 8, 8),
              PageCheck(CRepOptions::kOverwrite, "&Overwrite previous", 10, 114)}),
      Dialog(kIddInfFiles, "Managing infections", kPageCx, kPageCy, kPageStyle,
             {PageCheck(CInfFiles::kOverwriteBeforeDelete, "", 150, 10, 10),
              PageCheck(CInfFiles::kRepair, "Repair file if possible", 10, 10),
              Group(-1, "When repair is not possible", 6, 28, 218, 96),
              Edit(CInfFiles::kMoveDirectory, 20, 96, 196, 12),
              PageRadio(CInfFiles::kNoAction, "&No action", 14, 42, kFirstRadioButton),
              PageRadio(CInfFiles::kDelete, "&Delete infected files", 14, 58),
              PageRadio(CInfFiles::kMove, "&Move infected files to:", 14, 74)}),
      Dialog(kIddAddInfFiles, "Additional options", kPageCx, kPageCy, kPageStyle,
             {PageCheck(CAddInfFiles::kBeep, "&Beep upon infection", 10, 10),
              PageCheck(CAddInfFiles::kScanAll, "&Scan all files", 10, 26),
              PageCheck(CAddInfFiles::kDelay, "&Delay between files", 10, 42),
              PageCheck(CAddInfFiles::kIgnoreSystemAreas, "&Ignore system areas", 10, 58),
              PageCheck(CAddInfFiles::kMoreSpecific, "&More specific virus names", 10, 74),
              PageCheck(CAddInfFiles::kMinimize, "M&inimize while scanning", 10, 90)}),
      Dialog(kIddUserDef, "User-specified extensions", kPageCx, kPageCy, kPageStyle,
             {PageCheck(CUserDef::kNewType, "&New type", 10, 10, 60),
              Edit(CUserDef::kNewExtension, 74, 9, 30, 12, kEditField | ui::ES_UPPERCASE | ui::WS_DISABLED),
              Button(CUserDef::kAdd, "&Add", 110, 8, 44, 14, kPushButton | ui::WS_DISABLED),
              Label(CUserDef::kListLabel, "&User defined:", 10, 30, 80, 8),
              ListBox(CUserDef::kExtensionList, 10, 40, 94, 84,
                      ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP),
              Button(CUserDef::kRemove, "&Remove", 110, 40, 44, 14, kPushButton | ui::WS_DISABLED)}),
  };
}

// Gives the dialogs for editing styles and for saving the present options as one. They are popup
// dialogs in their own right, so they use kModalDialog and not the page style.
std::vector<ui::DialogTemplate> StyleDialogs() {
  using Edits = CEditStylesDlg;
  // Captions and ids are crossed here: "&Update" is IDOK, while "OK" is IDCANCEL and the default
  // button, so both Enter and Escape arrive as IDCANCEL. The controls that change a style start
  // disabled and wait for the dialog's code. The style list is unsorted and keeps the order of
  // insertion, whereas the drive list is sorted, so an index into it need not match the order in
  // which drives were added. LBS_MULTIPLESEL makes a click switch one drive on or off without
  // clearing the others.
  ui::DialogTemplate edit = Dialog(
      kIddEditStyles, "Edit styles", 270, 196, kModalDialog,
      {Label(Edits::kCurrentLabel, "Current style:", 8, 6, 180, 8),
       Group(Edits::kEditGroup, "Edit styles", 6, 18, 124, 150),
       Check(Edits::kNewCheck, "New", 12, 30, 40, 10),
       Edit(Edits::kNameEdit, 12, 44, 60, 12, kEditField | ui::ES_UPPERCASE | ui::WS_DISABLED),
       Button(Edits::kAddStyle, "Add &style", 76, 43, 50, 14, kPushButton | ui::WS_DISABLED),
       Label(-1, "Styles:", 12, 62, 60, 8),
       ListBox(Edits::kStyleList, 12, 72, 70, 90, ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP),
       Button(Edits::kDeleteStyle, "&Delete style", 86, 72, 40, 14, kPushButton | ui::WS_DISABLED),
       Group(Edits::kDefineGroup, "Define style", 136, 18, 128, 150),
       Label(-1, "Select drives:", 142, 30, 80, 8),
       ListBox(Edits::kDriveList, 142, 40, 50, 100,
               ui::LBS_SORT | ui::LBS_NOTIFY | ui::LBS_MULTIPLESEL | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP |
                   ui::WS_DISABLED),
       Button(Edits::kConfigure, "&Configure...", 198, 40, 60, 14, kPushButton | ui::WS_DISABLED),
       Button(Edits::kMakeCurrent, "&Make current", 198, 58, 60, 14, kPushButton | ui::WS_DISABLED),
       Label(Edits::kDrivesLabel, "Drives:", 142, 146, 116, 8),
       Button(ui::IDOK, "&Update", 66, 176, 60, 14),
       Button(ui::IDCANCEL, "OK", 132, 176, 60, 14, kDefaultButton),
       Button(ui::IDHELP, "&Help", 198, 176, 60, 14)});
  // CBS_DROPDOWN allows both typing a new name and picking an existing one. The combo box's height
  // of 80 covers the opened list as well as the field, so cutting it to the height of the field
  // would leave no room for the list.
  ui::DialogTemplate save = Dialog(
      kIddSaveStyle, "Save scanning options as style", 200, 90, kModalDialog,
      {Label(CSaveStyleDlg::kNameLabel, "Style name:", 8, 10, 60, 8),
       ComboBox(CSaveStyleDlg::kNameCombo, 70, 8, 80, 80, ui::CBS_DROPDOWN | ui::WS_VSCROLL | ui::WS_TABSTOP),
       Check(CSaveStyleDlg::kMakeSavedCurrent, "Make saved style current", 8, 34, 140, 10),
       Button(ui::IDOK, "OK", 14, 68, 50, 14, kDefaultButton),
       Button(ui::IDCANCEL, "Cancel", 74, 68, 50, 14),
       Button(ui::IDHELP, "&Help", 134, 68, 50, 14)});
  return {edit, save};
}

ui::Resources Make() {
  ui::Resources r;
  // This assignment replaces the whole list, so it has to come before the style dialogs are
  // appended.
  r.dialogs = Pages();
  // The vector returned by StyleDialogs lives until the loop ends, so its elements can be moved
  // out instead of copied. The std::move is needed because t is a named reference and would
  // otherwise be copied.
  for (ui::DialogTemplate& t : StyleDialogs()) r.dialogs.push_back(std::move(t));
  // The option bar's command ids serve as string keys, so a new button needs an entry here with
  // both halves around the line break. The spare entry is a single space with no line break, and
  // thus has no tooltip half.
  r.strings = {
      {kIdsConfigurationHelpKey, "Configuration Dialog Box:"},
      // The option bar's buttons: fly-by prompt, line break, tooltip.
      {kCmdToggleMultipleDiskettes, "Scan multiple diskettes\nMultiple diskettes"},
      {kCmdToggleDontStop, "Don't stop scanning when a virus is found\nNo pause"},
      {kCmdToggleIgnoreLocked, "Don't stop scanning when locked files are found\nIgnore locked files"},
      {kCmdToggleExeHeader, "Look for an EXE-header in every file\nLook for EXE-header"},
      {kCmdToggleArchives, "Check contents of archive files for viruses\nCheck archive files"},
      {kCmdToggleToPrinter, "Send report to printer\nReport to printer"},
      {kCmdToggleToFile, "Save report to file\nReport to file"},
      {kCmdToggleLogInfected, "Log only infected files\nLog infected files"},
      {kCmdToggleLogDirectories, "Include directories in report\nInclude directories"},
      {kCmdToggleLogFiles, "Include all scanned files in report\nInclude scanned files"},
      {kCmdToggleNoAction, "Take no action on infected files\nNo action"},
      {kCmdToggleDelete, "Delete infected files\nDelete "},
      {kCmdToggleRepair, "Repair infected files if possible\nRepair"},
      {kCmdToggleMove, "Move infected files\nMove"},
      {kCmdOptionBarSpare, " "},
  };
  // Must follow the assignment above, which would wipe these entries out. Writing through the
  // index means that a style text replaces an earlier one with the same id.
  for (const auto& [id, text] : StyleStrings()) r.strings[static_cast<int>(id)] = text;
  r.bitmaps = {{kIdbOptionBar, "qtx95_optionbar.bmp"}};
  return r;
}

// Make calls StyleStrings during static initialization, so that function must not depend on an
// object which its own source file sets up at run time.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
