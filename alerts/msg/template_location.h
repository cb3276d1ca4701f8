#pragma once
// Where the alert template lies: the folder named by HKEY_CURRENT_USER
// "Software\ULBREK\QTX" value "QTXMSG", with "QTX.MSG" appended.
#include <optional>
#include <string>
#include <string_view>

namespace alerts::msg {

// The template path for a folder value: "\" added unless it ends in "\" or "/".
std::string TemplatePathIn(std::string_view folder);
// The template path from the registry; nothing when the value is missing, not a string or empty.
std::optional<std::string> LocateTemplate();

}  // namespace alerts::msg
