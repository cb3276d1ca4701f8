#pragma once
// Which name a member's output file gets: the last component of the stored name when the DOS
// namespace can hold it as a plain file the scan will look at, else a generated one.
#include <string>
#include <string_view>

namespace extract {

// The text after the last '\' or '/' of name (empty when it ends in one: a folder).
std::string_view MemberComponent(std::string_view name);
// Whether a component can be written under its own name: a valid DOS long name (no device
// name, none of the characters the namespace refuses), not "." or "..", and not beginning with
// a dot (the scan passes over such names).
bool IsWritableComponent(std::string_view component);
// The n-th generated output name, "QTX00001" (n = 1), with the component's extension (upper
// case) when that is one to three characters an 8.3 name may hold: "QTX00001.COM".
std::string GeneratedName(std::string_view component, unsigned n);

}  // namespace extract
