#pragma once
// The programs VANTUMX starts: the viewer for its report files and the on-demand scanner.
#include <string_view>

namespace vantumx {

// "NOTEPAD \NAME": the incident log or the dump file in the root of the current drive.
void StartViewerProgram(std::string_view commandLine);
// "qtx95.exe"; false when it cannot be started.
bool StartScanner();

}  // namespace vantumx
