#pragma once
// Which name a member's output file gets: the last component of the stored name, and only
// when the DOS namespace can hold it as a plain file of the destination directory.
#include <string_view>

namespace extract {

// The component after the last '\' or '/' of name; empty when the member must not be written
// (no component, "." or "..", a device name, or a character the DOS namespace refuses).
std::string_view MemberComponent(std::string_view name);

}  // namespace extract
