// KELDRA's dialogs and strings.
#include "platform/core/ascii.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/ui.h"
#include "setup/keldra/keldra.h"

namespace keldra {
namespace {

using namespace ui::build;

constexpr uint32_t kSetupDialog = ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME;

// Both scan dialogs share this layout and differ in number, text and the visible Cancel button.
// The control numbers matter, since the scan steps and SubClassDlg find the text, bar and buttons
// by them.
ui::DialogTemplate ScanDialog(int id, const char* text, bool withCancel) {
  ui::DialogTemplate t = Dialog(id, "Ulbrek QTX Setup", 220, 76, kSetupDialog, {});
  t.items.push_back(Label(kMessageText, text, 10, 8, 200, 18, ui::SS_CENTER));
  // A plain label until SubClassDlg replaces its window procedure with the one that paints the
  // percentage.
  t.items.push_back(Label(kPercentBar, "", 10, 30, 200, 12));
  if (withCancel) t.items.push_back(Button(kButtonCancel, "&Cancel", 85, 52, 50, 14, ui::BS_DEFPUSHBUTTON));
  // OK and Abort end the dialog when KELDRA presses them: they take no room, so the user
  // cannot end the scan with them.
  t.items.push_back(Button(kButtonOk, "OK", 0, 0, 0, 0, ui::BS_PUSHBUTTON));
  t.items.push_back(Button(kButtonAbort, "Abort", 0, 0, 0, 0, ui::BS_PUSHBUTTON));
  return t;
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs.push_back(ScanDialog(kScanMemoryTemplate, "Setup is scanning memory for known viruses...", false));
  // StartDriveScan uses this text as a format and puts the drive in place of %s.
  r.dialogs.push_back(ScanDialog(kScanDriveTemplate, "Setup is scanning drive %s for known viruses...", true));
  // The text is empty because ButtonDlg fills it from the prepared message when the dialog opens.
  r.dialogs.push_back(Dialog(kExitTemplate, "Severe", 240, 80, kSetupDialog,
                             {Label(kMessageText, "", 10, 8, 220, 44),
                              Button(kButtonAbort, "E&xit Setup", 90, 58, 60, 14, ui::BS_DEFPUSHBUTTON)}));
  // Resume carries the OK number, the one answer AskResume takes as leave to go on.
  r.dialogs.push_back(Dialog(kResumeOrCancelTemplate, "Warning", 260, 90, kSetupDialog,
                             {Label(kMessageText, "", 10, 8, 240, 54),
                              Button(kButtonOk, "&Resume", 70, 68, 50, 14, ui::BS_DEFPUSHBUTTON),
                              Button(kButtonCancel, "&Cancel", 140, 68, 50, 14, ui::BS_PUSHBUTTON)}));
  // The infection texts are printf formats, so the count and order of their %s must match the
  // arguments given to Formatted: drive then virus name for the areas, path then virus name for a
  // file.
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

// Registered during static initialisation, so the dialogs and strings exist before an export of
// the loaded module can be called.
const ui::ResourceRegistrar kResources(kModuleName, Make());

}  // namespace

// A null name gives 0 like an unknown one. SubClassDlg acts on the two scan templates only and
// leaves a dialog of another number alone.
int TemplateByName(const char* name) {
  if (!name) return 0;
  if (plat::core::EqualNoCase(name, kScanMemoryName)) return kScanMemoryTemplate;
  if (plat::core::EqualNoCase(name, kScanDriveName)) return kScanDriveTemplate;
  if (plat::core::EqualNoCase(name, "MY_EXIT")) return kExitTemplate;
  if (plat::core::EqualNoCase(name, "MY_RESUMEORCANCEL")) return kResumeOrCancelTemplate;
  return 0;
}

}  // namespace keldra
