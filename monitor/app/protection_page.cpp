// The protection page (Advanced tab): the level of protection and the watched areas.
#include "monitor/app/page_procs.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "monitor/lib/umx_ipc32.h"

namespace vantumx {

namespace ui = plat::ui;

namespace {

ui::Hwnd Page() { return g_pages.pages[kPageProtection]; }
void Check(int id, bool on) { ui::CheckDlgButton(Page(), id, on ? 1 : 0); }

void CheckLevel(uint8_t level) {
  // Relies on the two buttons having consecutive numbers: level 1 gives kIdProtNormal, level 2
  // kIdProtStrict, and level 0 the number below, which is refused.
  int id = kIdProtNormal - 1 + level;
  // A level outside 1 and 2 checks neither button.
  if (id < kIdProtNormal || id > kIdProtStrict) {
    Check(kIdProtNormal, false);
    Check(kIdProtStrict, false);
    return;
  }
  ui::CheckRadioButton(Page(), kIdProtNormal, kIdProtStrict, id);
}

}  // namespace

// Sets each box on or off, so it also suits a page that already shows other values.
void ShowProtectionValues(const umx::MonOpt& opt) {
  CheckLevel(opt.protLevel);
  Check(kIdProtPort, opt.ioPortAcc != 0);
  Check(kIdProtFile, opt.fileIoAcc != 0);
  Check(kIdProtDisk, opt.diskIoAcc != 0);
  Check(kIdProtDos, opt.dosKrnAcc != 0);
}

void ClearProtectionAreas() {
  for (int id : {kIdProtPort, kIdProtFile, kIdProtDisk, kIdProtDos}) Check(id, false);
}

intptr_t ProtectionPageProc(int, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  // Only checks boxes and never clears one, which is enough for a new page whose boxes start
  // unchecked.
  if (msg == WM_UMX_PAGEINIT) {
    CheckLevel(g_monOpt.protLevel);
    if (g_monOpt.ioPortAcc) Check(kIdProtPort, true);
    if (g_monOpt.fileIoAcc) Check(kIdProtFile, true);
    if (g_monOpt.diskIoAcc) Check(kIdProtDisk, true);
    if (g_monOpt.dosKrnAcc) Check(kIdProtDos, true);
    return 0;
  }
  if (msg == ui::WM_COMMAND && ui::HiWord(wp) == ui::BN_CLICKED && ui::LoWord(wp) == kIdProtReset) {
    // When the defaults cannot be had, the page stays as it is.
    if (IpcDefMonOpt(&g_monOpt) != 0) return 0;
    // The defaults are sent but not saved here; OK, Apply or the end of the dialog saves them.
    IpcSetMonOpt(&g_monOpt);
    ShowProtectionValues(g_monOpt);
  }
  return 0;
}

}  // namespace vantumx
