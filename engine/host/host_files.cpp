/*
 * Adapts the platform's file functions to the engine's host interface and puts them in a table
 * with the memory functions. The three ways of opening share one helper and differ in access,
 * sharing and disposition. No state is kept here: handles pass straight through to the platform.
 */
#include "engine/host/host_files.h"

#include "platform/fs/file.h"

namespace engine::host {
namespace {

// A null path and a failed open both become kHostBadHandle, the one value callers test.
uint32_t Open(const char* path, uint32_t access, uint32_t share, plat::fs::Disposition disposition) {
  if (!path) return kHostBadHandle;
  plat::fs::FileHandle h = plat::fs::OpenFile(path, access, share, disposition);
  return h == plat::fs::kInvalidFile ? kHostBadHandle : h;
}

}  // namespace

uint32_t ENGINE_HOSTCALL OpenRead(const char* path) {
  return Open(path, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
}

uint32_t ENGINE_HOSTCALL OpenUpdate(const char* path) {
  return Open(path, plat::fs::kAccessReadWrite, plat::fs::kShareNone, plat::fs::Disposition::kOpenExisting);
}

uint32_t ENGINE_HOSTCALL Create(const char* path) {
  // An existing file of that name is emptied.
  return Open(path, plat::fs::kAccessWrite, plat::fs::kShareNone, plat::fs::Disposition::kCreateAlways);
}

uint32_t Read(uint32_t handle, void* buffer, uint32_t count, uint32_t failure) {
  uint32_t done = 0;
  if (!plat::fs::ReadFile(handle, buffer, count, &done)) return failure;
  // Only 16 bits come back, so a full read of 65536 bytes would answer 0, just like end of file.
  return done & 0xFFFF;
}

uint32_t ENGINE_HOSTCALL Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  int64_t pos = plat::fs::SeekFile(handle, offset, origin);
  // A position that 32 bits cannot hold fails, as a seek without a high part does.
  if (pos < 0 || pos >= static_cast<int64_t>(kHostBadPosition)) return kHostBadPosition;
  return static_cast<uint32_t>(pos);
}

uint32_t ENGINE_HOSTCALL Write(uint32_t handle, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  if (!plat::fs::WriteFile(handle, buffer, count, &done)) return kHostFailure;
  return done & 0xFFFF;
}

uint16_t ENGINE_HOSTCALL Close(uint32_t handle) { return plat::fs::CloseFile(handle) ? 0 : kHostFailure; }

void ENGINE_HOSTCALL Idle(uint16_t) {}

uint16_t ENGINE_HOSTCALL DiskQuery() { return 0; }

HostInterface FileAndMemorySlots() {
  // Slots not assigned below stay null until the host fills them; Read needs a wrapper because of
  // its extra failure argument.
  HostInterface h{};
  h.HostAlloc = Alloc;
  h.HostFree = Free;
  h.HostOpenRead = OpenRead;
  h.HostOpenUpdate = OpenUpdate;
  h.HostCreate = Create;
  h.HostSeek = Seek;
  h.HostWrite = Write;
  h.HostClose = Close;
  h.HostIdle = Idle;
  h.HostDiskQuery = DiskQuery;
  return h;
}

}  // namespace engine::host
