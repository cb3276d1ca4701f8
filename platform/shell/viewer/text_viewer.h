#pragma once
// The text viewer: a window that shows one text file, scrolls through it, finds a text in it and
// prints it on the platform's printer. The programs start it as the system's text viewer
// ("NOTEPAD FILE", system.ini [Programs] Notepad=TEXTVIEW).
#include <string_view>

namespace plat::shell {

inline constexpr char kTextViewerClass[] = "UlbrekTextViewer";
// Its menu commands.
inline constexpr int kViewerPrint = 100, kViewerExit = 101, kViewerFind = 102, kViewerFindNext = 103;
// The controls of its window and of its Find dialog.
inline constexpr int kViewerLines = 10, kFindText = 200, kFindMatchCase = 201;

// Shows the file named by its DOS path (none: an empty window) until the window is closed;
// returns the exit code. A file that cannot be read is said so, and the program ends.
int RunTextViewer(std::string_view dosPath);

}  // namespace plat::shell
