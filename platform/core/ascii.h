#pragma once
// Letter case of ASCII text: names, keywords, extensions and switches of the suite are compared
// and upper-cased by their ASCII letters only, whatever the C library's locale says; bytes
// outside 'a'-'z' and 'A'-'Z' are left as they are.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::core {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline void MakeUpper(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}
// In place over a NUL-terminated text.
inline void MakeUpper(char* text) {
  for (; *text; ++text) *text = AsciiUpper(*text);
}
inline std::string UpperCased(std::string_view text) {
  std::string out(text);
  MakeUpper(out);
  return out;
}
inline std::string LowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
// Below, equal to or above zero as a sorts before, with or after b; letters compare as their
// lower case, as strcasecmp orders them ("_" before "a").
inline int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i])), y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}
inline bool ContainsNoCase(std::string_view text, std::string_view part) {
  return UpperCased(text).find(UpperCased(part)) != std::string::npos;
}

}  // namespace plat::core
