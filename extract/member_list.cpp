/*
 * Lists the members of ZIP, ARJ and LZH archives from their headers, without unpacking any data.
 * ListerForText picks the function for an archive kind; ZIP is read through the central directory
 * at its end, the other two by stepping from header to header over the packed data. All of them
 * use the one open archive input and its read position, so each listing must close it before
 * another starts. A false result can leave the rows found so far in the vector. RefusedMemberName
 * stands apart and judges a name by its text alone.
 */
#include "extract/member_list.h"

#include <cstring>

#include "extract/archive_io.h"
#include "extract/arj_internal.h"
#include "platform/core/le.h"

namespace extract {

namespace {

using plat::core::Le16;
using plat::core::Le32;
using plat::core::Le64;

constexpr uint32_t kEndRecord = 0x06054B50;
constexpr uint32_t kZip64Locator = 0x07064B50;
constexpr uint32_t kZip64End = 0x06064B50;
constexpr uint32_t kCentralHeader = 0x02014B50;
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kLongestComment = 0xFFFF;
// ZIP's number for Unix; ARJ numbers its hosts differently and has its own constant.
constexpr uint16_t kUnixHost = 3;
constexpr uint16_t kUnicodePath = 0x7075;
constexpr uint16_t kZip64Extra = 0x0001;
// The file type bits of a Unix mode that mark a symbolic link, compared after masking with 0xF000.
constexpr uint32_t kLinkMode = 0xA000;

bool ReadAt(uint64_t at, void* buffer, uint32_t count) {
  SetReadPosition(at);
  return ReadArchiveBytes(buffer, count) == count;
}

// Where the central directory starts, how long it is and how many entries it holds, from the
// end record (and the ZIP64 end record when the end record points to it).
struct Directory {
  uint64_t at = 0, size = 0, entries = 0;
};

bool FindDirectory(Directory* d) {
  const uint64_t size = ArchiveSize();
  if (size < kEndRecordSize) return false;
  // The end record is 22 bytes plus a comment of up to 65535, so only that much of the tail is
  // searched. For 100000 bytes the search begins at 34443.
  const uint64_t from = size > kEndRecordSize + kLongestComment ? size - kEndRecordSize - kLongestComment : 0;
  std::vector<uint8_t> tail(size - from);
  if (!ReadAt(from, tail.data(), static_cast<uint32_t>(tail.size()))) return false;
  // Goes backwards from the last place where a whole record fits, so the record nearest the end
  // decides. Counting down inside the test lets the unsigned index reach 0.
  for (uint64_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
    const uint8_t* e = tail.data() + i;
    if (Le32(e) != kEndRecord) continue;
    uint64_t endAt = from + i;  // where the directory ends
    d->entries = Le16(e + 10);
    d->size = Le32(e + 12);
    d->at = Le32(e + 16);
    // A field with all bits set says that the true value is in the ZIP64 end record. The locator
    // must then stand in the 20 bytes before the end record, or the archive is refused.
    if (d->entries == 0xFFFF || d->size == 0xFFFFFFFF || d->at == 0xFFFFFFFF) {
      uint8_t locator[20], end64[56];
      if (endAt < 20 || !ReadAt(endAt - 20, locator, 20) || Le32(locator) != kZip64Locator) return false;
      // The directory now has to end at the ZIP64 record, which comes before the locator and the
      // end record.
      endAt = Le64(locator + 8);
      if (!ReadAt(endAt, end64, 56) || Le32(end64) != kZip64End) return false;
      d->entries = Le64(end64 + 32);
      d->size = Le64(end64 + 40);
      d->at = Le64(end64 + 48);
    }
    // Offsets count from the archive's start, which may lie behind a program or other data.
    if (d->at + d->size < endAt) d->at += endAt - (d->at + d->size);
    // Say a 1000-byte program stands in front, and the record gives start 500 and size 100 while
    // the directory ends at 1600. The gap of 1000 is added and the start becomes 1500.
    return d->at + d->size <= endAt;
  }
  return false;
}

// What the extra fields change: the Unicode path (another name the unpacker may use) and the
// ZIP64 sizes.
void ReadExtra(const uint8_t* extra, uint32_t length, ListedMember* m, std::vector<std::string>* aliases) {
  for (uint32_t at = 0; at + 4 <= length;) {
    const uint16_t tag = Le16(extra + at);
    const uint32_t n = Le16(extra + at + 2);
    const uint8_t* field = extra + at + 4;
    // A field that runs past the extra data ends the reading, but the member keeps what was found
    // before it.
    if (at + 4 + n > length) break;
    if (tag == kUnicodePath && n > 5) {
      // The name follows a version byte and a four-byte CRC, neither of which is checked here.
      aliases->emplace_back(reinterpret_cast<const char*>(field + 5), n - 5);
    } else if (tag == kZip64Extra) {
      uint32_t k = 0;
      // The field holds only the values whose 32-bit form is all ones, original size first. If
      // just the packed size is marked, it stands at offset 0.
      if (m->size == 0xFFFFFFFF && k + 8 <= n) m->size = Le64(field + k), k += 8;
      if (m->packed == 0xFFFFFFFF && k + 8 <= n) m->packed = Le64(field + k);
    }
    at += 4 + n;
  }
}

}  // namespace

bool ListZipMembers(const char* archivePath, std::vector<ListedMember>* members) {
  members->clear();
  if (!OpenArchiveInput(archivePath, "")) return false;
  Directory d;
  // The count can come from a 64-bit field, so it is limited before the loop relies on it.
  bool ok = FindDirectory(&d) && d.entries <= kMaxListedMembers;
  SetReadPosition(d.at);
  std::vector<uint8_t> variable;
  for (uint64_t i = 0; ok && i < d.entries; ++i) {
    uint8_t h[46];
    ok = ReadArchiveBytes(h, 46) == 46 && Le32(h) == kCentralHeader;
    if (!ok) break;
    const uint32_t nameLength = Le16(h + 28), extraLength = Le16(h + 30), commentLength = Le16(h + 32);
    variable.resize(nameLength + extraLength);
    ok = ReadArchiveBytes(variable.data(), static_cast<uint32_t>(variable.size())) == variable.size();
    if (!ok) break;
    // The comment is skipped, which leaves the position at the next central header.
    SetReadPosition(ReadPosition() + commentLength);
    ListedMember m;
    m.name.assign(reinterpret_cast<const char*>(variable.data()), nameLength);
    m.encrypted = (Le16(h + 8) & 1) != 0;
    m.packed = Le32(h + 20);
    m.size = Le32(h + 24);
    m.folder = !m.name.empty() && (m.name.back() == '/' || m.name.back() == '\\');
    // The host is the high byte of the "made by" field and the Unix mode the upper half of the
    // external attributes. Attributes 0xA1FF0000 give mode 0xA1FF, a link.
    m.link = (Le16(h + 4) >> 8) == kUnixHost && ((Le32(h + 38) >> 16) & 0xF000) == kLinkMode;
    std::vector<std::string> aliases;
    // Must follow the reading of the 32-bit sizes, since their values tell which ZIP64 sizes to
    // take.
    ReadExtra(variable.data() + nameLength, extraLength, &m, &aliases);
    members->push_back(m);
    // Each further name gets its own row with the same sizes and flags, so a check of the rows
    // sees every name.
    for (std::string& alias : aliases) {
      members->push_back(m);
      members->back().name = std::move(alias);
    }
  }
  CloseArchiveInput();
  return ok;
}

bool ListArjMembers(const char* archivePath, std::vector<ListedMember>* members) {
  members->clear();
  if (!OpenArchiveInput(archivePath, "")) return false;
  auto* header = new ArjHeader;
  // It describes the archive itself, so it must be there but gives no row.
  bool ok = ReadArjHeader(*header) == ArjFind::kHeader;  // the main header
  while (ok) {
    const ArjFind found = ReadArjHeader(*header);
    // An archive that stops without an end header is accepted once it has given at least one
    // member.
    if (found == ArjFind::kEnd || (found == ArjFind::kNoData && !members->empty())) break;
    ok = found == ArjFind::kHeader && members->size() < kMaxListedMembers;
    if (!ok) break;
    ListedMember m;
    m.name = header->name;
    m.packed = header->packedSize;
    m.size = header->originalSize;
    m.encrypted = (header->flags & 1) != 0;
    m.folder = header->fileType == kArjFolder;
    // A mode that says link, or an extended header, where an unpacker keeps links.
    m.link = header->extendedHeader || (header->hostOs == kArjUnixHost && (header->accessMode & 0xF000) == kLinkMode);
    members->push_back(m);
    // Steps over the packed data to where the next header is searched for.
    SetReadPosition(ReadPosition() + header->packedSize);
  }
  delete header;
  CloseArchiveInput();
  return ok;
}

namespace {

constexpr uint8_t kLzhName = 0x01, kLzhFolder = 0x02, kLzhUnixMode = 0x50;

// The extended headers of levels 1 and 2 from the read position, the first of size `next`: the
// folder and name fields and the Unix mode. Their total length, or -1 when they do not fit.
int64_t ReadLzhExtended(uint32_t next, uint64_t end, std::string* folder, std::string* name, uint32_t* mode) {
  int64_t total = 0;
  std::vector<uint8_t> field;
  // The limit of 256 ends a long chain; next is then still not 0 and the result is -1.
  for (int n = 0; next != 0 && n < 256; ++n) {
    // The smallest header has a type byte and the two-byte size of the next one. A size of 8
    // therefore leaves 5 bytes of text.
    if (next < 3 || ReadPosition() + next > end) return -1;
    field.resize(next);
    if (ReadArchiveBytes(field.data(), next) != next) return -1;
    total += next;
    const uint8_t type = field[0];
    const std::string text(reinterpret_cast<const char*>(field.data() + 1), next - 3);
    if (type == kLzhName) *name = text;
    if (type == kLzhFolder) {
      *folder = text;
      for (char& c : *folder)
        if (static_cast<uint8_t>(c) == 0xFF) c = '/';
      if (!folder->empty() && folder->back() != '/') *folder += '/';
    }
    if (type == kLzhUnixMode && next >= 5) *mode = Le16(field.data() + 1);
    next = Le16(field.data() + next - 2);
  }
  return next == 0 ? total : -1;
}

}  // namespace

bool ListLzhMembers(const char* archivePath, std::vector<ListedMember>* members) {
  members->clear();
  if (!OpenArchiveInput(archivePath, "")) return false;
  bool ok = true;
  while (ok) {
    const uint64_t at = ReadPosition();
    uint8_t h[26];
    // One byte is read by itself because the end mark may be the last byte of the archive.
    if (ReadArchiveBytes(h, 1) == 1 && h[0] == 0) break;  // the end mark
    // Completes the first 22 bytes, which levels 0 to 2 share up to the level byte. The method is
    // five characters between dashes, such as "-lhd-".
    ok = ReadArchiveBytes(h + 1, 21) == 21 && h[2] == '-' && h[6] == '-' && members->size() < kMaxListedMembers;
    if (!ok) break;
    const uint8_t level = h[20];
    ListedMember m;
    m.packed = Le32(h + 7);
    m.size = Le32(h + 11);
    std::string folder, name;
    uint32_t mode = 0;
    uint64_t dataAt = 0;
    if (level == 0 || level == 1) {
      // The size byte does not count itself or the checksum after it.
      const uint32_t headerSize = h[0] + 2u;
      const uint32_t nameLength = h[21];
      name.resize(nameLength);
      ok = nameLength + 22 <= headerSize && ReadArchiveBytes(name.data(), nameLength) == nameLength;
      dataAt = at + headerSize;
      if (ok && level == 1) {
        uint8_t next[2];
        // The last two bytes of the basic header give the size of the first extended one. Reading
        // them also leaves the position where ReadLzhExtended has to start.
        ok = ReadAt(at + headerSize - 2, next, 2);
        const int64_t extended = ok ? ReadLzhExtended(Le16(next), ArchiveSize(), &folder, &name, &mode) : -1;
        ok = extended >= 0 && extended <= m.packed;
        // With a skip size of 1000 and 40 bytes of extended headers, 960 bytes are packed data,
        // starting 40 bytes after the basic header.
        m.packed -= static_cast<uint64_t>(extended < 0 ? 0 : extended);  // the skip size counts them
        dataAt += static_cast<uint64_t>(extended < 0 ? 0 : extended);
      }
    } else if (level == 2) {
      const uint32_t headerSize = Le16(h);
      ok = ReadArchiveBytes(h + 22, 4) == 4 && headerSize >= 26;
      // At level 2 the header size includes the extended headers, so they must end within it and
      // the packed size stays as it is.
      ok = ok && ReadLzhExtended(Le16(h + 24), at + headerSize, &folder, &name, &mode) >= 0;
      dataAt = at + headerSize;
    } else {
      ok = false;
    }
    if (!ok) break;
    m.name = folder + name;
    m.folder = memcmp(h + 2, "-lhd-", 5) == 0;
    // Unix archivers store a link as its name, a '|' and its target, so the bar marks a link even
    // without a mode field.
    m.link = (mode & 0xF000) == kLinkMode || m.name.find('|') != std::string::npos;
    members->push_back(m);
    SetReadPosition(dataAt + m.packed);
    // Packed data that would run past the end of the archive makes the listing fail.
    ok = ReadPosition() <= ArchiveSize();
  }
  CloseArchiveInput();
  return ok;
}

// The text must match exactly, capitals and dot included; anything else gives null.
MemberLister ListerForText(std::string_view archiveText) {
  struct Row {
    const char* text;
    MemberLister list;
  };
  static constexpr Row kListers[] = {{".ZIP", ListZipMembers}, {".ARJ", ListArjMembers}, {".LZH", ListLzhMembers}};
  for (const Row& r : kListers)
    if (archiveText == r.text) return r.list;
  return nullptr;
}

// Answers the reason for refusing a name, or an empty view when no rule applies. The reasons are
// string literals, so the view stays valid.
std::string_view RefusedMemberName(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return "control character";
  // With backslashes refused here, the component loop below has to split at '/' alone.
  if (name.find('\\') != std::string_view::npos) return "backslash in the name";
  if (!name.empty() && name[0] == '/') return "absolute name";
  if (name.size() >= 2 && name[1] == ':') return "drive letter";
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    // Whole components are compared: "a/../b" is refused, while "a..b" passes.
    if (name.substr(start, end - start) == "..") return "climbing name";
    start = end + 1;
  }
  return {};
}

}  // namespace extract
