#pragma once
// The engine library's state, one per process.
#include <cstdint>

#include "engine/engine_records.h"
#include "engine/host/disk_slots.h"

namespace qtxengnt {

// The folder is at most 259 characters; the paths hold the folder and a database name.
constexpr int kPathSize = 260;

struct LibraryState {
  char folder[kPathSize] = {};
  char signaturePath[kPathSize] = {};
  char macroPath[kPathSize] = {};
  engine::EngineInfo info{};
  engine::MemoryAreaList memoryAreas{};
  uint32_t progressWindow = 0;
  uint32_t progressMessage = 0;
  engine::host::DiskSlotTable disks;
  bool attached = false;  // the databases are loaded: the exports can serve
  LibraryState();
};

extern LibraryState g_library;

// Builds the paths, fills the record's host fields and loads the databases: 0 or the status.
uint16_t EngineInit();
void EngineExit();
engine::HostInterface LibraryHostInterface();

}  // namespace qtxengnt
