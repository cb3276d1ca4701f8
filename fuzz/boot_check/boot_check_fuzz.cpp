// The boot-area check over any disk: the input is the start of a hard disk (master boot record
// first) and of a diskette, read through the hosts' disk slots, so the partition table decides
// which boot sectors are read, and each is matched with the bundled test database's boot
// records. Whatever the sectors, the check ends with a known status and closes its drives.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/boot_memory_check.h"
#include "engine/host/disk_slots.h"
#include "fuzz/common/test_database.h"
#include "platform/root/root.h"

using engine::testing::TestHost;

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

const uint8_t* g_disk = nullptr;
size_t g_diskSize = 0;
constexpr uint32_t kHeads = 16, kSectors = 63;  // the hard disk's geometry in drives.ini
int g_opens = 0;

// Sectors past the input read as zeros; addresses outside the geometry fail, as on a disk.
bool ReadSectors(uint8_t, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count) {
  if (count != 1 || sector == 0 || sector > kSectors || head >= kHeads || cylinder >= 20) return false;
  size_t at = ((static_cast<size_t>(cylinder) * kHeads + head) * kSectors + (sector - 1)) * 512;
  memset(buffer, 0, 512);
  if (at < g_diskSize) memcpy(buffer, g_disk + at, g_diskSize - at < 512 ? g_diskSize - at : 512);
  return true;
}

engine::host::DiskSlotTable g_slots(ReadSectors);

int32_t ENGINE_HOSTCALL DiskOpen(const char* drive, engine::DriveAreaList* list) {
  int32_t slot = g_slots.Open(drive, list);
  if (slot >= 0) ++g_opens;
  return slot;
}
uint16_t ENGINE_HOSTCALL DiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                                  uint16_t count) {
  return g_slots.Read(slot, buffer, cylinder, head, sector, count, engine::kHostFailure);
}
uint16_t ENGINE_HOSTCALL DiskClose(int32_t slot) {
  uint16_t rc = g_slots.Close(slot);
  if (rc == 0) --g_opens;
  return rc;
}

void MakeImage(const std::string& path, off_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  Check(f != nullptr);
  fclose(f);
  Check(truncate(path.c_str(), size) == 0);
}

engine::EngineInfo& Start() {
  static engine::EngineInfo info{};
  std::string root = plat::root::MakeTestRoot();
  MakeImage(root + "/disks/hd.img", 20 * kHeads * kSectors * 512);
  MakeImage(root + "/disks/fd.img", 1474560);
  FILE* f = fopen((root + "/drives.ini").c_str(), "wb");
  Check(f != nullptr);
  fprintf(f, "[A]\nPath=\nType=removable\nBios=0\nImage=disks/fd.img\n\n"
             "[C]\nPath=c\nType=fixed\nBios=128\nImage=disks/hd.img\nCylinders=20\nHeads=%u\nSectors=%u\n",
          kHeads, kSectors);
  fclose(f);
  TestHost::Get().Reset();
  engine::HostInterface host = TestHost::Get().Interface();
  host.HostDiskOpen = &DiskOpen;
  host.HostDiskRead = &DiskRead;
  host.HostDiskClose = &DiskClose;
  fuzz::LoadTestDatabase(ULBREK_BIN_DIR, host, engine::kOptionWideBootSearch, &info);
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::EngineInfo& info = Start();
  (void)info;
  g_disk = data;
  g_diskSize = size;
  for (const char* drive : {"C:", "A:"}) {
    engine::DriveCheckRecord request{drive, 0x7777};
    engine::DriveAreaList list{};
    engine::VirusResult result{};
    int rc = engine::ScanDriveAreas(&request, &list, &result);
    Check(rc == 0 || rc == 1);
    Check(rc == 1 || request.status == engine::kStatusVirusFound);
    Check(list.count <= engine::kMaxDriveAreas);
    Check(rc == 1 || list.infectedIndex < list.count);
    Check(g_opens == 0);
  }
  return 0;
}
