#pragma once
// The members of a ZIP or ARJ archive as the archive's own directory names them (what an
// external unpacker goes by), read by our parser before such a program is let near the archive,
// and the names that no unpacker may be given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace extract {

// At most this many members are listed; a longer list does not count as read.
constexpr size_t kMaxListedMembers = 200000;

struct ListedMember {
  std::string name;
  uint64_t packed = 0;
  uint64_t size = 0;
  bool encrypted = false;
  bool link = false;     // a symbolic link, or a member an unpacker may make one of
  bool folder = false;
};

// ZIP: the central directory (ZIP64 records too), with the Unicode path fields an unpacker
// prefers. ARJ: the member headers. LZH: the headers of levels 0 to 2 with their folder and name
// fields. False when the list cannot be read whole. They read through the extractor host.
bool ListZipMembers(const char* archivePath, std::vector<ListedMember>* members);
bool ListArjMembers(const char* archivePath, std::vector<ListedMember>* members);
bool ListLzhMembers(const char* archivePath, std::vector<ListedMember>* members);

using MemberLister = bool (*)(const char* archivePath, std::vector<ListedMember>* members);
// The lister for an archive text (".ZIP", ".ARJ", ".LZH"), or null for a kind we cannot list.
MemberLister ListerForText(std::string_view archiveText);

// Why an unpacker must not be given a member of this name: "absolute name", "climbing name",
// "drive letter", "backslash in the name", "control character"; empty when it may.
std::string_view RefusedMemberName(std::string_view name);

}  // namespace extract
