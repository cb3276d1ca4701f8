#pragma once
// What the administrator's alert template (through qtxmsg) forces on the options in force,
// and the alert texts it replaces.
#include <cstdint>

#include "scanner/options.h"

namespace qtx {

// MsgSwitches bits the scanner acts on.
constexpr uint32_t kMsgNoDelete = 0x08;
constexpr uint32_t kMsgNoMove = 0x10;
constexpr uint32_t kMsgReportInfected = 0x200;
constexpr uint32_t kMsgLogDirectories = 0x800;
constexpr uint32_t kMsgLogFiles = 0x1000;
constexpr uint32_t kMsgNoAutoContinue = 0x2000;

// The switch word of the template, 0 when it gave none.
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
