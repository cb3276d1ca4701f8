#pragma once
// Records that cross the engine boundary. The caller owns every one of them; their byte layouts
// are shared with separately built hosts, so sizes and offsets are pinned below (pointer fields
// are 4 bytes in the shipped 32-bit build).
#include <cstdint>

#include "platform/core/callconv.h"
#include "platform/core/packed.h"

namespace engine {

// Host slots use the plain C calling convention: the caller removes the arguments.
#define ENGINE_HOSTCALL PLAT_CDECL

struct DriveAreaList;

// Host results: handles and positions are -1 (0xFFFFFFFF) on failure; counts and small results
// are 16-bit values with 0xFFFF on failure. A read result other than the requested count is a
// failed read.
constexpr uint32_t kHostBadHandle = 0xFFFFFFFFu;
constexpr uint32_t kHostBadPosition = 0xFFFFFFFFu;
constexpr uint16_t kHostFailure = 0xFFFF;

enum HostSeekOrigin : uint16_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

using HostAllocFn = void* (ENGINE_HOSTCALL*)(uint32_t size);
using HostFreeFn = uint16_t (ENGINE_HOSTCALL*)(void* block);
using HostOpenFn = uint32_t (ENGINE_HOSTCALL*)(const char* path);
using HostReadFn = uint32_t (ENGINE_HOSTCALL*)(uint32_t handle, void* buffer, uint32_t count);
using HostSeekFn = uint32_t (ENGINE_HOSTCALL*)(uint32_t handle, int32_t offset, uint16_t origin);
using HostWriteFn = uint32_t (ENGINE_HOSTCALL*)(uint32_t handle, const void* buffer, uint32_t count);
using HostCloseFn = uint16_t (ENGINE_HOSTCALL*)(uint32_t handle);
using HostIdleFn = void (ENGINE_HOSTCALL*)(uint16_t step);
using HostDiskOpenFn = int32_t (ENGINE_HOSTCALL*)(const char* drive, DriveAreaList* areas);
using HostDiskReadFn = uint16_t (ENGINE_HOSTCALL*)(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head,
                                                   uint16_t sector, uint16_t count);
using HostDiskQueryFn = uint16_t (ENGINE_HOSTCALL*)();
using HostDiskCloseFn = uint16_t (ENGINE_HOSTCALL*)(int32_t slot);
using MemoryProgressFn = uint16_t (ENGINE_HOSTCALL*)(uint16_t percent);

PLAT_PACK_BEGIN

// The fourteen host functions, in slot order.
struct HostInterface {
  HostAllocFn HostAlloc;          // zero-filled block or null
  HostFreeFn HostFree;            // result ignored
  HostOpenFn HostOpenRead;        // existing file, shared reading
  HostOpenFn HostOpenUpdate;      // existing file, read and write, not truncated
  HostOpenFn HostCreate;          // copied, never called
  HostReadFn HostRead;            // bytes read; the engine asks for at most 0xFFFF
  HostSeekFn HostSeek;            // new absolute position or -1
  HostWriteFn HostWrite;          // bytes written, 0xFFFF on failure
  HostCloseFn HostClose;          // result ignored
  HostIdleFn HostIdle;            // may be null
  HostDiskOpenFn HostDiskOpen;    // slot or -1; fills the area list
  HostDiskReadFn HostDiskRead;    // 0 when read
  HostDiskQueryFn HostDiskQuery;  // copied, never called
  HostDiskCloseFn HostDiskClose;
};
PLAT_RECORD_SIZE(HostInterface, 56);

// Shared by a host and the engine. "host" fields are written by the host before the load; the
// engine writes the others.
struct EngineInfo {
  uint16_t hostWord;                // host: 32; copied only
  uint16_t hostVersion;             // host: 0; copied only
  uint8_t hostByte;                 // host: 8; copied only
  uint16_t optionWord;              // host: kOption* bits; re-read by VerifyDatabase
  const char* signatureDbPath;      // host: full path of QTXBIN.DEF
  const char* macroDbPath;          // host: full path of QTXMACRO.DEF
  HostInterface host;               // host
  uint16_t engineVersion;           // kEngineVersion
  uint16_t signatureVersion;        // from the database header, major in the high byte
  uint16_t signatureDate;           // MS-DOS date
  uint16_t variantCount;            // name-entry variants plus the macro item total
  uint16_t multiPartCount;          // records whose first part is longer than one byte
  uint16_t alternativeCount;        // records flagged 0x4000
  uint16_t fileRecordCount;         // records with a file-kind flag
  uint16_t bootRecordCount;         // records flagged 0x80
  uint16_t memoryRecordCount;       // resident-only records
  uint8_t reserved[16];             // cleared at load and verify
  uint16_t requiredEngineVersion;   // set when a load fails with kStatusEngineTooOld
  uint16_t status;                  // EngineStatus of the last load, verify or unload
};
PLAT_RECORD_SIZE(EngineInfo, 109);
PLAT_RECORD_OFFSET(EngineInfo, optionWord, 5);
PLAT_RECORD_OFFSET(EngineInfo, signatureDbPath, 7);
PLAT_RECORD_OFFSET(EngineInfo, macroDbPath, 11);
PLAT_RECORD_OFFSET(EngineInfo, host, 15);
PLAT_RECORD_OFFSET(EngineInfo, engineVersion, 71);
PLAT_RECORD_OFFSET(EngineInfo, signatureVersion, 73);
PLAT_RECORD_OFFSET(EngineInfo, signatureDate, 75);
PLAT_RECORD_OFFSET(EngineInfo, variantCount, 77);
PLAT_RECORD_OFFSET(EngineInfo, multiPartCount, 79);
PLAT_RECORD_OFFSET(EngineInfo, alternativeCount, 81);
PLAT_RECORD_OFFSET(EngineInfo, fileRecordCount, 83);
PLAT_RECORD_OFFSET(EngineInfo, bootRecordCount, 85);
PLAT_RECORD_OFFSET(EngineInfo, memoryRecordCount, 87);
PLAT_RECORD_OFFSET(EngineInfo, reserved, 89);
PLAT_RECORD_OFFSET(EngineInfo, requiredEngineVersion, 105);
PLAT_RECORD_OFFSET(EngineInfo, status, 107);

// Result of a check and the record produced by the enumeration.
struct VirusResult {
  char name[32];             // at most 31 characters and a NUL
  uint32_t resultFlags;      // kResult* bits
  uint16_t infectionKinds;   // kInfects* bits
  uint16_t variants;
  uint16_t reserved40;
  uint16_t reserved42;
  uint8_t reserved44;
  uint16_t reserved45;
  uint16_t recordNumber;     // index into the RecordIndex
  uint16_t searchStart;      // input of FindVirusRecord
  uint16_t status;
};
PLAT_FIXED_SIZE(VirusResult, 53);
PLAT_FIXED_OFFSET(VirusResult, resultFlags, 32);
PLAT_FIXED_OFFSET(VirusResult, infectionKinds, 36);
PLAT_FIXED_OFFSET(VirusResult, variants, 38);
PLAT_FIXED_OFFSET(VirusResult, reserved45, 45);
PLAT_FIXED_OFFSET(VirusResult, recordNumber, 47);
PLAT_FIXED_OFFSET(VirusResult, searchStart, 49);
PLAT_FIXED_OFFSET(VirusResult, status, 51);

// Request of the file check.
struct FileCheckRecord {
  uint32_t handle;           // open host handle, or 0: the engine opens and closes the file
  const char* path;
  uint32_t size;             // 0: the engine measures the file and writes it here
  uint16_t reserved[3];
  uint16_t requestOptions;   // kRequestEmulateKnown
  uint16_t status;           // out
};
PLAT_RECORD_SIZE(FileCheckRecord, 22);
PLAT_RECORD_OFFSET(FileCheckRecord, path, 4);
PLAT_RECORD_OFFSET(FileCheckRecord, size, 8);
PLAT_RECORD_OFFSET(FileCheckRecord, requestOptions, 18);
PLAT_RECORD_OFFSET(FileCheckRecord, status, 20);

// Request of the drive check.
struct DriveCheckRecord {
  const char* drive;  // "X:"
  uint16_t status;    // out; unchanged when the drive did not open
};
PLAT_RECORD_SIZE(DriveCheckRecord, 6);
PLAT_RECORD_OFFSET(DriveCheckRecord, status, 4);

struct MemoryArea {
  uint16_t reserved;
  const uint8_t* address;  // linear address, readable in this process
  uint16_t length;
  uint8_t kind;            // kAreaLowMemory, kAreaHighMemory, kAreaLowMemoryToo
};
PLAT_RECORD_SIZE(MemoryArea, 9);
PLAT_RECORD_OFFSET(MemoryArea, address, 2);
PLAT_RECORD_OFFSET(MemoryArea, length, 6);
PLAT_RECORD_OFFSET(MemoryArea, kind, 8);

constexpr int kMaxMemoryAreas = 16;

struct MemoryAreaList {
  uint8_t count;
  MemoryArea areas[kMaxMemoryAreas];
  uint8_t infectedIndex;          // out
  MemoryProgressFn progress;      // percentage 0-100; non-zero answer cancels; may be null
  uint16_t status;                // out
};
PLAT_RECORD_SIZE(MemoryAreaList, 152);
PLAT_RECORD_OFFSET(MemoryAreaList, areas, 1);
PLAT_RECORD_OFFSET(MemoryAreaList, infectedIndex, 145);
PLAT_RECORD_OFFSET(MemoryAreaList, progress, 146);
PLAT_RECORD_OFFSET(MemoryAreaList, status, 150);

struct DriveArea {
  uint16_t cylinder;
  uint16_t head;
  uint16_t sector;  // 1-based
  uint16_t count;
  uint8_t kind;     // kAreaMasterBoot, kAreaBootSector
};
PLAT_FIXED_SIZE(DriveArea, 9);

constexpr int kMaxDriveAreas = 8;

// Callers reserve 88 bytes; the engine uses bytes 0-82.
struct DriveAreaList {
  uint8_t deviceClass;  // kDeviceFixedDisk or kDeviceOther; written by the host
  uint16_t cylinders;
  uint16_t heads;
  uint16_t sectorsPerTrack;
  uint16_t bytesPerSector;
  uint8_t count;
  DriveArea areas[kMaxDriveAreas];
  uint8_t infectedIndex;  // out
  uint8_t spare[5];
};
PLAT_FIXED_SIZE(DriveAreaList, 88);
PLAT_FIXED_OFFSET(DriveAreaList, count, 9);
PLAT_FIXED_OFFSET(DriveAreaList, areas, 10);
PLAT_FIXED_OFFSET(DriveAreaList, infectedIndex, 82);

PLAT_PACK_END

// One numbering for load errors and check results.
enum EngineStatus : uint16_t {
  kStatusOk = 0,
  kStatusOutOfMemory = 1,
  kStatusFileMissing = 2,
  kStatusDamaged = 3,
  kStatusEngineTooOld = 4,
  kStatusTooManyRecords = 5,
  kStatusNotLoaded = 6,
  kStatusEndOfList = 7,
  kStatusAlreadyLoaded = 8,
  kStatusCannotOpen = 9,
  kStatusVirusFound = 10,
  kStatusIntegrity = 11,
  kStatusMemoryCheckOff = 12,
};

// 0x0423: read as version 4.35.
constexpr uint16_t kEngineVersion = 0x0423;

// Option word (EngineInfo::optionWord).
constexpr uint16_t kOptionAlternativeRecords = 0x0001;
constexpr uint16_t kOptionMemoryCheck = 0x0080;
constexpr uint16_t kOptionResidentRecords = 0x0100;
constexpr uint16_t kOptionWideBootSearch = 0x8000;

// Result flags (VirusResult::resultFlags).
constexpr uint32_t kResultRecordBit0 = 0x1000;
constexpr uint32_t kResultResident = 0x2000;
constexpr uint32_t kResultFastPropagator = 0x10000;
constexpr uint32_t kResultStealth = 0x20000;
constexpr uint32_t kResultPayload = 0x40000;
constexpr uint32_t kResultUpdate = 0x100000;
constexpr uint32_t kResultMacroVirus = 0x10000000;

// Infection kinds (VirusResult::infectionKinds).
constexpr uint16_t kInfectsBoot = 0x0007;
constexpr uint16_t kInfectsExe = 0x0008;
constexpr uint16_t kInfectsCom = 0x0010;
constexpr uint16_t kInfectsKind04 = 0x0020;
constexpr uint16_t kInfectsKind20 = 0x0040;
constexpr uint16_t kInfectsOther = 0x0080;
constexpr uint16_t kInfectsLowMemory = 0x0500;
constexpr uint16_t kInfectsHighMemory = 0x0200;

// FileCheckRecord::requestOptions: emulate programs that a known-program record recognised.
constexpr uint16_t kRequestEmulateKnown = 0x0200;

// FileKind bits of the file check.
constexpr uint16_t kFileMz = 0x0002;
constexpr uint16_t kFileCom = 0x0008;
constexpr uint16_t kFileDriver = 0x0010;
constexpr uint16_t kFileNe = 0x0020;
constexpr uint16_t kFilePe = 0x0040;
constexpr uint16_t kFileEmulateKnown = 0x0200;
constexpr uint16_t kFileOle2 = 0x0400;
constexpr uint16_t kFileLe = 0x0800;

// Area kinds.
constexpr uint8_t kAreaLowMemory = 2;
constexpr uint8_t kAreaHighMemory = 4;
constexpr uint8_t kAreaLowMemoryToo = 8;
constexpr uint8_t kAreaMasterBoot = 2;
constexpr uint8_t kAreaBootSector = 4;
constexpr uint8_t kDeviceFixedDisk = 20;
constexpr uint8_t kDeviceOther = 10;

}  // namespace engine
