#pragma once
// Finding a saved style by its name: the name is the tail after the last "@" of
// S<n>ScanOptABool.
#include <string>
#include <vector>

#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"

namespace qtx {

constexpr int kMaxStyles = 20;

// Loads style n of that name into the set and returns n; without such a style the set gets the
// stored plain options and the result is 0.
int FindStyleByName(SettingsStore& store, const char* name, OptionFlags* flags, AdditionalOptions* additional);
// The text after the last "@" of a value, or false when it has none.
bool TailAfterLastAt(const char* text, std::string* tail);

constexpr size_t kStyleNameLength = 8;
// The names of "QTXStyles" ("A1;B2;;"): in order, up to 20, each cut to 8 characters; the
// reading stops at a ";" where a name should begin or at the end of the text (a last name
// without its ";" is lost).
std::vector<std::string> ReadStyleNames(SettingsStore& store);
std::vector<std::string> ParseStyleNames(const char* text);
// The "QTXStyles" text of the names: each followed by ";", then one more; empty for none.
std::string BuildStyleNames(const std::vector<std::string>& names);
// "QTXCurStyle", or "<NORMAL>" when it is missing.
std::string CurrentStyleName(SettingsStore& store);
// Style n's values under S<n>, then its name appended to S<n>ScanOptABool and its drive
// letters to S<n>ScanOptNBool.
void SaveStyleWithTails(SettingsStore& store, const OptionFlags* flags, const AdditionalOptions* additional, int n,
                        const char* name, const char* drives);

}  // namespace qtx
