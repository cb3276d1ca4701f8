#pragma once
// Rules for single names of the DOS namespace: what a component may hold, 8.3 short names and
// their ~N aliases, and the DOS wildcard match. Letters compare without regard to case (ASCII).
#include <string>
#include <string_view>

namespace plat::fs {

// Longest component and longest full path (with the drive and the terminating NUL) that 32-bit
// callers can hold.
constexpr size_t kMaxComponent = 255;
constexpr size_t kMaxPath = 260;

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension.
bool IsDeviceName(std::string_view name);
// A name a DOS path may hold as a component: not empty, at most kMaxComponent bytes, no control
// character and none of \ / : * ? " < > |, no trailing dot or blank, not a device name.
bool IsValidLongName(std::string_view name);
// A character that may stand in an 8.3 name (letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool IsShortNameChar(char c);
// One to eight name characters, optionally a dot and one to three more; not a device name.
bool IsValid83(std::string_view name);
// The upper-case form of a name (ASCII letters only).
std::string UpperName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);
// Case-insensitive order used for listings.
bool NameLess(std::string_view a, std::string_view b);

// Stem and extension of an alias for a name that is not valid 8.3: the safe characters of the
// name before its last dot (leading dots dropped, at most 8) and after it (at most 3), upper case,
// with + , ; = [ ] turned into '_'. Empty stem: the name has no alias.
struct AliasParts {
  std::string stem;
  std::string ext;
};
AliasParts AliasBase(std::string_view name);
// STEM~N.EXT, the stem cut so that the whole stem part stays within 8 characters.
std::string AliasName(const AliasParts& parts, unsigned n);

// DOS wildcard match of a pattern against a name. A pattern with a dot is matched in two halves,
// split at the last dot of each (a name without a dot has an empty extension): so "*.*" matches
// every name and "*." only names without an extension. '*' matches any run, '?' one character or
// none at the end of a half.
bool MatchPattern(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view name);

}  // namespace plat::fs
