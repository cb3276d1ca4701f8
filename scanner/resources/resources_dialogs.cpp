// The templates, texts and icons of the progress dialog and the infection dialogs.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scan_dialog_ids.h"
#include "scanner/dialogs/scanning_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using namespace ui::build;

// Describes the scan progress window and the boxes around an infection as data, together with
// their texts and icons. One function per dialog returns a template, Make collects the templates
// with the strings and icons, and the registrar at the end hands the set over before main runs.
// The control ids come from the dialog headers, so the code that drives a dialog and its template
// here must agree on them. Several captions, such as "&Repair file", exist both in a template and
// in the string table, so a change of wording has to be made in both places.
ui::DialogTemplate Scanning() {
  // Controls take x, y, width and height in that order. The layout keeps a margin of 7 on both
  // sides: the group box starts at 7 and is 285 wide, ending at 292, which is 299 less 7.
  ui::DialogTemplate t = Dialog(kScanningDlgTemplate, "Scanning for viruses", 299, 206, kModalDialog | ui::WS_MINIMIZEBOX, {
      Label(kIdcScanningLabel, "Scanning:", 7, 7, 40, 8),
      Label(kIdcStatusLine, "", 50, 7, 242, 8),
      Label(kIdcVariantsLabel, "Variants:", 7, 19, 40, 8),
      Label(kIdcVariants, "", 50, 19, 40, 8),
      Label(kIdcLogLabel, "Log:", 96, 19, 20, 8),
      Label(kIdcLogFlag, "", 116, 19, 10, 8),
      Label(kIdcSelectedAreasLabel, "Selected areas:", 128, 19, 76, 8),
      Label(kIdcSelectedAreas, "", 206, 19, 86, 8),
      Group(kIdcFilesFoundGroup, "Number of files found:", 7, 31, 285, 48),
  });
  // Four columns of label and number in the group box.
  for (int i = 0; i < 9; ++i) {
    // The remainder picks the column and the quotient the row. Cell 0 lands at (12, 44), cell 5 at
    // (82, 55) and cell 8 alone on the third row at (12, 66), ending at 74 inside the group box
    // that reaches to 79. kCounterCells must hold at least nine entries, since the loop reads
    // indexes 0 to 8.
    const int x = 12 + (i % 4) * 70, y = 44 + (i / 4) * 11;
    t.items.push_back(Label(kCounterCells[i].label, "", x, y, 44, 8));
    // The number begins where its label ends, 44 units on, and is right-aligned so that digits
    // line up as counts grow. Label and number take 66 of the 70 units between columns, which
    // leaves a gap of 4.
    t.items.push_back(Label(kCounterCells[i].number, "0", x + 44, y, 22, 8, ui::SS_RIGHT));
  }
  // The bar ends at 252 and the percentage starts at 256, so the two share one row without
  // touching.
  t.items.push_back(Progress(kIdcScanProgress, 7, 84, 245, 10));
  t.items.push_back(Label(kIdcScanPercentage, "0%", 256, 85, 36, 8, ui::SS_RIGHT));
  // LVS_SHOWSELALWAYS keeps the selected rows visible after the focus moves to a button, so the
  // user still sees which files Move, Delete or Repair refers to.
  t.items.push_back(ListView(kIdcInfectedList, 7, 99, 285, 80,
                             ui::WS_BORDER | ui::WS_TABSTOP | ui::LVS_REPORT | ui::LVS_SHOWSELALWAYS));
  // The hidden log list; the dialog hides it when it opens.
  t.items.push_back(ListBox(kIdcLogList, 7, 99, 285, 20, ui::LBS_SORT | ui::WS_HSCROLL));
  // This button says Cancel but carries IDOK, and it is the default button. Pressing it or Enter
  // therefore arrives as IDOK, while Escape arrives as IDCANCEL, so the dialog's handlers must go
  // by the id and not by the caption.
  t.items.push_back(Button(ui::IDOK, "Cancel", 7, 185, 45, 14, kDefaultButton));
  // The four report and file buttons start disabled and stay so until the dialog's code enables
  // them. The row steps by 48 for a width of 45, from 7 up to the Help button, which ends at 292
  // on the right margin.
  t.items.push_back(Button(kIdcViewReport, "&View report", 55, 185, 45, 14, kPushButton | ui::WS_DISABLED));
  t.items.push_back(Button(kIdcMoveTo, "&Move to...", 103, 185, 45, 14, kPushButton | ui::WS_DISABLED));
  t.items.push_back(Button(kIdcDeleteFile, "&Delete file", 151, 185, 45, 14, kPushButton | ui::WS_DISABLED));
  t.items.push_back(Button(kIdcRepairFile, "&Repair file", 199, 185, 45, 14, kPushButton | ui::WS_DISABLED));
  t.items.push_back(Button(kIdcScanHelp, "&Help", 247, 185, 45, 14));
  return t;
}

// The icon and the message are empty here and have to be filled in at run time. Continuing is IDOK
// and stopping the scan is IDCANCEL, so Escape has the same effect as the Cancel scan button.
// Deleting and moving have ids of their own.
ui::DialogTemplate VirusFound() {
  return Dialog(kVirusFoundDlgTemplate, "Possible virus found", 250, 76, kModalDialog, {
      Label(kIdcVirusIcon, "", 7, 7, 20, 20, ui::SS_ICON),
      Label(kIdcVirusMessage, "", 34, 7, 209, 42),
      Button(ui::IDOK, "&Continue", 40, 55, 50, 14, kDefaultButton),
      Button(ui::IDCANCEL, "Cancel &scan", 95, 55, 50, 14),
      Button(kIdcVirusDeleteFile, "&Delete file", 150, 55, 45, 14),
      Button(kIdcVirusMoveFile, "&Move file", 198, 55, 45, 14),
  });
}

// Both labels are blank until run time. The question gets a height of 20, room for two lines of 8,
// because its text ends in a directory name that can be long.
ui::DialogTemplate MoveInfected() {
  return Dialog(kMoveInfectedDlgTemplate, "Move infected file(s)?", 220, 66, kModalDialog, {
      Label(kIdcMoveFirstLine, "", 7, 7, 206, 8),
      Label(kIdcMoveQuestion, "", 7, 19, 206, 20),
      Button(ui::IDOK, "OK", 7, 45, 50, 14, kDefaultButton),
      Button(ui::IDCANCEL, "Cancel", 61, 45, 50, 14),
      Button(kIdcOtherDir, "Other dir...", 115, 45, 50, 14),
  });
}

// Same plan as the move box, but the question names no directory and needs one line, so the
// buttons sit 10 units higher and the box is 10 units shorter.
ui::DialogTemplate DeleteInfected() {
  return Dialog(kDeleteInfectedDlgTemplate, "Delete infected file(s)", 220, 56, kModalDialog, {
      Label(kIdcDeleteFirstLine, "", 7, 7, 206, 8),
      Label(kIdcDeleteQuestion, "", 7, 19, 206, 8),
      Button(ui::IDOK, "OK", 7, 35, 50, 14, kDefaultButton),
      Button(ui::IDCANCEL, "Cancel", 61, 35, 50, 14),
  });
}

// The icon slot is empty so that one template can serve different outcomes; the message area is 32
// high, enough for four lines of 8.
ui::DialogTemplate ScanResults() {
  return Dialog(kScanResultsDlgTemplate, "Scanning results", 220, 66, kModalDialog, {
      Label(kIdcResultsIcon, "", 7, 7, 20, 20, ui::SS_ICON),
      Label(kIdcResultsMessage, "", 34, 7, 179, 32),
      Button(ui::IDOK, "OK", 55, 45, 50, 14, kDefaultButton),
      Button(kIdcResultsHelp, "&Help", 113, 45, 50, 14),
  });
}

// The style is spelled out without a system menu, and the box holds no button, so closing it is up
// to the code that opened it. The bar is 180 wide, the box's 194 less a margin of 7 on each side.
ui::DialogTemplate MemCheck() {
  return Dialog(kMemCheckDlgTemplate, "Checking DOS memory...", 194, 24, ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME,
                {Progress(kIdcMemCheckProgress, 7, 7, 180, 10)});
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {Scanning(), VirusFound(), MoveInfected(), DeleteInfected(), ScanResults(), MemCheck()};
  // Texts such as " related", " (New variant)" and "Moved to: " are joined to names at run time,
  // so their leading or trailing space is part of the text. The scheduler's set also registers
  // kIdsCancel; keep both texts equal, since the order of registration between source files is not
  // fixed.
  r.strings = {
      {kIdsAbortQuestion, "Do you want to abort the scan?"},
      {kIdsRepairButton, "&Repair file"},
      {kIdsCannotRepair, "Cannot repair file"},
      {kIdsScanningTitle, "Scanning for viruses"},
      {kIdsMoveToButton, "&Move to..."},
      {kIdsDeleteButton, "&Delete file"},
      {kIdsViewReportButton, "&View report"},
      {kIdsScanningLabel, "Scanning:"},
      {kIdsInfectedAreasColumn, "Infected areas:"},
      {kIdsVariantsLabel, "Variants:"},
      {kIdsLogLabel, "Log:"},
      {kIdsSelectedAreasLabel, "Selected areas:"},
      {kIdsFilesLabel, "Files:"},
      {kIdsInfectedLabel, "Infected:"},
      {kIdsScannedLabel, "Scanned:"},
      {kIdsOthersLabel, "Others:"},
      {kIdsScanningHelpKey, "Scanning process, QTX95.EXE:"},
      {kIdsMovingFiles, "Moving infected file(s)..."},
      {kIdsVirusColumn, "Virus:"},
      {kIdsStatusColumn, "Status:"},
      {kIdsMovedToStatus, "Moved to: "},
      {kIdsDeletedStatus, "Deleted"},
      {kIdsInfectedStatus, "Infected"},
      {kIdsDeletingFiles, "Deleting infected file(s)..."},
      {kIdsFilesFoundGroup, "Number of files found:"},
      {kIdsCancel, "Cancel"},
      {kIdsNoVirusesFound, "No viruses were found in the scanned areas"},
      {kIdsRelated, " related"},
      {kIdsNewVariant, " (New variant)"},
      {kIdsVirusFoundIn, "Possible virus found in: "},
      {kIdsScanError, "An error occured during the scan!"},
      {kIdsVirusFoundTips, "Possible virus found! Press 'Help' for tips on virus repair."},
      {kIdsHelpButton, "&Help"},
      {kIdsDeleteTitle, "Delete infected file(s)"},
      {kIdsVirusDetected, "Possible virus detected in the scanned areas."},
      {kIdsDeleteQuestion, "Delete the infected file(s) if possible?"},
      {kIdsMoveTitle, "Move infected files"},
      {kIdsOtherDir, "Other dir..."},
      {kIdsResultsTitle, "Scanning results"},
      {kIdsMoveQuestion, "Move infected file(s) to "},
      {kIdsResultsHelpKey, "Virus detected by scanner, what to do:"},
      {kIdsPossibleUnknown, " Possible unknown virus found"},
      {kIdsMemCheckTitle, "Checking DOS memory..."},
  };
  r.icons = {{kIdiNoVirusFound, "no_virus_found.ico"},
             {kIdiVirusFound, "virus_found.ico"},
             {kIdiInfectedItem, "infected_item.ico"},
             {kIdiHandledItem, "handled_item.ico"}};
  return r;
}

// The anonymous namespace lets sibling sources use the same name kResources without a clash at
// link time.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
