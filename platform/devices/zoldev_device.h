#pragma once
// ZOLDEV32.VXD, the resident disk-access driver, simulated. Control code umx::kIoctlZoldevInt13
// takes a register block (umx::DiskRegs) in and out and performs the BIOS disk function in AH on
// the BIOS disk images of drives.ini: 0 reset, 2 read, 8 parameters; writes are refused. Carry
// (flags bit 0) and AH come back as a BIOS sets them.
namespace plat::devices {

// Registers the device class (umx::kDiskDevice).
void RegisterZoldevDevice();

}  // namespace plat::devices
