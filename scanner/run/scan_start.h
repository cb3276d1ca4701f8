#pragma once
// What the start of a scan run offers the dialogs around it.
#include <cstdint>

#include "engine/engine_records.h"
#include "platform/ui/ui.h"

namespace qtx {

// Writes the engine option word from the options in force and re-checks the database:
// 1 usable, 0 refused.
int SetEngineScanFlags();
// Conventional memory through the engine: 1 when a dangerous or stealth virus is active in
// memory (the scan must not start), else 0. Runs on the user-interface thread.
int CheckDosMemory(plat::ui::Module instance);
// The memory check's progress: moves the memory-check dialog's bar; never cancels.
uint16_t ENGINE_HOSTCALL OnMemoryScanProgress(uint16_t percent);

}  // namespace qtx
