#pragma once
// The link to the guard driver: load it, share the area with it, start guarding and the alarm
// thread; and the way back.
namespace pelx {

// True when the link runs; after a failure it has said "Unable to load PELX95.VXD" and released
// everything.
bool StartGuardDevice();
// Unlinks; releases only what exists.
void StopGuardDevice();
// Tells the driver the handling values in the area have changed.
bool NotifyGuardSettings();

}  // namespace pelx
