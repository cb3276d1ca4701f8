#pragma once
// What the frame saves when the program ends: the options in force, or the current style.
#include "scanner/options/settings_store.h"

namespace qtx {

// "Save on exit" of the Options menu (on at start).
extern int g_saveOnExit;

// Nothing in command-line mode or with "Save on exit" off; otherwise the plain options, or the
// current style's values (with its name and drive tails) when a saved style is current.
void SaveAtExit(SettingsStore& store);

}  // namespace qtx
