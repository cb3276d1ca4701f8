/*
 * Serves the host calls from a caller's byte array and a set of output names, without touching the
 * file system. There are two fixed handles, one for the archive and one shared by all outputs, so
 * the archive has a single read position. SetMemoryArchive must come before each run: names left
 * from an earlier run would make CreateNew fail.
 */
#include "extract/hosts/memory_host.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/ascii.h"

namespace extract::hosts {

namespace {

constexpr uint32_t kArchive = 1;
constexpr uint32_t kOutput = 2;

// Borrowed, not copied: the caller's bytes must outlive the run.
const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_position = 0;
std::set<std::string> g_outputs;
uint64_t g_outputBytes = 0;

std::string Upper(const char* path) { return plat::core::UpperCased(path ? path : ""); }

void* Alloc(uint32_t size) { return calloc(1, size ? size : 1); }
uint16_t Free(void* block) {
  free(block);
  return 0;
}
uint32_t OpenRead(const char*) {
  // Opening again rewinds the position for every holder of the archive handle.
  g_position = 0;
  return kArchive;
}
uint32_t OpenUpdate(const char* path) { return g_outputs.count(Upper(path)) ? kOutput : kNoHandle; }
// The insert fails for a name already present, which gives the "create new" rule in one step.
uint32_t CreateNew(const char* path) { return g_outputs.insert(Upper(path)).second ? kOutput : kNoHandle; }
uint32_t Read(uint32_t handle, void* buffer, uint32_t count) {
  // The position may lie past the end after a seek; testing it here keeps the subtraction below
  // from wrapping.
  if (handle != kArchive || count > 0xFFFF || g_position >= g_size) return 0;
  const size_t n = count < g_size - g_position ? count : g_size - g_position;
  memcpy(buffer, g_data + g_position, n);
  g_position += n;
  return static_cast<uint32_t>(n);
}
uint32_t Write(uint32_t handle, const void*, uint32_t count) {
  if (handle != kOutput || count >= 0xFFFF) return kHostFailed;
  g_outputBytes += count;
  return count;
}
uint32_t Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  if (handle != kArchive) return kSeekFailed;
  const int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(g_position) : static_cast<int64_t>(g_size);
  // With 100 bytes, offset -22 from the end gives 78.
  const int64_t at = base + (origin == 0 ? static_cast<int64_t>(static_cast<uint32_t>(offset)) : offset);
  if (at < 0 || at >= static_cast<int64_t>(kSeekFailed)) return kSeekFailed;
  g_position = static_cast<size_t>(at);
  return static_cast<uint32_t>(at);
}
uint16_t Close(uint32_t) { return 0; }

const ExtractorHost kMemoryHost = {Alloc, Free, OpenRead, OpenUpdate, CreateNew, Read, Write, Seek, Close};

}  // namespace

void SetMemoryArchive(const uint8_t* data, size_t size) {
  g_data = data;
  g_size = size;
  g_position = 0;
  g_outputs.clear();
  g_outputBytes = 0;
}
const ExtractorHost& MemoryHost() { return kMemoryHost; }
size_t MemoryOutputCount() { return g_outputs.size(); }
uint64_t MemoryOutputBytes() { return g_outputBytes; }

}  // namespace extract::hosts
