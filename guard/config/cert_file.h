#pragma once
// QTXMACRO.CRT, the list of certified document macros: a 16-byte header and 76-byte records,
// protected by an integrity sum and a running byte scramble that the guard driver undoes the
// same way. Also the built-in exemptions: macros never marked viral.
#include <cstdint>

#include "platform/core/packed.h"

namespace pelxcfg {

constexpr uint32_t kCertMagic = 0x1A545243;  // "CRT" 0x1A
constexpr uint32_t kCertFormat = 0x0004001E;
constexpr uint32_t kCertTextSize = 32;

PLAT_PACK_BEGIN
struct CertFileHeader {
  uint32_t magic;
  uint32_t sum;
  uint32_t format;
  uint32_t count;
};
PLAT_FIXED_SIZE(CertFileHeader, 16);

struct CertRecord {
  char name[kCertTextSize];
  uint32_t kind;
  uint32_t crc;
  uint32_t length;
  char comment[kCertTextSize];
};
PLAT_FIXED_SIZE(CertRecord, 76);
PLAT_PACK_END

// The sum over bytes 8 to the end (plain), started from the magic.
uint32_t CertSum(const uint8_t* buffer, uint32_t length);
// In place, bytes 4 to the end; Unscramble undoes Scramble.
void ScrambleCert(uint8_t* buffer, uint32_t length);
void UnscrambleCert(uint8_t* buffer, uint32_t length);

// Stores the sum, scrambles the buffer in place and writes it whole: 0, or -1.
int WriteCertFile(uint32_t handle, uint8_t* buffer, uint32_t length);
// Reads up to *length bytes and sets *length to what was read, unscrambles and checks the sum:
// 0, -1 when the read fails, -2 when the sum does not match (or the file is too short for one).
int ReadCertFile(uint32_t handle, uint8_t* buffer, uint32_t* length);

// 1 when the macro is one of the built-in exemptions (kind compared as 16 bits).
int IsMacroExempt(uint32_t kind, uint32_t crc, uint32_t length);

}  // namespace pelxcfg
