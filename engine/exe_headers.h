#pragma once
// The program headers the file check and the emulation checks read, as records: the MZ header
// (also read as a device driver's header), the NE, PE and LE headers it points at, and the
// entries of their segment, section and object tables. Fields the checks do not read are
// padding; the byte sizes are those of the published formats.
#include <cstdint>
#include <cstring>

#include "platform/core/packed.h"

namespace engine {

PLAT_PACK_BEGIN
struct MzHeader {
  uint8_t signature[2];  // "MZ" or "ZM"
  uint16_t lastPageBytes;
  uint16_t pages;
  uint16_t relocationCount;
  uint16_t headerParagraphs;
  uint16_t minAlloc;
  uint16_t maxAlloc;
  uint16_t ss;
  uint16_t sp;
  uint16_t checksum;
  uint16_t ip;
  uint16_t cs;
  uint16_t relocationOffset;
  uint16_t overlay;
  uint8_t reserved[32];
  uint32_t newHeaderOffset;  // the NE, PE or LE header
};

// A DOS device driver starts with this header instead.
struct DriverHeader {
  uint32_t nextDriver;  // 0xFFFF in its low word: the last (or only) driver of the file
  uint16_t attributes;
  uint16_t strategy;
  uint16_t interrupt;
  uint8_t name[8];
};

struct NeHeader {
  uint8_t signature[2];
  uint8_t unused2[18];
  uint16_t ip;
  uint16_t cs;
  uint8_t unused24[4];
  uint16_t segmentCount;
  uint8_t unused30[4];
  uint16_t segmentTable;  // from the NE header
  uint8_t unused36[14];
  uint16_t alignmentShift;
};

struct NeSegmentEntry {
  uint16_t sector;  // << alignment shift: file offset
  uint16_t length;  // 0: 64 KiB
  uint16_t flags;
  uint16_t minimumAllocation;
};

struct NeRelocation {
  uint8_t addressType;
  uint8_t relocationType;  // low two bits: the kind of target
  uint16_t offset;
  uint8_t segment;  // internal reference: target segment
  uint8_t unused5;
  uint16_t target;  // internal reference: offset in the target segment
};

// PE signature, file header and the start of the optional header.
struct PeHeader {
  uint8_t signature[4];
  uint16_t machine;
  uint16_t sectionCount;
  uint8_t unused8[32];
  uint32_t entryPoint;
};

struct PeSection {
  uint8_t name[8];
  uint32_t virtualSize;
  uint32_t virtualAddress;
  uint32_t rawSize;
  uint32_t rawPointer;
  uint8_t unused24[16];
};

struct LeHeader {
  uint8_t signature[2];
  uint8_t unused2[22];
  uint32_t entryObject;  // 1-based
  uint32_t entryOffset;
  uint8_t unused32[8];
  uint32_t pageSize;
  uint8_t unused44[20];
  uint32_t objectTable;  // from the LE header
  uint8_t unused68[60];
  uint32_t dataPages;  // from the file's start
};

struct LeObjectEntry {
  uint32_t virtualSize;
  uint32_t base;
  uint32_t flags;
  uint32_t pageTableIndex;  // 1-based
  uint32_t pageCount;
  uint32_t reserved;
};
PLAT_PACK_END

PLAT_FIXED_SIZE(MzHeader, 64);
PLAT_FIXED_OFFSET(MzHeader, relocationCount, 6);
PLAT_FIXED_OFFSET(MzHeader, headerParagraphs, 8);
PLAT_FIXED_OFFSET(MzHeader, ss, 14);
PLAT_FIXED_OFFSET(MzHeader, sp, 16);
PLAT_FIXED_OFFSET(MzHeader, ip, 20);
PLAT_FIXED_OFFSET(MzHeader, cs, 22);
PLAT_FIXED_OFFSET(MzHeader, relocationOffset, 24);
PLAT_FIXED_OFFSET(MzHeader, newHeaderOffset, 60);
PLAT_FIXED_SIZE(DriverHeader, 18);
PLAT_FIXED_OFFSET(DriverHeader, strategy, 6);
PLAT_FIXED_OFFSET(DriverHeader, interrupt, 8);
PLAT_FIXED_SIZE(NeHeader, 52);
PLAT_FIXED_OFFSET(NeHeader, ip, 20);
PLAT_FIXED_OFFSET(NeHeader, cs, 22);
PLAT_FIXED_OFFSET(NeHeader, segmentCount, 28);
PLAT_FIXED_OFFSET(NeHeader, segmentTable, 34);
PLAT_FIXED_OFFSET(NeHeader, alignmentShift, 50);
PLAT_FIXED_SIZE(NeSegmentEntry, 8);
PLAT_FIXED_SIZE(NeRelocation, 8);
PLAT_FIXED_OFFSET(NeRelocation, segment, 4);
PLAT_FIXED_OFFSET(NeRelocation, target, 6);
PLAT_FIXED_SIZE(PeHeader, 44);
PLAT_FIXED_OFFSET(PeHeader, sectionCount, 6);
PLAT_FIXED_OFFSET(PeHeader, entryPoint, 40);
PLAT_FIXED_SIZE(PeSection, 40);
PLAT_FIXED_OFFSET(PeSection, virtualSize, 8);
PLAT_FIXED_OFFSET(PeSection, virtualAddress, 12);
PLAT_FIXED_OFFSET(PeSection, rawPointer, 20);
PLAT_FIXED_SIZE(LeHeader, 132);
PLAT_FIXED_OFFSET(LeHeader, entryObject, 24);
PLAT_FIXED_OFFSET(LeHeader, entryOffset, 28);
PLAT_FIXED_OFFSET(LeHeader, pageSize, 40);
PLAT_FIXED_OFFSET(LeHeader, objectTable, 64);
PLAT_FIXED_OFFSET(LeHeader, dataPages, 128);
PLAT_FIXED_SIZE(LeObjectEntry, 24);
PLAT_FIXED_OFFSET(LeObjectEntry, pageTableIndex, 12);

// A record from bytes read from the file (no alignment assumed).
template <class Record>
Record RecordAt(const uint8_t* bytes) {
  Record r;
  memcpy(&r, bytes, sizeof r);
  return r;
}

}  // namespace engine
