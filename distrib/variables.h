#pragma once
// The script's named text variables, $ERROR as a view of the error flag, and the expansion of
// arguments ($VAR, %D, %T, %S, "+" joins, quotes).
#include <string>
#include <string_view>

namespace vorlun {

struct Line;

enum SetResult { kSetDone = 0, kSetRefused = 2, kSetNoMemory = 3 };

int SetVariable(std::string_view name, std::string_view value);
// 0 found (out holds the value), 1 not found (out is empty).
int GetVariable(std::string_view name, std::string* out);
// Without the verbose report, for the program's own look-ups.
bool HasVariable(std::string_view name);
void FreeVariables();

// 0, or 1 when a part names a variable that does not exist.
int ExpandArgument(int lineNumber, std::string_view argument, std::string* out);
std::string StripQuotes(std::string_view text);
// Expands word i of a line; false when it names a missing variable (the line is then skipped).
bool ExpandWord(const Line& line, size_t i, std::string* out);

}  // namespace vorlun
