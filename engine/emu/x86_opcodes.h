#pragma once
// First bytes of the instructions that the run control, the checks and the emulator's own rules
// look at by value, and the interrupts they name.
#include <cstdint>

namespace engine::x86 {

constexpr uint8_t kAddRmByte = 0x00;  // with a zero ModRM byte: what zeroed memory runs as
constexpr uint8_t kTwoByte = 0x0F;
constexpr uint8_t kOverrideEs = 0x26, kOverrideCs = 0x2E, kOverrideSs = 0x36, kOverrideDs = 0x3E;
constexpr uint8_t kPushAx = 0x50, kPushDi = 0x57, kPopAx = 0x58, kPopDi = 0x5F;
constexpr uint8_t kEngineCall = 0x63;
constexpr uint8_t kJccFirst = 0x70, kJccLast = 0x7F;
constexpr uint8_t kNop = 0x90;
constexpr uint8_t kStringFirst = 0xA0, kStringLast = 0xAF;  // A0-AF: moffs moves, TEST, strings
constexpr uint8_t kMovsb = 0xA4, kMovsw = 0xA5, kCmpsb = 0xA6, kCmpsw = 0xA7;
constexpr uint8_t kStosb = 0xAA, kStosw = 0xAB, kScasb = 0xAE, kScasw = 0xAF;
constexpr uint8_t kRetNear = 0xC3, kRetFar = 0xCB, kInt3 = 0xCC, kInt = 0xCD;
constexpr uint8_t kLoopne = 0xE0, kLoop = 0xE2;
constexpr uint8_t kCallNear = 0xE8, kJmpNear = 0xE9, kJmpFar = 0xEA, kJmpShort = 0xEB;
constexpr uint8_t kGroupFF = 0xFF;
constexpr uint8_t kModRmJmpFarBx = 0x2F;  // FF 2F: JMP FAR [BX]

// 0F 20 C0 and the escape forms D9 E4, DB E3 are accepted without effect.
constexpr uint8_t kTwoByteAccepted[2] = {0x20, 0xC0};
constexpr uint8_t kEscapeD9Accepted = 0xE4, kEscapeDBAccepted = 0xE3;

// Interrupts the emulator raises itself, and the DOS call the traced run leaves out.
constexpr uint8_t kDivideInterrupt = 0, kBreakpointInterrupt = 3, kOverflowInterrupt = 4, kTimerInterrupt = 8,
                  kTimerTickInterrupt = 0x1C, kDosInterrupt = 0x21;
constexpr uint8_t kDosVersionQuery = 0x30;  // AH of INT 21h

}  // namespace engine::x86
