#pragma once
// Memory whose address fits 32 bits, for buffers that travel as 32-bit register values (the
// parameter block of a DOS IOCTL request). In the 32-bit build every address does; in the
// 64-bit build such memory comes from the low 2 GiB.
#include <cstddef>

namespace plat::devices {

// Zero-filled memory of at least size bytes below 4 GiB; never freed. Null when none is left.
void* AllocLow32(size_t size);

}  // namespace plat::devices
