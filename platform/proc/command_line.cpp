/*
 * Splits one command-line string into words and builds such a string from words. SplitCommandLine
 * reads the program word by simpler rules than the arguments, and JoinCommandLine mirrors that by
 * passing only the arguments to QuoteArgument. WholeArgument does no splitting and takes the text
 * as one file name.
 */
#include "platform/proc/command_line.h"

namespace plat::proc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i >= n) return args;

  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !IsBlank(line[i])); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else {
      program += line[i];
    }
  }
  args.push_back(program);

  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool inQuote = false;
    for (;;) {
      size_t slashes = 0;
      while (i < n && line[i] == '\\') {
        ++slashes;
        ++i;
      }
      bool copy = true;
      if (i < n && line[i] == '"') {
        // Three backslashes before a quote are an odd count, so copy stays true: 3 / 2 = 1
        // backslash is written, then the quote itself. Two also write one, but the quote then
        // switches quoting.
        if (slashes % 2 == 0) {
          if (inQuote && i + 1 < n && line[i + 1] == '"') {
            ++i;  // "" inside quotes: the second one is copied
          } else {
            copy = false;
          }
          inQuote = !inQuote;
        }
        slashes /= 2;
      }
      arg.append(slashes, '\\');
      // Tested after the append, so backslashes at the end of the line or before a blank are kept.
      if (i >= n || (!inQuote && IsBlank(line[i]))) break;
      if (copy) arg += line[i];
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string QuoteArgument(std::string_view arg) {
  bool quote = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(quote ? slashes * 2 : slashes, '\\');
  if (quote) out += '"';
  return out;
}

std::string JoinCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (size_t k = 0; k < argv.size(); ++k) {
    if (k == 0) {
      bool quote = argv[0].empty() || argv[0].find_first_of(" \t") != std::string::npos;
      line += quote ? "\"" + argv[0] + "\"" : argv[0];
    } else {
      line += ' ';
      line += QuoteArgument(argv[k]);
    }
  }
  return line;
}

std::string WholeArgument(std::string_view rest) {
  size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
  if (a == std::string_view::npos) return {};
  std::string file(rest.substr(a, b - a + 1));
  // The size test keeps a lone quote, which is both front and back, from being stripped.
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
  return file;
}

}  // namespace plat::proc
