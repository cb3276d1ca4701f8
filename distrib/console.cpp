/*
 * Sends the tool's text, banner and help page to standard output. Everything goes through
 * ConsoleWrite, which flushes each piece at once, so text without a line end shows too. Colours
 * and the window title are sent only when the platform reports NT and the output is a terminal,
 * which keeps escape sequences out of redirected output.
 */
#include "distrib/console.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "distrib/settings.h"
#include "platform/proc/os_version.h"

namespace vorlun {

void ConsoleWrite(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

bool ConsoleIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void ShowBanner() {
  ConsoleWrite("\r\n");
  // The coloured banner needs the NT console; a terminal stands in for it.
  if (plat::proc::GetOsVersion().platform == plat::proc::kPlatformNt && ConsoleIsTerminal()) {
    ConsoleWrite("\x1b[1;37;42m ULBREK \x1b[0;37;40m");
    ConsoleWrite("\x1b[0m\r\n");
    ConsoleWrite("\x1b]0;Ulbrek - VORLUN32\x07");
  } else {
    ConsoleWrite(" ULBREK\r\n");
  }
  ConsoleWrite(std::string("VORLUN Distribution Tool version ") + kVersionText + " (Win95/NT)\r\n");
  ConsoleWrite(std::string(kCopyrightLine) + "\r\n\r\n");
}

void ShowUsage() {
  static const char* const kLines[] = {
      "Usage: 'vorlun <script file> </options>",
      "",
      "Options:",
      "H or ?     This help page",
      "LF<file>   Log to file",
      "LG<file>   Append to file",
      "Q          Quiet mode (no program output)",
      "Q!         Very quiet mode (no script output)",
      "S          Single step script",
      "V          Verbose mode",
      "",
      "Example: 'vorlun QTXW.KJP /Q /LF",
      "",
  };
  for (const char* line : kLines) {
    std::string padded(line);
    // Blanks fill each line to 47 columns, empty ones included; a longer line is left whole.
    if (padded.size() < 47) padded.append(47 - padded.size(), ' ');
    ConsoleWrite(padded + "\r\n");
  }
}

}  // namespace vorlun
