#pragma once
// Console output of the tool: plain text on standard output; colour and the window title only
// where standard output is a terminal (ANSI sequences).
#include <string_view>

namespace vorlun {

void ConsoleWrite(std::string_view text);
bool ConsoleIsTerminal();
void ShowBanner();
void ShowUsage();

}  // namespace vorlun
