/*
 * Takes the last component of a stored member name, tests whether it can serve as a file name, and
 * builds a numbered substitute.
 */
#include "extract/member_name.h"

#include <cstdio>

#include "platform/fs/names.h"

namespace extract {

std::string_view MemberComponent(std::string_view name) {
  const size_t cut = name.find_last_of("\\/");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool IsWritableComponent(std::string_view component) {
  return !component.empty() && component[0] != '.' && plat::fs::IsValidLongName(component);
}

// The number wraps at 100000, which keeps the stem at eight characters: n = 100001 gives QTX00001
// again.
std::string GeneratedName(std::string_view component, unsigned n) {
  char stem[16];
  snprintf(stem, sizeof stem, "QTX%05u", n % 100000);
  std::string name = stem;
  const size_t dot = component.rfind('.');
  if (dot == std::string_view::npos) return name;
  const std::string_view ext = component.substr(dot + 1);
  // Only the text after the last dot counts: "a.tar.gz" keeps GZ, while "page.html" gets no
  // extension.
  if (ext.empty() || ext.size() > 3) return name;
  for (char c : ext)
    if (!plat::fs::IsShortNameChar(c)) return name;
  return name + "." + plat::fs::UpperName(ext);
}

}  // namespace extract
