// The ZIP walk: local headers from the start, each member decoded by its method and checked.
#include "extract/extract.h"

#include "extract/archive_io.h"
#include "extract/zip_decoders.h"
#include "platform/core/le.h"

namespace extract {

namespace {

constexpr uint32_t kLocalHeader = 0x04034B50;
constexpr uint32_t kDescriptor = 16;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint16_t kMaxName = 260;

// Records that may follow the last member: the central directory and the end records.
bool DirectoryRecord(uint32_t signature) {
  return signature == 0x02014B50 || signature == 0x06054B50 || signature == 0x06064B50;
}

bool HasDecoder(uint16_t method) { return method <= 6 || method == 8; }

int DecodeMember(uint16_t method, uint16_t flags, uint8_t* work, uint8_t* shrinkOutput) {
  switch (method) {
    case 0: return StoredCopy(work);
    case 1: return Unshrink(work, shrinkOutput);
    case 2: case 3: case 4: case 5: return Unreduce(method - 1, work);
    case 6: return Explode(work, (flags & 2) != 0, (flags & 4) != 0);
    default: return Inflate(work);
  }
}

// Sizes that stand for "see the ZIP64 record", or a ZIP64 record among the extra fields that
// start at the read position.
bool UsesZip64(uint32_t packed, uint32_t size, uint16_t extraLength) {
  if (packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu) return true;
  const uint64_t end = ReadPosition() + extraLength;
  uint8_t field[4];
  while (ReadPosition() + 4 <= end && ReadArchiveBytes(field, 4) == 4) {
    if (plat::core::Le16(field) == 0x0001) return true;
    SetReadPosition(ReadPosition() + plat::core::Le16(field + 2));
  }
  return false;
}

// Past a member that is not extracted, and past its data descriptor when one follows.
void SkipMember(uint64_t dataAt, uint32_t packed, uint16_t flags) {
  SetReadPosition(dataAt + packed);
  if (!(flags & 8)) return;
  uint8_t signature[4];
  if (ReadArchiveBytes(signature, 4) == 4 && plat::core::Le32(signature) == kDescriptorSignature) {
    SetReadPosition(dataAt + packed + kDescriptor);
  } else {
    SetReadPosition(dataAt + packed);
  }
}

}  // namespace

int ExtractZipArchive(const char* archivePath, const char* destinationDirectory) {
  if (!OpenArchiveInput(archivePath, destinationDirectory)) return 0;
  auto* work = static_cast<uint8_t*>(HostBlock(kZipWorkBuffer));
  auto* shrinkOutput = static_cast<uint8_t*>(HostBlock(kShrinkOutput));
  bool failed = false;
  // Ended before the archive's end: members behind may be unseen, so the walk cannot count as done.
  bool stoppedEarly = false;
  while (work && shrinkOutput) {
    const uint64_t headerAt = ReadPosition();
    uint8_t h[30];
    const uint32_t got = ReadArchiveBytes(h, sizeof h);
    if (got < sizeof h || plat::core::Le32(h) != kLocalHeader) {
      const bool atEnd = got == 0 && headerAt >= ArchiveSize();
      if (!atEnd && !(got >= 4 && DirectoryRecord(plat::core::Le32(h)))) stoppedEarly = true;
      break;
    }
    const uint16_t flags = plat::core::Le16(h + 6);
    const uint16_t method = plat::core::Le16(h + 8);
    const uint32_t crc = plat::core::Le32(h + 14);
    const uint32_t packed = plat::core::Le32(h + 18);
    const uint32_t size = plat::core::Le32(h + 22);
    const uint16_t nameLength = plat::core::Le16(h + 26);
    const uint16_t extraLength = plat::core::Le16(h + 28);
    char name[kMaxName + 1];
    SetMemberSizes(packed, size, crc);
    if (nameLength > kMaxName || ReadArchiveBytes(name, nameLength) < nameLength) {
      ReportMemberEnd("", MemberOutcome::kFailed, method, Failure::kBadName);
      stoppedEarly = true;
      break;
    }
    name[nameLength] = 0;
    const uint64_t dataAt = ReadPosition() + extraLength;
    const bool zip64 = UsesZip64(packed, size, extraLength);
    SetReadPosition(dataAt);
    if (zip64) {
      // Where its data ends is in the record not read: nothing behind it can be found.
      ReportMemberEnd(name, MemberOutcome::kFailed, method, Failure::kZip64);
      failed = true;
      break;
    }
    // With a data descriptor the packed size may be left 0 in the header: the decoder then finds
    // the end of the data itself and the descriptor follows where it stopped.
    const bool packedUnknown = (flags & 8) && packed == 0;
    const uint32_t packedBound = packedUnknown ? static_cast<uint32_t>(ArchiveBytesLeft()) : packed;
    SetMemberSizes(packedBound, size, crc);
    if (size == 0 || (flags & 1)) {
      ReportMemberEnd(name, MemberOutcome::kSkipped, method, size == 0 ? Failure::kEmpty : Failure::kEncrypted);
      SkipMember(dataAt, packed, flags);
      continue;
    }
    if (!HasDecoder(method)) {
      ReportMemberEnd(name, MemberOutcome::kFailed, method, Failure::kUnsupportedMethod);
      failed = true;
      break;
    }
    if (!ReserveMemberOutput(size, packedBound) || !CreateMemberOutput(name)) {
      ReportMemberEnd(name, MemberOutcome::kSkipped, method);
      SkipMember(dataAt, packed, flags);
      continue;
    }
    bool good = DecodeMember(method, flags, work, shrinkOutput) == 0;
    if (!packedUnknown) SetReadPosition(dataAt + packed);
    if (flags & 8) {
      uint8_t d[kDescriptor];
      if (ReadArchiveBytes(d, kDescriptor) < kDescriptor) {
        CloseMemberOutput();
        ReportMemberEnd(name, MemberOutcome::kFailed, method, Failure::kNoDescriptor);
        failed = true;
        break;
      }
      g_archive.expectedCrc = plat::core::Le32(d + 4);
      g_archive.expectedSize = plat::core::Le32(d + 12);
    }
    good = CloseMemberOutput() == 1 && good;
    ReportMemberEnd(name, good ? MemberOutcome::kExtracted : MemberOutcome::kFailed, method);
    if (!good) {
      failed = true;
      break;
    }
  }
  FreeHostBlock(work);
  FreeHostBlock(shrinkOutput);
  const bool any = g_archive.memberCount > 0;
  CloseArchiveInput();
  return any && !failed && !stoppedEarly ? 1 : 0;
}

}  // namespace extract
