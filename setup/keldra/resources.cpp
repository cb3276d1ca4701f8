// KELDRA's dialogs and strings.
#include "platform/core/ascii.h"
#include "platform/ui/ui.h"
#include "setup/keldra/keldra.h"

namespace keldra {
namespace {

ui::DialogItem Item(int id, const char* cls, const char* text, int x, int y, int cx, int cy, uint32_t style = 0) {
  return ui::DialogItem{id, cls, text, x, y, cx, cy, style, 0};
}

ui::DialogTemplate ScanDialog(int id, const char* text, bool withCancel) {
  ui::DialogTemplate t{id, "Ulbrek QTX Setup", 0, 0, 220, 76, ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME, "MS Sans Serif", 8, {}};
  t.items.push_back(Item(kMessageText, ui::kStaticClass, text, 10, 8, 200, 18, ui::SS_CENTER));
  t.items.push_back(Item(kPercentBar, ui::kStaticClass, "", 10, 30, 200, 12));
  if (withCancel) t.items.push_back(Item(kButtonCancel, ui::kButtonClass, "&Cancel", 85, 52, 50, 14, ui::BS_DEFPUSHBUTTON));
  // OK and Abort end the dialog when KELDRA presses them: they take no room, so the user
  // cannot end the scan with them.
  t.items.push_back(Item(kButtonOk, ui::kButtonClass, "OK", 0, 0, 0, 0));
  t.items.push_back(Item(kButtonAbort, ui::kButtonClass, "Abort", 0, 0, 0, 0));
  return t;
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs.push_back(ScanDialog(kScanMemoryTemplate, "Setup is scanning memory for known viruses...", false));
  r.dialogs.push_back(ScanDialog(kScanDriveTemplate, "Setup is scanning drive %s for known viruses...", true));
  ui::DialogTemplate exitBox{kExitTemplate, "Severe", 0, 0, 240, 80, ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME, "MS Sans Serif", 8, {}};
  exitBox.items = {Item(kMessageText, ui::kStaticClass, "", 10, 8, 220, 44),
                   Item(kButtonAbort, ui::kButtonClass, "E&xit Setup", 90, 58, 60, 14, ui::BS_DEFPUSHBUTTON)};
  ui::DialogTemplate resume{kResumeOrCancelTemplate, "Warning", 0, 0, 260, 90,
                            ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME, "MS Sans Serif", 8, {}};
  resume.items = {Item(kMessageText, ui::kStaticClass, "", 10, 8, 240, 54),
                  Item(kButtonOk, ui::kButtonClass, "&Resume", 70, 68, 50, 14, ui::BS_DEFPUSHBUTTON),
                  Item(kButtonCancel, ui::kButtonClass, "&Cancel", 140, 68, 50, 14)};
  r.dialogs.push_back(exitBox);
  r.dialogs.push_back(resume);
  r.strings = {
      {kIdsInfectionTitle, "Possible Virus Infection!"},
      {kIdsMemoryInfected, "Memory is possibly infected by %s and Ulbrek QTX can therefore not be installed."},
      {kIdsAreasInfected, "The system area of drive %s is possibly infected by %s."},
      {kIdsFileInfected, "The file %s is possibly infected by %s."},
      {kIdsResumeOrCancel,
       "Click Resume to continue scanning and then install QTX.\nClick Cancel to skip the rest of the scan and "
       "install QTX immediately."},
  };
  return r;
}

const ui::ResourceRegistrar kResources(kModuleName, Make());

}  // namespace

int TemplateByName(const char* name) {
  if (!name) return 0;
  if (plat::core::EqualNoCase(name, kScanMemoryName)) return kScanMemoryTemplate;
  if (plat::core::EqualNoCase(name, kScanDriveName)) return kScanDriveTemplate;
  if (plat::core::EqualNoCase(name, "MY_EXIT")) return kExitTemplate;
  if (plat::core::EqualNoCase(name, "MY_RESUMEORCANCEL")) return kResumeOrCancelTemplate;
  return 0;
}

}  // namespace keldra
