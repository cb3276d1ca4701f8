/*
 * Prepares the text of a script line for dispatch. NormalizeLine puts blanks around operators so
 * that SplitWords, which cuts at blanks, finds them as separate words. In both, quoted text is
 * left whole, and SplitWords also keeps text in square brackets together.
 */
#include <string>

#include "distrib/executor.h"
#include "distrib/text.h"

namespace vorlun {

bool NormalizeLine(std::string& text) {
  bool quoted = false;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'') {
      bool prevQuote = i > 0 && text[i - 1] == '\'';
      bool nextQuote = i + 1 < text.size() && text[i + 1] == '\'';
      // A quote beside another quote does not open or close anything, so a doubled quote leaves
      // the state as it was.
      if (!prevQuote && !nextQuote) quoted = !quoted;
      out += c;
      continue;
    }
    if (!quoted && (c == '=' || c == '!')) {
      char prev = i > 0 ? text[i - 1] : '\0';
      char next = i + 1 < text.size() ? text[i + 1] : '\0';
      // Neighbours are looked up in the input, not in the output. "A==B" becomes "A == B": the
      // first sign gets only the blank before it, the second only the blank after it.
      if (prev != ' ' && prev != '=') out += ' ';
      out += c;
      if (next != ' ' && next != 'e' && next != 'E' && next != '=') out += ' ';
      continue;
    }
    out += c;
  }
  if (Contains(out, "OPTION:")) {
    size_t colon = out.find(':');
    if (colon + 1 >= out.size() || out[colon + 1] != ' ') {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(colon) + 1, ' ');
    }
  }
  text = out;
  return !quoted;
}

std::array<std::string, kWordCount> SplitWords(const std::string& text) {
  std::array<std::string, kWordCount> words;
  size_t count = 0;
  bool quoted = false;
  bool bracket = false;
  std::string current;
  auto finish = [&] {
    // Runs of blanks make no empty words, and words after the tenth are dropped.
    if (!current.empty() && count < kWordCount) words[count++] = Cut(current, kWordMax);
    current.clear();
  };
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (c == '[') bracket = true;
    if (c == ']') bracket = false;
    if (c == ' ' && !quoted && !bracket) {
      finish();
      continue;
    }
    current += c;
  }
  finish();
  return words;
}

}  // namespace vorlun
