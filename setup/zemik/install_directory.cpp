#include <string>

#include "platform/proc/program_main.h"
#include "setup/zemik/zemik.h"

namespace zemik {

std::string InstallDirectoryFrom(std::string_view commandLine) {
  // The host's command line is looked at through a 255-character window, and the directory
  // through 79 characters.
  std::string_view line = commandLine.substr(0, 255);
  size_t at = line.find("-c");
  if (at == std::string_view::npos) at = line.find("-C");
  if (at == std::string_view::npos) return {};
  std::string_view rest = line.substr(at + 2);
  if (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
  rest = rest.substr(0, 79);
  rest = rest.substr(0, rest.find(' '));
  size_t slash = rest.rfind('\\');
  if (slash == std::string_view::npos) return {};
  return std::string(rest.substr(0, slash + 1));
}

std::string GetInstallDirectory() { return InstallDirectoryFrom(plat::proc::CommandLine()); }

}  // namespace zemik
