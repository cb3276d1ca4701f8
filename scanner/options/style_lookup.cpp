/*
 * Finds saved styles by name and keeps their name list. A style's values stand under a number from
 * 1 to 20, and its name and drives ride behind an "@" on two of its switch strings.
 */
#include "scanner/options/style_lookup.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "scanner/options/start_options.h"

namespace qtx {

bool TailAfterLastAt(const char* text, std::string* tail) {
  std::string_view t(text);
  size_t at = t.rfind('@');
  if (at == std::string_view::npos) return false;
  *tail = std::string(t.substr(at + 1));
  return true;
}

int FindStyleByName(SettingsStore& store, const char* name, OptionFlags* flags, AdditionalOptions* additional) {
  for (int n = 1; n <= kMaxStyles; ++n) {
    std::string prefix = "S" + std::to_string(n);
    char value[64];
    if (!store.ReadSetting((prefix + "ScanOptABool").c_str(), value, sizeof value)) continue;
    std::string tail;
    // The comparison is exact, and the lowest number wins if two styles carry the same name.
    if (TailAfterLastAt(value, &tail) && tail == name) {
      store.LoadStyle(flags, additional, prefix.c_str());
      return n;
    }
  }
  // An empty prefix reads the plain values, so the caller gets a full set either way.
  store.LoadStyle(flags, additional, "");
  return 0;
}

std::vector<std::string> ParseStyleNames(const char* text) {
  std::vector<std::string> names;
  std::string_view t(text ? text : "");
  size_t at = 0;
  while (names.size() < static_cast<size_t>(kMaxStyles) && at < t.size()) {
    size_t semi = t.find(';', at);
    // In "A1;B2;;" the names end at 2 and 5; the third search starts at 6, finds ";" right there
    // and stops.
    if (semi == std::string_view::npos || semi == at) break;
    names.emplace_back(t.substr(at, std::min(semi - at, kStyleNameLength)));
    at = semi + 1;
  }
  return names;
}

std::vector<std::string> ReadStyleNames(SettingsStore& store) {
  char text[kMaxStyles * 64];
  if (!store.ReadSetting("QTXStyles", text, sizeof text)) return {};
  return ParseStyleNames(text);
}

std::string BuildStyleNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + ";";
  if (!text.empty()) text += ";";
  return text;
}

std::string CurrentStyleName(SettingsStore& store) {
  char current[64];
  if (!store.ReadSetting("QTXCurStyle", current, sizeof current)) return kNormalStyle;
  return current;
}

// SaveStyle must run first, since it writes the switch strings without tails. For name "WORK" the
// value "000010" then becomes "000010@WORK", which FindStyleByName looks for.
void SaveStyleWithTails(SettingsStore& store, const OptionFlags* flags, const AdditionalOptions* additional, int n,
                        const char* name, const char* drives) {
  std::string prefix = "S" + std::to_string(n);
  store.SaveStyle(flags, additional, prefix.c_str());
  char value[128];
  store.ReadSetting((prefix + "ScanOptABool").c_str(), value, sizeof value);
  store.WriteSetting((prefix + "ScanOptABool").c_str(), (std::string(value) + "@" + name).c_str());
  store.ReadSetting((prefix + "ScanOptNBool").c_str(), value, sizeof value);
  store.WriteSetting((prefix + "ScanOptNBool").c_str(), (std::string(value) + "@" + drives).c_str());
}

}  // namespace qtx
