#pragma once
// A command-line scan with nobody at the screen (the responder answers every dialog) never waits
// for a person: what would need one ends the run with exit status 2 and the message on standard
// error, and what happens on the way is told there too.
#include <string>

namespace qtx {

struct ScanCounters;

bool IsUnattendedRun();
// Prints "QTX95: " and the message on standard error and ends the process with status 2.
[[noreturn]] void EndUnattendedRun(const std::string& message);
// An infection as it is found (its log line).
void TellInfection(const std::string& logLine);
// Files done and the folder being walked, at most a few times a second, when standard error is
// a terminal; TellProgressDone clears the line.
void TellProgress(const ScanCounters& counters, const std::string& folder);
void TellProgressDone();

}  // namespace qtx
