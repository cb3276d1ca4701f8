/*
 * Builds the template's full path from a per-user registry value, and opens no template file
 * itself.
 */
#include "alerts/msg/template_location.h"

#include <vector>

#include "platform/core/bounded.h"
#include "platform/registry/registry.h"

namespace alerts::msg {

std::string TemplatePathIn(std::string_view folder) {
  std::string path(folder);
  // The empty test must come first, because back() needs at least one character.
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  return path + "QTX.MSG";
}

namespace reg = plat::registry;

std::optional<std::string> LocateTemplate() {
  reg::Key software = 0, ulbrek = 0, qtx = 0;
  std::optional<std::string> path;
  // Each key is opened under the one before, so the chain stops at the first failure.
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
  // Handles start at 0, so keys the chain never reached are skipped; the others close innermost
  // first.
  for (reg::Key k : {qtx, ulbrek, software})
    if (k) reg::CloseKey(k);
  return path;
}

}  // namespace alerts::msg
