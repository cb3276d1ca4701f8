/*
 * Serves the engine's host calls from memory, or from platform files for paths not held, and makes
 * chosen calls fail on request. Interface hands out plain function pointers, so the slots that
 * keep state reach the one shared object through Get. Open turns a path into a handle number;
 * Read, Seek, Write and Close look that number up and use the handle's own position. Alloc and
 * Free keep a block table in the same way.
 */
#include "engine/tests/test_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace engine::testing {

TestHost& TestHost::Get() {
  static TestHost host;
  return host;
}

// The maps hold raw descriptors and blocks, so both loops must release them before the assignment
// drops the tables. Pointers from Alloc are dead afterwards.
void TestHost::Reset() {
  for (auto& [h, handle] : handles_)
    if (handle.fd >= 0) close(handle.fd);
  for (auto& [p, size] : blocks_) free(p);
  *this = TestHost();
}

void TestHost::PutFile(const std::string& path, std::vector<uint8_t> bytes) { files_[path] = std::move(bytes); }

HostInterface TestHost::Interface() const {
  HostInterface h{};
  h.HostAlloc = &Alloc;
  h.HostFree = &Free;
  h.HostOpenRead = &OpenRead;
  h.HostOpenUpdate = &OpenUpdate;
  h.HostCreate = &Create;
  h.HostRead = &Read;
  h.HostSeek = &Seek;
  h.HostWrite = &Write;
  h.HostClose = &Close;
  h.HostIdle = &Idle;
  h.HostDiskOpen = &DiskOpen;
  h.HostDiskRead = &DiskRead;
  h.HostDiskQuery = &DiskQuery;
  h.HostDiskClose = &DiskClose;
  return h;
}

void TestHost::FillInfo(EngineInfo* info, const char* signaturePath, const char* macroPath, uint16_t options) const {
  memset(info, 0, sizeof *info);
  info->hostWord = 32;
  info->hostVersion = 0;
  info->hostByte = 8;
  info->optionWord = options;
  info->signatureDbPath = signaturePath;
  info->macroDbPath = macroPath;
  info->host = Interface();
}

void* TestHost::Alloc(uint32_t size) {
  TestHost& t = Get();
  ++t.allocCalls;
  // The counter is raised first, so refused requests count too and an injection of 0 matches no
  // call. With failAllocAt 2 the second request answers null and the third is served again.
  if (t.allocCalls == t.failAllocAt || size > t.allocLimit) return nullptr;
  void* p = calloc(1, size ? size : 1);
  if (p) t.blocks_[p] = size;
  return p;
}

uint16_t TestHost::Free(void* block) {
  TestHost& t = Get();
  auto it = t.blocks_.find(block);
  // Null is never in the table, so freeing it counts as a bad free.
  if (it == t.blocks_.end()) {
    ++t.badFrees;
    return 0xFFFF;
  }
  free(block);
  t.blocks_.erase(it);
  return 0;
}

uint32_t TestHost::Open(const char* path, bool update, bool create) {
  ++openCalls;
  if (openCalls == failOpenAt || !path) return kHostBadHandle;
  Handle h;
  auto it = files_.find(path);
  // A held file wins over a platform file of the same path. Create makes or empties a held file
  // and leaves the disk alone; update only picks the mode of a platform open.
  if (it != files_.end() || create) {
    if (create) files_[path].clear();
    h.path = path;
  } else {
    h.fd = open(path, update ? O_RDWR : O_RDONLY);
    if (h.fd < 0) return kHostBadHandle;
  }
  uint32_t id = nextHandle_++;
  handles_[id] = h;
  return id;
}

uint32_t TestHost::OpenRead(const char* path) { return Get().Open(path, false, false); }
uint32_t TestHost::OpenUpdate(const char* path) { return Get().Open(path, true, false); }
uint32_t TestHost::Create(const char* path) { return Get().Open(path, true, true); }

uint32_t TestHost::Read(uint32_t handle, void* buffer, uint32_t count) {
  TestHost& t = Get();
  ++t.readCalls;
  auto it = t.handles_.find(handle);
  if (it == t.handles_.end() || t.readCalls == t.failReadAt) return t.readFailure;
  uint32_t want = count;
  if (t.readCalls == t.shortReadAt && want > 0) --want;
  Handle& h = it->second;
  if (h.fd >= 0) {
    // Seek leaves the descriptor at the file's end when it measures the size, so the place is set
    // again from pos before reading.
    if (lseek(h.fd, h.pos, SEEK_SET) < 0) return t.readFailure;
    ssize_t n = read(h.fd, buffer, want);
    if (n < 0) return t.readFailure;
    h.pos += static_cast<uint32_t>(n);
    return static_cast<uint32_t>(n);
  }
  const std::vector<uint8_t>& f = t.files_[h.path];
  // A position at or past the end reads 0 bytes; testing this first keeps the unsigned subtraction
  // from wrapping.
  uint32_t n = h.pos >= f.size() ? 0 : static_cast<uint32_t>(f.size() - h.pos);
  if (n > want) n = want;
  if (n) memcpy(buffer, f.data() + h.pos, n);
  h.pos += n;
  return n;
}

uint32_t TestHost::Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  TestHost& t = Get();
  auto it = t.handles_.find(handle);
  if (it == t.handles_.end()) return kHostBadPosition;
  Handle& h = it->second;
  int64_t size;
  if (h.fd >= 0) {
    off_t end = lseek(h.fd, 0, SEEK_END);
    if (end < 0) return kHostBadPosition;
    size = end;
  } else {
    size = static_cast<int64_t>(t.files_[h.path].size());
  }
  // An unknown origin gives -1 and is refused. The sum is signed and 64 bits wide: offset -10 from
  // position 4 gives -6 and fails instead of wrapping.
  int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? h.pos : origin == kSeekEnd ? size : -1;
  if (base < 0) return kHostBadPosition;
  int64_t pos = base + offset;
  if (pos < 0 || pos > 0xFFFFFFFE) return kHostBadPosition;
  h.pos = static_cast<uint32_t>(pos);
  return h.pos;
}

uint32_t TestHost::Write(uint32_t handle, const void* buffer, uint32_t count) {
  TestHost& t = Get();
  auto it = t.handles_.find(handle);
  if (it == t.handles_.end()) return 0xFFFF;
  Handle& h = it->second;
  if (h.fd >= 0) {
    ssize_t n = pwrite(h.fd, buffer, count, h.pos);
    if (n < 0) return 0xFFFF;
    h.pos += static_cast<uint32_t>(n);
    return static_cast<uint32_t>(n);
  }
  std::vector<uint8_t>& f = t.files_[h.path];
  // Writing past the end fills the gap with zeros: 2 bytes at position 10 of a 4-byte file make it
  // 12 long. A write inside the file keeps its length.
  if (f.size() < uint64_t{h.pos} + count) f.resize(uint64_t{h.pos} + count);
  memcpy(f.data() + h.pos, buffer, count);
  h.pos += count;
  return count;
}

uint16_t TestHost::Close(uint32_t handle) {
  TestHost& t = Get();
  auto it = t.handles_.find(handle);
  if (it == t.handles_.end()) {
    ++t.badCloses;
    return 0xFFFF;
  }
  if (it->second.fd >= 0) close(it->second.fd);
  t.handles_.erase(it);
  return 0;
}

void TestHost::Idle(uint16_t step) {
  TestHost& t = Get();
  ++t.idleCalls;
  t.lastIdleStep = step;
}

// No disks in this host: the drive checks get their own fixtures.
int32_t TestHost::DiskOpen(const char*, DriveAreaList*) { return -1; }
uint16_t TestHost::DiskRead(int32_t, void*, uint16_t, uint16_t, uint16_t, uint16_t) { return 0xFFFF; }
uint16_t TestHost::DiskQuery() { return 0; }
uint16_t TestHost::DiskClose(int32_t) { return 0xFFFF; }

}  // namespace engine::testing
