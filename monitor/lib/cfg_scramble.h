#pragma once
// The byte transform of UMXMON.CFG, shared by the reader and the tool that writes the file:
// stored bytes are read back as (byte ^ kCfgXor) + kCfgAdd.
#include <cstdint>

namespace umx {

inline constexpr uint8_t kCfgXor = 0xA7, kCfgAdd = 0x3B;

inline uint8_t UnscrambleCfgByte(uint8_t b) { return static_cast<uint8_t>((b ^ kCfgXor) + kCfgAdd); }
inline uint8_t ScrambleCfgByte(uint8_t b) { return static_cast<uint8_t>((b - kCfgAdd) ^ kCfgXor); }

inline void UnscrambleCfg(uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) bytes[i] = UnscrambleCfgByte(bytes[i]);
}

}  // namespace umx
