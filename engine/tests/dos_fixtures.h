#pragma once
// DOS, NE, PE and LE programs and device drivers for the file check's tests, assembled by nasm
// from sources written here. Every program carries a harmless text marker where the file check
// searches; "@NAME@" in a source is replaced before assembling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#ifndef ULBREK_NASM
#error "the test needs ULBREK_NASM, the path of nasm"
#endif

namespace engine::testing {

using Bytes = std::vector<uint8_t>;

inline std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    std::string place = "@" + key + "@";
    for (size_t at; (at = text.find(place)) != std::string::npos;) text.replace(at, place.size(), value);
  }
  return text;
}

// Assembles a flat binary; fails the test when nasm refuses the source.
inline Bytes Assemble(const std::string& source, const std::map<std::string, std::string>& values = {}) {
  char dir[] = "/tmp/ulbrek-nasm-XXXXXX";
  if (!mkdtemp(dir)) {
    ADD_FAILURE() << "no temporary folder";
    return {};
  }
  std::string asmPath = std::string(dir) + "/in.asm", binPath = std::string(dir) + "/out.bin";
  std::ofstream(asmPath) << Fill(source, values);
  std::string command = std::string(ULBREK_NASM) + " -f bin -o " + binPath + " " + asmPath + " 2>" + dir + "/err";
  int rc = system(command.c_str());
  std::ifstream in(binPath, std::ios::binary);
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream err(std::string(dir) + "/err");
  std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rc, 0) << message;
  std::string cleanup = std::string("rm -rf ") + dir;
  if (system(cleanup.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
  return out;
}

// An MZ header of 4 paragraphs with two relocations (at load-module offsets 0x40 and 0x44, behind
// the markers the tests search); the new-header offset at 60 is NEWHEADER.
inline const char kMzHeader[] = R"(
bits 16
mz:
  db "MZ"
  dw (file_end - mz) % 512, (file_end - mz + 511) / 512
  dw 2, 4, 0, 0xFFFF, 0, 0x100, 0
  dw @IP@, 0, relocs - mz, 0
relocs:
  dw 0x40, 0, 0x44, 0
  times 60 - ($ - mz) db 0
  dd @NEWHEADER@
)";

// A COM program; MARK lies at offset 2.
inline const char kComSource[] = R"(
org 0x100
  jmp short start
  db "@MARK@"
start:
  mov ax, 0x4C00
  int 0x21
  times @PAD@ db 0x90
file_end:
)";

// An MZ program whose load module begins with MARK; the entry lies behind it.
inline const std::string kMzSource = std::string(kMzHeader) + R"(
module:
  db "@MARK@"
  dw 0x1234
start:
  mov ax, 0x4C00
  int 0x21
  times 300 db 0
file_end:
)";

// NE header fields at 20 (IP), 22 (CS), 28 (segment count), 34 (segment table), 50 (shift).
// Segment 1 holds MARK1 at offset 0x40 (the entry, IP 0x40); segment 2, a code segment, holds
// MARK2 at 0x10. With RELOC 0x100 segment 1 carries a relocation block after its LEN1 bytes
// whose far pointer into segment 2 (offset 0x10) gives the entry instead.
inline const std::string kNeSource = std::string(kMzHeader) + R"(
  times 0x80 - ($ - mz) db 0
ne:
  db "NE"
  times 20 - ($ - ne) db 0
  dw 0x40, 1
  times 28 - ($ - ne) db 0
  dw 2
  times 34 - ($ - ne) db 0
  dw segtab - ne
  times 50 - ($ - ne) db 0
  dw 4
  times 64 - ($ - ne) db 0
segtab:
  dw (seg1 - mz) >> 4, @LEN1@, @RELOC@, 0
  dw (seg2 - mz) >> 4, 0x100, 0, 0
  times 248 db 0
  align 16, db 0
seg1:
  dw 0
  times 0x40 - ($ - seg1) db 0
  db "@MARK1@"
  times @SEG1SIZE@ - ($ - seg1) db 0
  dw 1
  db 3, 0
  dw 0
  db 2, 0
  dw 0x10
  align 16, db 0
seg2:
  times 0x10 db 0
  db "@MARK2@"
  times 0x100 - ($ - seg2) db 0
file_end:
)";

// A PE file with two sections (raw data at sec1 and sec2, virtual 0x1000 and 0x2000, 0x100
// bytes each) and its entry point at ENTRY; MARK1 lies at sec1 + 0x100, MARK2 at sec2 + 0x10.
inline const std::string kPeSource = std::string(kMzHeader) + R"(
  times 0x80 - ($ - mz) db 0
pe:
  db "PE", 0, 0
  dw 0x14C, 2
  times 40 - ($ - pe) db 0
  dd @ENTRY@
  times 248 - ($ - pe) db 0
  db ".text", 0, 0, 0
  dd 0x100, 0x1000, 0x200, sec1 - mz
  times 16 db 0
  db ".data", 0, 0, 0
  dd 0x100, 0x2000, 0x200, sec2 - mz
  times 16 db 0
  align 512, db 0
sec1:
  times 0x100 db 0
  db "@MARK1@"
  times 0x200 - ($ - sec1) db 0
sec2:
  times 0x10 db 0
  db "@MARK2@"
  times 0x200 - ($ - sec2) db 0
file_end:
)";

// An LE file: entry object OBJECT (0 is the first) at offset 0x20; object 1 starts at page
// index PAGE1 (0 is the first), object 2 at page 2; pages of 0x200 bytes. MARK1 lies at page 1 +
// 0x20, MARK2 at page 2 + 0x20.
inline const std::string kLeSource = std::string(kMzHeader) + R"(
  times 0x80 - ($ - mz) db 0
le:
  db "LE"
  times 24 - ($ - le) db 0
  dd @OBJECT@, 0x20
  times 40 - ($ - le) db 0
  dd 0x200
  times 64 - ($ - le) db 0
  dd objtab - le
  times 128 - ($ - le) db 0
  dd pages - mz
  times 248 - ($ - le) db 0
objtab:
  dd 0x200, 0x10000, 0, @PAGE1@, 1, 0
  dd 0x200, 0x20000, 0, 2, 1, 0
  align 512, db 0
pages:
  times 0x20 db 0
  db "@MARK1@"
  times 0x200 - ($ - pages) db 0
  times 0x20 db 0
  db "@MARK2@"
  times 0x400 - ($ - pages) db 0
file_end:
)";

// A device driver: header with next link FFFF:FFFF, strategy and interrupt entries; MARK at the
// interrupt entry.
inline const char kDriverSource[] = R"(
bits 16
  dd 0xFFFFFFFF
  dw 0x8000, strategy, interrupt
  db "ULBTEST "
strategy:
  retf
interrupt:
  db "@MARK@"
  retf
  times 64 db 0
)";

// The standard anti-virus test file: its published 68 characters.
inline std::string AntivirusTestFile() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICA") + "R-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
}

}  // namespace engine::testing
