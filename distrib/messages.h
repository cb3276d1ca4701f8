#pragma once
// The message writer every command uses: one time-stamped line to the console and the log.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlun {

// Levels: 0 details (hidden when quiet), 1 progress and script errors, 2 out of memory,
// 3 errors with a system reason (hidden when quiet).
void WriteMessage(int level, std::string_view text);
// "Error: " + text; level 2 is always the out-of-memory line; level 3 appends ErrorReason().
void ReportError(int level, std::string_view text);
// The reason of the last failed file, directory or process operation.
const char* ErrorReason();
const char* ErrorReasonFor(uint32_t errorCode);
// "hh:mm:ss" and "Weekday Month day year", local time from the platform clock.
std::string ClockText();
std::string DateText();

}  // namespace vorlun
