#pragma once
// One hive as REGEDIT4 text: the header line "REGEDIT4", a blank line, then each key as a line
// "[ROOT\Key\Sub]" followed by its values and a blank line. Values: "name"="text" (with \\ and
// \" escapes), @= for the default value, dword:0000002a, hex:01,02 for binary and hex(N):.. for
// any other type or for text that a quoted string cannot carry exactly. Long hex lines go on
// after a trailing backslash, as the registry editor writes them. Lines the registry cannot read
// are written back as they stood: after the values of their key, or, outside any key, right
// after the header.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/tree.h"

namespace plat::registry::detail {

// One hive file: the root key's tree, and the lines that stand outside every key of the root
// (before the first key, keys of other roots, key removals), kept in their order.
struct Hive {
  Node top;
  std::vector<std::string> outsideLines;
};

// Why text is not a whole hive as this registry writes one, or null when it is: it must start
// with the line REGEDIT4, hold no NUL byte (UTF-16 text has them) and end with a complete line.
const char* HiveDamage(std::string_view text);

// Reads text into hive. Lines that do not parse, comments, and whatever stands outside the
// root's keys are kept where they stood (in their key, or outside), so that writing the hive
// back loses none of them. Returns how many lines did not parse.
size_t ParseHive(std::string_view text, std::string_view rootName, Hive* hive);
std::string FormatHive(const Hive& hive, std::string_view rootName);

}  // namespace plat::registry::detail
