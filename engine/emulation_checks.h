#pragma once
// The emulation checks as the file check calls them: the one seam between the file check and
// the emulated DOS machine. engine/emulation_seam_default.cpp answers for them until the checks
// are linked; the checks then define these functions and that file leaves the build.
#include "engine/file_check.h"

namespace engine {

// Points the engine's emulator state at the work memory before a file is checked; the state,
// or null while no emulator is linked.
EmulatorState* ResetFileEmulator();

// Loads a COM image or an MZ program and prepares buffers 1, 2 and 3 (and the known-program
// flag); 0 when the program could not be loaded (the file is done, clean), 1 otherwise.
int ScanDosProgram(FileScanContext* ctx);
// 1 when the device driver holds a virus (hit buffer and g_currentRecord set), 0 when not.
int ScanDeviceDriver(FileScanContext* ctx);
// The emulation rounds: the place where an emulation record matched (it becomes the hit
// buffer), or an empty extent when nothing was found.
MatchBuffer ScanByEmulation(FileScanContext* ctx);

}  // namespace engine
