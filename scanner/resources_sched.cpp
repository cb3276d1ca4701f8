// The templates and strings of the scheduler, the virus library, the hex display and the
// diskette choice.
#include "platform/ui/ui.h"
#include "platform/ui/messages.h"
#include "scanner/hex_display.h"
#include "scanner/scan_diskette_dlg.h"
#include "scanner/sched_strings.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogItem;
using ui::DialogTemplate;

constexpr uint32_t kPopup = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;

DialogItem Button(int id, const char* text, int x, int y, int cx, int cy, uint32_t style = ui::WS_TABSTOP) {
  return DialogItem{id, ui::kButtonClass, text, x, y, cx, cy, style, 0};
}
DialogItem Label(int id, const char* text, int x, int y, int cx, int cy) {
  return DialogItem{id, ui::kStaticClass, text, x, y, cx, cy, ui::SS_LEFT, 0};
}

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
  for (int i = 0; i < kHexLines; ++i)
    t.items.push_back(Label(kIdcHexFirstLine + i, "", 10, 10 + 9 * i, 306, 9));
  t.items.push_back(DialogItem{kIdcHexScrollBar, "ScrollBar", "", 326, 6, 10, 150, 0, 0});
  t.items.push_back(Button(kIdcMasterBootSector, "Master Boot Sector", 8, 162, 90, 10,
                           ui::BS_AUTORADIOBUTTON | ui::WS_GROUP | ui::WS_TABSTOP));
  t.items.push_back(Button(kIdcSystemBootSector, "System Boot Sector:", 8, 176, 90, 10, ui::BS_AUTORADIOBUTTON));
  t.items.push_back(DialogItem{kIdcHexDriveList, ui::kListBoxClass, "", 102, 162, 40, 30,
                               ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_DISABLED | ui::WS_TABSTOP | ui::WS_GROUP, 0});
  t.items.push_back(Button(ui::IDCANCEL, "OK", 342, 8, 42, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP | ui::WS_GROUP));
  t.items.push_back(Button(ui::IDHELP, "&Help", 342, 26, 42, 14));
  t.items.push_back(Button(kIdcHexPrint, "Print", 342, 44, 42, 14));
  return t;
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDiskette(), HexDisplay()};
  r.strings = {
      {kIdsCancel, "Cancel"},
      {kIdsHelp, "&Help"},
      {kIdsScanDisketteTitle, "Scan diskette"},
      {kIdsScanDriveA, "Scan A:"},
      {kIdsScanDriveB, "Scan B:"},
  };
  return r;
}

const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
