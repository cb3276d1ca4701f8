/*
 * Tries the numbered styles in ascending order and loads the first whose stored value ends in the
 * wanted name, so the lowest number wins among duplicates.
 */
#include "scanner/style_lookup.h"

#include <cstring>
#include <string_view>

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
    // A number that cannot be read is skipped without ending the search, so gaps are allowed.
    if (!store.ReadSetting((prefix + "ScanOptABool").c_str(), value, sizeof value)) continue;
    std::string tail;
    // The match is exact and case-sensitive; a name containing "@" never matches, since "1@A@B"
    // yields only "B".
    if (TailAfterLastAt(value, &tail) && tail == name) {
      store.LoadStyle(flags, additional, prefix.c_str());
      return n;
    }
  }
  store.LoadStyle(flags, additional, "");
  return 0;
}

}  // namespace qtx
