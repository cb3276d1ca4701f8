#pragma once
// String helpers of the settings files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace umx {

// Without leading and trailing blanks and tabs (and the line end); nothing for an all-blank text.
std::optional<std::string> Trim(std::string_view text);
// A line of only blanks, tabs and line ends.
bool IsBlank(std::string_view text);
// Replaces each %NAME% by the environment variable; "%%" stands for one '%'. Nothing for an
// unknown variable or an unclosed '%'.
std::optional<std::string> ExpandVariables(std::string_view text);
// What a writer puts in place of a '%' so that ExpandVariables gives it back.
std::string EscapePercent(std::string_view text);
// Key and value of a "key = value" line, both trimmed and non-empty, the value expanded.
bool SplitKeyValue(std::string_view line, std::string* key, std::string* value);
// Not empty, none of the characters \/:*?<>|.
bool IsValidBareName(std::string_view name);
// Digits (and A-F for hexadecimal) with an optional leading '-'; 32 bits.
std::optional<uint32_t> ParseHex(std::string_view text);
std::optional<uint32_t> ParseDec(std::string_view text);
// on/yes/true 1, off/no/false 0, else a number in the given base.
std::optional<uint32_t> ParseSettingNumber(std::string_view text, bool hex);

}  // namespace umx
