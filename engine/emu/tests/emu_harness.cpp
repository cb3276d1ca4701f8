/*
 * Turns assembler source into bytes, serves byte vectors as files, and drives an emulator state
 * over both. A COM start resets the state, registers the image as a file, places its head in the
 * page area, then prepares and starts the program. The emulator reaches the rest through the
 * static read and seek functions handed over at reset. The file list is shared by the whole
 * process, so handles from one machine stay valid in another.
 */
#include "engine/emu/tests/emu_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace emutest {

using namespace engine;

std::vector<uint8_t> Assemble(const std::string& source) {
  char dir[] = "/tmp/emu-nasm-XXXXXX";
  if (!mkdtemp(dir)) {
    ADD_FAILURE() << "mkdtemp";
    return {};
  }
  std::string src = std::string(dir) + "/a.asm", out = std::string(dir) + "/a.bin";
  // The temporary stream closes at the end of this statement, so the source is on disk before nasm
  // starts.
  std::ofstream(src) << "bits 16\n" << source << "\n";
  std::string cmd = std::string(EMU_NASM) + " -f bin -o " + out + " " + src + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string messages;
  char buf[256];
  while (p && fgets(buf, sizeof buf, p)) messages += buf;
  int rc = p ? pclose(p) : -1;
  std::ifstream in(out, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(src.c_str());
  unlink(out.c_str());
  rmdir(dir);
  // The failure is not fatal to the caller, which still gets whatever bytes were read, possibly
  // none.
  if (rc != 0) ADD_FAILURE() << "nasm failed: " << messages << "\n" << source;
  return bytes;
}

namespace {
struct File {
  std::vector<uint8_t> bytes;
  int64_t pos = 0;
  bool failReads = false;
  uint32_t reads = 0;
};
std::vector<File>& Files() {
  static std::vector<File> files;
  return files;
}
// Handles count from 1, so 0 never names a file. The pointer lasts only until the next Add, which
// may move the vector.
File* Find(uint32_t handle) { return handle && handle <= Files().size() ? &Files()[handle - 1] : nullptr; }
}  // namespace

uint32_t MemFiles::Add(std::vector<uint8_t> bytes) {
  Files().push_back(File{std::move(bytes)});
  return static_cast<uint32_t>(Files().size());
}
void MemFiles::FailReads(uint32_t handle, bool fail) { Find(handle)->failReads = fail; }
uint32_t MemFiles::ReadCount(uint32_t handle) { return Find(handle)->reads; }

uint32_t MemFiles::Read(uint32_t handle, void* buffer, uint32_t count) {
  File* f = Find(handle);
  if (!f || f->failReads) return 0xFFFF;
  f->reads++;
  int64_t left = static_cast<int64_t>(f->bytes.size()) - f->pos;
  // A position past the end reads 0 bytes; with 10 bytes, position 8 and count 5, n is 2.
  uint32_t n = static_cast<uint32_t>(std::clamp<int64_t>(left, 0, count));
  if (n) memcpy(buffer, f->bytes.data() + f->pos, n);
  f->pos += n;
  return n;
}

int32_t MemFiles::Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  File* f = Find(handle);
  if (!f) return -1;
  int64_t base = origin == 0 ? 0 : origin == 1 ? f->pos : static_cast<int64_t>(f->bytes.size());
  // A refused seek leaves the position as it was; seeking past the end is allowed.
  if (base + offset < 0) return -1;
  f->pos = base + offset;
  return static_cast<int32_t>(f->pos);
}

std::vector<uint8_t> SystemSegment(const std::string& extra, const std::string& patches) {
  // The first word is the patch list's distance from the start: without extra code, 2 + 6 bytes
  // are already aligned, so it is 8.
  return Assemble("org 0x100\n"
                  "dw patches - 0x100\n"
                  "handler: db 0x63\n dw 0x0200\n iret\n" +
                  extra + "\nalign 4\npatches: dw (patches_end - patches - 2) / 4\n" + patches +
                  "\npatches_end:\n");
}

Machine::Machine()
    : pageArea(kEmuPageAreaBytes + 2 * kEmuPageSize + 3604, 0),
      areaA(64),
      areaB(64),
      areaC(kEmuTraceCapacity),
      state(std::make_unique<EmulatorState>()) {
  memset(state.get(), 0, sizeof(EmulatorState));
  systemSegment = SystemSegment();
  Reset();
}

void Machine::Reset() {
  EmuResources r{pageArea.data(), systemSegment.data(), static_cast<uint32_t>(systemSegment.size()),
                 areaA.data(), static_cast<uint16_t>(areaA.size()), areaB.data(),
                 static_cast<uint16_t>(areaB.size()), areaC.data(), MemFiles::Read, MemFiles::Seek};
  ResetEmulatorState(*state, r);
}

uint32_t Machine::StartCom(const std::vector<uint8_t>& file) {
  Reset();
  uint32_t handle = MemFiles::Add(file);
  uint8_t* head = pageArea.data() + 0x20100;
  // The head runs from 0x20100 to the page end at 0x20800; a 10-byte file leaves 0x6F6 filler
  // bytes.
  size_t n = std::min<size_t>(file.size(), 0x700);
  memcpy(head, file.data(), n);
  memset(head + n, kEmuFiller, 0x700 - n);
  EmuPrepareComImage(s(), handle, static_cast<uint32_t>(file.size()));
  EmuStartProgram(s());
  return handle;
}

uint32_t Machine::StartComSource(const std::string& body) {
  return StartCom(Assemble("org 0x100\n" + body + "\ndb 0x62\n"));
}

uint32_t Machine::Run(uint32_t limit) {
  // Clearing both flags lets a later call continue after a stop.
  s().runState &= static_cast<uint8_t>(~(kRunStop | kRunLocationReported));
  uint32_t steps = 0;
  while (steps < limit && !(s().runState & (kRunStop | kRunLocationReported))) {
    EmulateInstructions(s());
    ++steps;
  }
  return steps;
}

uint8_t Machine::Byte(uint32_t linear) { return *EmuTranslateAddress(s(), linear, false); }
// Each byte is translated on its own, since a word at 0x20FFF continues in another page.
uint16_t Machine::Word(uint32_t linear) { return static_cast<uint16_t>(Byte(linear) | (Byte(linear + 1) << 8)); }

}  // namespace emutest
