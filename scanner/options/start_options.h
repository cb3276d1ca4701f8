#pragma once
// How the frame settles the options in force before its window exists: the current style or
// the stored options, then the command line.
#include <string>

#include "scanner/options/settings_store.h"

namespace qtx {

inline constexpr const char* kApplicationTitle = "Ulbrek QTX for Windows 95";
inline constexpr const char* kNormalStyle = "<NORMAL>";

// Process-wide results of the command line.
extern int g_commandLineMode;
extern int g_activeSelectionCommand;

// Loads style "name" into the options in force (or the stored options when there is none);
// for a style found, the title gets " - name" and its drive letters become the selection.
void LoadStyleInForce(SettingsStore& store, const char* name, std::string* title);
// Constructor steps: title starts as the application title.
void SettleStartOptions(const char* commandLine, SettingsStore& store, std::string* title);

}  // namespace qtx
