/*
 * Turns the certificate list into its file form and back. Writing sums the plain bytes, stores the
 * sum and then scrambles; reading goes the other way, unscrambling before it compares the sum.
 * Both work in the caller's buffer, so after WriteCertFile the buffer holds scrambled bytes.
 * IsMacroExempt stands apart from the file and searches a fixed table.
 */
#include "guard/config/cert_file.h"

#include "platform/core/le.h"
#include "platform/fs/file.h"

namespace pelxcfg {
namespace {

// Constants of the format, the same in the driver.
constexpr uint32_t kSumMultiplier = 0x41C64E6D;
constexpr uint32_t kSumAddend = 0x3039;
constexpr uint32_t kSumStart = 8;
constexpr uint32_t kScrambleStart = 4;

// The key comes from the scrambled byte before and the low byte of the offset, reduced to 8 bits.
uint8_t KeyByte(uint8_t before, uint32_t offset) {
  return static_cast<uint8_t>(before * 0x1Du + (offset & 0xFF) * 7u + 0x5Au);
}

struct Exemption {
  uint16_t kind;
  uint32_t crc;
  uint32_t length;
};
constexpr Exemption kMacroExemptions[18] = {
    {2, 0x234DB12A, 13},   {2, 0x8E5BF1DC, 17},  {2, 0xBF1A57C0, 2725}, {2, 0xEF2F6A6A, 12710},
    {2, 0xDB4F67AA, 259},  {2, 0xDC6EB65D, 835}, {2, 0x93D2645F, 401},  {2, 0x11F78F48, 8386},
    {2, 0xBD222DCF, 966},  {2, 0x6E014440, 214}, {2, 0xFE02B91A, 28},   {2, 0x10851E0A, 324},
    {2, 0xF17FE5A1, 323},  {2, 0x8C80C4A9, 268}, {4, 0x0CC9EE79, 3},    {4, 0xFAAF5262, 3},
    {2, 0xA6D6C0B4, 41},   {2, 0xED471A51, 46},
};

}  // namespace

uint32_t CertSum(const uint8_t* buffer, uint32_t length) {
  uint32_t sum = kCertMagic;
  for (uint32_t i = kSumStart; i < length; ++i) sum = sum * kSumMultiplier + kSumAddend + buffer[i];
  return sum;
}

void ScrambleCert(uint8_t* buffer, uint32_t length) {
  // Going forward, buffer[i - 1] is already scrambled, so each byte affects those after it; the
  // first key uses byte 3, which stays plain.
  for (uint32_t i = kScrambleStart; i < length; ++i) buffer[i] ^= KeyByte(buffer[i - 1], i);
}

void UnscrambleCert(uint8_t* buffer, uint32_t length) {
  // Runs from the end because each key needs the byte before it still scrambled. A forward loop
  // would have changed that byte already.
  for (uint32_t i = length; i > kScrambleStart; --i) buffer[i - 1] ^= KeyByte(buffer[i - 2], i - 1);
}

int WriteCertFile(uint32_t handle, uint8_t* buffer, uint32_t length) {
  // The sum must be stored before scrambling: it is taken over plain bytes and is itself
  // scrambled.
  if (length >= kSumStart) plat::core::PutLe32(buffer + 4, CertSum(buffer, length));
  ScrambleCert(buffer, length);
  uint32_t done = 0;
  if (!plat::fs::WriteFile(handle, buffer, length, &done) || done != length) return -1;
  return 0;
}

int ReadCertFile(uint32_t handle, uint8_t* buffer, uint32_t* length) {
  uint32_t done = 0;
  if (!plat::fs::ReadFile(handle, buffer, *length, &done)) return -1;
  *length = done;
  // Eight bytes are the least that hold the magic and the sum.
  if (done < kSumStart) return -2;
  UnscrambleCert(buffer, done);
  return plat::core::Le32(buffer + 4) == CertSum(buffer, done) ? 0 : -2;
}

int IsMacroExempt(uint32_t kind, uint32_t crc, uint32_t length) {
  for (const Exemption& e : kMacroExemptions)
    if (e.kind == static_cast<uint16_t>(kind) && e.crc == crc && e.length == length) return 1;
  return 0;
}

}  // namespace pelxcfg
