// The memory and file functions of the host: any thread may use them.
#include <sys/mman.h>

#include <map>
#include <mutex>

#include "platform/fs/file.h"
#include "scanner/engine_host.h"

namespace qtx {
namespace {

std::mutex g_blocksMutex;
// The sizes are kept because munmap needs the length, which HostFree is not given.
std::map<void*, size_t> g_blocks;  // what HostAlloc handed out, for HostFree

// Turns a null path and the platform's own invalid handle into kHostBadHandle, the one failure
// value the three opening functions return.
uint32_t Open(const char* path, uint32_t access, uint32_t share, plat::fs::Disposition disposition) {
  if (!path) return engine::kHostBadHandle;
  plat::fs::FileHandle h = plat::fs::OpenFile(path, access, share, disposition);
  return h == plat::fs::kInvalidFile ? engine::kHostBadHandle : h;
}

}  // namespace

void* ENGINE_HOSTCALL HostAlloc(uint32_t size) {
  // mmap refuses a length of 0, so an empty request gets a block of its own too.
  if (size == 0) size = 1;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  std::lock_guard<std::mutex> l(g_blocksMutex);
  g_blocks[p] = size;
  return p;
}

uint16_t ENGINE_HOSTCALL HostFree(void* block) {
  size_t size = 0;
  {
    std::lock_guard<std::mutex> l(g_blocksMutex);
    auto it = g_blocks.find(block);
    // A null pointer, a foreign one or a block already freed is not in the map and fails here,
    // before munmap.
    if (it == g_blocks.end()) return engine::kHostFailure;
    size = it->second;
    // The entry goes before the unmapping: once unmapped, the address may be handed to another
    // thread's HostAlloc, and erasing later would remove that thread's entry.
    g_blocks.erase(it);
  }
  return munmap(block, size) == 0 ? 0 : engine::kHostFailure;
}

uint32_t ENGINE_HOSTCALL HostOpenRead(const char* path) {
  return Open(path, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
}

uint32_t ENGINE_HOSTCALL HostOpenUpdate(const char* path) {
  return Open(path, plat::fs::kAccessReadWrite, plat::fs::kShareNone, plat::fs::Disposition::kOpenExisting);
}

uint32_t ENGINE_HOSTCALL HostCreate(const char* path) {
  return Open(path, plat::fs::kAccessWrite, plat::fs::kShareNone, plat::fs::Disposition::kCreateAlways);
}

uint32_t ENGINE_HOSTCALL HostRead(uint32_t handle, void* buffer, uint32_t count) {
  uint32_t done = 0;
  // A failed read returns 0, the same as a read that delivered no bytes.
  if (!plat::fs::ReadFile(handle, buffer, count, &done)) return 0;
  // Only the low 16 bits of the count go back: 0x10000 bytes read would report 0, so a request
  // should stay within 0xFFFF.
  return done & 0xFFFF;
}

uint32_t ENGINE_HOSTCALL HostSeek(uint32_t handle, int32_t offset, uint16_t origin) {
  int64_t pos = plat::fs::SeekFile(handle, offset, origin);
  // A position that 32 bits cannot hold fails, as a seek without a high part does.
  if (pos < 0 || pos >= static_cast<int64_t>(engine::kHostBadPosition)) return engine::kHostBadPosition;
  return static_cast<uint32_t>(pos);
}

uint32_t ENGINE_HOSTCALL HostWrite(uint32_t handle, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  if (!plat::fs::WriteFile(handle, buffer, count, &done)) return engine::kHostFailure;
  return done & 0xFFFF;
}

uint16_t ENGINE_HOSTCALL HostClose(uint32_t handle) {
  return plat::fs::CloseFile(handle) ? 0 : engine::kHostFailure;
}

void ENGINE_HOSTCALL HostIdle(uint16_t) {}

uint16_t ENGINE_HOSTCALL HostDiskQuery() { return 0; }

engine::HostInterface EngineHostInterface() {
  // Starting from a zeroed table, a member added to the interface stays null until it is assigned
  // here.
  engine::HostInterface h{};
  h.HostAlloc = HostAlloc;
  h.HostFree = HostFree;
  h.HostOpenRead = HostOpenRead;
  h.HostOpenUpdate = HostOpenUpdate;
  h.HostCreate = HostCreate;
  h.HostRead = HostRead;
  h.HostSeek = HostSeek;
  h.HostWrite = HostWrite;
  h.HostClose = HostClose;
  h.HostIdle = HostIdle;
  h.HostDiskOpen = HostDiskOpen;
  h.HostDiskRead = HostDiskRead;
  h.HostDiskQuery = HostDiskQuery;
  h.HostDiskClose = HostDiskClose;
  return h;
}

}  // namespace qtx
