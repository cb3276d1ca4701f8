#pragma once
// The help viewer: shows one topic of a help file at a time, the contents (the file's first
// topic), an index of every keyword, and goes back through the topics seen. A line of a topic
// that names another topic's title leads there when it is selected. The programs start it
// through WinHelp (system.ini [Programs] WinHelp=HELPVIEW).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/help_file.h"

namespace plat::shell {

// The controls of its window.
inline constexpr int kHelpContents = 300, kHelpIndex = 301, kHelpBack = 302, kHelpPrint = 303, kHelpShow = 304,
                     kHelpFindLabel = 305, kHelpFind = 306, kHelpLines = 310;

// What the command line asks for: the file, then /CONTEXT n, /KEY keyword or /INDEX text.
struct HelpRequest {
  enum Kind { kContents, kContext, kKeyword, kIndex } kind = kContents;
  uint32_t context = 0;
  std::string text;
};
// False when the arguments make no request (no file, an unknown switch, a bad number).
bool ParseHelpArguments(const std::vector<std::string>& args, std::string* file, HelpRequest* request);

// One page as the viewer shows it: its lines, and for each line the topic it leads to (or -1).
struct HelpPage {
  std::string title;
  std::vector<std::string> lines;
  std::vector<int> links;
};
inline constexpr size_t kHelpWidth = 80;  // characters a line
HelpPage TopicPage(const HelpFile& file, size_t topic);
HelpPage IndexPage(const HelpFile& file);

// Shows the help file named by its DOS path until the window is closed; the exit code. A file
// that is not a help file is said so, and the program ends.
int RunHelpViewer(std::string_view dosPath, const HelpRequest& request);

}  // namespace plat::shell
