// Memory and boot-area checks over areas the test lays out itself.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/boot_memory_check.h"
#include "engine/tests/db_fixture.h"

namespace engine::testing {
namespace {

// Filler comes last because record loops stop before a database's final record, so a record in
// that place could not be found by the checks.
const char kSource[] = R"(
banner Checks
record Resident-Low
  flags resident low fast
  search 1
  pattern "RESIDENT-LOW"
record Resident-High
  flags resident high stealth
  search 1
  pattern "RESIDENT-HIGH"
record Resident-Only
  flags resident low
  search 1
  pattern "PLAIN-RESIDENT"
record Boot-Virus
  flags boot
  search 512
  pattern "BOOT" gap 2 "VIRUS"
record Boot-Alt
  flags boot alternative
  search 512
  pattern "ALTBOOT"
record Boot-Tail
  flags boot around
  search 512
  pattern "Z" gap 12 "ENDING"
record Filler
  flags com
  second com1
  search 1
  pattern "FILLER"
)";

// A disk of boot areas: area i is head i of cylinder 0.
struct FakeDisk {
  std::vector<std::array<uint8_t, 512>> areas;
  bool openFails = false;
  // Head whose read fails; -1 equals no uint16_t head, so every area stays readable.
  int failReadOf = -1;
  int opens = 0, closes = 0;
} g_disk;

// Only "C:" opens, always as slot 3; -1 means failure. The index of an area becomes its head
// number, which DiskRead uses to find the sector again.
int32_t DiskOpen(const char* drive, DriveAreaList* list) {
  if (g_disk.openFails || strcmp(drive, "C:") != 0) return -1;
  ++g_disk.opens;
  list->count = static_cast<uint8_t>(g_disk.areas.size());
  for (size_t i = 0; i < g_disk.areas.size(); ++i) list->areas[i] = DriveArea{0, static_cast<uint16_t>(i), 1, 1, 4};
  return 3;
}
// Returns 0 for success and 1 for failure. Any slot, sector or count other than those DiskOpen
// handed out is refused, so a check passing wrong values sees an unreadable area instead of data.
uint16_t DiskRead(int32_t slot, void* buffer, uint16_t, uint16_t head, uint16_t sector, uint16_t count) {
  if (slot != 3 || sector != 1 || count != 1 || head == g_disk.failReadOf || head >= g_disk.areas.size()) return 1;
  memcpy(buffer, g_disk.areas[head].data(), 512);
  return 0;
}
uint16_t DiskClose(int32_t) {
  ++g_disk.closes;
  return 0;
}

// A zero-filled sector with the text at offset `at`, cut off at the sector's end: "ENDING" at 500
// fills 500 to 505. `at` must not exceed 512, as the subtraction is unsigned.
std::array<uint8_t, 512> Sector(const std::string& text, size_t at) {
  std::array<uint8_t, 512> s{};
  memcpy(s.data() + at, text.data(), text.size() < 512 - at ? text.size() : 512 - at);
  return s;
}

std::vector<uint16_t> g_percents;
// Number of the Progress call that cancels, counted from 1; -1 never cancels.
int g_cancelAt = -1;
// The percentage is stored before the comparison, so a cancelling call is counted too: with
// g_cancelAt 1 the first call returns 1 and g_percents holds one entry.
uint16_t Progress(uint16_t percent) {
  g_percents.push_back(percent);
  return static_cast<int>(g_percents.size()) == g_cancelAt ? 1 : 0;
}

class Checks : public EngineDbTest {
 protected:
  // The disk, percentages and cancel point are globals that outlive a test, so each test starts by
  // resetting them.
  void SetUp() override {
    EngineDbTest::SetUp();
    g_disk = FakeDisk{};
    g_percents.clear();
    g_cancelAt = -1;
  }
  // The disk callbacks must be in place before LoadSignatureDatabase, which takes over the host
  // fields at its start. A database still loaded makes it return 0, so a test that loads twice has
  // to unload in between.
  int LoadWith(uint16_t options) {
    Put(BuildDb(kSource).signatureDb, BuildDb(kSource).macroDb);
    host().FillInfo(&info, kSigPath, kMacroPath, options);
    info.host.HostDiskOpen = DiskOpen;
    info.host.HostDiskRead = DiskRead;
    info.host.HostDiskClose = DiskClose;
    return LoadSignatureDatabase(&info);
  }
  // Five areas of 200 bytes; the text goes into area `where` (kind `kind`).
  void Areas(const std::string& text, int where, uint8_t kind = kAreaLowMemory) {
    memory_.assign(5, std::vector<uint8_t>(200, 0x90));
    list_ = MemoryAreaList{};
    list_.count = 5;
    for (int i = 0; i < 5; ++i) {
      // The text starts at 150 of 200 bytes, so it may be at most 50 bytes long.
      if (i == where) memcpy(memory_[i].data() + 150, text.data(), text.size());
      list_.areas[i] = MemoryArea{0, memory_[i].data(), 200, i == where ? kind : kAreaLowMemory};
    }
    list_.progress = Progress;
  }
  // Owns the bytes that list_.areas points to; changing these vectors after Areas leaves the list
  // with stale pointers.
  std::vector<std::vector<uint8_t>> memory_;
  MemoryAreaList list_{};
  VirusResult v_{};
};

TEST_F(Checks, MemoryVirusInTheFifthArea) {
  ASSERT_EQ(LoadWith(kOptionMemoryCheck), 1);
  Areas("RESIDENT-LOW", 4);
  EXPECT_EQ(ScanMemoryAreas(&list_, &v_), 0);
  EXPECT_EQ(+list_.status, kStatusVirusFound);
  EXPECT_EQ(+list_.infectedIndex, 4);
  EXPECT_STREQ(v_.name, "Resident-Low");
  EXPECT_EQ(+v_.resultFlags & (kResultResident | kResultFastPropagator), kResultResident | kResultFastPropagator);
  // Percentages rise over the whole list and end at 100 for a clean one.
  Areas("nothing here", 0);
  // Percentages from the first scan would break the rising order checked below.
  g_percents.clear();
  EXPECT_EQ(ScanMemoryAreas(&list_, &v_), 1);
  EXPECT_EQ(+list_.status, kStatusOk);
  ASSERT_FALSE(g_percents.empty());
  EXPECT_EQ(g_percents.back(), 100);
  // Strictly greater: a percentage reported twice in a row fails as well.
  for (size_t i = 1; i < g_percents.size(); ++i) EXPECT_GT(g_percents[i], g_percents[i - 1]);
}

TEST_F(Checks, MemoryRecordsByAreaKindAndOptions) {
  struct Case {
    const char* text;
    uint8_t kind;
    uint16_t options;
    bool found;
  } cases[] = {
      {"RESIDENT-LOW", kAreaLowMemoryToo, kOptionMemoryCheck, true},
      {"RESIDENT-LOW", kAreaHighMemory, kOptionMemoryCheck, false},   // a low-memory signature
      {"RESIDENT-HIGH", kAreaHighMemory, kOptionMemoryCheck, true},
      {"RESIDENT-HIGH", kAreaLowMemory, kOptionMemoryCheck, false},
      {"PLAIN-RESIDENT", kAreaLowMemory, kOptionMemoryCheck, false},  // resident only: needs 0x0100
      {"PLAIN-RESIDENT", kAreaLowMemory, kOptionMemoryCheck | kOptionResidentRecords, true},
      {"FILLER", kAreaLowMemory, kOptionMemoryCheck | kOptionResidentRecords, false},
  };
  // The options are given at load time, so each case loads the database anew and unloads it before
  // the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(LoadWith(c.options), 1);
    Areas(c.text, 2, c.kind);
    // The scan returns 0 for a find and 1 for a clean list.
    EXPECT_EQ(ScanMemoryAreas(&list_, &v_), c.found ? 0 : 1);
    ASSERT_EQ(UnloadDatabase(&info), 1);
  }
}

TEST_F(Checks, MemoryCheckOffOrCancelled) {
  ASSERT_EQ(LoadWith(0), 1);
  Areas("RESIDENT-LOW", 0);
  // A result of 0 does not by itself mean a virus: the status tells a find from a check that did
  // not run.
  EXPECT_EQ(ScanMemoryAreas(&list_, &v_), 0);
  EXPECT_EQ(+list_.status, kStatusMemoryCheckOff);
  EXPECT_TRUE(g_percents.empty());  // nothing read, no callback
  ASSERT_EQ(UnloadDatabase(&info), 1);

  ASSERT_EQ(LoadWith(kOptionMemoryCheck), 1);
  Areas("RESIDENT-LOW", 0);
  // Cancels at the first callback. Although the first area holds a matching text, the scan must
  // report the same status as a check switched off.
  g_cancelAt = 1;
  EXPECT_EQ(ScanMemoryAreas(&list_, &v_), 0);
  EXPECT_EQ(+list_.status, kStatusMemoryCheckOff);
  EXPECT_EQ(g_percents.size(), 1u);
  EXPECT_EQ(v_.name[0], '\0');  // no result
}

TEST_F(Checks, BootAreasOfADrive) {
  ASSERT_EQ(LoadWith(0), 1);
  // BOOT at 300 ends at 303, so after the gap of 2 VIRUS is expected from 306, where it lies.
  g_disk.areas = {Sector("clean", 0), Sector("BOOT..VIRUS", 300), Sector("clean", 0)};
  // 0x7777 is a filler status, so the value checked after the scan must have been written by it.
  DriveCheckRecord d{"C:", 0x7777};
  DriveAreaList list{};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 0);
  EXPECT_EQ(+d.status, kStatusVirusFound);
  EXPECT_EQ(+list.infectedIndex, 1);
  EXPECT_STREQ(v_.name, "Boot-Virus");
  EXPECT_EQ(+v_.infectionKinds, kInfectsBoot);
  // The drive must be closed even when the scan ends early on a find.
  EXPECT_EQ(g_disk.opens, g_disk.closes);

  // An area that cannot be read is skipped; the virus in a later one is still found.
  g_disk.failReadOf = 0;
  // Both areas match, so an infected index of 1 shows that the unreadable head 0 was passed over.
  g_disk.areas = {Sector("BOOT..VIRUS", 0), Sector("BOOT..VIRUS", 5)};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 0);
  EXPECT_EQ(+list.infectedIndex, 1);

  // Window 511: a first part at offset 511 is out of reach, one at 510 is found.
  g_disk.failReadOf = -1;
  std::array<uint8_t, 512> tail = Sector("ENDING", 500);
  // ENDING at 500 is within the gap of 12 on either side of both 511 and 510, so only the window
  // for the first part decides between the two cases.
  tail[511] = 'Z';
  g_disk.areas = {tail};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 1);
  EXPECT_EQ(+d.status, kStatusOk);
  tail[511] = 0;
  tail[510] = 'Z';
  g_disk.areas = {tail};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 0);
  EXPECT_STREQ(v_.name, "Boot-Tail");

  // Alternative boot records only with option bit 0x0001.
  g_disk.areas = {Sector("ALTBOOT", 10)};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 1);

  // A drive that does not open: result 1, status as the caller left it.
  DriveCheckRecord a{"A:", 0x1234};
  // The result equals that of a clean drive; only the untouched status shows that nothing was
  // checked.
  EXPECT_EQ(ScanDriveAreas(&a, &list, &v_), 1);
  EXPECT_EQ(+a.status, 0x1234);
}

// Uses the same sector that came out clean without the option, so the option alone makes the
// difference.
TEST_F(Checks, AlternativeBootRecordsWithTheOption) {
  ASSERT_EQ(LoadWith(kOptionAlternativeRecords), 1);
  g_disk.areas = {Sector("ALTBOOT", 10)};
  DriveCheckRecord d{"C:", 0};
  DriveAreaList list{};
  EXPECT_EQ(ScanDriveAreas(&d, &list, &v_), 0);
  EXPECT_STREQ(v_.name, "Boot-Alt");
}

}  // namespace
}  // namespace engine::testing
