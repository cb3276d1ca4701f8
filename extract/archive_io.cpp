/*
 * Serves an archive's bytes through a cached page and turns decoded bytes into checked output
 * files, with all state in g_archive. OpenArchiveInput fills that state and CloseArchiveInput
 * resets it. In between, an extracted member passes through SetMemberSizes, ReserveMemberOutput,
 * CreateMemberOutput, a write function, CloseMemberOutput and ReportMemberEnd, in that order.
 * Header reads and member output share one running CRC, so no header may be read while a member is
 * being written.
 */
#include "extract/archive_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "extract/host.h"
#include "extract/member_name.h"
#include "platform/core/bounded.h"
#include "platform/core/crc32.h"
#include "platform/core/le.h"

namespace extract {

ArchiveInput g_archive;

namespace {

const ExtractorHost& Host() { return *CurrentExtractorHost(); }

}  // namespace

uint64_t ArchiveDataStart(const uint8_t header[64]) {
  if (!((header[0] == 'M' && header[1] == 'Z') || (header[0] == 'Z' && header[1] == 'M'))) return 0;
  const uint64_t lastPageBytes = plat::core::Le16(header + 2);
  const uint64_t pages = plat::core::Le16(header + 4);
  if (pages == 0) return lastPageBytes;
  if (lastPageBytes == 0) return 512 * pages;
  // The last page is only partly used: 3 pages with 100 bytes in the last give 2 x 512 + 100 =
  // 1124.
  return 512 * (pages - 1) + lastPageBytes;
}

namespace {

void CloseOutputIfOpen() {
  if (g_archive.output != kNoHandle) {
    Host().close(g_archive.output);
    g_archive.output = kNoHandle;
  }
}

}  // namespace

void ReportMemberEnd(const char* name, MemberOutcome outcome, uint16_t method, Failure why) {
  ArchiveInput& a = g_archive;
  if (why != Failure::kNone) Fail(why);
  MemberReport r;
  r.name = name ? name : "";
  r.outputName = outcome == MemberOutcome::kSkipped ? "" : a.outputName;
  r.outcome = outcome;
  r.why = outcome == MemberOutcome::kExtracted ? Failure::kNone : a.failure;
  r.method = method;
  r.declared = a.expectedSize;
  r.packed = a.packedDeclared;
  ReportMember(r);
}

void* HostBlock(uint32_t size) { return Host().alloc(size); }
void FreeHostBlock(void* block) {
  if (block) Host().free(block);
}

// Zero-filled blocks of at most 65535 bytes. A request for 0 gets one byte, so null always means
// failure: too large, no free slot or no memory.
void* ExtractorAlloc(uint32_t size) {
  if (size > 0xFFFF) return nullptr;
  for (void*& slot : g_archive.allocTable) {
    if (slot) continue;
    // A block is handed out only with a slot, so every one is freed when the archive closes.
    slot = calloc(1, size ? size : 1);
    // After a failed calloc the slot is still null and stays free for a later call.
    return slot;
  }
  return nullptr;
}

// A pointer that is not in the table is ignored.
void ExtractorFree(void* block) {
  if (!block) return;
  for (void*& slot : g_archive.allocTable) {
    if (slot == block) {
      free(slot);
      slot = nullptr;
      return;
    }
  }
}

int OpenArchiveInput(const char* archivePath, const char* destinationDirectory) {
  CloseArchiveInput();
  if (!CurrentExtractorHost() || !archivePath || !destinationDirectory) return 0;
  ArchiveInput& a = g_archive;
  a.handle = Host().openRead(archivePath);
  if (a.handle == kNoHandle) return 0;
  uint8_t header[64];
  const uint32_t end = Host().seek(a.handle, 0, 2);
  // The size was taken by seeking to the end, so the handle must go back to 0 before the header is
  // read. An archive shorter than 64 bytes is refused here.
  if (Host().seek(a.handle, 0, 0) != 0 || end == kSeekFailed || Host().read(a.handle, header, 64) != 64 ||
      !plat::core::CopyBounded(a.destination, destinationDirectory)) {
    CloseArchiveInput();
    return 0;
  }
  a.size = end;
  // An archive of 1,000,000 bytes may bring out 1,100,000,000; one of 10,000 would get 11,000,000
  // and is raised to the 16 MB floor.
  a.outputLeft = std::max<uint64_t>(kMaxRatio * end, kRatioFreeSize);
  a.position = ArchiveDataStart(header);
  a.page = static_cast<uint8_t*>(HostBlock(kPageSize));
  a.crcTable = static_cast<uint32_t*>(ExtractorAlloc(256 * sizeof(uint32_t)));
  if (!a.page || !a.crcTable) {
    CloseArchiveInput();
    return 0;
  }
  plat::core::BuildCrc32Table(a.crcTable);
  return 1;
}

void CloseArchiveInput() {
  ArchiveInput& a = g_archive;
  if (CurrentExtractorHost()) {
    CloseOutputIfOpen();
    FreeHostBlock(a.page);
    if (a.handle != kNoHandle) Host().close(a.handle);
  }
  // The CRC table lives in one of these slots, so it goes here and needs no free of its own. This
  // runs even without a host, because the slots come from calloc.
  for (void*& slot : a.allocTable) {
    free(slot);
    slot = nullptr;
  }
  a = ArchiveInput();
}

int ReadArchiveByteSlow() {
  ArchiveInput& a = g_archive;
  const uint64_t pos = a.position;
  a.position = pos + 1;
  if (pos >= a.size || !a.page) {
    a.endFlag = true;
    return -1;
  }
  const uint64_t page = pos >> 12;
  if (page != a.cachedPage) {
    // The page is marked as cached before it is loaded: after a failed seek it counts as holding 0
    // bytes, and further reads in it end the data without another try.
    a.cachedPage = page;
    a.bytesInPage = 0;
    if (Host().seek(a.handle, static_cast<int32_t>(page * kPageSize), 0) == page * kPageSize) {
      a.bytesInPage = Host().read(a.handle, a.page, kPageSize);
    }
  }
  // A page that came back short (the file shrank under us) ends the data there.
  const uint32_t offset = static_cast<uint32_t>(pos & 0xFFF);
  if (offset >= a.bytesInPage) {
    a.endFlag = true;
    return -1;
  }
  // Sets up the span that ReadArchiveByte walks without coming back here. At position 5000 of a
  // 6000-byte archive, page 1 is loaded, offset 904 is returned, next points to 905 and limit to
  // 1904, the archive's end within the page.
  uint64_t end = a.bytesInPage;
  if ((page << 12) + end > a.size) end = a.size - (page << 12);
  a.next = a.page + offset + 1;
  a.limit = a.page + end;
  return a.page[offset];
}

uint32_t ReadArchiveBytes(void* buffer, uint32_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t stored = 0;
  while (stored < count) {
    const int b = ReadArchiveByte();
    if (b < 0) break;
    out[stored++] = static_cast<uint8_t>(b);
  }
  return stored;
}

void UpdateMemberCrc(const void* bytes, uint32_t count) {
  g_archive.crc = plat::core::Crc32Raw(g_archive.crcTable, g_archive.crc, bytes, count);
}

uint32_t ReadArchiveBytesCrc(void* buffer, uint32_t count) {
  g_archive.crc = 0xFFFFFFFF;
  const uint32_t got = ReadArchiveBytes(buffer, count);
  // Only the bytes that arrived are counted. The register is left uncomplemented, so callers
  // compare ~crc.
  UpdateMemberCrc(buffer, got);
  return got;
}

void SetMemberSizes(uint32_t packed, uint32_t expectedSize, uint32_t expectedCrc) {
  g_archive.failure = Failure::kNone;
  g_archive.outputName[0] = 0;
  g_archive.packedDeclared = packed;
  // The readers count packedLeft down, while packedDeclared keeps the value for the report.
  g_archive.packedLeft = packed;
  g_archive.expectedSize = expectedSize;
  g_archive.expectedCrc = expectedCrc;
}

bool ReserveMemberOutput(uint64_t declared, uint64_t packed) {
  ArchiveInput& a = g_archive;
  if (IsBomb(declared, packed) || declared > a.outputLeft) {
    Fail(Failure::kBomb);
    return false;
  }
  // The share is charged on the declared size, before anything is written, and is not given back
  // if the member fails later.
  a.outputLeft -= declared;
  return true;
}

namespace {

// Creates destination\name as a new file; false when it is taken or cannot be made.
bool CreateNamed(std::string_view name) {
  ArchiveInput& a = g_archive;
  // The 2 covers the backslash and the NUL: a destination of 200 characters leaves 54 for the
  // name. Checking first keeps the bounded copies below from cutting the path short.
  if (strlen(a.destination) + name.size() + 2 > kOutputPathSize) return false;
  char path[kOutputPathSize];
  plat::core::CopyBounded(path, a.destination);
  plat::core::AppendBounded(path, "\\");
  plat::core::AppendBounded(path, name);
  const uint32_t created = Host().createNew(path);
  if (created == kNoHandle) return false;
  Host().close(created);
  a.output = Host().openUpdate(path);
  if (a.output == kNoHandle) return false;
  // Set only once the file is open, so a report never names an output that was not made.
  plat::core::CopyBounded(a.outputName, name);
  return true;
}

}  // namespace

int CreateMemberOutput(const char* memberName) {
  ArchiveInput& a = g_archive;
  // Checked before any file is made, so a member cut off by the archive's end leaves no empty
  // output behind.
  if (a.packedLeft > ArchiveBytesLeft()) return Fail(Failure::kTruncated), 0;
  if (!memberName || !*memberName) return Fail(Failure::kNoName), 0;
  const std::string_view component = MemberComponent(memberName);
  if (component.empty()) return Fail(Failure::kNoName), 0;  // a folder
  bool created = IsWritableComponent(component) && CreateNamed(component);
  // The counter runs on across the whole archive, so a later member does not start again at
  // numbers already used.
  for (int tries = 0; !created && tries < kGeneratedNameTries; ++tries)
    created = CreateNamed(GeneratedName(component, ++a.generatedNames));
  if (!created) return Fail(Failure::kNoOutput), 0;
  plat::core::CopyBounded(a.memberName, memberName);
  // The register still holds what the last header read left in it.
  a.crc = 0xFFFFFFFF;
  a.written = 0;
  a.writerFailed = false;
  a.memberGood = true;
  ++a.memberCount;
  return 1;
}

int WriteMemberData(const void* bytes, uint32_t count) {
  ArchiveInput& a = g_archive;
  if (count == 0) return 0;
  UpdateMemberCrc(bytes, count);
  const uint64_t total = static_cast<uint64_t>(a.written) + count;
  // The count sticks at the top instead of wrapping round to a small value.
  a.written = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
  // The piece that crosses the limit is not written at all: with 100 declared and 60 written, 50
  // more bytes are refused whole. From then on each call with data returns 50.
  if (total > a.expectedSize && !a.writerFailed) {
    a.writerFailed = true;
    Fail(Failure::kMoreThanDeclared);
  }
  if (a.writerFailed) return 50;
  if (Host().write(a.output, bytes, count) != count) {
    a.writerFailed = true;
    Fail(Failure::kWriteFailed);
    return 50;
  }
  return 0;
}

// Does not compare with expectedSize while writing; a wrong total shows up in CloseMemberOutput. A
// count of 0 succeeds without a write, which a window flush with nothing pending relies on.
int WriteMemberRaw(const void* bytes, uint32_t count) {
  ArchiveInput& a = g_archive;
  UpdateMemberCrc(bytes, count);
  if (count && Host().write(a.output, bytes, count) != count) {
    a.writerFailed = true;
    Fail(Failure::kWriteFailed);
    return 0;
  }
  const uint64_t total = static_cast<uint64_t>(a.written) + count;
  a.written = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
  return 1;
}

int CloseMemberOutput() {
  ArchiveInput& a = g_archive;
  // Comes before the checks so that the file is closed whatever they find.
  CloseOutputIfOpen();
  if (a.writerFailed) return 0;
  if (a.written != a.expectedSize) return Fail(Failure::kSizeMismatch), 0;
  // An empty member leaves the register at 0xFFFFFFFF, whose complement 0 is the CRC-32 of no
  // data.
  if (~a.crc != a.expectedCrc) return Fail(Failure::kCrcMismatch), 0;
  return 1;
}

}  // namespace extract
