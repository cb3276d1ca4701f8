#pragma once
// KJP scripts: the format check, the loader into numbered lines, and the run loop.
#include <cstdint>
#include <string>

namespace vorlun {

enum class ScriptFormat { kUnusable = 0, kKjp = 1, kObsolete = 2 };

struct ScriptLine {
  uint16_t number;
  std::string text;  // after comment alignment
  ScriptLine* next;
};

inline constexpr size_t kScriptMaxBytes = 64000;

ScriptFormat CheckScriptFormat();
void LoadScript();
// The loader's split of a file's bytes into lines, for LoadScript and its tests.
void LoadScriptBytes(const std::string& bytes);
void AddScriptLine(uint16_t number, std::string text);
void AlignComment(std::string& text);
ScriptLine* FirstScriptLine();
void FreeScript();
void RunScript();

}  // namespace vorlun
