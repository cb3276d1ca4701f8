#pragma once
// What the ZIP and ARJ extractors share: the archive read through one 4 KB page with a logical
// position, the CRC-32 of member data, the allocation table, and each member's output file in
// the destination directory with its size and CRC check on close. One extraction runs at a
// time (on the scan worker), so the state is process-wide.
#include <cstddef>
#include <cstdint>

#include "extract/host.h"
#include "extract/member_report.h"

namespace extract {

constexpr uint32_t kPageSize = 4096;
constexpr int kAllocSlots = 48;
// The full output path with its NUL must fit in this many characters.
constexpr size_t kOutputPathSize = 256;
// Bounds on what comes out: a member at most kMaxRatio times its packed bytes and an archive at
// most kMaxRatio times its size (deflate's own ceiling is about 1032), except that every member
// and archive may come to kRatioFreeSize (small members of runs compress further).
constexpr uint64_t kMaxRatio = 1100;
constexpr uint64_t kRatioFreeSize = 16u << 20;
// Tries at a generated name for one member before it is given up.
constexpr int kGeneratedNameTries = 64;

struct ArchiveInput {
  uint32_t handle = kNoHandle;
  // 64 bits wide so that no skip a header asks for can wrap round to an earlier offset.
  uint64_t position = 0;
  uint32_t size = 0;
  uint8_t* page = nullptr;
  uint64_t cachedPage = UINT64_MAX;
  uint32_t bytesInPage = 0;
  // The bytes of the cached page from the read position on, while the position walks through
  // them one by one; any other move of the position empties this span.
  const uint8_t* next = nullptr;
  const uint8_t* limit = nullptr;
  bool endFlag = false;
  char destination[kOutputPathSize] = {};
  uint16_t memberCount = 0;
  uint32_t* crcTable = nullptr;
  void* allocTable[kAllocSlots] = {};

  // The member being written.
  uint32_t output = kNoHandle;
  uint32_t crc = 0;
  uint32_t written = 0;
  uint32_t expectedSize = 0;
  uint32_t expectedCrc = 0;
  uint32_t packedLeft = 0;
  uint32_t packedDeclared = 0;
  bool memberGood = false;
  bool writerFailed = false;
  // Why the member being handled failed or was passed over (the first cause met).
  Failure failure = Failure::kNone;
  char memberName[kOutputPathSize] = {};
  // The name its output got in the destination directory (its own, or a generated one).
  char outputName[kOutputPathSize] = {};
  unsigned generatedNames = 0;
  // What this archive may still bring out.
  uint64_t outputLeft = 0;
};

extern ArchiveInput g_archive;

// Where the archive data starts: behind the MS-DOS program (self-extractors) whose header the
// first 64 bytes are, as that header gives its length; else 0.
uint64_t ArchiveDataStart(const uint8_t header[64]);
int OpenArchiveInput(const char* archivePath, const char* destinationDirectory);
void CloseArchiveInput();

int ReadArchiveByteSlow();
// The byte at the read position (0-255), advancing it; -1 and the end flag at or past the end.
inline int ReadArchiveByte() {
  ArchiveInput& a = g_archive;
  if (a.next != a.limit) {
    ++a.position;
    return *a.next++;
  }
  return ReadArchiveByteSlow();
}
// Bytes stored, stopping early at the end of the archive.
uint32_t ReadArchiveBytes(void* buffer, uint32_t count);
// Same, starting the running CRC afresh and running the bytes read through it.
uint32_t ReadArchiveBytesCrc(void* buffer, uint32_t count);
void UpdateMemberCrc(const void* bytes, uint32_t count);

inline uint64_t ReadPosition() { return g_archive.position; }
inline void SetReadPosition(uint64_t position) {
  g_archive.position = position;
  g_archive.next = g_archive.limit = nullptr;
}
inline uint32_t ArchiveSize() { return g_archive.size; }
// Bytes of the archive from the read position to its end (0 past it).
inline uint64_t ArchiveBytesLeft() {
  return g_archive.position < g_archive.size ? g_archive.size - g_archive.position : 0;
}
// The next packed byte of the member being decoded, or -1 at the end of its packed bytes.
inline int ReadPackedByte() {
  if (g_archive.packedLeft == 0) return -1;
  --g_archive.packedLeft;
  return ReadArchiveByte();
}

void* ExtractorAlloc(uint32_t size);
void ExtractorFree(void* block);
// Blocks of the host (zero-filled fresh pages).
void* HostBlock(uint32_t size);
void FreeHostBlock(void* block);

// Sets what the next member declares before CreateMemberOutput: packed bytes, size, CRC; it
// also starts the member with no failure.
void SetMemberSizes(uint32_t packed, uint32_t expectedSize, uint32_t expectedCrc);
// Records why the member fails (the first cause stays) and answers the decoders' failure result:
// 1 for the ZIP decoders, false for the ARJ ones.
inline int Fail(Failure why) {
  if (g_archive.failure == Failure::kNone) g_archive.failure = why;
  return 1;
}
inline bool ArjFail(Failure why) { return Fail(why) == 0; }
// Whether a member of that declared size and packed bytes passes the bound of one member.
inline bool IsBomb(uint64_t declared, uint64_t packed) {
  return declared > (kMaxRatio * packed > kRatioFreeSize ? kMaxRatio * packed : kRatioFreeSize);
}
// False, with the failure kBomb, when a member of that declared size and packed bytes would
// pass the output bounds; else it takes its share of the archive's bound.
bool ReserveMemberOutput(uint64_t declared, uint64_t packed);
// 1 when the member's output file was created and opened, else 0 (skip the member; the reason is
// in g_archive.failure). A name that cannot be written as it stands (refused by the DOS
// namespace, beginning with a dot, taken already, or too long for the path) gets a generated
// one (member_name.h); existing files are never overwritten.
int CreateMemberOutput(const char* memberName);
// ZIP: 0 written, 50 failed (also once more bytes come than the member declares).
int WriteMemberData(const void* bytes, uint32_t count);
// ARJ: 1 written, 0 failed.
int WriteMemberRaw(const void* bytes, uint32_t count);
// 1 when the member came out whole (size and CRC as declared).
int CloseMemberOutput();

// Tells the member observer how the member just handled ended, with the failure recorded for it
// (why, when given, comes first) and its sizes and output name.
void ReportMemberEnd(const char* name, MemberOutcome outcome, uint16_t method, Failure why = Failure::kNone);

}  // namespace extract
