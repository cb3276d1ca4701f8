// The library's eight exports, stdcall under their decorated names (and, for programs that link
// the library, under their plain names).
#include <cstring>
#include <optional>
#include <string>

#include "engine/boot_memory_check.h"
#include "engine/file_check.h"
#include "engine/lib/library_state.h"
#include "engine/lib/qtxengnt.h"
#include "engine/virus_records.h"
#include "platform/core/bounded.h"
#include "platform/devices/dos_memory.h"
#include "platform/fs/path.h"
#include "platform/proc/module.h"
#include "platform/ui/ui.h"

// Presents the scanning engine to C callers by treating their packed records as the engine's own,
// cast or copied byte for byte, and relaying the engine's status. The asserts compare total sizes
// only, so a field moved in one header has to move in the other as well. The exports share
// g_library, which the attach fills. VTR_InitInfo and VTR_CheckMemory test its attached flag here,
// while the file, drive and enumeration calls leave that case to the engine.
static_assert(sizeof(QtxVirusResult) == sizeof(engine::VirusResult));
static_assert(sizeof(QtxFileCheckRecord) == sizeof(engine::FileCheckRecord));
static_assert(sizeof(QtxDriveCheckRecord) == sizeof(engine::DriveCheckRecord));
static_assert(sizeof(QtxDriveAreaList) == sizeof(engine::DriveAreaList));
static_assert(sizeof(QtxMemoryAreaList) == sizeof(engine::MemoryAreaList));
static_assert(sizeof(QtxEngineInfo) == sizeof(engine::EngineInfo));

namespace {

using qtxengnt::g_library;

// The memory areas the library checks: four of low memory and the top of conventional memory.
constexpr struct {
  uint32_t address;
  uint8_t kind;
} kMemoryAreas[] = {{0x10000, engine::kAreaLowMemory},
                    {0x18000, engine::kAreaLowMemory},
                    {0x20000, engine::kAreaLowMemory},
                    {0x28000, engine::kAreaLowMemory},
                    {0x9E000, engine::kAreaHighMemory}};
// The low areas start 0x8000 apart, so at this length they do not overlap: the first ends at
// 0x177FF and the second starts at 0x18000.
constexpr uint16_t kMemoryAreaLength = 0x7800;

// The engine passes only the percentage, so the window and message come from g_library, where
// VTR_CheckMemory stores them before the scan. Only multiples of 5 are sent: 35 goes out, 37 does
// not.
uint16_t ENGINE_HOSTCALL ProgressToWindow(uint16_t percent) {
  plat::ui::Hwnd window = g_library.progressWindow;
  if (window && plat::ui::IsWindow(window) && percent % 5 == 0) {
    plat::ui::Send(window, g_library.progressMessage, percent, 0);
  }
  return 0;
}

template <class To, class From>
To* As(From* p) {
  return reinterpret_cast<To*>(p);
}

}  // namespace

extern "C" {

// The record is copied even when the attach failed, because its status tells the caller why. The
// path pointers in the copy still point into g_library, so they hold only while the library stays
// loaded.
int QTXENGNT_API VTR_InitInfo(QtxEngineInfo* info) {
  memcpy(info, &g_library.info, sizeof g_library.info);
  if (g_library.attached) return 1;
  // Not attached: the record carries the refused load's status, never a 0 that reads as loaded.
  if (info->status == engine::kStatusOk) info->status = engine::kStatusNotLoaded;
  return 0;
}

int QTXENGNT_API VTR_CheckMemory(uint32_t window, uint32_t message, QtxMemoryAreaList* list, QtxVirusResult* result) {
  if (!g_library.attached) {
    memset(list, 0, sizeof *list);
    memset(result, 0, sizeof *result);
    list->status = result->status = engine::kStatusNotLoaded;
    return 0;
  }
  g_library.progressWindow = window;
  g_library.progressMessage = message;
  bool mapped = plat::devices::MapDosMemory();
  engine::MemoryAreaList& areas = g_library.memoryAreas;
  // The list outlives the call in g_library, so it is reset to drop the last scan's status and
  // infected index.
  areas = engine::MemoryAreaList{};
  areas.count = sizeof kMemoryAreas / sizeof kMemoryAreas[0];
  for (int i = 0; i < areas.count; ++i) {
    const uint8_t* at = mapped ? plat::devices::DosMemoryAt(kMemoryAreas[i].address, kMemoryAreaLength) : nullptr;
    areas.areas[i] = engine::MemoryArea{0, at, kMemoryAreaLength, kMemoryAreas[i].kind};
  }
  areas.progress = ProgressToWindow;
  engine::VirusResult own{};
  int clean = engine::ScanMemoryAreas(&areas, &own);
  memcpy(result, &own, sizeof own);
  memcpy(list, &areas, sizeof areas);
  // A scan that stopped for another reason, such as a cancel, also returns 0; the status in the
  // list tells it from a clean one.
  return !clean && areas.status == engine::kStatusVirusFound ? 1 : 0;
}

uint16_t QTXENGNT_API VTR_CheckFile(QtxFileCheckRecord* request, QtxVirusResult* result) {
  engine::FileCheckRecord* r = As<engine::FileCheckRecord>(request);
  // A host path ("/...") is checked through the drive that holds it; the caller's record keeps
  // its own path.
  char dosPath[qtxengnt::kPathSize];
  if (r->path && r->path[0] == '/') {
    std::optional<std::string> dos = plat::fs::DosFromHost(r->path);
    // Fails when no drive holds the path or its DOS form does not fit the buffer; the result
    // record is then left untouched.
    if (!dos || !plat::core::CopyBounded(dosPath, *dos)) {
      r->status = engine::kStatusCannotOpen;
      return r->status;
    }
    // The engine gets a copy because dosPath lives on this stack frame; only size and status go
    // back, so no pointer to it reaches the caller.
    engine::FileCheckRecord byDos = *r;
    byDos.path = dosPath;
    engine::ScanFileRecord(&byDos, As<engine::VirusResult>(result));
    r->size = byDos.size;
    r->status = byDos.status;
    return r->status;
  }
  engine::ScanFileRecord(r, As<engine::VirusResult>(result));
  return r->status;
}

uint16_t QTXENGNT_API VTR_CheckDrive(QtxDriveCheckRecord* request, QtxDriveAreaList* list, QtxVirusResult* result) {
  engine::DriveCheckRecord* r = As<engine::DriveCheckRecord>(request);
  // A nonzero engine answer becomes 0 without a look at r->status, which may still hold the
  // caller's old value.
  if (engine::ScanDriveAreas(r, As<engine::DriveAreaList>(list), As<engine::VirusResult>(result))) return 0;
  return r->status;
}

int QTXENGNT_API VTR_FirstVirusInfo(QtxVirusResult* result) {
  return engine::FirstVirusRecord(As<engine::VirusResult>(result));
}
int QTXENGNT_API VTR_LastVirusInfo(QtxVirusResult* result) {
  return engine::LastVirusRecord(As<engine::VirusResult>(result));
}
int QTXENGNT_API VTR_NextVirusInfo(QtxVirusResult* result) {
  return engine::NextVirusRecord(As<engine::VirusResult>(result));
}
int QTXENGNT_API VTR_PreviousVirusInfo(QtxVirusResult* result) {
  return engine::PreviousVirusRecord(As<engine::VirusResult>(result));
}

}  // extern "C"

// The number after @ is the size of the stdcall arguments on i386: VTR_CheckMemory takes four of 4
// bytes, hence @16. A changed parameter list changes the name.
PLAT_EXPORTS({"_VTR_InitInfo@4", 1, PLAT_FN(VTR_InitInfo)}, {"_VTR_CheckMemory@16", 2, PLAT_FN(VTR_CheckMemory)},
             {"_VTR_CheckFile@8", 3, PLAT_FN(VTR_CheckFile)}, {"_VTR_CheckDrive@12", 4, PLAT_FN(VTR_CheckDrive)},
             {"_VTR_FirstVirusInfo@4", 5, PLAT_FN(VTR_FirstVirusInfo)},
             {"_VTR_LastVirusInfo@4", 6, PLAT_FN(VTR_LastVirusInfo)},
             {"_VTR_NextVirusInfo@4", 7, PLAT_FN(VTR_NextVirusInfo)},
             {"_VTR_PreviousVirusInfo@4", 8, PLAT_FN(VTR_PreviousVirusInfo)})
