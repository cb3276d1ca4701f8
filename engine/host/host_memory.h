#pragma once
// The engine's memory slots as every host of it fills them (the scanner, the engine library and
// the guard's configuration program): fresh zero-filled pages per block, given back whole. Any
// thread may use them.
#include <cstdint>

#include "engine/engine_records.h"

namespace engine::host {

void* ENGINE_HOSTCALL Alloc(uint32_t size);
// 0, or kHostFailure for a block Alloc did not hand out.
uint16_t ENGINE_HOSTCALL Free(void* block);

}  // namespace engine::host
