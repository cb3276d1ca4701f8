#include "extract/member_name.h"

#include "platform/fs/names.h"

namespace extract {

std::string_view MemberComponent(std::string_view name) {
  const size_t cut = name.find_last_of("\\/");
  const std::string_view component = cut == std::string_view::npos ? name : name.substr(cut + 1);
  if (component == "." || component == ".." || !plat::fs::IsValidLongName(component)) return {};
  return component;
}

}  // namespace extract
