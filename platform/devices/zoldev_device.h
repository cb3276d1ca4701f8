#pragma once
// ZOLDEV32.VXD, the resident disk-access driver, simulated. Control code 0x80000003 takes a
// 36-byte register block in and out {u32 EDX, ECX, EBX, EAX, u32 high half of the buffer address
// (64-bit builds), 12 unused bytes, u16 flags, u16 buffer size} and performs the BIOS disk
// function in AH on the BIOS disk images of drives.ini: 0 reset, 2 read, 8 parameters; writes are
// refused. Carry (flags bit 0) and AH come back as a BIOS sets them.
namespace plat::devices {

inline constexpr const char* kZoldevName = "ZOLDEV32.VXD";
void RegisterZoldevDevice();

}  // namespace plat::devices
