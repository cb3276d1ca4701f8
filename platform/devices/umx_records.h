#pragma once
// The protocol of the monitor driver (UMXMON32.VXD) and of its disk-access driver
// (ZOLDEV32.VXD): request blocks, option and alert records, control codes and function numbers.
// The layouts cross a driver boundary: packed, little-endian, fixed sizes.
#include <cstdint>

#include "platform/core/packed.h"

namespace plat::devices::umx {

PLAT_PACK_BEGIN
struct MonOpt {
  uint8_t protLevel;  // 1 normal, 2 strict
  uint8_t fileIoAcc, diskIoAcc, ioPortAcc, dosKrnAcc, usrIncExc;
};

struct AlrOpt {
  uint8_t interactive, cont, soundAlarm, logIncident, dumpBootSect;
  char logFilename[32];
  char dumpFilename[32];
};

// What the alert procedure receives: the record from offset 69.
struct AlarmPart {
  uint8_t kind;  // 1: boot-sector alarm with a sector image
  uint8_t reserved;
  uint16_t answerKey;  // scan code; 0x1E is the A key
  char line1[65], line2[65], line3[65], line4[65];
  uint8_t reserved2[130];
  uint8_t sector[512];
};

// The alert record the driver hands to the registered routine: the target's alert options as it
// last received them, then the alarm.
struct AlrRecord {
  AlrOpt options;
  AlarmPart alarm;
};

struct ListEntry {
  uint32_t number;  // ComIds: the hexadecimal number; 0 elsewhere
  char text[260];
};

// One request to a target: a list entry, an option record or a value in data.
struct IpcBlock {
  uint32_t command;   // 1 clear the list, 2 set a value or add one entry
  uint32_t function;  // within the target
  uint8_t data[264];
};

struct IosOptions {
  uint8_t floppyMask;
  uint32_t com1, inv1, rri1, com2, inv2, rri2;
};

struct IfsOptions {
  uint8_t trkMod, trkDev, trkDel, trkRen, trkCrt, trkOvr, trkOwc;
  uint32_t trkTime;
};

struct DiskLocation {
  uint16_t drive, cylinder, head, sector, kind;  // kind: or the sector count of a read
};

struct LinearLocation {
  uint16_t driveIndex;
  uint32_t sector, sectorHigh;
  uint16_t kind;
};

// One entry of the disk target's boot-location list.
struct BootLocation {
  LinearLocation linear;
  DiskLocation disk;
};

// One request to ZOLDEV32.VXD, in and out.
struct DiskRegs {
  uint32_t edx, ecx, ebx, eax;
  uint32_t bufferHigh;  // high half of the buffer address on 64-bit builds; zero on i386
  uint8_t unused[12];
  uint16_t flags;       // bit 0: carry
  uint16_t bufferSize;
};
PLAT_PACK_END

PLAT_FIXED_SIZE(MonOpt, 6);
PLAT_FIXED_SIZE(AlrOpt, 69);
PLAT_FIXED_OFFSET(AlrOpt, logFilename, 5);
PLAT_FIXED_OFFSET(AlrOpt, dumpFilename, 37);
PLAT_FIXED_SIZE(AlarmPart, 906);
PLAT_FIXED_OFFSET(AlarmPart, answerKey, 2);
PLAT_FIXED_OFFSET(AlarmPart, line1, 4);
PLAT_FIXED_OFFSET(AlarmPart, line4, 199);
PLAT_FIXED_OFFSET(AlarmPart, sector, 394);
PLAT_FIXED_SIZE(AlrRecord, 975);
PLAT_FIXED_OFFSET(AlrRecord, alarm, 69);
PLAT_FIXED_SIZE(ListEntry, 264);
PLAT_FIXED_SIZE(IpcBlock, 272);
PLAT_FIXED_OFFSET(IpcBlock, data, 8);
PLAT_FIXED_SIZE(IosOptions, 25);
PLAT_FIXED_SIZE(IfsOptions, 11);
PLAT_FIXED_SIZE(DiskLocation, 10);
PLAT_FIXED_SIZE(LinearLocation, 12);
PLAT_FIXED_SIZE(BootLocation, 22);
PLAT_FIXED_SIZE(DiskRegs, 36);
PLAT_FIXED_OFFSET(DiskRegs, bufferHigh, 16);
PLAT_FIXED_OFFSET(DiskRegs, flags, 32);
PLAT_FIXED_OFFSET(DiskRegs, bufferSize, 34);

// Control codes of UMXMON32.VXD.
inline constexpr uint32_t kIoctlIos = 0x80000001, kIoctlIfs = 0x80000002, kIoctlTarget3 = 0x80000003,
                          kIoctlTarget4 = 0x80000004, kIoctlStart = 0x80000005, kIoctlStop = 0x80000006,
                          kIoctlAlertAck = 0x80000007;
inline constexpr uint32_t kTargets[4] = {kIoctlIos, kIoctlIfs, kIoctlTarget3, kIoctlTarget4};
inline constexpr uint32_t kBlockSize = sizeof(IpcBlock);
inline constexpr uint32_t kCmdClear = 1, kCmdSet = 2;

// Function numbers per target, in the order of kTargets.
inline constexpr uint32_t kFnClientPass[4] = {7, 8, 3, 1};
inline constexpr uint32_t kFnMonOpt[4] = {9, 10, 4, 2};
inline constexpr uint32_t kFnAlrOpt[4] = {10, 11, 5, 3};
inline constexpr uint32_t kFnAlertRoutine[4] = {11, 12, 6, 4};
// Disk target.
inline constexpr uint32_t kFnIosOptions = 8, kFnBootLocations = 6, kFnSysBootExc = 1, kFnSysBootInc = 2,
                          kFnUsrBootExc = 3, kFnUsrBootInc = 4, kFnComIds = 5;
// File-system target.
inline constexpr uint32_t kFnIfsOptions = 9, kFnSysFileExt = 1, kFnSysFileExc = 2, kFnSysFileInc = 3,
                          kFnUsrFileExt = 4, kFnUsrFileExc = 5, kFnUsrFileInc = 6, kFnModule = 7;

// ZOLDEV32.VXD.
inline constexpr uint32_t kIoctlZoldevInt13 = 0x80000003;
// DiskLocation kinds of a boot location.
inline constexpr uint16_t kKindMbr = 1, kKindExtended = 2, kKindPartitionBoot = 3, kKindDisketteBoot = 4;

inline constexpr const char* kMonitorDevice = "UMXMON32.VXD";
inline constexpr const char* kDiskDevice = "ZOLDEV32.VXD";

}  // namespace plat::devices::umx
