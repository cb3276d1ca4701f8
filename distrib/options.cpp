/*
 * Turns the command line into settings, variables and file names. CommandWords cuts the line into
 * words, ParseOptions sorts them by their first character into switches, variables and the script
 * name, and SetupFileNames derives the full names. It has to run last, because it builds on the
 * script and base name that ParseOptions leaves and fills in a log name only where no switch gave
 * one.
 */
#include <cctype>

#include "distrib/settings.h"
#include "distrib/startup.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/path.h"

namespace vorlun {
namespace {

constexpr size_t kMaxWords = 9;
constexpr size_t kNameMax = 255;  // the 256-character name buffers

void ParseOption(const std::string& word) {
  // Makes the switches work in either letter case; a log name given after LF is upper-cased along
  // with them.
  std::string w = UpperCased(word);
  // A lone dash or slash has no letter and ends in the default case, which asks for help.
  char c = w.size() > 1 ? w[1] : '\0';
  switch (c) {
    case 'L':
      if (w.size() > 2 && w[2] == 'F') {
        g_settings.logOn = 1;
        if (w.size() > 3) g_names.logName = Cut(w.substr(3), kNameMax);
      } else if (w.size() > 2 && w[2] == 'G') {
        g_settings.append = 1;
      } else {
        g_settings.help = 1;
      }
      break;
    case 'S': g_settings.singleStep = 1; break;
    case 'V': g_settings.verbose = 1; break;
    case 'Q':
      g_settings.quiet = 1;
      if (w.size() > 2 && w[2] == '!') g_settings.veryQuiet = 1;
      break;
    case 'D':
      // Position 2 is valid even for a bare "-D", where the comparison simply fails and nothing is
      // set.
      if (w.compare(2, 2, "EB") == 0) g_settings.debugTrace = 1;
      break;
    default: g_settings.help = 1; break;
  }
}

}  // namespace

std::vector<std::string> CommandWords(const std::string& commandLine) {
  std::vector<std::string> words;
  size_t i = 0;
  bool first = true;  // the program's own word
  while (i < commandLine.size() && words.size() < kMaxWords) {
    while (i < commandLine.size() && isspace(static_cast<unsigned char>(commandLine[i]))) ++i;
    if (i >= commandLine.size()) break;
    size_t start = i;
    // In "C:\My Tools\x.exe" -V the search for the closing quote keeps the blank in the path from
    // ending the word. Without a closing quote the whole line is taken as the program word.
    if (first && commandLine[i] == '"') {  // the program word may be quoted by the platform
      size_t end = commandLine.find('"', i + 1);
      i = end == std::string::npos ? commandLine.size() : end + 1;
    }
    while (i < commandLine.size() && !isspace(static_cast<unsigned char>(commandLine[i]))) ++i;
    // The program word is not stored, so it does not count towards the nine.
    if (!first) words.push_back(commandLine.substr(start, i - start));
    first = false;
  }
  return words;
}

void ParseOptions(const std::vector<std::string>& words) {
  if (words.empty()) g_settings.help = 1;
  for (const std::string& word : words) {
    // Reading the first character relies on words never being empty, which CommandWords ensures.
    if (word[0] == '-' || word[0] == '/') {
      ParseOption(word);
    } else if (word[0] == '$') {
      size_t eq = word.find('=');
      // The cut is at the first equals sign, so the value may contain more of them. A word without
      // one is ignored.
      if (eq != std::string::npos) SetVariable(word.substr(0, eq), word.substr(eq + 1));
    } else {
      // With several plain words the last one becomes the script.
      g_names.script = Cut(word, kNameMax);
      // "C:\KJP\SETUP.KJP" gives the base name SETUP. The colon is a separator too, so
      // "A:SETUP.KJP" gives the same.
      size_t slash = g_names.script.find_last_of("\\/:");
      std::string name = slash == std::string::npos ? g_names.script : g_names.script.substr(slash + 1);
      size_t dot = name.rfind('.');
      g_names.baseName = dot == std::string::npos ? name : name.substr(0, dot);
    }
  }
}

void SetupFileNames() {
  std::string dir = plat::fs::CurrentDirectory();
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  g_names.startDir = Cut(dir, kNameMax);
  g_names.scriptPath = Cut(g_names.startDir + g_names.script, kNameMax);
  if (g_names.logName.empty()) g_names.logName = Cut(g_names.startDir + g_names.baseName + ".log", kNameMax);
}

}  // namespace vorlun
