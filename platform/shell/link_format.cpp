/*
 * Converts a LinkData to the bytes of a shortcut file and back. EncodeLink derives the link flags
 * from the texts that are not empty, then writes the header, the location block, the counted
 * strings and an ending zero. DecodeLink takes the parts in the same order, since only the flags
 * and the reader's position tell which part comes next. The location block is built and parsed as
 * a buffer of its own, because its offsets count from its own start. Strings pass through WideOf
 * and AnsiOf on the way to and from UTF-16.
 */
#include "platform/shell/link_format.h"

#include <cstring>

#include "platform/core/le.h"
#include "platform/shell/link_records.h"

namespace plat::shell {
namespace {

// Windows-1252 0x80-0x9F; 0 where the code page has no character.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0x80 becomes 0x20AC through the table; 0x81, a hole, stays 0x81, and 0xE9 lies outside the table
// and keeps its value.
uint16_t WideOf(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0) return kCp1252High[c - 0x80];
  return c;
}

// The inverse of WideOf for what the code page can hold. Any other character, such as 0x0416,
// becomes '?', so loading a link and saving it again loses that character.
char AnsiOf(uint16_t w) {
  if (w < 0x80 || (w >= 0xA0 && w < 0x100)) return static_cast<char>(w);
  // The code page's holes stand for themselves, so that they survive a round trip.
  if (w < 0xA0 && kCp1252High[w - 0x80] == 0) return static_cast<char>(w);
  // The position in the table is the distance from 0x80: 0x2122 is found at 25 and gives 0x99. The
  // zero entries cannot match, as w is at least 0x80 here.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == w) return static_cast<char>(0x80 + i);
  return '?';
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A counted UTF-16 string; the count field is 16 bits, so longer texts are cut.
void PutCountedString(std::vector<uint8_t>& out, const std::string& text) {
  // The count is in characters, not bytes, and no NUL follows: "abc" becomes the number 3 and six
  // bytes.
  size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
  Put16(out, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) Put16(out, WideOf(static_cast<unsigned char>(text[i])));
}

// Lays out a 28-byte header, the volume record, the target path and an empty suffix. For
// "C:\A.EXE" with no label the volume record takes 16 + 1 = 17 bytes, so the path starts at 28 +
// 17 = 45, the suffix at 45 + 8 + 1 = 54, and the block is 55 bytes long.
std::vector<uint8_t> EncodeLinkInfo(const LinkData& link) {
  std::vector<uint8_t> volume;
  Put32(volume, 0);  // size, patched below
  Put32(volume, link.driveType);
  Put32(volume, link.driveSerial);
  Put32(volume, sizeof(VolumeIdHeader));
  volume.insert(volume.end(), link.volumeLabel.begin(), link.volumeLabel.end());
  volume.push_back(0);
  core::PutLe32(volume.data(), static_cast<uint32_t>(volume.size()));

  const uint32_t volumeOffset = kLinkInfoHeaderSizeShort;
  const uint32_t baseOffset = volumeOffset + static_cast<uint32_t>(volume.size());
  const uint32_t suffixOffset = baseOffset + static_cast<uint32_t>(link.targetPath.size()) + 1;
  std::vector<uint8_t> info;
  Put32(info, suffixOffset + 1);  // the empty suffix is one NUL
  Put32(info, kLinkInfoHeaderSizeShort);
  Put32(info, kVolumeIdAndLocalBasePath);
  Put32(info, volumeOffset);
  Put32(info, baseOffset);
  // No network part: the offset is zero, in keeping with the flags above, which name only the
  // volume and local path.
  Put32(info, 0);
  Put32(info, suffixOffset);
  info.insert(info.end(), volume.begin(), volume.end());
  info.insert(info.end(), link.targetPath.begin(), link.targetPath.end());
  info.push_back(0);
  // The first NUL ends the path, this second one is the whole empty suffix that suffixOffset
  // points to.
  info.push_back(0);
  return info;
}

// A NUL-terminated ANSI string at offset within [0, size).
bool AnsiStringAt(const uint8_t* block, size_t size, uint32_t offset, std::string* out) {
  if (offset >= size) return false;
  // The search covers only the rest of the block, so a string without its NUL is refused and not
  // read beyond the end.
  const void* end = memchr(block + offset, 0, size - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(block + offset), static_cast<const uint8_t*>(end) - (block + offset));
  return true;
}

// The UTF-16 counterpart of AnsiStringAt. Both bytes of a unit must lie inside the block, and an
// offset past the end fails because the loop never runs. On failure *out may hold part of the
// text, which is harmless as the callers give up the whole decode.
bool WideStringAt(const uint8_t* block, size_t size, uint32_t offset, std::string* out) {
  out->clear();
  for (size_t at = offset; at + 1 < size; at += 2) {
    uint16_t w = core::Le16(block + at);
    if (w == 0) return true;
    out->push_back(AnsiOf(w));
  }
  return false;
}

bool DecodeLinkInfo(const uint8_t* block, size_t size, LinkData* link) {
  core::ByteReader r(block, size);
  LinkInfoHeader h{};
  if (!r.U32(h.size) || !r.U32(h.headerSize) || !r.U32(h.flags) || !r.U32(h.volumeIdOffset) ||
      !r.U32(h.localBasePathOffset) || !r.U32(h.networkLinkOffset) || !r.U32(h.commonPathSuffixOffset))
    return false;
  // The block's own size must match the slice passed in, as the offsets below are checked against
  // that slice.
  if (h.size != size || h.headerSize < kLinkInfoHeaderSizeShort || h.headerSize > size) return false;
  uint32_t baseUnicode = 0, suffixUnicode = 0;
  // The two Unicode offsets exist only in a header of at least 0x24 bytes; otherwise they stay 0,
  // which below means that there is no wide text.
  if (h.headerSize >= kLinkInfoHeaderSizeUnicode && (!r.U32(baseUnicode) || !r.U32(suffixUnicode))) return false;

  std::string suffix;
  if (h.commonPathSuffixOffset != 0 && !AnsiStringAt(block, size, h.commonPathSuffixOffset, &suffix)) return false;
  // A wide text replaces the ANSI one just read, since it can hold characters that the ANSI form
  // may have lost.
  if (suffixUnicode != 0 && !WideStringAt(block, size, suffixUnicode, &suffix)) return false;
  // Without this flag the target path stays empty, so a link that has only a network location
  // decodes, but Resolve reports its target as not found.
  if (h.flags & kVolumeIdAndLocalBasePath) {
    std::string base;
    if (!AnsiStringAt(block, size, h.localBasePathOffset, &base)) return false;
    if (baseUnicode != 0 && !WideStringAt(block, size, baseUnicode, &base)) return false;
    // Base "C:\APP" and suffix "A.EXE" need a backslash between them; "C:\" already has one, and
    // an empty suffix must not add one to a complete file path.
    if (!suffix.empty() && !base.empty() && base.back() != '\\') base.push_back('\\');
    link->targetPath = base + suffix;

    core::ByteReader v(block, size);
    VolumeIdHeader vh{};
    if (!v.Seek(h.volumeIdOffset) || !v.U32(vh.size) || !v.U32(vh.driveType) || !v.U32(vh.serialNumber) ||
        !v.U32(vh.labelOffset))
      return false;
    // The subtraction cannot wrap: the four reads above succeeded, so at least 16 bytes lie behind
    // volumeIdOffset.
    if (vh.size < sizeof(VolumeIdHeader) || vh.size > size - h.volumeIdOffset) return false;
    link->driveType = vh.driveType;
    link->driveSerial = vh.serialNumber;
    // Label offsets count from the volume record, not from the block, so the strings are looked up
    // with the record's start and size.
    const uint8_t* volume = block + h.volumeIdOffset;
    if (vh.labelOffset == kVolumeLabelOffsetUnicode) {
      uint32_t wideOffset = 0;
      if (!v.U32(wideOffset) || !WideStringAt(volume, vh.size, wideOffset, &link->volumeLabel)) return false;
    } else if (!AnsiStringAt(volume, vh.size, vh.labelOffset, &link->volumeLabel)) {
      return false;
    }
  }
  return true;
}

// The same count means two bytes per character in a Unicode link and one otherwise. Reading one
// character at a time makes a count that is too large fail at the first missing one.
bool ReadCountedString(core::ByteReader& r, bool unicode, std::string* out) {
  uint16_t count = 0;
  if (!r.U16(count)) return false;
  out->clear();
  for (uint16_t i = 0; i < count; ++i) {
    if (unicode) {
      uint16_t w = 0;
      if (!r.U16(w)) return false;
      out->push_back(AnsiOf(w));
    } else {
      uint8_t c = 0;
      if (!r.U8(c)) return false;
      out->push_back(static_cast<char>(c));
    }
  }
  return true;
}

}  // namespace

uint64_t FileTimeFromUnixNs(int64_t ns) {
  // Zero stands for "no time", and a time before 1970 is recorded the same way.
  if (ns <= 0) return 0;
  constexpr uint64_t kEpochDelta = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
  // One second, 1000000000 ns, is 10000000 units and gives 116444736010000000.
  return static_cast<uint64_t>(ns) / 100 + kEpochDelta;
}

std::vector<uint8_t> EncodeLink(const LinkData& link) {
  // Always Unicode, because PutCountedString writes 16-bit characters. An empty text gets neither
  // flag nor string and reads back as empty.
  uint32_t flags = kIsUnicode;
  if (!link.targetPath.empty()) flags |= kHasLinkInfo;
  if (!link.description.empty()) flags |= kHasName;
  if (!link.relativePath.empty()) flags |= kHasRelativePath;
  if (!link.workingDirectory.empty()) flags |= kHasWorkingDir;
  if (!link.arguments.empty()) flags |= kHasArguments;
  if (!link.iconLocation.empty()) flags |= kHasIconLocation;

  std::vector<uint8_t> out(sizeof(LinkHeader), 0);
  LinkHeader h{};
  h.headerSize = kLinkHeaderSize;
  memcpy(h.clsid, kLinkClsid, sizeof h.clsid);
  h.linkFlags = flags;
  h.fileAttributes = link.fileAttributes;
  h.creationTime = link.creationTime;
  h.accessTime = link.accessTime;
  h.writeTime = link.writeTime;
  h.fileSize = link.fileSize;
  h.iconIndex = link.iconIndex;
  h.showCommand = link.showCommand;
  h.hotKey = link.hotKey;
  // The host is little-endian like the file, so the packed record is the layout itself.
  memcpy(out.data(), &h, sizeof h);

  // The drive type, serial number and volume label travel only in this block, so a link without a
  // target does not keep them.
  if (flags & kHasLinkInfo) {
    std::vector<uint8_t> info = EncodeLinkInfo(link);
    out.insert(out.end(), info.begin(), info.end());
  }
  // The strings carry no tag of their own: a reader knows them by flag and order alone, so this
  // order must stay that of the table in DecodeLink.
  if (flags & kHasName) PutCountedString(out, link.description);
  if (flags & kHasRelativePath) PutCountedString(out, link.relativePath);
  if (flags & kHasWorkingDir) PutCountedString(out, link.workingDirectory);
  if (flags & kHasArguments) PutCountedString(out, link.arguments);
  if (flags & kHasIconLocation) PutCountedString(out, link.iconLocation);
  Put32(out, 0);  // no extra data: the terminal block
  return out;
}

std::optional<LinkData> DecodeLink(const uint8_t* data, size_t size) {
  if (size < sizeof(LinkHeader)) return std::nullopt;
  LinkHeader h;
  // Copied out rather than cast, since the caller's bytes need not be aligned.
  memcpy(&h, data, sizeof h);
  if (h.headerSize != kLinkHeaderSize || memcmp(h.clsid, kLinkClsid, sizeof h.clsid) != 0) return std::nullopt;

  LinkData link;
  link.fileAttributes = h.fileAttributes;
  link.creationTime = h.creationTime;
  link.accessTime = h.accessTime;
  link.writeTime = h.writeTime;
  link.fileSize = h.fileSize;
  link.iconIndex = h.iconIndex;
  link.showCommand = h.showCommand;
  link.hotKey = h.hotKey;

  core::ByteReader r(data, size);
  r.Skip(sizeof(LinkHeader));
  if (h.linkFlags & kHasTargetIdList) {
    // The item list locates the target in the shell's namespace; the path below is what we use.
    uint16_t listSize = 0;
    // The list's size does not count its own two bytes, hence the skip after the read.
    if (!r.U16(listSize) || !r.Skip(listSize)) return std::nullopt;
  }
  if (h.linkFlags & kHasLinkInfo) {
    uint32_t infoSize = 0;
    if (r.Remaining() < 4) return std::nullopt;
    // Looks at the size without moving the reader, because the size field belongs to the block:
    // DecodeLinkInfo must see it first, and the skip below covers it.
    infoSize = core::Le32(r.Here());
    if (infoSize > r.Remaining()) return std::nullopt;
    if (!DecodeLinkInfo(r.Here(), infoSize, &link)) return std::nullopt;
    r.Skip(infoSize);
  }
  const bool unicode = (h.linkFlags & kIsUnicode) != 0;
  const std::pair<uint32_t, std::string*> strings[] = {
      {kHasName, &link.description},          {kHasRelativePath, &link.relativePath},
      {kHasWorkingDir, &link.workingDirectory}, {kHasArguments, &link.arguments},
      {kHasIconLocation, &link.iconLocation}};
  for (const auto& [flag, text] : strings)
    if ((h.linkFlags & flag) && !ReadCountedString(r, unicode, text)) return std::nullopt;
  // What follows the strings is not examined, so extra data blocks from another tool are accepted,
  // but are gone after the link is saved again.
  return link;
}

}  // namespace plat::shell
