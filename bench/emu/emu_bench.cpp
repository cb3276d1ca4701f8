// Emulated instructions per second on a decryptor loop and on a mixed sequence, in long runs
// (each workload to its end) and in short runs (a fresh program start and 61,000 instructions,
// what a file check emulates on average, repeated). Prints one line per workload and length:
// name, instructions, seconds, millions of instructions per second; unicorn_bench.py runs the
// same code under Unicorn for the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/emu/emu_step.h"

using namespace engine;

namespace {

uint32_t Read(uint32_t, void*, uint32_t) { return 0; }
int32_t Seek(uint32_t, int32_t, uint16_t) { return 0; }

struct Result {
  uint64_t steps;
  double seconds;
};

constexpr uint64_t kShortRun = 61000;
constexpr int kShortRuns = 200;

// Runs the image from its start until it stops or `limit` instructions ran, `repeats` times
// over (the machine set up once, the program started afresh each time).
Result RunImage(const std::vector<uint8_t>& image, uint64_t limit, int repeats) {
  std::vector<uint8_t> area(kEmuPageAreaBytes + 2 * kEmuPageSize);
  std::vector<JumpTargetEntry> a(64);
  std::vector<WriterEntry> b(64);
  std::vector<TraceRecord> c(kEmuTraceCapacity);
  auto* s = new EmulatorState();
  EmuResources r{area.data(), nullptr, 0, a.data(), 64, b.data(), 64, c.data(), Read, Seek};
  uint64_t steps = 0;
  double secs = 0;
  for (int i = 0; i < repeats; ++i) {
    ResetEmulatorState(*s, r);
    // The whole image is placed before the run, as a COM head would be (no file reads).
    memset(area.data() + 0x20000, kEmuFiller, 0x10000);
    memcpy(area.data() + 0x20100, image.data(), std::min<size_t>(image.size(), 0xFF00));
    EmuPrepareComImage(*s, 0, static_cast<uint32_t>(image.size()));
    s->mem.firstImagePage = s->mem.lastImagePage = 0;  // no file behind it: pages keep their bytes
    for (uint32_t v = 0; v < 256; ++v) {  // default vectors: the timer stays quiet
      area[4 * v] = 0x02;
      area[4 * v + 1] = 0x01;
      area[4 * v + 2] = 0x00;
      area[4 * v + 3] = 0x10;
    }
    auto t0 = std::chrono::steady_clock::now();
    EmuStartProgram(*s);
    // A 32-bit count, as the run loops keep their budget (a 64-bit one costs i386 more than some
    // instructions do).
    uint32_t n = 0;
    const uint32_t stepLimit = static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX));
    while (!(s->runState & kRunStop) && n < stepLimit) {
      EmuStep(*s);  // as the run loops step
      ++n;
    }
    secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    steps += (s->runState & kRunStop) ? n - 1 : n;  // the refused end byte is not an instruction
  }
  delete s;
  return {steps, secs};
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : EMU_BENCH_DIR;
  // Fewer runs for a profiler, where the instruction count matters and not the best time.
  int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  for (const char* name : {"decryptor", "mixed"}) {
    std::ifstream in(dir + "/" + name + ".bin", std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.empty()) {
      fprintf(stderr, "%s: no workload in %s\n", name, dir.c_str());
      return 1;
    }
    for (bool shortRuns : {false, true}) {
      Result best{0, 1e9};
      for (int i = 0; i < runs; ++i) {
        Result r = shortRuns ? RunImage(image, kShortRun, kShortRuns) : RunImage(image, UINT64_MAX, 1);
        if (r.seconds < best.seconds) best = r;
      }
      printf("%s %s %llu %.4f %.1f\n", name, shortRuns ? "short" : "long", static_cast<unsigned long long>(best.steps),
             best.seconds, best.steps / best.seconds / 1e6);
    }
  }
  return 0;
}
