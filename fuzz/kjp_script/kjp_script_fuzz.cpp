// Loads the bytes as a script, then normalises, splits and expands every line the way the
// executor does before it picks a command (no command is run).
#include <cstddef>
#include <cstdint>
#include <string>

#include "distrib/executor.h"
#include "distrib/script.h"
#include "distrib/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > vorlun::kScriptMaxBytes) return 0;
  vorlun::FreeScript();
  vorlun::FreeVariables();
  vorlun::SetVariable("$A", "value");
  vorlun::SetVariable("$ERROR", "TRUE");
  vorlun::LoadScriptBytes(std::string(reinterpret_cast<const char*>(data), size));
  for (const vorlun::ScriptLine* line = vorlun::FirstScriptLine(); line; line = line->next) {
    std::string text = line->text.substr(0, vorlun::kExecLineMax);
    vorlun::NormalizeLine(text);
    for (const std::string& word : vorlun::SplitWords(text)) {
      std::string out;
      vorlun::ExpandArgument(line->number, word, &out);
    }
  }
  vorlun::FreeScript();
  vorlun::FreeVariables();
  return 0;
}
