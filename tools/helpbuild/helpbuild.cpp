// The help compiler: makes a help file (.HLP) from topic sources, one topic a file, in the order
// given.
//
//   helpbuild OUT.HLP TITLE TOPIC.txt...
//
// A topic source starts with its header lines, up to the first empty line, then its text:
//
//   Title: Scanning options
//   Keyword: Configuration Dialog Box:     (any number; what the programs' Help buttons ask for)
//   Context: 50                            (any number; the context numbers the programs open)
//
// Keywords and context numbers must be unique within the file; every topic needs a title and
// some text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/core/ascii.h"
#include "platform/shell/help_file.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "helpbuild: %s: %s\n", where.c_str(), what.c_str());
  return false;
}

bool ReadTopic(const std::string& path, plat::shell::HelpTopic* topic) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot read");
  std::string line, text;
  int number = 0;
  bool header = true;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      if (Trim(line).empty()) {
        header = false;
        continue;
      }
      size_t colon = line.find(':');
      std::string name = colon == std::string::npos ? std::string() : line.substr(0, colon);
      std::string value = colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
      std::string where = path + ":" + std::to_string(number);
      if (name == "Title") {
        topic->title = value;
      } else if (name == "Keyword") {
        if (value.empty()) return Fail(where, "empty keyword");
        topic->keywords.push_back(value);
      } else if (name == "Context") {
        char* end = nullptr;
        unsigned long n = std::strtoul(value.c_str(), &end, 10);
        if (value.empty() || *end || n == 0 || n > 0xFFFFFFFFul) return Fail(where, "a context number above 0");
        topic->contexts.push_back(static_cast<uint32_t>(n));
      } else {
        return Fail(where, "a header line is Title:, Keyword: or Context:");
      }
      continue;
    }
    size_t end = line.find_last_not_of(" \t");
    text += (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\n";
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  topic->text = text;
  if (topic->title.empty()) return Fail(path, "no title");
  if (Trim(text).empty()) return Fail(path, "no text");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: helpbuild OUT.HLP TITLE TOPIC.txt...\n", stderr);
    return 2;
  }
  plat::shell::HelpFile file;
  file.title = argv[2];
  std::map<std::string, std::string> keywords;  // upper-cased keyword -> its source
  std::map<uint32_t, std::string> contexts;
  for (int i = 3; i < argc; ++i) {
    plat::shell::HelpTopic topic;
    if (!ReadTopic(argv[i], &topic)) return 1;
    for (const std::string& k : topic.keywords) {
      std::string key = k;
      plat::core::MakeUpper(key);
      if (!keywords.emplace(key, argv[i]).second) return Fail(argv[i], "keyword \"" + k + "\" is also in " + keywords[key]), 1;
    }
    for (uint32_t c : topic.contexts)
      if (!contexts.emplace(c, argv[i]).second)
        return Fail(argv[i], "context " + std::to_string(c) + " is also in " + contexts[c]), 1;
    file.topics.push_back(std::move(topic));
  }
  std::vector<uint8_t> bytes = plat::shell::WriteHelpFile(file);
  std::string tmp = std::string(argv[1]) + ".new";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    return Fail(argv[1], "cannot write"), 1;
  }
  return 0;
}
