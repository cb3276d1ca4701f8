#pragma once
// The OLE2 module: lists the document macros of Word and Excel compound documents with a CRC-32
// of each and removes marked macros in place. All file access and memory go through the host
// slots of the Ole2Context; the module links only the macro database reader and plat_core.
#include <cstdint>

#include "engine/ole2_entry.h"

namespace engine {

constexpr uint32_t kOle2Version = 0x0228;      // shown as 2.40
constexpr uint32_t kOle2OwnWorkArea = 0xFFEF;  // what Ole2Open allocates

uint32_t Ole2Version();
// Allocates a work area through the alloc slot and lays it out; 1, or 0 when the slot failed.
int Ole2Open(Ole2Context* ctx, uint32_t handle);
// Frees the work area of a context opened with Ole2Open.
void Ole2Close(Ole2Context* ctx);

}  // namespace engine
