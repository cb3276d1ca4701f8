/*
 * Executes a /C command, or the lines of a batch file, by starting one child process per line and
 * waiting for it before the next. RunCommandInterpreter turns its argument into lines, RunLine
 * translates each into an argument vector and judges the exit code, and RunProgram forks, confines
 * and executes. The current directory links these steps: commands are translated against it, and
 * the child is confined to it. CommandInterpreterProgram and StartCommandInterpreter serve the
 * opposite side, a program that wants such an interpreter started.
 */
#include "platform/proc/command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/core/ascii.h"
#include "platform/ini/ini.h"
#include "platform/proc/confinement.h"
#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/program_main.h"
#include "platform/proc/unpackers.h"
#include "platform/root/root.h"

extern char** environ;

namespace plat::proc {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string CurrentHostFolder() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void Say(bool hidden, const char* text) {
  if (!hidden) fprintf(stderr, "%s\n", text);
}

// The environment of an unpacker: ours, with temporary files kept in the folder it may write.
std::vector<std::string> UnpackerEnvironment(const std::string& folder) {
  std::vector<std::string> env;
  // An inherited TMPDIR is left out rather than followed by a second one, since a lookup would
  // usually stop at the earlier entry.
  for (char** e = environ; e && *e; ++e)
    if (strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  env.push_back("TMPDIR=" + folder);
  return env;
}

// Runs one program to its end, confined to writing below the current directory; its exit code,
// -1 when it could not be started, kNotConfined when it could not be confined. The program dies
// with the interpreter, has no terminal (a session of its own, nothing to read) and, hidden,
// writes nowhere.
int RunProgram(const std::vector<std::string>& argv, bool hidden) {
  const std::string folder = CurrentHostFolder();
  const Confinement confinement(folder);
  if (folder.empty() || !confinement.Ready()) return kNotConfined;
  // Both arrays are built before the fork, so the child has no memory to allocate. They only point
  // into argv and env, which have to outlive the execve call.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = UnpackerEnvironment(folder);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) return -1;
  const pid_t interpreter = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The signal covers only a parent that ends after this call; the parent id compared next
    // catches one that ended between the fork and here.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != interpreter) _exit(127);  // the interpreter ended already
    setsid();  // no controlling terminal: nothing can ask a question on it or stop on it
    // dup2 clears close-on-exec on the copy, so the standard descriptors survive execve while
    // devNull itself is closed by it.
    dup2(devNull, 0);
    if (hidden) {
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    // The restriction goes on last, and a refusal exits before execve. The parent then returns
    // this 126 as an ordinary exit status, the same value as when the ruleset was not ready.
    if (!confinement.Apply()) _exit(kNotConfined);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(devNull);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program killed by a signal gives a code above 128, for example 128 + 9 = 137 for SIGKILL.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// One command line: 0 when its unpacker ran and unpacked.
int RunLine(const std::string& line, bool hidden) {
  const std::vector<std::string> words = SplitCommandLine(line);
  if (words.empty()) return 0;
  std::vector<std::string> argv;
  if (!TranslateUnpackerCommand(words, CurrentHostFolder(), &argv)) {
    Say(hidden, "Bad command or file name");
    return 1;
  }
  const int code = RunProgram(argv, hidden);
  if (code < 0) {
    Say(hidden, "Bad command or file name");
    return 1;
  }
  if (code == kNotConfined) {
    Say(hidden, "Unpacker not run: it cannot be confined here");
    return kNotConfined;
  }
  // The unpacker's name decides which codes mean success. A code of 0 that is judged a failure
  // becomes 1, so that a failed line never returns 0.
  return UnpackerSucceeded(words[0], code) ? 0 : (code == 0 ? 1 : code);
}

bool EndsWithBat(const std::string& word) {
  return word.size() > 4 && core::EndsWithNoCase(word, ".bat");
}

// The whole batch file, or nothing (false) when it is missing or too long.
bool ReadBatchFile(const std::string& dosPath, std::string* text) {
  const std::string host = dos::ToHost(dosPath);
  if (host.empty()) return false;
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<uint64_t>(st.st_size) <= kMaxBatchFile;
  text->clear();
  char buf[4096];
  while (ok) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 is the end of the file and keeps ok; an error clears it and leaves text partly
    // filled, so text counts only on true.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text->append(buf, static_cast<size_t>(n));
    if (text->size() > kMaxBatchFile) ok = false;  // it grew while we read
  }
  close(fd);
  return ok;
}

}  // namespace

std::string CommandInterpreterProgram() {
  const std::string named = ini::GetString(root::HostPath("system.ini"), "Programs", "Command");
  // A configured name is final: when it is relative or not executable the result is empty, and
  // COMMAND is not tried.
  if (!named.empty()) return named[0] == '/' && IsExecutableFile(named) ? named : std::string();
  const std::string beside = ProgramHostFolder() + "/COMMAND";
  return IsExecutableFile(beside) ? beside : std::string();
}

Process StartCommandInterpreter(std::string_view commandLine, const StartOptions& options) {
  const std::string program = CommandInterpreterProgram();
  if (program.empty()) {
    fs::SetLastError(kErrorFileNotFound);
    return Process();
  }
  return StartProgramFile(program, commandLine, options);
}

std::vector<std::string> BatchLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(i, end - i));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    i = end + 1;
  }
  return lines;
}

int RunCommandInterpreter(std::string_view arguments, bool hidden) {
  std::string args(arguments);
  const size_t start = args.find_first_not_of(" \t");
  if (start == std::string::npos || args.size() < start + 2 || args[start] != '/' ||
      (args[start + 1] != 'C' && args[start + 1] != 'c')) {
    Say(hidden, "Only /C is supported");
    return 1;
  }
  const std::string command = args.substr(start + 2);
  const std::vector<std::string> words = SplitCommandLine(command);
  if (words.empty()) return 0;
  std::vector<std::string> lines;
  if (EndsWithBat(words[0])) {
    std::string text;
    if (!ReadBatchFile(words[0], &text)) {
      Say(hidden, "Batch file missing");
      return 1;
    }
    lines = BatchLines(text);
  } else {
    lines.push_back(command);
  }
  int result = 0;
  for (const std::string& line : lines) {
    const int code = RunLine(line, hidden);
    // A failure does not stop the later lines; codes 0, 2, 1 give 2.
    if (result == 0) result = code;
  }
  return result;
}

}  // namespace plat::proc
