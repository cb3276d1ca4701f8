#pragma once
// The process-wide state of one run: switches, file names, the executor's error flag and the
// label GOTO asks for. The program is single-threaded, so plain globals serve.
#include <cstdint>
#include <string>

namespace vorlun {

inline constexpr const char* kVersionText = "1.32";
inline constexpr const char* kCopyrightLine = "Copyright (C) Ulbrek 1993-1998. All rights reserved.";

struct RunSettings {
  uint8_t quiet = 0;
  uint8_t veryQuiet = 0;
  uint8_t verbose = 0;
  uint8_t singleStep = 0;
  uint8_t logOn = 0;
  uint8_t append = 0;
  uint8_t noSound = 0;
  uint8_t debugTrace = 0;
  uint8_t help = 0;
  uint8_t programManager = 0;  // Start-menu items through the setup toolkit (NT 3.5x)
};

struct FileNames {
  std::string script;      // as typed
  std::string baseName;    // file name without folder and extension
  std::string startDir;    // current directory at start, ending in a backslash
  std::string scriptPath;  // startDir + script
  std::string logName;
};

extern RunSettings g_settings;
extern FileNames g_names;
// Behind $ERROR: set by a failing command, cleared by every built-in command as it starts.
extern bool g_errorFlag;
// Upper-case label (at most 29 characters) that the run loop searches after GOTO.
extern std::string g_gotoLabel;

// Back to the state of a fresh process (the program entry; tests of the pieces).
void ResetRunState();

}  // namespace vorlun
