/*
 * Turns the raw command line into words and then into the fields of a LinkArguments.
 * SplitCommandLine settles quoting and length limits, and ParseLinkArguments takes its word array
 * and count to tell target, switches and positional words apart. Only the search for the target
 * touches the file system.
 */
#include "setup/vtrwlnk/link_args.h"

#include "platform/core/ascii.h"
#include "platform/fs/fs.h"

namespace vtrwlnk {
namespace {

bool IsExistingFile(const std::string& path) {
  uint32_t attributes = plat::fs::GetAttributes(path);
  return attributes != plat::fs::kInvalidAttributes && !(attributes & plat::fs::kAttrDirectory);
}

bool StartsWithSwitch(const std::string& word, char letter) {
  return word.size() >= 2 && word[0] == '/' && plat::core::AsciiUpper(word[1]) == letter;
}

}  // namespace

int SplitCommandLine(const std::string& text, std::string words[kMaxWords]) {
  const std::string line = text.substr(0, kMaxCommandLine);
  int count = 0;
  size_t at = 0;
  while (count < kMaxWords) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    size_t end;
    std::string word;
    if (line[at] == '\'') {
      end = line.find('\'', at + 1);
      // An unclosed quote runs to the end of the line.
      if (end == std::string::npos) end = line.size();
      word = line.substr(at + 1, end - at - 1);
      at = end < line.size() ? end + 1 : end;
    } else {
      end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      word = line.substr(at, end - at);
      at = end;
    }
    if (word.size() > kMaxWordLength) word.resize(kMaxWordLength);
    // Done after the word is cut out, so a converted apostrophe cannot end a quoted word.
    for (char& c : word)
      if (c == '`') c = '\'';
    words[count++] = std::move(word);
  }
  return count;
}

void ParseLinkArguments(int count, const std::string words[kMaxWords], LinkArguments* out) {
  *out = LinkArguments{};
  if (count <= 0) return;
  // The target is the shortest prefix, cut at a blank, that names an existing file; what
  // follows its blank is the argument text.
  const std::string& first = words[0];
  // For "C:\Program Files\App\App.exe -x" the first try, "C:\Program", is normally no file; the
  // next blank gives App.exe as target and "-x" as arguments. A folder never matches.
  for (size_t end = first.find(' ');; end = first.find(' ', end + 1)) {
    std::string prefix = first.substr(0, end);
    if (!prefix.empty() && IsExistingFile(prefix)) {
      out->target = prefix;
      out->targetFound = true;
      if (end != std::string::npos) out->arguments = first.substr(end + 1);
      break;
    }
    if (end == std::string::npos) break;
  }
  for (int i = 1; i < count && i < kMaxWords; ++i) {
    const std::string& word = words[i];
    // Switches may stand anywhere after the first word, and a later /W replaces an earlier one. A
    // bare "/W" counts as given, with an empty directory.
    if (StartsWithSwitch(word, 'W')) {
      out->vrcDirectory = word.substr(2);
      out->vrcDirectoryGiven = true;
    } else if (word.size() == 2 && StartsWithSwitch(word, 'R')) {
      out->resolve = true;
    } else if (!out->linkPathGiven) {
      // "/R" must be exactly two characters, so "/Rx" lands here as a link path.
      out->linkPath = word;
      out->linkPathGiven = true;
    } else if (!out->descriptionGiven) {
      out->description = word;
      out->descriptionGiven = true;
    }
  }
}

}  // namespace vtrwlnk
