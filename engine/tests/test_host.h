#pragma once
// A HostInterface for tests and fuzzing: files held in memory (or, for paths not held, the
// platform's files), allocations tracked, and failures injected on request. The host slots are
// plain functions, so there is one host per process: TestHost::Get().
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_records.h"

namespace engine::testing {

class TestHost {
 public:
  static TestHost& Get();

  // Forgets every file, handle, allocation record, counter and injection.
  void Reset();

  // Files held in memory, by exact path.
  void PutFile(const std::string& path, std::vector<uint8_t> bytes);
  std::vector<uint8_t>& File(const std::string& path) { return files_[path]; }
  void RemoveFile(const std::string& path) { files_.erase(path); }

  // Injected failures, counted from 1 since the last Reset; 0 is off.
  int failAllocAt = 0;       // the Nth HostAlloc answers null
  int shortReadAt = 0;       // the Nth HostRead delivers one byte less than asked (0 for 1)
  int failReadAt = 0;        // the Nth HostRead fails (answers readFailure)
  int failOpenAt = 0;        // the Nth open fails
  uint32_t readFailure = 0xFFFF;   // what a failed read answers: 0xFFFF as a library, 0 as QTX95
  uint32_t allocLimit = 64u << 20; // larger requests answer null

  // Counters since the last Reset.
  int allocCalls = 0;
  int readCalls = 0;
  int openCalls = 0;
  int idleCalls = 0;
  uint16_t lastIdleStep = 0;
  int badFrees = 0;    // frees of blocks this host did not hand out
  int badCloses = 0;   // closes of handles that are not open

  size_t OpenHandles() const { return handles_.size(); }
  size_t LiveAllocations() const { return blocks_.size(); }
  uint64_t LiveBytes() const {
    uint64_t n = 0;
    for (const auto& [p, size] : blocks_) n += size;
    return n;
  }

  HostInterface Interface() const;
  // Host fields as both hosts write them: word 32, version 0, byte 8, the interface.
  void FillInfo(EngineInfo* info, const char* signaturePath, const char* macroPath, uint16_t options = 0) const;

  // The slots.
  static void* Alloc(uint32_t size);
  static uint16_t Free(void* block);
  static uint32_t OpenRead(const char* path);
  static uint32_t OpenUpdate(const char* path);
  static uint32_t Create(const char* path);
  static uint32_t Read(uint32_t handle, void* buffer, uint32_t count);
  static uint32_t Seek(uint32_t handle, int32_t offset, uint16_t origin);
  static uint32_t Write(uint32_t handle, const void* buffer, uint32_t count);
  static uint16_t Close(uint32_t handle);
  static void Idle(uint16_t step);
  static int32_t DiskOpen(const char* drive, DriveAreaList* areas);
  static uint16_t DiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                           uint16_t count);
  static uint16_t DiskQuery();
  static uint16_t DiskClose(int32_t slot);

 private:
  struct Handle {
    std::string path;  // in-memory file, or empty
    int fd = -1;       // platform file
    uint32_t pos = 0;
  };
  uint32_t Open(const char* path, bool update, bool create);
  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<uint32_t, Handle> handles_;
  std::map<void*, uint32_t> blocks_;
  uint32_t nextHandle_ = 1;
};

}  // namespace engine::testing
