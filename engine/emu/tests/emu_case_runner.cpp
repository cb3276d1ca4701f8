// Runs machine states given on stdin, one per line, and prints the final state: the other half of
// the differential test against an independent x86 emulator.
//
// Input:  ax cx dx bx sp bp si di es cs ss ds ip flags end code [linear=hexbytes ...]   (hex)
// Output: ax cx dx bx sp bp si di es cs ss ds ip flags stopped [linear=byte ...]
// Memory starts as PatternByte(linear) everywhere below 0xA0000; the code goes to CS:IP and the
// run ends when CS:IP reaches CS:end.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/emu/emulator.h"

using namespace engine;

namespace {

uint8_t PatternByte(uint32_t a) { return static_cast<uint8_t>((a >> 8) ^ (a * 13) ^ (a >> 16)); }

std::vector<uint8_t> Hex(const std::string& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

int main() {
  constexpr uint32_t kBacked = kEmuBackedPages * kEmuPageSize;
  std::vector<uint8_t> pattern(kBacked), area(kEmuPageAreaBytes + 2 * kEmuPageSize);
  for (uint32_t a = 0; a < kBacked; ++a) pattern[a] = PatternByte(a);
  std::vector<JumpTargetEntry> areaA(16);
  std::vector<WriterEntry> areaB(16);
  std::vector<TraceRecord> areaC(kEmuTraceCapacity);
  auto* s = new EmulatorState();
  EmuResources r{area.data(), nullptr, 0, areaA.data(), 16, areaB.data(), 16, areaC.data(), nullptr, nullptr};

  std::string line;
  char buf[1 << 16];
  while (fgets(buf, sizeof buf, stdin)) {
    line = buf;
    std::istringstream in(line);
    uint32_t v[15];
    for (uint32_t& x : v) in >> std::hex >> x;
    std::string code;
    in >> code;
    memcpy(area.data(), pattern.data(), kBacked);
    ResetEmulatorState(*s, r);  // no program loaded: every page keeps its bytes
    EmuResetCpu(*s);
    for (int i = 0; i < 8; ++i) s->regs[i] = static_cast<uint16_t>(v[i]);
    for (int i = 0; i < 4; ++i) s->sregs[i] = static_cast<uint16_t>(v[8 + i]);
    s->ip = static_cast<uint16_t>(v[12]);
    EmuSetStatusFlags(*s, static_cast<uint16_t>(v[13]));
    s->control = v[13] & kControlFlags;
    std::vector<uint8_t> bytes = Hex(code);
    uint32_t at = (static_cast<uint32_t>(s->sregs[kCS]) << 4) + s->ip;
    for (size_t i = 0; i < bytes.size() && at + i < kBacked; ++i) area[at + i] = bytes[i];
    std::string patch;
    while (in >> patch) {
      size_t eq = patch.find('=');
      uint32_t lin = static_cast<uint32_t>(std::stoul(patch.substr(0, eq), nullptr, 16));
      std::vector<uint8_t> pb = Hex(patch.substr(eq + 1));
      for (size_t i = 0; i < pb.size() && lin + i < kBacked; ++i) area[lin + i] = pb[i];
    }
    // The patches are part of the starting memory: compare against it.
    std::vector<uint8_t> start(area.begin(), area.begin() + kBacked);
    EmuLoadQueue(*s);
    const uint16_t endCs = s->sregs[kCS], end = static_cast<uint16_t>(v[14]);
    bool stopped = false;
    for (uint32_t steps = 0; steps < 4000000; ++steps) {
      if (s->sregs[kCS] == endCs && s->ip == end) break;
      EmulateInstructions(*s);
      if (s->runState & kRunStop) {
        stopped = true;
        break;
      }
    }
    printf("%x %x %x %x %x %x %x %x %x %x %x %x %x %x %d", s->regs[0], s->regs[1], s->regs[2], s->regs[3],
           s->regs[4], s->regs[5], s->regs[6], s->regs[7], s->sregs[0], s->sregs[1], s->sregs[2], s->sregs[3],
           s->ip, EmuFlagsImage(*s), stopped ? 1 : 0);
    for (uint32_t a = 0; a < kBacked; ++a)
      if (area[a] != start[a]) printf(" %x=%02x", a, area[a]);
    printf("\n");
    fflush(stdout);
  }
  delete s;
  return 0;
}
