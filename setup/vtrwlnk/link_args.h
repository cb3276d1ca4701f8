#pragma once
// VTRWLNK's command line: up to five words, apostrophe-quoted words may hold blanks, and a grave
// accent inside a word stands for an apostrophe (so that callers can pass apostrophes at all).
#include <string>

namespace vtrwlnk {

inline constexpr int kMaxWords = 5;
inline constexpr size_t kMaxWordLength = 254;
inline constexpr size_t kMaxCommandLine = 255;

struct LinkArguments {
  std::string target;       // existing file (with "/R": the link file)
  std::string arguments;    // text after the target in the first word
  std::string linkPath;
  std::string description;
  std::string vrcDirectory;  // from "/W"
  bool resolve = false;
  bool targetFound = false;
  bool linkPathGiven = false;
  bool descriptionGiven = false;
  bool vrcDirectoryGiven = false;
};

// Splits at most kMaxCommandLine characters into at most kMaxWords words of at most
// kMaxWordLength characters each (longer ones are cut); further words are dropped.
int SplitCommandLine(const std::string& text, std::string words[kMaxWords]);
void ParseLinkArguments(int count, const std::string words[kMaxWords], LinkArguments* out);

}  // namespace vtrwlnk
