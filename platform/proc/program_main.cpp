/*
 * Sets up and answers what a program knows about itself: its file, command line and show command.
 * StartProgram fills the state behind Program() under its mutex, removes the variables left by the
 * parent and then attaches the linked modules; ProgramMain calls the entry only if that returned
 * 0. The query functions read the same state and, where StartProgram has not run, fill in what
 * they need on first use.
 */
#include "platform/proc/program_main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/module.h"
#include "platform/proc/shared_state.h"
#include "platform/root/root.h"

namespace plat::proc {
namespace {

using detail::Program;

// Exit code of a process whose linked module refused to attach (STATUS_DLL_INIT_FAILED).
constexpr int kDllInitFailedExit = static_cast<int>(0xC0000142u);

std::string SelfHostPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length has to come from its result.
  return std::string(buf, static_cast<size_t>(n));
}

// Fills in the program's file for code that runs without ProgramMain (tests, tools).
void EnsurePaths(detail::ProgramState& p) {
  if (p.hostPath.empty()) p.hostPath = SelfHostPath();
  if (p.dosPath.empty()) p.dosPath = dos::FromHost(p.hostPath);
}

// The command line the parent wrote, when it is the one this process was started with.
std::string InheritedCommandLine(int argc, char** argv) {
  const char* line = getenv("ULBREK_CMDLINE");
  if (!line) return {};
  std::vector<std::string> parsed = SplitCommandLine(line);
  if (parsed.size() != static_cast<size_t>(argc > 0 ? argc : 1)) return {};
  // Starts at 1 because the program name may differ between the two. Any other difference in
  // number or text means that the variable was written for another process, and the line is then
  // rebuilt from argv.
  for (int i = 1; i < argc; ++i) {
    if (parsed[static_cast<size_t>(i)] != argv[i]) return {};
  }
  return line;
}

}  // namespace

int StartProgram(int argc, char** argv) {
  root::Path();
  auto& p = Program();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.hostPath = SelfHostPath();
    p.dosPath = dos::FromHost(p.hostPath);
    std::string line = InheritedCommandLine(argc, argv);
    if (line.empty()) {
      std::vector<std::string> args;
      args.push_back(p.dosPath.empty() ? std::string(argc > 0 ? argv[0] : "") : p.dosPath);
      for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
      line = JoinCommandLine(args);
    }
    p.commandLine = line;
    if (const char* show = getenv("ULBREK_SHOW"); show && *show) p.showCommand = atoi(show);
    p.started = true;
  }
  // Our own children get these anew; anything else this program runs must not inherit them.
  unsetenv("ULBREK_CMDLINE");
  unsetenv("ULBREK_SHOW");
  dos::InitCurrentDirectoryFromHost();

  std::string refused;
  // Runs after the block above has released the mutex, which is not recursive, so module code can
  // ask for CommandLine or ProgramPath while it attaches.
  if (!AttachLinkedModules(&refused)) {
    fprintf(stderr, "Initialization of the dynamic link library %s failed.\n", refused.c_str());
    return kDllInitFailedExit;
  }
  return 0;
}

int ProgramMain(int argc, char** argv, ProgramEntry entry) {
  if (int failed = StartProgram(argc, argv)) return failed;
  std::string line = CommandLine();
  return entry(line.c_str());
}

std::string CommandLine() {
  auto& p = Program();
  std::lock_guard<std::mutex> lock(p.mutex);
  // Before StartProgram the arguments are not known, so the line is just the program's own path,
  // kept for later calls.
  if (!p.started && p.commandLine.empty()) {
    EnsurePaths(p);
    p.commandLine = JoinCommandLine({p.dosPath.empty() ? p.hostPath : p.dosPath});
  }
  return p.commandLine;
}

// Skips the first word and the blanks around it and returns the rest untouched, quotes included:
// "C:\A B\X.EXE" /p "q" gives /p "q". A blank inside quotes does not end the word.
std::string ArgumentsOf(const std::string& commandLine) {
  size_t i = 0;
  const size_t n = commandLine.size();
  while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  bool quoted = false;
  for (; i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t')); ++i) {
    if (commandLine[i] == '"') quoted = !quoted;
  }
  while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  return commandLine.substr(i);
}

std::string ProgramPath() {
  auto& p = Program();
  std::lock_guard<std::mutex> lock(p.mutex);
  EnsurePaths(p);
  return p.dosPath;
}

std::string ProgramFolder() {
  std::string path = ProgramPath();
  size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return {};
  return path.substr(0, cut == 2 ? 3 : cut);  // "C:\X" -> "C:\"
}

std::string ProgramHostPath() {
  auto& p = Program();
  std::lock_guard<std::mutex> lock(p.mutex);
  EnsurePaths(p);
  return p.hostPath;
}

std::string ProgramHostFolder() { return dos::HostFolderOf(ProgramHostPath()); }

std::optional<int> StartShowCommand() {
  auto& p = Program();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (!p.started && p.showCommand < 0) {
    if (const char* show = getenv("ULBREK_SHOW"); show && *show) p.showCommand = atoi(show);
  }
  // A negative number stands for no show command, so callers can tell that from 0, which is
  // kShowHidden.
  if (p.showCommand < 0) return std::nullopt;
  return p.showCommand;
}

}  // namespace plat::proc

extern "C" int plat_start_program(int argc, char** argv) { return plat::proc::StartProgram(argc, argv); }
