/*
 * Writes the settings back when the run ends, either as plain options or into the numbered slot of
 * the current saved style.
 */
#include "scanner/app/exit_save.h"

#include <cstring>
#include <string>

#include "scanner/options/start_options.h"
#include "scanner/options/style_lookup.h"

namespace qtx {

int g_saveOnExit = 1;

void SaveAtExit(SettingsStore& store) {
  if (g_commandLineMode || !g_saveOnExit) return;
  char current[64];
  if (!store.ReadSetting("QTXCurStyle", current, sizeof current) || std::strcmp(current, kNormalStyle) == 0) {
    store.SaveOptions();
    return;
  }
  // A slot is the current style's when the tail of its ScanOptABool value (S1ScanOptABool for slot
  // 1) equals the style name. Without a match nothing is saved.
  for (int n = 1; n <= kMaxStyles; ++n) {
    std::string prefix = "S" + std::to_string(n);
    char value[64];
    std::string tail;
    if (!store.ReadSetting((prefix + "ScanOptABool").c_str(), value, sizeof value) || !TailAfterLastAt(value, &tail) ||
        tail != current)
      continue;
    SaveStyleWithTails(store, &g_optionFlags, &g_additionalOptions, n, current, g_selectedDrives.text);
    return;
  }
}

}  // namespace qtx
