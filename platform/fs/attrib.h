#pragma once
// DOS file attributes. Read-only, hidden, system and archive are kept in the extended attribute
// "user.dos_attrib" of the host file, or in a table under the system root where the host file
// system has no extended attributes. A file with nothing stored counts as archive; a host file
// that nobody may write counts as read-only. The directory bit comes from the host.
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

namespace plat::fs {

enum Attribute : uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,  // reported when no other bit is set; ignored when set with others
};
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;
constexpr uint32_t kStoredAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// kInvalidAttributes when the path does not exist (LastError says why).
uint32_t GetAttributes(std::string_view dosPath);
bool SetAttributes(std::string_view dosPath, uint32_t attributes);

// Tests: pretend the host file system has no extended attributes.
void DisableXattrsForTests(bool disabled);

namespace detail {
uint32_t HostAttributes(const std::string& hostPath, const struct stat& st);
bool StoreAttributes(const std::string& hostPath, uint32_t attributes);
// Drops what the fallback table holds for a file about to be deleted.
void ForgetAttributes(const struct stat& st);
}  // namespace detail

}  // namespace plat::fs
