#pragma once
// The scrambling layers of QTXBIN.DEF, shared by the loader, the matcher and the database
// builder. From the file inwards:
//   1. segment layer: every byte of a record segment XOR a running key (start key, odd step);
//   2. record layer: byte j of a part: (byte - j) XOR the next byte of kRecordTable, whose
//      position runs on over every part of every record of the whole load;
//   3. match layer: byte j of a part XOR (kMatchBase + j), undone by the matcher while it
//      searches, so no pattern lies in memory in the clear.
// Names: byte j: (byte - j) XOR kNameTable[j].
// The constants are ours; each layer's table bytes are distinct so that a skipped, swapped or
// misaligned layer changes the result.
#include <cstddef>
#include <cstdint>

namespace engine::scramble {

constexpr uint8_t kSegmentStartKey = 0xA7;
constexpr uint8_t kSegmentKeyStep = 0x3B;  // odd: the key visits every value
constexpr uint8_t kMatchBase = 0x5D;

constexpr int kRecordTableSize = 46;
constexpr uint8_t kRecordTable[kRecordTableSize] = {
    0x9E, 0x21, 0xC4, 0x57, 0x0B, 0xE8, 0x73, 0x36, 0xAD, 0x12, 0xF1, 0x6C, 0x4F, 0xB0, 0x25, 0xDA,
    0x88, 0x3D, 0x71, 0xCE, 0x04, 0x99, 0x5B, 0xE2, 0x17, 0xA6, 0x6F, 0x30, 0xBD, 0x42, 0xF7, 0x8A,
    0x1C, 0xD3, 0x65, 0x2E, 0xB9, 0x7A, 0x0F, 0xC1, 0x54, 0xEB, 0x96, 0x29, 0xDF, 0x48,
};

constexpr int kNameTableSize = 48;
constexpr uint8_t kNameTable[kNameTableSize] = {
    0x3C, 0xA1, 0x5E, 0xF4, 0x27, 0x8B, 0xD0, 0x19, 0x62, 0xBF, 0x0D, 0xE6, 0x74, 0x95, 0x4A, 0xC3,
    0x1E, 0x8F, 0x33, 0xDC, 0x68, 0xB4, 0x07, 0xFA, 0x51, 0x2C, 0x9D, 0xE0, 0x46, 0xAB, 0x7F, 0x12,
    0xC8, 0x35, 0xEE, 0x59, 0x84, 0x1B, 0xD7, 0x60, 0xAE, 0x03, 0x7C, 0xB1, 0x4D, 0xF2, 0x28, 0x96,
};

// Segment layer; XOR with a running key is its own inverse. Returns the key after the last byte.
inline uint8_t XorSegment(uint8_t* bytes, size_t count, uint8_t key) {
  for (size_t i = 0; i < count; ++i) {
    bytes[i] ^= key;
    key = static_cast<uint8_t>(key + kSegmentKeyStep);
  }
  return key;
}

// Record layer, one byte at part position j with table position t.
inline uint8_t UnscrambleRecordByte(uint8_t b, int j, int t) {
  return static_cast<uint8_t>(static_cast<uint8_t>(b - j) ^ kRecordTable[t]);
}
inline uint8_t ScrambleRecordByte(uint8_t b, int j, int t) {
  return static_cast<uint8_t>((b ^ kRecordTable[t]) + j);
}
inline int NextRecordTablePosition(int t) { return t + 1 == kRecordTableSize ? 0 : t + 1; }

// Match layer; its own inverse.
inline uint8_t MatchLayerByte(uint8_t b, int j) { return static_cast<uint8_t>(b ^ static_cast<uint8_t>(kMatchBase + j)); }

// Name layer, byte j of a name (j < kNameTableSize).
inline uint8_t UnscrambleNameByte(uint8_t b, int j) {
  return static_cast<uint8_t>(static_cast<uint8_t>(b - j) ^ kNameTable[j]);
}
inline uint8_t ScrambleNameByte(uint8_t b, int j) { return static_cast<uint8_t>((b ^ kNameTable[j]) + j); }

}  // namespace engine::scramble
