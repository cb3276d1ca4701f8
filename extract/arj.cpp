// The ARJ walk: headers found by their id and checked by CRC, binary members decoded.
#include <cstring>

#include "extract/archive_io.h"
#include "extract/arj_internal.h"
#include "extract/extract.h"
#include "extract/host.h"
#include "platform/core/le.h"

namespace extract {

namespace {
// Counts tries, not bytes: a 0x60 takes the byte behind it along, so 50 tries read between 50 and
// 100 bytes.
constexpr int kHeaderTries = 50;
}

ArjFind FindArjHeader(uint8_t* basic, uint16_t& basicSize) {
  bool found = false;
  for (int tries = 0; tries < kHeaderTries && !found; ++tries) {
    const int b = ReadArchiveByte();
    // Only an archive that ends right where a header could begin gives kNoData; an end after other
    // bytes is kBroken.
    if (b < 0) return tries == 0 ? ArjFind::kNoData : ArjFind::kBroken;
    if (b != 0x60) continue;
    const int b2 = ReadArchiveByte();
    if (b2 < 0) return ArjFind::kBroken;
    found = b2 == 0xEA;
  }
  if (!found) return ArjFind::kBroken;
  uint8_t size[2];
  if (ReadArchiveBytes(size, 2) < 2) return ArjFind::kBroken;
  basicSize = plat::core::Le16(size);
  // A size of 0 is the end mark and has no CRC behind it, so it must be recognised before the
  // reads below.
  if (basicSize == 0) return ArjFind::kEnd;
  // This bound keeps the read inside the caller's buffer of kArjMaxBasicHeader bytes.
  if (basicSize >= kArjMaxBasicHeader) return ArjFind::kBroken;
  if (ReadArchiveBytesCrc(basic, basicSize) < basicSize) return ArjFind::kBroken;
  uint8_t stored[4];
  if (ReadArchiveBytes(stored, 4) < 4) return ArjFind::kBroken;
  // The CRC covers the basic header alone. Reading the stored value with ReadArchiveBytes leaves
  // the register untouched.
  return ~g_archive.crc == plat::core::Le32(stored) ? ArjFind::kHeader : ArjFind::kBroken;
}

ArjFind ReadArjHeader(ArjHeader& header) {
  uint8_t basic[kArjMaxBasicHeader];
  uint16_t size = 0;
  const ArjFind found = FindArjHeader(basic, size);
  if (found != ArjFind::kHeader) return found;
  // The fields must be there, and the name must start inside the header and end in it.
  if (size < kArjFixedFields) return ArjFind::kBroken;
  header.firstHeaderSize = basic[0];
  header.archiverVersion = basic[1];
  header.minimumVersion = basic[2];
  header.hostOs = basic[3];
  header.flags = basic[4];
  header.method = basic[5];
  header.fileType = basic[6];
  header.packedSize = plat::core::Le32(basic + 12);
  header.originalSize = plat::core::Le32(basic + 16);
  header.originalCrc = plat::core::Le32(basic + 20);
  header.accessMode = plat::core::Le16(basic + 26);
  const uint16_t nameAt = header.firstHeaderSize;
  if (nameAt >= size) return ArjFind::kBroken;
  // The first header size is also the offset of the name. With 30 in a header of 50 bytes, the NUL
  // must lie within the remaining 20.
  const void* nul = memchr(basic + nameAt, 0, size - nameAt);
  if (!nul) return ArjFind::kBroken;
  memcpy(header.name, basic + nameAt, static_cast<const uint8_t*>(nul) - (basic + nameAt) + 1);
  uint8_t ext[2];
  if (ReadArchiveBytes(ext, 2) < 2) return ArjFind::kBroken;
  const uint16_t extSize = plat::core::Le16(ext);
  header.extendedHeader = extSize != 0;
  // The extended header is passed over unread together with its 4-byte CRC: a size of 10 skips 14
  // bytes. The position then stands at the packed data, where the caller expects it.
  if (extSize) SetReadPosition(ReadPosition() + extSize + 4);
  return ArjFind::kHeader;
}

int AcceptArjMember(const ArjHeader& h) {
  // The method limit matches the switch in ExtractArjArchive, whose default case would send any
  // higher method to DecodeArjLz.
  if (h.minimumVersion > 3 || (h.flags & 1) || h.method > 4 || h.fileType != 0) return 0;
  if (h.method == 4 && h.archiverVersion == 1) return 0;
  return 1;
}

int CopyArjStored() {
  const ExtractorHost& host = *CurrentExtractorHost();
  auto* buffer = static_cast<uint8_t*>(HostBlock(kPageSize));
  if (!buffer) return Fail(Failure::kNoMemory), 0;
  // Reads here go straight to the handle, which the page cache has usually moved past the logical
  // position, so it must be set first.
  int ok = host.seek(g_archive.handle, static_cast<int32_t>(ReadPosition()), 0) == ReadPosition();
  while (ok && g_archive.packedLeft > 0) {
    const uint64_t at = ReadPosition();
    // The first piece only reaches the next page boundary: from position 5000 it is 3192 bytes,
    // then whole pages of 4096 follow.
    uint64_t piece = kPageSize - (at % kPageSize);
    if (piece > g_archive.packedLeft) piece = g_archive.packedLeft;
    const auto n = static_cast<uint32_t>(piece);
    ok = host.read(g_archive.handle, buffer, n) == n || ArjFail(Failure::kInputEnded);
    if (!ok) break;
    // Also empties the cached span, which would otherwise go on serving bytes from before the
    // copy.
    SetReadPosition(at + n);
    g_archive.packedLeft -= n;
    ok = WriteMemberRaw(buffer, n);
  }
  FreeHostBlock(buffer);
  return ok;
}

int ExtractArjArchive(const char* archivePath, const char* destinationDirectory) {
  if (!OpenArchiveInput(archivePath, destinationDirectory)) return 0;
  ArjTables* tables = NewArjTables();
  auto* header = new ArjHeader;
  uint8_t probe[kArjMaxBasicHeader];
  uint16_t probeSize = 0;
  const uint64_t start = ReadPosition();
  // The probe tests only id and CRC; the position is then put back and the same header is parsed.
  // This first header describes the archive, so it is used up before the loop and yields no
  // member.
  bool readable = tables && FindArjHeader(probe, probeSize) == ArjFind::kHeader;
  SetReadPosition(start);
  readable = readable && ReadArjHeader(*header) == ArjFind::kHeader;
  int result = 1;
  // Ended before the archive's end: members behind may be unseen, so the walk cannot count as done.
  bool stoppedEarly = false;
  while (readable) {
    const ArjFind found = ReadArjHeader(*header);
    if (found != ArjFind::kHeader) {
      // kEnd and kNoData both finish the walk normally.
      stoppedEarly = found == ArjFind::kBroken;
      if (stoppedEarly) ReportMemberEnd("", MemberOutcome::kFailed, 0, Failure::kBadHeader);
      break;
    }
    // Kept because decoding moves the position, and the next header is located from here.
    const uint64_t dataAt = ReadPosition();
    SetMemberSizes(header->packedSize, header->originalSize, header->originalCrc);
    if (!AcceptArjMember(*header)) {
      const bool garbled = (header->flags & 1) && header->fileType == 0;
      ReportMemberEnd(header->name, MemberOutcome::kSkipped, header->method,
                      garbled ? Failure::kEncrypted : Failure::kNotPlainBinary);
    } else if (!ReserveMemberOutput(header->originalSize, header->packedSize) || !CreateMemberOutput(header->name)) {
      ReportMemberEnd(header->name, MemberOutcome::kSkipped, header->method);
    } else {
      int good = 0;
      switch (header->method) {
        case 0: good = CopyArjStored(); break;
        case 4: good = DecodeArjFast(); break;
        default: good = DecodeArjLz(*tables); break;
      }
      // The close comes first in the expression so that it runs even when decoding failed.
      good = CloseMemberOutput() && good;
      ReportMemberEnd(header->name, good ? MemberOutcome::kExtracted : MemberOutcome::kFailed, header->method);
      result = good;
      // A failed member ends the walk, while a skipped one leaves the result alone and the walk
      // goes on.
      if (!good) break;
    }
    // Relies on the declared size, not on what the decoder used: data at 1000 with 300 packed
    // bytes leads to 1300 even if decoding stopped at 1290.
    SetReadPosition(dataAt + header->packedSize);
  }
  delete header;
  FreeArjTables(tables);
  // Must be read before the close, which resets the count. It counts created outputs, so an
  // archive whose members were all skipped returns 0.
  const bool any = g_archive.memberCount > 0;
  CloseArchiveInput();
  return readable && any && !stoppedEarly ? result : 0;
}

}  // namespace extract
