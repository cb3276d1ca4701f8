#include "extract/member_name.h"

#include <cctype>

namespace extract {

namespace {

bool RefusedCharacter(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case ':': case '*': case '?': case '<': case '>': case '|': case '"':
      return true;
    default:
      return false;
  }
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// DOS opens the device for its name whatever extension follows it (CON.TXT is CON).
bool DeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* d : kDevices) {
    if (SameText(base, d)) return true;
  }
  if (base.size() == 4 && (SameText(base.substr(0, 3), "COM") || SameText(base.substr(0, 3), "LPT")) &&
      base[3] >= '1' && base[3] <= '9') {
    return true;
  }
  return false;
}

}  // namespace

std::string_view MemberComponent(std::string_view name) {
  size_t cut = name.find_last_of("\\/");
  std::string_view component = cut == std::string_view::npos ? name : name.substr(cut + 1);
  if (component.empty() || component == "." || component == "..") return {};
  for (char c : component) {
    if (RefusedCharacter(static_cast<unsigned char>(c))) return {};
  }
  if (DeviceName(component)) return {};
  return component;
}

}  // namespace extract
