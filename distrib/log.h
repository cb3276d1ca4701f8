#pragma once
// The log file: header when opened, one CR LF line per message, trailer at close-down.
#include <string_view>

namespace vorlun {

// Opens the log when log on is set; failures are reported and switch logging off.
void OpenLog();
bool LogIsOpen();
void LogWrite(std::string_view line);
// Writes the trailer and closes the log (nothing when it is not open).
void CloseLog();
// Trailer, libraries, script lines and variables.
void CloseDown();

}  // namespace vorlun
