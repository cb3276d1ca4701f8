/*
 * Serves the module's file and memory calls from vectors and the C heap. AddFile stores a file and
 * returns its handle, and FillSlots points a context at the Mem functions, which look that handle
 * up through FileOf. Reads, writes and seeks share one position per file. The file list and block
 * count are static, so they carry over between tests in one process.
 */
#pragma once
// Host slots over files held in memory, for the OLE2 module's tests and fuzz target: handle n
// is files[n - 1]; writes change the bytes in place and never grow a file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/macro_records.h"

namespace engine::ole2test {

struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint32_t pos = 0;
};

inline std::vector<MemoryFile>& Files() {
  static std::vector<MemoryFile> files;
  return files;
}
inline int& LiveBlocks() {
  static int n = 0;
  return n;
}

inline uint32_t AddFile(std::vector<uint8_t> bytes) {
  Files().push_back({std::move(bytes), 0});
  return static_cast<uint32_t>(Files().size());
}

// The pointer is good only until the next AddFile, which may move the vector's elements.
inline MemoryFile* FileOf(uint32_t h) { return h >= 1 && h <= Files().size() ? &Files()[h - 1] : nullptr; }

inline void* ENGINE_HOSTCALL MemAlloc(uint32_t size) {
  ++LiveBlocks();
  return calloc(1, size);
}
inline uint16_t ENGINE_HOSTCALL MemFree(void* p) {
  --LiveBlocks();
  free(p);
  return 0;
}
inline uint32_t ENGINE_HOSTCALL MemRead(uint32_t h, void* buffer, uint32_t count) {
  MemoryFile* f = FileOf(h);
  if (!f) return 0xFFFF;
  // With 10 bytes and pos 8, a request for 4 returns 2; at or past the end it returns 0.
  uint32_t n = f->pos >= f->bytes.size() ? 0 : static_cast<uint32_t>(f->bytes.size() - f->pos);
  if (n > count) n = count;
  if (n) memcpy(buffer, f->bytes.data() + f->pos, n);
  f->pos += n;
  return n;
}
inline uint32_t ENGINE_HOSTCALL MemWrite(uint32_t h, const void* buffer, uint32_t count) {
  MemoryFile* f = FileOf(h);
  // Checking pos first keeps the unsigned subtraction from wrapping. A write that does not fit
  // changes nothing.
  if (!f || f->pos > f->bytes.size() || f->bytes.size() - f->pos < count) return 0xFFFF;
  if (count) memcpy(f->bytes.data() + f->pos, buffer, count);
  f->pos += count;
  return count;
}
inline uint32_t ENGINE_HOSTCALL MemSeek(uint32_t h, int32_t offset, uint16_t origin) {
  MemoryFile* f = FileOf(h);
  if (!f) return 0xFFFFFFFFu;
  int64_t base = origin == 0 ? 0 : origin == 1 ? f->pos : static_cast<int64_t>(f->bytes.size());
  int64_t p = base + offset;
  if (p < 0) return 0xFFFFFFFFu;
  f->pos = static_cast<uint32_t>(p);
  return f->pos;
}

inline void FillSlots(Ole2Context* c) {
  c->alloc = &MemAlloc;
  c->free = &MemFree;
  c->read = &MemRead;
  c->write = &MemWrite;
  c->seek = &MemSeek;
}

}  // namespace engine::ole2test
