// The templates and strings of the scheduler, the virus library, the hex display and the
// diskette choice.
#include "platform/ui/ui.h"
#include "platform/ui/messages.h"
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

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDiskette()};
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
