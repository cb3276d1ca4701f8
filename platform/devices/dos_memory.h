#pragma once
// Conventional memory: the root's dosmem.bin mapped at its real linear addresses, so that code
// which reads DOS memory areas by address finds them there. The file holds memory from linear
// address 0; what lies below kDosMemoryStart is not mapped (the host keeps its lowest pages
// unmapped), and what the file does not cover reads as zeros.
#include <cstdint>

namespace plat::devices {

inline constexpr uint32_t kDosMemoryStart = 0x10000;
inline constexpr uint32_t kDosMemoryEnd = 0xB0000;  // past the video and BIOS data areas we need

// Maps the image (once per process; a later call maps it again from the file, so tests can
// change it). False when the address range is not free.
bool MapDosMemory();
// True when [linear, linear + size) lies inside the mapped range.
bool DosMemoryMapped(uint32_t linear, uint32_t size);
// Pointer to a linear address of conventional memory (valid while mapped), or null.
const uint8_t* DosMemoryAt(uint32_t linear, uint32_t size);

}  // namespace plat::devices
