#pragma once
// The engine's own marker in memory: "wgQTXgw" and a NUL, then the 64-byte area into which the
// matcher unscrambles the part it searches. A hit right behind the marker is the engine finding
// its own decode area, not a virus.
#include <cstdint>

namespace engine {

constexpr int kSelfTagMarkerSize = 8;
constexpr int kSelfTagSize = 72;

extern uint8_t g_selfTag[kSelfTagSize];

inline uint8_t* SelfTagDecodeArea() { return g_selfTag + kSelfTagMarkerSize; }
// Clears the buffer and writes the marker (at every load).
void WriteSelfTag();
// Clears all 72 bytes (at unload).
void ClearSelfTag();

}  // namespace engine
