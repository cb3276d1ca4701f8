// The templates and strings of the scheduler, the virus library, the hex display and the
// diskette choice.
#include "platform/ui/ui.h"
#include "platform/ui/messages.h"
#include "scanner/hex_display.h"
#include "scanner/scan_diskette_dlg.h"
#include "scanner/scheduler_dlg.h"
#include "scanner/virus_library.h"
#include "scanner/sched_strings.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogItem;
using ui::DialogTemplate;

// WS_SYSMENU adds a close box to the caption. On Windows a dialog reports that box, like the Esc
// key, as IDCANCEL, even where no button carries the id, as in the virus library.
constexpr uint32_t kPopup = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;

// The style argument replaces the default instead of adding to it. A plain push button needs only
// WS_TABSTOP, because BS_PUSHBUTTON is zero; a caller that passes another style must name
// WS_TABSTOP again if Tab is to stop there.
DialogItem Button(int id, const char* text, int x, int y, int cx, int cy, uint32_t style = ui::WS_TABSTOP) {
  return DialogItem{id, ui::kButtonClass, text, x, y, cx, cy, style, 0};
}
DialogItem Label(int id, const char* text, int x, int y, int cx, int cy) {
  return DialogItem{id, ui::kStaticClass, text, x, y, cx, cy, ui::SS_LEFT, 0};
}

// The label spans 14 to 24 and the first radio button 10 to 20 at the same x, so the two cannot
// both be read at once. WS_GROUP on the OK button ends the radio set; without it the set would run
// on into the buttons.
DialogTemplate ScanDiskette() {
  return DialogTemplate{.id = static_cast<int>(kIddScanDiskette), .title = "Scan diskette", .cx = 150, .cy = 62,
                        .style = kPopup,
                        .items = {Label(kIdcScanDisketteLabel, "Scan A:", 14, 14, 60, 10),
                                  Button(kIdcScanDriveA, "Scan A:", 14, 10, 60, 10,
                                         ui::BS_AUTORADIOBUTTON | ui::WS_GROUP | ui::WS_TABSTOP),
                                  Button(kIdcScanDriveB, "Scan B:", 14, 24, 60, 10, ui::BS_AUTORADIOBUTTON),
                                  Button(ui::IDOK, "OK", 92, 8, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP | ui::WS_GROUP),
                                  Button(ui::IDCANCEL, "Cancel", 92, 26, 50, 14)}};
}

DialogTemplate HexDisplay() {
  DialogTemplate t{.id = static_cast<int>(kIddHexDisplay), .title = "Display Master Boot Sector", .cx = 390, .cy = 196,
                   .style = kPopup, .items = {}};
  t.items.push_back(DialogItem{kIdcHexFrame, ui::kStaticClass, "", 6, 6, 318, 150, ui::SS_LEFT | ui::WS_DISABLED, 0});
  // Line i gets the id kIdcHexFirstLine + i, so that many consecutive ids must stay free. The
  // frame ends at 6 + 150 = 156 and has room for 16 lines: the last one starts at 10 + 9 * 15 =
  // 145 and ends at 154. A seventeenth would end at 163 and run into the radio button at 162.
  for (int i = 0; i < kHexLines; ++i)
    t.items.push_back(Label(kIdcHexFirstLine + i, "", 10, 10 + 9 * i, 306, 9));
  // Same top and height as the frame, two units to the right of its edge at 6 + 318 = 324.
  t.items.push_back(DialogItem{kIdcHexScrollBar, ui::kScrollBarClass, "", 326, 6, 10, 150, ui::SBS_VERT, 0});
  // WS_GROUP opens the radio set here and the drive list's WS_GROUP closes it, so exactly the two
  // boot sector buttons exclude each other. An item inserted between them would join the set.
  t.items.push_back(Button(kIdcMasterBootSector, "Master Boot Sector", 8, 162, 90, 10,
                           ui::BS_AUTORADIOBUTTON | ui::WS_GROUP | ui::WS_TABSTOP));
  t.items.push_back(Button(kIdcSystemBootSector, "System Boot Sector:", 8, 176, 90, 10, ui::BS_AUTORADIOBUTTON));
  // Starts disabled, in keeping with the master boot sector choice, which needs no drive letter.
  t.items.push_back(DialogItem{kIdcHexDriveList, ui::kListBoxClass, "", 102, 162, 40, 30,
                               ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_DISABLED | ui::WS_TABSTOP | ui::WS_GROUP, 0});
  // The only button that ends the dialog, captioned "OK" but carrying IDCANCEL, so on Windows
  // Enter and Esc both arrive as the same command.
  t.items.push_back(Button(ui::IDCANCEL, "OK", 342, 8, 42, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP | ui::WS_GROUP));
  t.items.push_back(Button(ui::IDHELP, "&Help", 342, 26, 42, 14));
  t.items.push_back(Button(kIdcHexPrint, "Print", 342, 44, 42, 14));
  return t;
}

DialogItem Group(int id, const char* text, int x, int y, int cx, int cy) {
  return DialogItem{id, ui::kButtonClass, text, x, y, cx, cy, ui::BS_GROUPBOX, 0};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return DialogItem{id, ui::kButtonClass, text, x, y, cx, 10, ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP, 0};
}
// The height of 80 is that of the opened list on Windows; the closed box takes its height from the
// font.
DialogItem Combo(int id, int x, int y, int cx) {
  return DialogItem{id, ui::kComboBoxClass, "", x, y, cx, 80, ui::CBS_DROPDOWNLIST | ui::WS_TABSTOP, 0};
}
// Without WS_TABSTOP the Tab key passes over these fields, which only show values.
DialogItem ReadOnly(int id, int x, int y, int cx) {
  return DialogItem{id, ui::kEditClass, "", x, y, cx, 12, ui::ES_READONLY, 0};
}

DialogTemplate VirusLibrary() {
  DialogTemplate t{.id = static_cast<int>(kIddVirusLibrary), .title = "Virus Library", .cx = 330, .cy = 232,
                   .style = kPopup, .items = {}};
  t.items = {Group(kIdcListGroup, "List of viruses", 6, 4, 150, 140),
             DialogItem{kIdcVirusList, ui::kListBoxClass, "", 12, 16, 138, 122, ui::LBS_NOTIFY | ui::WS_TABSTOP, 0},
             Group(kIdcFindGroup, "Find virus", 6, 148, 150, 30),
             DialogItem{kIdcFindField, ui::kEditClass, "", 12, 160, 138, 12, ui::WS_TABSTOP, 0},
             Group(kIdcPropertyGroup, "", 162, 4, 162, 96)};
  // The group box ends at 4 + 96 = 100, which leaves room for eight lines: the eighth starts at 16
  // + 10 * 7 = 86 and ends at 95. A ninth would end at 105 and cross into the targets group at
  // 104.
  for (int i = 0; i < kPropertyLines; ++i) t.items.push_back(Label(kIdcFirstProperty + i, "", 168, 16 + 10 * i, 150, 9));
  // Kept apart from the first assignment because these items come after the property lines, whose
  // number depends on kPropertyLines. Appending them keeps the list in Tab order, with the closing
  // buttons last.
  const DialogItem more[] = {
      Label(kIdcVariantText, "", 6, 184, 150, 10),
      Group(kIdcTargetsLabel, "Infection targets", 162, 104, 162, 56),
      Check(kIdcTargetsListAll, "List all, or", 168, 114, 150),
      Check(kIdcComExe, "COM and EXE infectors", 168, 125, 150),
      Check(kIdcBootSector, "Boot sector infectors", 168, 136, 150),
      Check(kIdcOtherFiles, "Other file infectors", 168, 147, 150),
      Group(kIdcOtherLabel, "Other characteristics", 162, 164, 162, 56),
      Check(kIdcOtherListAll, "List all, or", 168, 174, 150),
      Check(kIdcDestructive, "Destructive viruses", 168, 185, 150),
      Check(kIdcFastPropagating, "Fast propagating viruses", 168, 196, 150),
      Check(kIdcResidentStealth, "Resident and Stealth viruses", 168, 207, 150),
      Button(ui::IDOK, "&Close", 6, 212, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP),
      Button(ui::IDHELP, "&Help", 62, 212, 50, 14)};
  t.items.insert(t.items.end(), std::begin(more), std::end(more));
  return t;
}

DialogTemplate Scheduler() {
  DialogTemplate t{.id = static_cast<int>(kIddScheduler), .title = "Scheduled scan", .cx = 330, .cy = 250,
                   .style = kPopup, .items = {}};
  // Items with the id -1 are fixed text that cannot be addressed singly. The combo boxes reach to
  // 64 + 80 = 144, past the top of the task group at 104, but only while their lists are open. The
  // task list allows one selected row, and LVS_SHOWSELALWAYS keeps that row marked when the focus
  // moves to Remove or Status.
  t.items = {
      Group(-1, "Next scan at", 6, 4, 318, 34),
      ReadOnly(kIdcNextDate, 12, 16, 80),
      Label(kIdcAtLabel, " at: ", 94, 18, 18, 10),
      ReadOnly(kIdcNextHour, 114, 16, 18),
      Label(-1, ":", 134, 18, 4, 10),
      ReadOnly(kIdcNextMinute, 140, 16, 18),
      ReadOnly(kIdcNextStyle, 164, 16, 50),
      Label(kIdcScheduleStatus, "", 220, 18, 98, 10),
      Group(-1, "Add scheduling task", 6, 42, 318, 58),
      Label(kIdcWhenLabel, "When:", 12, 54, 40, 10),
      Combo(kIdcKindBox, 12, 64, 90),
      Label(kIdcDayLabel, "Day:", 108, 54, 40, 10),
      Combo(kIdcDayBox, 108, 64, 50),
      Label(kIdcHourLabel, "Hour:", 164, 54, 30, 10),
      Combo(kIdcHourBox, 164, 64, 30),
      Label(kIdcMinutesLabel, "Minutes:", 200, 54, 34, 10),
      Combo(kIdcMinuteBox, 200, 64, 30),
      Label(kIdcStylesLabel, "Styles:", 236, 54, 40, 10),
      Combo(kIdcStyleBox, 236, 64, 50),
      Button(kIdcAddTask, "&Add", 290, 64, 30, 14),
      Group(-1, "Scheduled tasks", 6, 104, 318, 120),
      DialogItem{kIdcTaskList, ui::kListViewClass, "", 12, 116, 250, 102,
                 ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::WS_TABSTOP | ui::WS_BORDER, 0},
      Button(kIdcRemoveTask, "&Remove", 268, 116, 50, 14),
      Button(kIdcTaskStatus, "&Status", 268, 134, 50, 14),
      Button(ui::IDOK, "OK", 6, 230, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP),
      Button(ui::IDCANCEL, "Cancel", 62, 230, 50, 14),
      Button(kIdcActivate, "&Activate", 118, 230, 60, 14),
      Button(ui::IDHELP, "Help", 184, 230, 50, 14)};
  return t;
}

// The result reads unlike the captions: IDOK means that the report is wanted, and IDCANCEL,
// captioned "OK", just dismisses the warning. "View report" is the default button, so Enter
// chooses it.
DialogTemplate InfectionWarning() {
  return DialogTemplate{
      .id = static_cast<int>(kIddInfectionWarning), .title = "Ulbrek QTX", .cx = 220, .cy = 64, .style = kPopup,
      .items = {Label(-1, "A possible virus infection was found the last time this style was used!", 10, 10, 200, 20),
                Button(ui::IDOK, "&View report", 40, 40, 60, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP),
                Button(ui::IDCANCEL, "OK", 120, 40, 60, 14)}};
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDiskette(), HexDisplay(), VirusLibrary(), Scheduler(), InfectionWarning()};
  // Each of these texts also stands in a template above, so a change of wording has to be made in
  // both places.
  r.strings = {
      {kIdsCancel, "Cancel"},
      {kIdsHelp, "&Help"},
      {kIdsScanDisketteTitle, "Scan diskette"},
      {kIdsScanDriveA, "Scan A:"},
      {kIdsScanDriveB, "Scan B:"},
      {kIdsSchedulerTitle, "Scheduled scan"},
      {kIdsWhen, "When:"},
      {kIdsDay, "Day:"},
      {kIdsHour, "Hour:"},
      {kIdsMinutes, "Minutes:"},
      {kIdsStyles, "Styles:"},
      {kIdsAt, " at: "},
      {kIdsAdd, "&Add"},
      {kIdsRemove, "&Remove"},
      {kIdsStatus, "&Status"},
      {kIdsVirusLibraryTitle, "Virus Library"},
      {kIdsListOfViruses, "List of viruses"},
      {kIdsFindVirus, "Find virus"},
  };
  r.icons = {{static_cast<int>(kIdiScheduledTask), "scheduled_task.ico"},
             {static_cast<int>(kIdiInfectedTask), "scheduled_task_infected.ico"}};
  return r;
}

// The unnamed namespace lets this file use the names Make and kResources although other resource
// files define them too; each object registers its own set under the same module name.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
