#pragma once
// Records of the monitor libraries. What crosses the driver boundary is the drivers' protocol
// (platform/devices/umx_records.h); the monitor's code names it as umx::.
#include <cstdint>

#include "platform/core/packed.h"
#include "platform/devices/umx_records.h"

namespace umx {

using namespace plat::devices::umx;

PLAT_PACK_BEGIN
// One entry of the boot locator's partition list.
struct PartitionRecord {
  uint16_t drive, bootIndicator, type;
  uint16_t startCylinder, startHead, startSector;
  uint16_t endCylinder, endHead, endSector;
  uint32_t firstSector, sectorCount;
};
PLAT_PACK_END
PLAT_FIXED_SIZE(PartitionRecord, 26);

// The nine lists.
enum UmxListId : int {
  kBootExc = 1, kBootInc, kFileExt, kFileExc, kFileInc, kMemExc, kMemInc, kComIds, kModule
};
inline constexpr int kMaxListEntries = 128;

}  // namespace umx
