/*
 * Carries the alert template's switches, names and texts into the options in force.
 * ReadAlertTemplate opens the template, feeds the switches to ApplyForcedOptions and the texts to
 * CopyAlertMessages, then closes it. Both helpers work only on what they are passed, apart from
 * the g_alertTexts table that the second fills.
 */
#include "scanner/options/alert_template.h"

#include <cstring>

#include "alerts/msg/qtxmsg.h"
#include "platform/core/bounded.h"

namespace qtx {

uint32_t g_msgSwitches;
const char* g_alertTexts[kAlertTextCount];

void ApplyForcedOptions(uint32_t switches, const char* reportName, const char* moveDirectory, OptionFlags* f,
                        AdditionalOptions*) {
  // A forbidden action falls back to NoAction, so an action stays selected; when delete was not
  // chosen, the options stay as they are.
  if ((switches & alerts::msg::kSwNoDelete) && f->DeleteInfected) {
    f->DeleteInfected = f->OverwriteBeforeDelete = 0;
    f->NoAction = 1;
  }
  if ((switches & alerts::msg::kSwNoMove) && f->MoveInfected) {
    f->MoveInfected = 0;
    f->NoAction = 1;
  }
  if (moveDirectory) plat::core::CopyBounded(f->MoveDirectory, moveDirectory);
  if (reportName) plat::core::CopyBounded(f->ReportFileName, reportName);
  // With several detail bits the last one in this order wins.
  if (switches & alerts::msg::kSwReportFileYes) f->LogInfectedFiles = 1, f->LogDirectories = f->LogFiles = 0;
  if (switches & alerts::msg::kSwLogDirectories) f->LogDirectories = 1, f->LogInfectedFiles = f->LogFiles = 0;
  if (switches & alerts::msg::kSwLogFiles) f->LogFiles = 1, f->LogInfectedFiles = f->LogDirectories = 0;
  if (switches & alerts::msg::kSwNoAutoMode) f->DontStopOnVirus = 0;
}

void CopyAlertMessages(const char* const texts[kAlertTextCount]) {
  for (int i = 0; i < kAlertTextCount; ++i) {
    // A missing text leaves the entry as it was, null at start-up.
    if (!texts[i]) continue;
    size_t size = std::strlen(texts[i]) + 1;
    char* copy = new char[size];  // kept for the whole run
    std::memcpy(copy, texts[i], size);
    g_alertTexts[i] = copy;
  }
}

void ReadAlertTemplate() {
  int32_t r = VTR_MSG_Init();
  // With 0 there is nothing to read, and VTR_MSG_Exit is not called either. Result 1 brings
  // switches, 2 brings texts and 3 brings both.
  if (r == 0) return;
  if (r == 1 || r == 3) {
    const char* reportName = nullptr;
    const char* moveDirectory = nullptr;
    g_msgSwitches = VTR_MSG_Control(&reportName, &moveDirectory);
    ApplyForcedOptions(g_msgSwitches, reportName, moveDirectory, &g_optionFlags, &g_additionalOptions);
  }
  if (r == 2 || r == 3) {
    const char* t[kAlertTextCount] = {};
    VTR_MSG_Messages(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    CopyAlertMessages(t);
  }
  VTR_MSG_Exit();
}

}  // namespace qtx
