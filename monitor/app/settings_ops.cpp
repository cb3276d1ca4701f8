// Gathering, applying and resetting the settings of all pages, and the protection switch that
// other programs may ask for.
#include <cstring>
#include <string>

#include "monitor/app/page_procs.h"
#include "monitor/app/program_state.h"
#include "monitor/app/settings_pages.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/core/bounded.h"
#include "platform/fs/file.h"
#include "platform/fs/ops.h"
#include "platform/fw/fw.h"

namespace vantumx {

namespace ui = plat::ui;
namespace fs = plat::fs;

namespace {

bool Checked(int page, int id) { return g_pages.pages[page] && ui::IsDlgButtonChecked(g_pages.pages[page], id) == 1; }

// A name that can be opened, or created (and removed again), relative to the current directory.
bool UsableFileName(const std::string& name) {
  fs::FileHandle h = fs::OpenFile(name, fs::kAccessRead, fs::kShareNone, fs::Disposition::kOpenExisting);
  if (h != fs::kInvalidFile) {
    fs::CloseFile(h);
    return true;
  }
  h = fs::OpenFile(name, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateNew);
  if (h == fs::kInvalidFile) return false;
  fs::CloseFile(h);
  fs::DeleteFile(name);
  return true;
}

// The field's name into the record's 32-byte field; false (and the message) when unusable.
bool GatherFileName(int id, char (&field)[32], const char* refusal) {
  std::string name = ui::GetDlgItemText(g_pages.pages[kPageAlarm], id);
  // An empty name is refused like any other unusable one: the saved settings could not be read
  // back with it. The field takes 31 characters; a longer text (set by another program) cannot
  // be kept whole.
  if (name.empty() || name.size() > 31 || !UsableFileName(name)) {
    plat::fw::AfxMessageBox(refusal, ui::MB_OK);
    return false;
  }
  std::memset(field, 0, sizeof field);
  plat::core::CopyBounded(field, name);
  return true;
}

}  // namespace

void SetAllLists() {
  for (int list = 1; list <= 7; ++list) IpcSetLst(list, ListBoxOf(list));
}

void SaveAllLists() {
  for (int list = 1; list <= 7; ++list) IpcSavLst(list, ListBoxOf(list));
}

int GatherSettings() {
  if (!g_pages.pages[kPageAlarm] || !g_pages.pages[kPageProtection]) return 0;
  g_monOpt.protLevel = Checked(kPageProtection, kIdProtNormal) ? 1 : 2;
  g_monOpt.ioPortAcc = Checked(kPageProtection, kIdProtPort);
  g_monOpt.fileIoAcc = Checked(kPageProtection, kIdProtFile);
  g_monOpt.diskIoAcc = Checked(kPageProtection, kIdProtDisk);
  g_monOpt.dosKrnAcc = Checked(kPageProtection, kIdProtDos);
  g_alrOpt.interactive = Checked(kPageAlarm, kIdAlarmInteractive);
  g_alrOpt.cont = Checked(kPageAlarm, kIdAlarmContinue) ? 0 : 1;
  g_alrOpt.soundAlarm = Checked(kPageAlarm, kIdAlarmSound);
  g_alrOpt.logIncident = Checked(kPageAlarm, kIdAlarmLog);
  g_alrOpt.dumpBootSect = Checked(kPageAlarm, kIdAlarmDump);
  if (!GatherFileName(kIdAlarmLogName, g_alrOpt.logFilename, "Invalid Log Filename, please re-enter")) return 0;
  if (!GatherFileName(kIdAlarmDumpName, g_alrOpt.dumpFilename, "Invalid Dump Filename, please re-enter")) return 0;
  g_monOpt.usrIncExc = Checked(kPageAlarm, kIdAlarmLists);
  IpcSetMonOpt(&g_monOpt);
  IpcSetAlrOpt(&g_alrOpt);
  SetAllLists();
  return 1;
}

void ApplySettings() {
  GatherSettings();
  IpcSavMonOpt(&g_monOpt);
  IpcSavAlrOpt(&g_alrOpt);
  SaveAllLists();
}

void ResetAllSettings() {
  for (int list : {7, 6, 2, 1, 5, 4, 3}) {
    ui::Hwnd box = ListBoxOf(list);
    if (IpcDefLst(box, list) == 0) IpcSetLst(list, box);
  }
  if (IpcDefMonOpt(&g_monOpt) == 0) IpcSetMonOpt(&g_monOpt);
  if (IpcDefAlrOpt(&g_alrOpt) == 0) IpcSetAlrOpt(&g_alrOpt);
  if (g_pages.pages[kPageAlarm]) ShowAlarmValues(g_alrOpt, g_monOpt.usrIncExc);
  if (g_pages.pages[kPageProtection]) ShowProtectionValues(g_monOpt);
}

int OnProtectionOff() {
  g_pages.remembered = g_monOpt;
  g_monOpt.fileIoAcc = g_monOpt.diskIoAcc = g_monOpt.ioPortAcc = g_monOpt.dosKrnAcc = 0;
  if (g_pages.pages[kPageProtection]) ClearProtectionAreas();
  ApplySettings();
  return 0;
}

// The protection that was in force before it was switched off comes back, shown, sent and
// saved, just as switching it off was.
int OnProtectionRestore() {
  if (g_pages.remembered.protLevel == 0) return 0;  // never switched off
  g_monOpt = g_pages.remembered;
  if (g_pages.pages[kPageProtection]) ShowProtectionValues(g_monOpt);
  ApplySettings();
  return 0;
}

}  // namespace vantumx
