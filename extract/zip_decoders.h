#pragma once
// The ZIP decoders. Each reads the member's packed bytes (ReadPackedByte), writes through
// WriteMemberData and returns 0 for success; a failure records its cause (Fail, archive_io.h).
#include <cstdint>

namespace extract {

constexpr uint32_t kZipWindow = 32768;
constexpr uint32_t kZipWorkBuffer = 32772;
constexpr uint32_t kShrinkOutput = 65409;

int StoredCopy(uint8_t* window);
// work: the 32772-byte work buffer (code tables); output: the 65409-byte buffer.
int Unshrink(uint8_t* work, uint8_t* output);
// factor 1 to 4 (methods 2 to 5).
int Unreduce(int factor, uint8_t* window);
// eightKWindow: flag bit 1; literalTree: flag bit 2.
int Explode(uint8_t* window, bool eightKWindow, bool literalTree);
int Inflate(uint8_t* window);

}  // namespace extract
