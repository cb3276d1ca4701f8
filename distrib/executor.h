#pragma once
// One script line: comments, labels, normalising, the word split and the command dispatch.
#include <array>
#include <string>

namespace vorlun {

// What a line tells the run loop.
enum LineResult : int { kLineDone = 0, kLineJump = 1, kLineSkipNext = 2, kLineMissingVariable = 4 };

inline constexpr size_t kWordCount = 10;
inline constexpr size_t kWordMax = 255;
inline constexpr size_t kExecLineMax = 511;

struct Line {
  int number = 0;
  std::string text;  // after normalising, leading label dropped
  std::array<std::string, kWordCount> words;  // word 0 upper-cased
  std::string commandAsWritten;  // word 0 in the script's letter case
  const std::string& Word(size_t i) const { return words[i]; }
};

LineResult ExecuteLine(int number, std::string text);
// Spaces around "=" and "!" outside quotes, and after "OPTION:". False: an unmatched quote.
bool NormalizeLine(std::string& text);
std::array<std::string, kWordCount> SplitWords(const std::string& text);

}  // namespace vorlun
