#pragma once
// QTXBIN.DEF as it lies on disk and, record by record, in memory. Shared by the loader, the
// matcher, the emulator and the database builder.
//
//   banner       any bytes up to and including the first 0x1A
//   header       SignatureDbHeader (42 bytes)
//   segments     n back to back: 0..n-3 record segments (scrambled), n-2 the name segment,
//                n-1 the emulation segment
#include <cstdint>

#include "platform/core/packed.h"

namespace engine {

constexpr uint8_t kBannerEnd = 0x1A;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 6;

PLAT_PACK_BEGIN
struct SignatureDbHeader {
  uint8_t marker;               // 0x1A
  uint8_t segmentCount;         // 3 to 6
  uint16_t segmentSum[6];       // ByteSum16 of each segment (record segments unscrambled)
  uint16_t segmentSize[6];
  uint16_t recordLimit;         // the most records the file may hold
  uint16_t emulationLimit;      // 0 or 1: no emulation rounds
  uint16_t areaAEntries;        // 8-byte entries of work area A (jump targets)
  uint16_t areaBEntries;        // 16-byte entries of work area B (write log)
  uint16_t signatureVersion;    // major in the high byte
  uint16_t signatureDate;       // MS-DOS date
  uint16_t minEngineVersion;
  uint16_t headerSum;           // ByteSum16 of bytes 0-39
};
PLAT_FIXED_SIZE(SignatureDbHeader, 42);
PLAT_FIXED_OFFSET(SignatureDbHeader, segmentSize, 14);
PLAT_FIXED_OFFSET(SignatureDbHeader, recordLimit, 26);
PLAT_FIXED_OFFSET(SignatureDbHeader, emulationLimit, 28);
PLAT_FIXED_OFFSET(SignatureDbHeader, areaAEntries, 30);
PLAT_FIXED_OFFSET(SignatureDbHeader, areaBEntries, 32);
PLAT_FIXED_OFFSET(SignatureDbHeader, minEngineVersion, 38);
PLAT_FIXED_OFFSET(SignatureDbHeader, headerSum, 40);

// The fixed head of a signature record; the first part's bytes follow, then further parts
// (u16 gap, never 0; u8 length; bytes), then a u16 0.
struct SignatureRecordHead {
  uint16_t flags;          // kRecord* bits
  uint8_t secondFlags;     // kSecond* bits
  uint16_t searchLength;   // window of the first part; known programs: 1000 + window
  uint16_t nameOffset;     // NameEntry offset in the name segment
  uint8_t firstLength;     // 1 to kMaxPartLength
};
PLAT_FIXED_SIZE(SignatureRecordHead, 8);
PLAT_FIXED_OFFSET(SignatureRecordHead, searchLength, 3);
PLAT_FIXED_OFFSET(SignatureRecordHead, nameOffset, 5);
PLAT_FIXED_OFFSET(SignatureRecordHead, firstLength, 7);

// At its offset in the name segment; several records may share one.
struct NameEntry {
  uint8_t variants;
  uint8_t length;     // at most 48
  uint8_t name[48];   // scrambled
};
PLAT_FIXED_SIZE(NameEntry, 50);
PLAT_PACK_END

constexpr int kHeaderSummedBytes = 40;
constexpr int kMaxPartLength = 64;
constexpr int kMaxNameLength = 48;
constexpr uint16_t kEndMarkerNameOffset = 0xFFFF;  // with flags 0: end of a record segment
constexpr int kMaxExclusions = 40;
constexpr uint16_t kKnownProgramSearchBase = 1000;  // known-program records: 1000 + window

// Record flags.
constexpr uint16_t kRecordBit0 = 0x0001;
constexpr uint16_t kRecordResident = 0x0002;
constexpr uint16_t kRecordKind04 = 0x0004;
constexpr uint16_t kRecordInfectsCom = 0x0008;
constexpr uint16_t kRecordInfectsExe = 0x0010;
constexpr uint16_t kRecordKind20 = 0x0020;
constexpr uint16_t kRecordInfectsOther = 0x0040;
constexpr uint16_t kRecordFileKinds = 0x007C;
constexpr uint16_t kRecordNotMemoryOnly = 0x00FC;
constexpr uint16_t kRecordBoot = 0x0080;
constexpr uint16_t kRecordLowMemory = 0x0100;
constexpr uint16_t kRecordHighMemory = 0x0200;
constexpr uint16_t kRecordFastPropagator = 0x0400;
constexpr uint16_t kRecordStealth = 0x0800;
constexpr uint16_t kRecordPayload = 0x1000;
constexpr uint16_t kRecordExclusion = 0x2000;
constexpr uint16_t kRecordAlternative = 0x4000;
constexpr uint16_t kRecordAroundFirst = 0x8000;

// Second flags.
constexpr uint8_t kSecondCom1 = 0x01;
constexpr uint8_t kSecondCom23 = 0x02;   // exclusion record: known COM program
constexpr uint8_t kSecondMz1 = 0x04;
constexpr uint8_t kSecondMz23 = 0x08;    // also NE/PE/LE entry; exclusion record: known MZ program
constexpr uint8_t kSecondDriver = 0x20;  // known-program record: run it to its exit
constexpr uint8_t kSecondEmuCom = 0x40;
constexpr uint8_t kSecondEmuMz = 0x80;

// Emulation segment (segment n-1), as the emulator reads it:
//   u16 N               offset of the patch list
//   bytes 2..N-1        system code, copied to 1000:0102 on; every default vector is 1000:0102
//   at N: u16 M, then M patches of (u16 target, u16 value): target bits 0-14 a linear address
//   in page 0, bit 15 a byte patch (low byte of the value) instead of a word patch.
constexpr uint16_t kSystemCodeSegment = 0x1000;
constexpr uint16_t kSystemCodeOrigin = 0x0100;       // segment offset 0 lies at 1000:0100
constexpr uint16_t kDefaultVectorOffset = 0x0102;
constexpr uint16_t kPatchBytePatch = 0x8000;
constexpr uint32_t kSystemCodeRoom = 1792;            // 1000:0100 up to the end of its page

}  // namespace engine
