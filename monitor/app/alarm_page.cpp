// The alert page (Configure tab): what the monitor does on an alert and where it reports.
#include <string>

#include "monitor/app/page_procs.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "monitor/app/viewer.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/core/bounded.h"

namespace vantumx {

namespace ui = plat::ui;

namespace {

ui::Hwnd Page() { return g_pages.pages[kPageAlarm]; }

void Enable(int id, bool on) { ui::EnableWindow(ui::GetDlgItem(Page(), id), on); }
void Check(int id, bool on) { ui::CheckDlgButton(Page(), id, on ? 1 : 0); }
bool Checked(int id) { return ui::IsDlgButtonChecked(Page(), id) == 1; }

// Fills the controls from g_alrOpt when the page is created. It sets check marks and clears none,
// so it relies on boxes that start out unchecked; ShowAlarmValues is the one that can redraw a
// page already in use.
void LoadPage() {
  Enable(kIdAlarmViewLog, false);
  Enable(kIdAlarmViewDump, false);
  if (g_alrOpt.interactive) {
    Check(kIdAlarmInteractive, true);
    // The Continue box shows the inverse of the field: cont == 0 puts the check mark in, any other
    // value leaves it out.
    if (g_alrOpt.cont == 0) Check(kIdAlarmContinue, true);
  } else {
    Check(kIdAlarmContinue, true);
    Enable(kIdAlarmContinue, false);
  }
  if (g_alrOpt.soundAlarm) Check(kIdAlarmSound, true);
  if (g_alrOpt.logIncident) Check(kIdAlarmLog, true);
  if (g_alrOpt.dumpBootSect) Check(kIdAlarmDump, true);
  if (g_alrOpt.logFilename[0]) ui::SetDlgItemText(Page(), kIdAlarmLogName, plat::core::FieldText(g_alrOpt.logFilename));
  if (g_alrOpt.dumpFilename[0]) ui::SetDlgItemText(Page(), kIdAlarmDumpName, plat::core::FieldText(g_alrOpt.dumpFilename));
  if (g_monOpt.usrIncExc) Check(kIdAlarmLists, true);
  ui::SendDlgItemMessage(Page(), kIdAlarmLogName, ui::EM_LIMITTEXT, 31);
  ui::SendDlgItemMessage(Page(), kIdAlarmDumpName, ui::EM_LIMITTEXT, 31);
}

// Clicking Interactive back on unlocks the Continue box but leaves it checked, so the user has to
// clear it by hand.
void OnInteractiveClicked() {
  if (Checked(kIdAlarmInteractive)) {
    Enable(kIdAlarmContinue, true);
  } else {
    // A monitor that does not ask the user always forces the action.
    Check(kIdAlarmContinue, true);
    Enable(kIdAlarmContinue, false);
  }
}

// The flag is stored before the messages go out, because a list page that does not exist yet is
// skipped here and reads listsEnabled in its own loading step.
void OnListsClicked() {
  g_pages.listsEnabled = Checked(kIdAlarmLists) ? 1 : 0;
  for (int i : {kPageFileExc, kPageBootExc, kPageMemExc, kPageFileInc, kPageFileExt, kPageBootInc, kPageMemInc})
    if (g_pages.pages[i]) ui::Post(g_pages.pages[i], WM_UMX_LISTSON, static_cast<ui::Wparam>(g_pages.listsEnabled));
}

void OnReset() {
  umx::MonOpt factory{};
  // The tests run in this order so that a failed read of the monitor defaults leaves g_alrOpt
  // untouched. From the monitor defaults just usrIncExc is used, for the display; g_monOpt keeps
  // its values.
  if (IpcDefMonOpt(&factory) != 0 || IpcDefAlrOpt(&g_alrOpt) != 0) return;
  IpcSetAlrOpt(&g_alrOpt);
  ShowAlarmValues(g_alrOpt, factory.usrIncExc);
}

// The file of the name last gathered or loaded, in the root of the current drive.
void View(const char* name) {
  // A logFilename of ALERT.LOG gives the command line NOTEPAD \ALERT.LOG.
  std::string line = "NOTEPAD \\";
  line += name;
  StartViewerProgram(line);
}

}  // namespace

// Writes each check box both ways, on or off, so it works whatever the page showed before.
void ShowAlarmValues(const umx::AlrOpt& opt, uint8_t usrIncExc) {
  Check(kIdAlarmInteractive, opt.interactive != 0);
  // Reads back the Interactive box set on the line above, so these two lines must stay in this
  // order.
  Enable(kIdAlarmContinue, Checked(kIdAlarmInteractive));
  Check(kIdAlarmContinue, opt.cont == 0);
  Check(kIdAlarmSound, opt.soundAlarm != 0);
  Check(kIdAlarmLog, opt.logIncident != 0);
  Check(kIdAlarmDump, opt.dumpBootSect != 0);
  if (opt.logFilename[0]) ui::SetDlgItemText(Page(), kIdAlarmLogName, plat::core::FieldText(opt.logFilename));
  if (opt.dumpFilename[0]) ui::SetDlgItemText(Page(), kIdAlarmDumpName, plat::core::FieldText(opt.dumpFilename));
  Check(kIdAlarmLists, usrIncExc != 0);
}

// The index parameter goes unused because there is a single alert page, reached through Page().
// Notifications other than button clicks, such as those of the two name fields, end at the
// WM_COMMAND test.
intptr_t AlarmPageProc(int, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  if (msg == WM_UMX_PAGEINIT) {
    LoadPage();
    return 0;
  }
  if (msg != ui::WM_COMMAND || ui::HiWord(wp) != ui::BN_CLICKED) return 0;
  switch (static_cast<int>(ui::LoWord(wp))) {
    case kIdAlarmInteractive: OnInteractiveClicked(); break;
    case kIdAlarmLists: OnListsClicked(); break;
    case kIdAlarmReset: OnReset(); break;
    case kIdAlarmViewLog: View(g_alrOpt.logFilename); break;
    case kIdAlarmViewDump: View(g_alrOpt.dumpFilename); break;
    default: break;
  }
  return 0;
}

}  // namespace vantumx
