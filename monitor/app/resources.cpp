// VANTUMX's dialogs, string table, icons and pictures.
#include <string>

#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/ui.h"

namespace vantumx {
namespace {

namespace ui = plat::ui;
using Item = ui::DialogItem;

using namespace ui::build;

// Child style, because a page lies inside another window and has no frame or caption of its own.
constexpr uint32_t kPage = ui::WS_CHILD | ui::WS_VISIBLE;

// A list page: 301 x 116 dialog units at 8, 16 within the tab control.
struct ListPageLook {
  int id;
  const char* title;
  const char* label;  // nullptr: none
  // Caption of the button that offers another list of the same kind.
  const char* switch1;
  const char* switch2;  // nullptr: none
};

// Builds all seven list pages from one layout. The control numbers are the same on each page, so
// the code behind them can serve any list, and only the dialog number tells the pages apart. Add
// and Remove start disabled and have to be enabled at run time. LBS_NOTIFY makes the list box
// report selections to the page, and LBS_SORT keeps its entries in order.
ui::DialogTemplate ListPage(const ListPageLook& p) {
  std::vector<Item> items = {
      Group(kIdListGroup, p.title, 4, 2, 293, 110),
      Edit(kIdListEdit, 12, 26, 110, 12),
      ListBox(kIdListBox, 180, 14, 110, 72, ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_VSCROLL | ui::WS_BORDER | ui::WS_TABSTOP),
      Button(kIdListAdd, "Add->", 128, 26, 46, 14, kPushButton | ui::WS_DISABLED),
      Button(kIdListRemove, "Remove<-", 128, 44, 46, 14, kPushButton | ui::WS_DISABLED),
      Button(kIdListSwitch1, p.switch1, 12, 92, 82, 14),
      Button(kIdListReset, "Reset", 240, 92, 50, 14),
  };
  // Optional controls are added after the seven fixed ones, so they also come last in the tab
  // order. The include page for files has both and ends with nine controls; the extensions page
  // has no label and ends with eight.
  if (p.label) items.push_back(Label(kIdListLabel, p.label, 12, 15, 100, 9));
  // Only files have three lists, so only their include and extensions pages need a second switch.
  // It starts at 100, clear of the first, which ends at 12 + 82 = 94.
  if (p.switch2) items.push_back(Button(kIdListSwitch2, p.switch2, 100, 92, 90, 14));
  return DialogAt(p.id, "", 8, 16, 301, 116, kPage, std::move(items));
}

// Most of these controls fill g_alrOpt, but the include/exclude check box belongs to
// g_monOpt.usrIncExc. "Force action on infection" is stored inverted: checked gives cont = 0. The
// two file name fields are limited to 31 characters when gathered, since each record field holds
// 32 bytes with the ending zero. Frames have number 0 because no code needs to find them.
ui::DialogTemplate AlarmPage() {
  return DialogAt(kIddAlarmPage, "", 8, 16, 301, 116, kPage, {
      Group(0, "When a virus is found", 4, 2, 140, 72),
      Check(kIdAlarmInteractive, "Enable interactive mode", 10, 14, 128, 10),
      Check(kIdAlarmContinue, "Force action on infection", 10, 28, 128, 10),
      Check(kIdAlarmSound, "Enable sound", 10, 42, 128, 10),
      Check(kIdAlarmLists, "Enable user include/exclude lists", 4, 82, 140, 10),
      Group(0, "Reports", 150, 2, 147, 90),
      Check(kIdAlarmLog, "Log report to file", 156, 14, 100, 10),
      Edit(kIdAlarmLogName, 156, 27, 96, 12),
      Button(kIdAlarmViewLog, "View", 256, 26, 34, 14),
      Check(kIdAlarmDump, "Dump Boot Sector to file", 156, 46, 110, 10),
      Edit(kIdAlarmDumpName, 156, 59, 96, 12),
      Button(kIdAlarmViewDump, "View", 256, 58, 34, 14),
      Button(kIdAlarmReset, "Reset", 247, 98, 50, 14),
  });
}

// The two radio buttons form one group, so checking one clears the other. WS_GROUP on the first
// area check box ends that group, and must move along if another box is put before it.
ui::DialogTemplate ProtectionPage() {
  return DialogAt(kIddProtectionPage, "", 8, 16, 301, 116, kPage, {
      Group(0, "Level of protection", 4, 2, 100, 50),
      Radio(kIdProtNormal, "Normal", 12, 16, 80, 10, kFirstRadioButton),
      Radio(kIdProtStrict, "Strict", 12, 32, 80, 10, kRadioButton | ui::WS_TABSTOP),
      Group(0, "Areas", 112, 2, 185, 76),
      Check(kIdProtFile, "Enable File Protection", 120, 16, 170, 10, kCheckBox | ui::WS_GROUP),
      Check(kIdProtDisk, "Enable System Area Protection", 120, 30, 170, 10),
      Check(kIdProtPort, "Enable IO port protection", 120, 44, 170, 10),
      Check(kIdProtDos, "Enable DOS Integrity Protection", 120, 58, 170, 10),
      Button(kIdProtReset, "Reset", 247, 98, 50, 14),
  });
}

// Collects everything the program loads by number. Control numbers need to be unique only within
// one dialog: 1010 is the Unload button in the main dialog and the picture in the splash.
ui::Resources Make() {
  ui::Resources r;
  // The main dialog has no tab control in its template; the space between the picture row and the
  // buttons, about 29 to 180, is left for the one made at run time. The warning's four lines are
  // empty here and must keep consecutive numbers, 1026 to 1029. The About icon is named by its
  // number, "#129".
  r.dialogs = {
      Dialog(kIddMonitor, "Ulbrek Drevix", 330, 200, kModalDialog | ui::WS_MINIMIZEBOX, {
          Button(kIdPictureButton, "", 7, 5, 40, 24, ui::BS_OWNERDRAW),
          Label(0, "On-access protection of this workstation", 56, 12, 200, 9),
          Button(ui::IDOK, "OK", 7, 180, 50, 14, kDefaultButton),
          Button(ui::IDCANCEL, "Cancel", 61, 180, 50, 14),
          Button(kIdApplyButton, "&Apply", 115, 180, 50, 14),
          Button(kIdResetAllButton, "&Reset all", 169, 180, 50, 14),
          Button(kIdHelpButton, "&Help", 223, 180, 50, 14),
          Button(kIdUnloadButton, "&Unload", 277, 180, 46, 14),
      }),
      Dialog(kIddSplash, "", 200, 110, ui::WS_POPUP | ui::WS_BORDER, {
          Button(kIdSplashPicture, "", 0, 0, 200, 50, ui::BS_OWNERDRAW),
          Label(kIdSplashUpper, "Ulbrek Drevix", 10, 55, 180, 10, ui::SS_CENTER),
          Label(kIdSplashLower, "On-access virus protection", 10, 68, 180, 10, ui::SS_CENTER),
          Label(kIdSplashBottom, "Starting the monitor...", 10, 94, 180, 10, ui::SS_CENTER),
      }),
      Dialog(kIddAbout, "About", 200, 80, kModalDialog, {
          Label(0, "#" + std::to_string(kIdiTray), 10, 10, 20, 20, ui::SS_ICON),
          Label(kIdAboutTitle, "", 40, 10, 150, 9),
          Label(0, "Version 4.35", 40, 22, 150, 9),
          Label(0, "Watches programs as they run and warns of viruses.", 40, 34, 150, 18),
          Button(ui::IDOK, "OK", 75, 58, 50, 14, kDefaultButton),
      }),
      Dialog(kIddVirusWarning, "Virus Warning from Ulbrek Drevix", 260, 110, kModalDialog | ui::DS_SYSMODAL, {
          Group(0, "", 40, 4, 214, 78),
          Label(kIdWarningFirstLine + 0, "", 46, 14, 202, 9),
          Label(kIdWarningFirstLine + 1, "", 46, 30, 202, 9),
          Label(kIdWarningFirstLine + 2, "", 46, 46, 202, 9),
          Label(kIdWarningFirstLine + 3, "", 46, 62, 202, 9),
          Button(ui::IDOK, "OK", 70, 90, 50, 14, kDefaultButton),
          Button(kIdWarningHelp, "&Help", 140, 90, 50, 14),
      }),
      AlarmPage(),
      ProtectionPage(),
      ListPage({kIddFileExcPage, "Exclude filenames", "Filename:", "Include filenames", nullptr}),
      ListPage({kIddFileIncPage, "Include filenames", "Filename:", "Exclude filenames", "Include file extensions"}),
      ListPage({kIddFileExtPage, "File extensions", nullptr, "Include filenames", "Exclude filenames"}),
      ListPage({kIddBootExcPage, "Exclude list - Boot Viruses", "String:", "Include List", nullptr}),
      ListPage({kIddBootIncPage, "Include list - Boot Viruses", "String:", "Exclude List", nullptr}),
      ListPage({kIddMemExcPage, "Exclude list - Memory", "String:", "Include List", nullptr}),
      ListPage({kIddMemIncPage, "Include list - Memory", "String:", "Exclude List", nullptr}),
  };
  // The tab names must stay consecutive and in tab order, counted from kIdsFirstTab: the third tab
  // is 139 + 2 = 141, "Boot Sector". Some texts pass through fixed buffers in the main dialog, so
  // keep the tray tip below 64 characters and the menu texts below 80.
  r.strings = {
      {kIdsAbout, "&About"},
      {kIdsTitle, "Ulbrek Drevix"},
      {kIdsAboutTitle, "About Ulbrek Drevix"},
      {kIdsTrayTip, "Ulbrek Drevix loaded"},
      {kIdsFirstTab + 0, "Configure"},
      {kIdsFirstTab + 1, "Files"},
      {kIdsFirstTab + 2, "Boot Sector"},
      {kIdsFirstTab + 3, "Memory"},
      {kIdsFirstTab + 4, "Advanced"},
      {kIdsPageCaption, "Ulbrek Drevix"},
      {kIdsSyntaxError, "Error: Syntax error in this string"},
      {kIdsTooManyItems, "Error: Too many items in this configuration"},
      {kIdsStartScanner, "Start Ulbrek QTX"},
      {kIdsTooManyCharacters, "Error: Too many characters in string"},
      {kIdsDisabledSuffix, " (Disabled)"},
      {kIdsConfigure, "Configure"},
      {kIdsUnload, "Unload"},
      {kIdsCloseMenu, "Close Menu"},
      {kIdsUnloadQuestion, "Unload Ulbrek QTX from memory?"},
      {kIdsScannerFailed, "Unable to start virus scanner (QTX95)"},
      {kIdsScannerCaption, "Ulbrek QTX"},
      {kIdsHelpKeyword, "Drevix:"},
  };
  // The tray icon also serves as the window's icon and in the About box; the other one is drawn
  // when the main window is minimized or dragged.
  r.icons = {{kIdiWindow, "vantumx.ico"}, {kIdiTray, "vantumx_tray.ico"}};
  // The tab pictures count up from kIdbFirstTabImage in the same order as the tab names, so a new
  // or moved tab means changing both lists.
  r.bitmaps = {{kIdbMonitorPicture, "drevix_monitor.bmp"},
               {kIdbWarningPicture, "drevix_warning.bmp"},
               {kIdbSplashPicture, "drevix_splash.bmp"},
               {kIdbFirstTabImage + 0, "drevix_tab1.bmp"},
               {kIdbFirstTabImage + 1, "drevix_tab2.bmp"},
               {kIdbFirstTabImage + 2, "drevix_tab3.bmp"},
               {kIdbFirstTabImage + 3, "drevix_tab4.bmp"},
               {kIdbFirstTabImage + 4, "drevix_tab5.bmp"}};
  // Stops the build when the count is changed without a look at the lists above; it does not count
  // their entries.
  static_assert(kTabImageCount == 5, "one picture for each tab");
  return r;
}

// Nothing refers to this object: constructing it before main is what hands over the resources.
// Make() therefore runs during static initialization and must not use objects that other source
// files set up at run time.
const ui::ResourceRegistrar kResources("VANTUMX", Make(), true);

}  // namespace
}  // namespace vantumx
