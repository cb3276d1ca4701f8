#include "alerts/msg/template_location.h"

#include <vector>

#include "platform/core/bounded.h"
#if __has_include("platform/registry/registry.h")
#include "platform/registry/registry.h"
#define QTXMSG_HAVE_REGISTRY 1
#endif

namespace alerts::msg {

std::string TemplatePathIn(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  return path + "QTX.MSG";
}

#ifdef QTXMSG_HAVE_REGISTRY
namespace reg = plat::registry;

std::optional<std::string> LocateTemplate() {
  reg::Key software = 0, ulbrek = 0, qtx = 0;
  std::optional<std::string> path;
  if (reg::OpenKey(reg::kCurrentUser, "Software", reg::kRead, &software) == reg::kOk &&
      reg::OpenKey(software, "ULBREK", reg::kRead, &ulbrek) == reg::kOk &&
      reg::OpenKey(ulbrek, "QTX", reg::kRead, &qtx) == reg::kOk) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (reg::ReadValue(qtx, "QTXMSG", &type, &data) == reg::kOk && type == reg::kTypeString) {
      std::string_view folder = plat::core::FieldText(reinterpret_cast<const char*>(data.data()), data.size());
      if (!folder.empty()) path = TemplatePathIn(folder);
    }
  }
  for (reg::Key k : {qtx, ulbrek, software})
    if (k) reg::CloseKey(k);
  return path;
}
#else
// Until the registry exists there is no template.
std::optional<std::string> LocateTemplate() { return std::nullopt; }
#endif

}  // namespace alerts::msg
