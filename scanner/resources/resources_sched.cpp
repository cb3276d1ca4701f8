// The templates and strings of the scheduler, the virus library, the hex display and the
// diskette choice.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/library/hex_display.h"
#include "scanner/library/virus_library.h"
#include "scanner/scheduler/scan_diskette_dlg.h"
#include "scanner/scheduler/sched_strings.h"
#include "scanner/scheduler/scheduler_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogItem;
using ui::DialogTemplate;

using namespace ui::build;

// Lays out the scheduler, the virus library, the boot sector display, the diskette choice and a
// warning box, and registers them with their strings and icons before main runs. Simple dialogs
// are one expression, while the two with repeated lines start from a base template and append
// controls in loops, using consecutive ids from a first id upward. The dialog code reaches those
// lines by the same arithmetic, so the line counts and id ranges in the headers must fit what is
// laid out here. The style below allows picking from a list but no typing, so the scheduler's
// fields can hold listed values only.
constexpr uint32_t kDropDownList = ui::CBS_DROPDOWNLIST | ui::WS_TABSTOP;

// The label and the first radio button share a place and a caption, so showing both would draw one
// over the other. WS_GROUP on the OK button ends the radio group, which keeps the arrow keys
// moving between the two drives.
DialogTemplate ScanDiskette() {
  return Dialog(kIddScanDiskette, "Scan diskette", 150, 62, kModalDialog,
                {Label(kIdcScanDisketteLabel, "Scan A:", 14, 14, 60, 10),
                 Radio(kIdcScanDriveA, "Scan A:", 14, 10, 60, 10, kFirstRadioButton),
                 Radio(kIdcScanDriveB, "Scan B:", 14, 24, 60, 10),
                 Button(ui::IDOK, "OK", 92, 8, 50, 14, kDefaultButton | ui::WS_GROUP),
                 Button(ui::IDCANCEL, "Cancel", 92, 26, 50, 14)});
}

DialogTemplate HexDisplay() {
  DialogTemplate t = Dialog(kIddHexDisplay, "Display Master Boot Sector", 390, 196, kModalDialog, {});
  t.items.push_back(Label(kIdcHexFrame, "", 6, 6, 318, 150, ui::SS_LEFT | ui::WS_DISABLED));
  for (int i = 0; i < kHexLines; ++i)
    t.items.push_back(Label(kIdcHexFirstLine + i, "", 10, 10 + 9 * i, 306, 9));
  // Same top and height as the frame, in the gap between the frame's right edge at 324 and the
  // button column at 342.
  t.items.push_back(Control(kIdcHexScrollBar, ui::kScrollBarClass, "", 326, 6, 10, 150, ui::SBS_VERT));
  t.items.push_back(Radio(kIdcMasterBootSector, "Master Boot Sector", 8, 162, 90, 10, kFirstRadioButton));
  t.items.push_back(Radio(kIdcSystemBootSector, "System Boot Sector:", 8, 176, 90, 10));
  // WS_GROUP closes the radio group above. The list starts disabled, so choosing a drive has to be
  // enabled by the dialog's code.
  t.items.push_back(ListBox(kIdcHexDriveList, 102, 162, 40, 30,
                            ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_DISABLED | ui::WS_TABSTOP | ui::WS_GROUP));
  // The OK caption goes with IDCANCEL, and there is no IDOK button, so Enter, Escape and a click
  // all arrive as the same command.
  t.items.push_back(Button(ui::IDCANCEL, "OK", 342, 8, 42, 14, kDefaultButton | ui::WS_GROUP));
  t.items.push_back(Button(ui::IDHELP, "&Help", 342, 26, 42, 14));
  t.items.push_back(Button(kIdcHexPrint, "Print", 342, 44, 42, 14));
  return t;
}

// The virus list has no LBS_SORT, so it shows entries in the order in which they are added; code
// that maps a row back to a virus may depend on that.
DialogTemplate VirusLibrary() {
  DialogTemplate t = Dialog(kIddVirusLibrary, "Virus Library", 330, 232, kModalDialog,
                            {Group(kIdcListGroup, "List of viruses", 6, 4, 150, 140),
                             ListBox(kIdcVirusList, 12, 16, 138, 122, ui::LBS_NOTIFY | ui::WS_TABSTOP),
                             Group(kIdcFindGroup, "Find virus", 6, 148, 150, 30),
                             Edit(kIdcFindField, 12, 160, 138, 12, ui::WS_TABSTOP),
                             Group(kIdcPropertyGroup, "", 162, 4, 162, 96)});
  // Property line i starts at 16 + 10 * i and is 9 high. The group box ends at 100, so eight lines
  // fit, the last from 86 to 95; raising kPropertyLines above 8 needs a taller box.
  for (int i = 0; i < kPropertyLines; ++i) t.items.push_back(Label(kIdcFirstProperty + i, "", 168, 16 + 10 * i, 150, 9));
  // Kept as an array because these controls must come after the property lines: the order of items
  // in a template is also the order in which Tab visits them.
  const DialogItem more[] = {
      Label(kIdcVariantText, "", 6, 184, 150, 10),
      Group(kIdcTargetsLabel, "Infection targets", 162, 104, 162, 56),
      Check(kIdcTargetsListAll, "List all, or", 168, 114, 150, 10),
      Check(kIdcComExe, "COM and EXE infectors", 168, 125, 150, 10),
      Check(kIdcBootSector, "Boot sector infectors", 168, 136, 150, 10),
      Check(kIdcOtherFiles, "Other file infectors", 168, 147, 150, 10),
      Group(kIdcOtherLabel, "Other characteristics", 162, 164, 162, 56),
      Check(kIdcOtherListAll, "List all, or", 168, 174, 150, 10),
      Check(kIdcDestructive, "Destructive viruses", 168, 185, 150, 10),
      Check(kIdcFastPropagating, "Fast propagating viruses", 168, 196, 150, 10),
      Check(kIdcResidentStealth, "Resident and Stealth viruses", 168, 207, 150, 10),
      Button(ui::IDOK, "&Close", 6, 212, 50, 14, kDefaultButton),
      Button(ui::IDHELP, "&Help", 62, 212, 50, 14)};
  t.items.insert(t.items.end(), std::begin(more), std::end(more));
  return t;
}

// Three bands from top to bottom: the next scan, a row for adding a task, and the task list. The
// top fields are ES_READONLY, so they display and can be copied from but not typed in. The combo
// boxes stand 10 below their labels, and their height of 80 includes the opened list.
// LVS_SINGLESEL limits the list to one selected row, so Remove and Status have at most one task to
// act on.
DialogTemplate Scheduler() {
  return Dialog(kIddScheduler, "Scheduled scan", 330, 250, kModalDialog, {
      Group(-1, "Next scan at", 6, 4, 318, 34),
      Edit(kIdcNextDate, 12, 16, 80, 12, ui::ES_READONLY),
      Label(kIdcAtLabel, " at: ", 94, 18, 18, 10),
      Edit(kIdcNextHour, 114, 16, 18, 12, ui::ES_READONLY),
      Label(-1, ":", 134, 18, 4, 10),
      Edit(kIdcNextMinute, 140, 16, 18, 12, ui::ES_READONLY),
      Edit(kIdcNextStyle, 164, 16, 50, 12, ui::ES_READONLY),
      Label(kIdcScheduleStatus, "", 220, 18, 98, 10),
      Group(-1, "Add scheduling task", 6, 42, 318, 58),
      Label(kIdcWhenLabel, "When:", 12, 54, 40, 10),
      ComboBox(kIdcKindBox, 12, 64, 90, 80, kDropDownList),
      Label(kIdcDayLabel, "Day:", 108, 54, 40, 10),
      ComboBox(kIdcDayBox, 108, 64, 50, 80, kDropDownList),
      Label(kIdcHourLabel, "Hour:", 164, 54, 30, 10),
      ComboBox(kIdcHourBox, 164, 64, 30, 80, kDropDownList),
      Label(kIdcMinutesLabel, "Minutes:", 200, 54, 34, 10),
      ComboBox(kIdcMinuteBox, 200, 64, 30, 80, kDropDownList),
      Label(kIdcStylesLabel, "Styles:", 236, 54, 40, 10),
      ComboBox(kIdcStyleBox, 236, 64, 50, 80, kDropDownList),
      Button(kIdcAddTask, "&Add", 290, 64, 30, 14),
      Group(-1, "Scheduled tasks", 6, 104, 318, 120),
      ListView(kIdcTaskList, 12, 116, 250, 102,
               ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::WS_TABSTOP | ui::WS_BORDER),
      Button(kIdcRemoveTask, "&Remove", 268, 116, 50, 14),
      Button(kIdcTaskStatus, "&Status", 268, 134, 50, 14),
      Button(ui::IDOK, "OK", 6, 230, 50, 14, kDefaultButton),
      Button(ui::IDCANCEL, "Cancel", 62, 230, 50, 14),
      Button(kIdcActivate, "&Activate", 118, 230, 60, 14),
      Button(ui::IDHELP, "Help", 184, 230, 50, 14)});
}

// Enter opens the report, as "&View report" is the default button and carries IDOK. The button
// that reads OK is IDCANCEL and merely dismisses the box, so the caller must test the returned id
// and not think of the caption.
DialogTemplate InfectionWarning() {
  return Dialog(kIddInfectionWarning, "Ulbrek QTX", 220, 64, kModalDialog,
                {Label(-1, "A possible virus infection was found the last time this style was used!", 10, 10, 200, 20),
                 Button(ui::IDOK, "&View report", 40, 40, 60, 14, kDefaultButton),
                 Button(ui::IDCANCEL, "OK", 120, 40, 60, 14)});
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDiskette(), HexDisplay(), VirusLibrary(), Scheduler(), InfectionWarning()};
  // Many of these repeat captions already present in the templates above, so both copies must be
  // changed together. The space at each end of " at: " is part of the text.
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

// Builds all five templates at program start, long before a dialog is opened, so kHexLines and
// kPropertyLines must be known by then.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
