#pragma once
// The file functions that the engine hosts implement the same way: files of the DOS namespace.
// Any thread may use them. The hosts differ only in what a failed read answers.
#include <cstdint>

#include "engine/engine_records.h"
#include "engine/host/host_memory.h"

namespace engine::host {

uint32_t ENGINE_HOSTCALL OpenRead(const char* path);
uint32_t ENGINE_HOSTCALL OpenUpdate(const char* path);
uint32_t ENGINE_HOSTCALL Create(const char* path);
// Bytes read (low 16 bits), or `failure` when the read failed.
uint32_t Read(uint32_t handle, void* buffer, uint32_t count, uint32_t failure);
uint32_t ENGINE_HOSTCALL Seek(uint32_t handle, int32_t offset, uint16_t origin);
uint32_t ENGINE_HOSTCALL Write(uint32_t handle, const void* buffer, uint32_t count);
uint16_t ENGINE_HOSTCALL Close(uint32_t handle);
void ENGINE_HOSTCALL Idle(uint16_t step);
uint16_t ENGINE_HOSTCALL DiskQuery();

// An interface with these functions and the memory ones in their slots; the caller fills HostRead
// and the disk slots.
HostInterface FileAndMemorySlots();

}  // namespace engine::host
