#pragma once
// The settings pages behind the main dialog's tab control: nine plain child dialogs served by
// one dialog procedure, and the operations that move values between them, the program's
// records and the monitor.
#include <cstdint>

#include "monitor/lib/records.h"
#include "platform/ui/ui.h"

namespace vantumx {

// Indexes of the page table.
enum PageIndex : int {
  kPageAlarm = 0,
  kPageFileExc = 1,
  kPageBootExc = 2,
  kPageMemExc = 3,
  kPageProtection = 4,
  kPageFileInc = 5,
  kPageFileExt = 6,
  kPageBootInc = 7,
  kPageMemInc = 8,
  kPageCount = 9
};

// Controls of the list pages.
constexpr int kIdListEdit = 1000;
constexpr int kIdListBox = 1001;
constexpr int kIdListAdd = 1010;
constexpr int kIdListRemove = 1011;
constexpr int kIdListSwitch1 = 1015;
constexpr int kIdListSwitch2 = 1016;
constexpr int kIdListReset = 1017;
constexpr int kIdListGroup = 1021;
constexpr int kIdListLabel = 1022;

// Controls of the alert page.
constexpr int kIdAlarmLogName = 1000;
constexpr int kIdAlarmContinue = 1005;
constexpr int kIdAlarmSound = 1006;
constexpr int kIdAlarmLog = 1007;
constexpr int kIdAlarmDump = 1008;
constexpr int kIdAlarmLists = 1009;
constexpr int kIdAlarmReset = 1010;
constexpr int kIdAlarmViewLog = 1011;
constexpr int kIdAlarmDumpName = 1012;
constexpr int kIdAlarmViewDump = 1013;
constexpr int kIdAlarmInteractive = 1019;

// Controls of the protection page.
constexpr int kIdProtNormal = 1002;
constexpr int kIdProtStrict = 1003;
constexpr int kIdProtFile = 1008;
constexpr int kIdProtDisk = 1009;
constexpr int kIdProtReset = 1010;
constexpr int kIdProtPort = 1019;
constexpr int kIdProtDos = 1020;

// State of the pages, valid while the main dialog exists.
struct PagesState {
  plat::ui::Hwnd tab = 0;
  plat::ui::Hwnd pages[kPageCount] = {};
  int filesState = 1;  // 1 exclude, 2 include, 3 extensions
  int bootState = 1;   // 1 exclude, 2 include
  int memState = 1;
  int listsEnabled = 0;
  umx::MonOpt remembered = {};
};
extern PagesState g_pages;

// The tab control, its images, its tabs and the nine pages; the tab control's handle or 0.
plat::ui::Hwnd CreateSettingsPages(plat::ui::Hwnd mainDialog);
intptr_t SettingsPageProc(plat::ui::Hwnd h, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);
// The page of the tab that has the focus; the others hidden.
void ShowFocusedPage();
// The page switches posted by the list pages (and WM_UMX_ADVSWAP from outside).
void OnPageSwitch(uint32_t msg);

// 1 when the records and lists were sent, 0 when a file name was refused and nothing was.
int GatherSettings();
void ApplySettings();
void ResetAllSettings();
int OnProtectionOff();
int OnProtectionRestore();
// Sends or saves the seven lists in the order of their numbers, each with its page's list box.
void SetAllLists();
void SaveAllLists();

// The list box of list 1 to 7 (0 when its page does not exist).
plat::ui::Hwnd ListBoxOf(int list);

}  // namespace vantumx
