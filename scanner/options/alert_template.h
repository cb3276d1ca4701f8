#pragma once
// What the administrator's alert template (through qtxmsg) forces on the options in force,
// and the alert texts it replaces.
#include <cstdint>

#include "alerts/msg/qtxmsg.h"
#include "scanner/options/options.h"

namespace qtx {

// The switch word of the template (alerts::msg::MsgSwitch bits), 0 when it gave none.
extern uint32_t g_msgSwitches;
// Program-owned copies: title, in memory, cleaned in memory, boot sector, file, archive,
// general; null when the template has no such text.
constexpr int kAlertTextCount = 7;
extern const char* g_alertTexts[kAlertTextCount];

void ApplyForcedOptions(uint32_t switches, const char* reportName, const char* moveDirectory, OptionFlags* flags,
                        AdditionalOptions* additional);
void CopyAlertMessages(const char* const texts[kAlertTextCount]);
// Reads the template once and applies it (the frame's constructor).
void ReadAlertTemplate();

}  // namespace qtx
