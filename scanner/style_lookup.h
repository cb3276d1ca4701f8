#pragma once
// Finding a saved style by its name: the name is the tail after the last "@" of
// S<n>ScanOptABool.
#include <string>

#include "scanner/options.h"
#include "scanner/settings_store.h"

namespace qtx {

constexpr int kMaxStyles = 20;

// Loads style n of that name into the set and returns n; without such a style the set gets the
// stored plain options and the result is 0.
int FindStyleByName(SettingsStore& store, const char* name, OptionFlags* flags, AdditionalOptions* additional);
// The text after the last "@" of a value, or false when it has none.
bool TailAfterLastAt(const char* text, std::string* tail);

}  // namespace qtx
