#pragma once
// The file and memory functions the extractors call: the scanner's own host functions, with
// their types and contract, so that it hands them over as they are. Handles are 32-bit with
// 0xFFFFFFFF (-1) for failure; counts are 16-bit values (a failed read answers 0, a failed write
// 0xFFFF); a failed seek answers 0xFFFFFFFF.
#include <cstdint>

namespace extract {

constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr uint16_t kHostFailed = 0xFFFF;
constexpr uint32_t kSeekFailed = 0xFFFFFFFFu;

struct ExtractorHost {
  // A zero-filled block of at least size bytes, or null.
  void* (*alloc)(uint32_t size);
  // 0, or 0xFFFF when it failed.
  uint16_t (*free)(void* block);
  // An existing file for reading, shared with other readers.
  uint32_t (*openRead)(const char* path);
  // An existing file for reading and writing, never truncated.
  uint32_t (*openUpdate)(const char* path);
  // A new file for writing; fails when a file of that name exists in any letter case, so an
  // output never replaces what is there (the scanner's create with "create new" disposition).
  uint32_t (*createNew)(const char* path);
  // Bytes read (count is at most 0xFFFF); 0 when the read failed.
  uint32_t (*read)(uint32_t handle, void* buffer, uint32_t count);
  // Bytes written; 0xFFFF when the write failed.
  uint32_t (*write)(uint32_t handle, const void* buffer, uint32_t count);
  // New absolute position, or 0xFFFFFFFF. Origin 0 start, 1 current, 2 end.
  uint32_t (*seek)(uint32_t handle, int32_t offset, uint16_t origin);
  // 0, or 0xFFFF when it failed.
  uint16_t (*close)(uint32_t handle);
};

// The host the extractors use from now on (the scanner installs its own at start-up).
void SetExtractorHost(const ExtractorHost* host);
const ExtractorHost* CurrentExtractorHost();

}  // namespace extract
