#pragma once
// A small machine around the emulator for tests: page area, work areas, in-memory files behind
// the host read and seek functions, and nasm to assemble 16-bit code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/emu/emulator.h"

namespace emutest {

// Assembles `bits 16` source with nasm into a flat binary; the test fails when nasm does.
std::vector<uint8_t> Assemble(const std::string& source);

// In-memory files served through the host functions.
struct MemFiles {
  static uint32_t Add(std::vector<uint8_t> bytes);
  static void FailReads(uint32_t handle, bool fail);
  static uint32_t ReadCount(uint32_t handle);
  static uint32_t Read(uint32_t handle, void* buffer, uint32_t count);
  static int32_t Seek(uint32_t handle, int32_t offset, uint16_t origin);
};

// System code that stops the run at every interrupt: offset 2 is 63 0200 (stop) then IRET.
// `extra` is nasm source appended after the handler; `patches` lines "dw target, value".
std::vector<uint8_t> SystemSegment(const std::string& extra = "", const std::string& patches = "");

struct Machine {
  Machine();
  std::vector<uint8_t> pageArea;
  std::vector<uint8_t> systemSegment;
  std::vector<engine::JumpTargetEntry> areaA;
  std::vector<engine::WriterEntry> areaB;
  std::vector<engine::TraceRecord> areaC;
  std::unique_ptr<engine::EmulatorState> state;
  engine::EmulatorState& s() { return *state; }

  void Reset();  // ResetEmulatorState with this machine's resources
  // Loads a COM image (as the file check would place its head) and starts it.
  uint32_t StartCom(const std::vector<uint8_t>& file);
  // Assembles `bits 16 / org 0x100` + body + a refused byte, loads it as COM and starts it.
  uint32_t StartComSource(const std::string& body);
  // Steps until a stop or a reported location, at most `limit` steps; returns the steps taken.
  uint32_t Run(uint32_t limit = 100000);
  uint8_t Byte(uint32_t linear);
  uint16_t Word(uint32_t linear);
};

}  // namespace emutest
