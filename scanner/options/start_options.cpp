/*
 * Settles the process-wide options, drive selection and title at start. Without command-line mode
 * only the current style or the stored options are loaded. In command-line mode a style switch may
 * choose the base instead, and the drive arguments and then the switches are applied on top, so
 * they must come after every load.
 */
#include "scanner/options/start_options.h"

#include <cstring>

#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "scanner/options/command_line.h"
#include "scanner/options/style_lookup.h"

namespace qtx {

int g_commandLineMode;
int g_activeSelectionCommand;

void LoadStyleInForce(SettingsStore& store, const char* name, std::string* title) {
  int n = FindStyleByName(store, name, &g_optionFlags, &g_additionalOptions);
  // FindStyleByName has already loaded the plain options in this case, so only the title and the
  // drives are left alone.
  if (n == 0) return;
  *title = std::string(kApplicationTitle) + " - " + name;
  char drives[64];
  std::string tail;
  if (store.ReadSetting(("S" + std::to_string(n) + "ScanOptNBool").c_str(), drives, sizeof drives) &&
      TailAfterLastAt(drives, &tail))
    plat::core::CopyBounded(g_selectedDrives.text, tail);
}

namespace {

// The current style ("QTXCurStyle") or, without one, the stored options.
void LoadCurrent(SettingsStore& store, std::string* title) {
  char current[64];
  // "<NORMAL>" is not a saved style, so it takes the same path as a missing value.
  if (!store.ReadSetting("QTXCurStyle", current, sizeof current) || std::strcmp(current, kNormalStyle) == 0)
    store.LoadOptions();
  else
    LoadStyleInForce(store, current, title);
}

}  // namespace

void SettleStartOptions(const char* commandLine, SettingsStore& store, std::string* title) {
  *title = kApplicationTitle;
  if (!IsCommandLineMode(commandLine)) {
    LoadCurrent(store, title);
    return;
  }
  // Saved names are upper case and compared exactly, so a name typed in lower case matches only
  // after this.
  std::string upper = plat::core::UpperCased(commandLine);
  g_commandLineMode = 1;
  std::string style;
  if (StyleSwitch(upper, &style)) {
    // An empty style or one that does not begin with A to Z, such as "<NORMAL>", means the stored
    // options.
    if (!style.empty() && ((style[0] >= 'A' && style[0] <= 'Z')))
      LoadStyleInForce(store, style.c_str(), title);
    else
      store.LoadOptions();
    if (!g_selectedDrives.text[0]) plat::core::CopyBounded(g_selectedDrives.text, "C");
  } else {
    LoadCurrent(store, title);
  }
  ApplyDriveArguments(upper, &g_selectedDrives, &g_activeSelectionCommand);
  ApplyCommandLineSwitches(upper, &g_optionFlags, &g_additionalOptions, &g_activeSelectionCommand);
}

}  // namespace qtx
