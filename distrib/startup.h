#pragma once
// Start-up of the tool: the command line, the derived file names and the preset variables.
#include <string>
#include <vector>

namespace vorlun {

// The words after the program's own name: split at white space, no quoting, at most nine.
std::vector<std::string> CommandWords(const std::string& commandLine);
void ParseOptions(const std::vector<std::string>& words);
void SetupFileNames();
void InitSystemVariables();
// The whole run; the process exit code.
int RunProgram(const char* commandLine);

}  // namespace vorlun
