#pragma once
// qtxlw32's one export, ordinal 1: reads count sectors from (cylinder, head, sector) of a BIOS
// drive (0 = first diskette, 0x80 = first hard disk) into buffer (size bytes). Every argument is
// 32 bits; the companion receives the low 16 bits of all but the buffer and its size. Non-zero
// when the sectors were read.
#include <cstdint>

#include "platform/core/callconv.h"

extern "C" uint32_t PLAT_STDCALL CallReadPhysicalSector(uint32_t drive, void* buffer, uint32_t size,
                                                        uint32_t cylinder, uint32_t head, uint32_t sector,
                                                        uint32_t count);
using CallReadPhysicalSectorFn = uint32_t(PLAT_STDCALL*)(uint32_t, void*, uint32_t, uint32_t, uint32_t, uint32_t,
                                                         uint32_t);
