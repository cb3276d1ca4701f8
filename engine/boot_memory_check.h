#pragma once
// The two checks that do not work on files: conventional-memory areas searched for resident
// viruses (with progress and cancel), and the boot areas of a drive read through the host's
// disk functions and searched for boot viruses.
#include <cstdint>

#include "engine/engine_records.h"

namespace engine {

// Where the boot sector of a drive check is read to, inside the page area.
constexpr uint32_t kBootSectorOffset = 0x7C00;
constexpr uint32_t kSectorSize = 512;

int ScanMemoryAreas(MemoryAreaList* list, VirusResult* result);
// 1 when a record matched in area i (g_currentRecord set); 0 when none did or the callback
// cancelled (list status 12).
int ScanMemoryArea(int area, MemoryAreaList* list);
int ScanDriveAreas(DriveCheckRecord* request, DriveAreaList* list, VirusResult* result);
int ReadBootArea(int32_t slot, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count);
// Boot records over one 512-byte sector; 1 with g_currentRecord set when one matched.
int MatchBootRecords(const uint8_t* sector);

}  // namespace engine
