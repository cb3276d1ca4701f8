#pragma once
// The 16-bit sector companion of the sector bridge. It counts as present when its file lies where
// the bridge looks for it; its one entry reads BIOS sectors (here: the BIOS disks of drives.ini)
// with the contract of the real one: non-zero when the sectors were read into the buffer, 0 when
// nothing was read.
#include <cstdint>
#include <string_view>

namespace plat::devices {

// Connects to the companion whose file is at the DOS path given; false when it is not there.
bool ConnectSectorCompanion(std::string_view companionDosPath);
// Entry 0 of the companion.
uint16_t CompanionReadPhysicalSector(uint16_t drive, void* buffer, uint32_t size, uint16_t cylinder, uint16_t head,
                                     uint16_t sector, uint16_t count);

}  // namespace plat::devices
