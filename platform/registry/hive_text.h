#pragma once
// One hive as REGEDIT4 text: the header line "REGEDIT4", a blank line, then each key as a line
// "[ROOT\Key\Sub]" followed by its values and a blank line. Values: "name"="text" (with \\ and
// \" escapes), @= for the default value, dword:0000002a, hex:01,02 for binary and hex(N):.. for
// any other type or for text that a quoted string cannot carry exactly. Long hex lines go on
// after a trailing backslash, as the registry editor writes them.
#include <string>
#include <string_view>

#include "platform/registry/tree.h"

namespace plat::registry::detail {

// Reads text into top (the root key). Keys of other roots, key removals and lines that do not
// parse are skipped; the number of skipped lines is returned.
size_t ParseHive(std::string_view text, std::string_view rootName, Node* top);
std::string FormatHive(const Node& top, std::string_view rootName);

}  // namespace plat::registry::detail
