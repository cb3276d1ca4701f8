#pragma once
// The emulation checks as the file check calls them: the one seam between the file check and
// the emulated DOS machine (engine/emulation_checks.cpp).
#include "engine/file_check.h"

namespace engine {

// Points the engine's emulator state at the work memory before a file is checked; the state,
// or null while no emulator is linked.
EmulatorState* ResetFileEmulator();
// The same for any check that uses the page area (the boot check): the engine's one emulator
// state reset over the loaded database; null while no database is loaded.
EmulatorState* ResetEngineEmulator();

// Loads a COM image or an MZ program and prepares buffers 1, 2 and 3 (and the known-program
// flag); 0 when the program could not be loaded (the file is done, clean), 1 otherwise.
int ScanDosProgram(FileScanContext* ctx);
// 1 when the device driver holds a virus (hit buffer and g_currentRecord set), 0 when not.
int ScanDeviceDriver(FileScanContext* ctx);
// The emulation rounds: the place where an emulation record matched (it becomes the hit
// buffer), or an empty extent when nothing was found.
MatchBuffer ScanByEmulation(FileScanContext* ctx);

// 1 when an emulation record for MZ programs (second flag 0x80) or for COM images (0x40)
// matches in the located window; g_currentRecord names it.
int MatchEmulatedExeRecords(MatchBuffer window);
int MatchEmulatedComRecords(MatchBuffer window);
// The trace record whose place the emulation searches.
int PickTraceLocation(EmulatorState& s);

}  // namespace engine
