/*
 * Checks, compares and matches single names, byte by byte and without any state. Letter case is
 * folded for ASCII only, so other bytes must be equal to match. A wildcard match with a dot is
 * split into two halves that go separately through one glob loop. An alias is made in two steps:
 * the name is first reduced to its usable characters, then a number is put on, so a caller can try
 * further numbers on the same parts.
 */
#include "platform/fs/names.h"

#include <cstring>

namespace plat::fs {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// On a mismatch the last '*' takes one character more and the match resumes behind it. "A*C"
// against "ABCBC" first stops at the middle C with name left over, then lets '*' grow to "BCB" and
// succeeds.
bool MatchHalf(std::string_view p, std::string_view n) {
  // Iterative glob with one backtrack point for '*'; '?' may also match nothing at the end.
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (true) {
    if (pi < p.size()) {
      char pc = p[pi];
      if (pc == '*') {
        starP = pi++;
        starN = ni;
        continue;
      }
      if (pc == '?') {
        if (ni < n.size()) {
          ++pi;
          ++ni;
          continue;
        }
        ++pi;  // at the end of the name '?' matches nothing
        continue;
      }
      if (ni < n.size() && Upper(pc) == Upper(n[ni])) {
        ++pi;
        ++ni;
        continue;
      }
    } else if (ni == n.size()) {
      return true;
    }
    // No '*' to fall back on, or it has already taken the rest of the name.
    if (starP == std::string_view::npos || starN >= n.size()) return false;
    pi = starP + 1;
    ni = ++starN;
  }
}

}  // namespace

bool IsDeviceName(std::string_view name) {
  // Cut at the first dot, so "nul.tar.gz" is still NUL; blanks before the dot do not hide it
  // either.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string up = UpperName(stem);
  if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL") return true;
  if (up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0) && up[3] >= '1' &&
      up[3] <= '9')
    return true;
  return false;
}

bool IsValidLongName(std::string_view name) {
  if (name.empty() || name.size() > kMaxComponent) return false;
  if (name.back() == '.' || name.back() == ' ') return false;  // DOS drops these from what it is given
  for (char c : name) {
    // Without the cast, bytes from 0x80 up could be negative and be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || strchr("\\/:*?\"<>|", c)) return false;
  }
  return !IsDeviceName(name);
}

bool IsShortNameChar(char c) {
  // strchr also finds the terminating NUL, hence the test for 0.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != 0 && strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

bool IsValid83(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : stem) if (!IsShortNameChar(c)) return false;
  // A second dot fails here, as in "A.B.C", where the extension is "B.C".
  for (char c : ext) if (!IsShortNameChar(c)) return false;
  return !IsDeviceName(name);
}

std::string UpperName(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = Upper(c);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool NameLess(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(Upper(a[i])), y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case: a fixed order all the same
}

// "My file+1.html" gives MYFILE_1 and HTM.
AliasParts AliasBase(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  size_t dot = name.rfind('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  AliasParts parts;
  // Blanks, dots and bytes outside ASCII are dropped; the few ASCII marks that long names allow
  // and 8.3 names do not become '_'.
  auto put = [](std::string& out, size_t max, char c) {
    if (out.size() == max) return;
    if (IsShortNameChar(c)) {
      out += Upper(c);
    } else if (c != 0 && strchr("+,;=[]", c)) {
      out += '_';
    }
  };
  for (char c : stem) put(parts.stem, 8, c);
  for (char c : ext) put(parts.ext, 3, c);
  return parts;
}

std::string AliasName(const AliasParts& parts, unsigned n) {
  std::string tail = "~" + std::to_string(n);
  // More digits leave less of the stem: MYFILE_1 becomes MYFILE~1 with 1 but MYFIL~12 with 12.
  size_t keep = tail.size() >= 8 ? 0 : 8 - tail.size();
  std::string s = parts.stem.substr(0, keep) + tail;
  if (!parts.ext.empty()) s += "." + parts.ext;
  return s;
}

bool MatchPattern(std::string_view pattern, std::string_view name) {
  size_t pd = pattern.rfind('.');
  // Without a dot the pattern sees the whole name, dots included: "READ*" finds README.TXT, but
  // "README" does not.
  if (pd == std::string_view::npos) return MatchHalf(pattern, name);
  size_t nd = name.rfind('.');
  std::string_view nStem = name.substr(0, nd);
  std::string_view nExt = nd == std::string_view::npos ? std::string_view() : name.substr(nd + 1);
  return MatchHalf(pattern.substr(0, pd), nStem) && MatchHalf(pattern.substr(pd + 1), nExt);
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

}  // namespace plat::fs
