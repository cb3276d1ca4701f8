/*
 * Reports the companion as present when its DOS path resolves to a file, not a directory, and
 * turns the BIOS reader's true or false into 1 or 0.
 */
#include "platform/devices/sector_companion.h"

#include "platform/devices/bios_disk.h"
#include "platform/fs/path.h"

namespace plat::devices {

bool ConnectSectorCompanion(std::string_view companionDosPath) {
  auto r = plat::fs::ResolveExisting(companionDosPath);
  return r && !r->isDirectory;
}

uint16_t CompanionReadPhysicalSector(uint16_t drive, void* buffer, uint32_t size, uint16_t cylinder, uint16_t head,
                                     uint16_t sector, uint16_t count) {
  return ReadBiosSectors(drive, cylinder, head, sector, count, buffer, size) ? 1 : 0;
}

}  // namespace plat::devices
