#pragma once
// The message writer every command uses: one time-stamped line to the console and the log.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlun {

// What a message is; quiet mode shows only kMsgNotice and kMsgOutOfMemory, very quiet none.
enum MessageLevel : int {
  kMsgDetail = 0,       // details and verbose reports
  kMsgNotice = 1,       // progress and script errors
  kMsgOutOfMemory = 2,  // ReportError writes its one fixed line
  kMsgWithReason = 3,   // an error with a system reason: ReportError appends ErrorReason()
};

void WriteMessage(MessageLevel level, std::string_view text);
// A detail written only in verbose mode.
void Verbose(std::string_view text);
// "Error: " + text; kMsgOutOfMemory is always the out-of-memory line; kMsgWithReason appends
// ErrorReason().
void ReportError(MessageLevel level, std::string_view text);
// The reason of the last failed file, directory or process operation.
const char* ErrorReason();
const char* ErrorReasonFor(uint32_t errorCode);
// "hh:mm:ss" and "Weekday Month day year", local time from the platform clock.
std::string ClockText();
std::string DateText();

}  // namespace vorlun
