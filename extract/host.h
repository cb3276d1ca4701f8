#pragma once
// The file and memory functions the extractors call. They are the scanner's own host functions
// and keep their contract: handles are 32-bit values with -1 for failure; counts and small
// results are 16-bit with 0xFFFF for failure (a failed read answers 0).
#include <cstdint>

namespace extract {

constexpr int32_t kNoHandle = -1;
constexpr uint16_t kHostFailed = 0xFFFF;
constexpr uint32_t kSeekFailed = 0xFFFFFFFF;

struct ExtractorHost {
  // A zero-filled block of at least size bytes, or null.
  void* (*alloc)(uint32_t size);
  // 0, or 0xFFFF when it failed.
  uint16_t (*free)(void* block);
  // An existing file for reading, shared with other readers.
  int32_t (*openRead)(const char* path);
  // An existing file for reading and writing, never truncated.
  int32_t (*openUpdate)(const char* path);
  // A new file for writing; fails when a file of that name exists in any letter case, so an
  // output never replaces what is there.
  int32_t (*createNew)(const char* path);
  // Bytes read (count is at most 0xFFFF); 0 when the read failed.
  uint16_t (*read)(int32_t handle, void* buffer, uint32_t count);
  // Bytes written; 0xFFFF when the write failed.
  uint16_t (*write)(int32_t handle, const void* buffer, uint32_t count);
  // New absolute position, or -1 (0xFFFFFFFF). Origin 0 start, 1 current, 2 end.
  uint32_t (*seek)(int32_t handle, int32_t offset, uint16_t origin);
  // 0, or 0xFFFF when it failed.
  uint16_t (*close)(int32_t handle);
};

// The host the extractors use from now on (the scanner installs its own at start-up).
void SetExtractorHost(const ExtractorHost* host);
const ExtractorHost* CurrentExtractorHost();

}  // namespace extract
