/*
 * Starts the real program as a child process and collects what it prints, its exit code and its
 * log. Each test first gets a new root with a work folder; scripts and files are written there,
 * and the child starts in it. One way of running uses pipes and can feed input, the other a
 * pseudo-terminal, for output that depends on a terminal. The stamped lines are then cut down to
 * bare texts for comparison.
 */
#include "distrib/tests/vorlun_runner.h"

#include <pty.h>
#include <termios.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/root/root.h"

extern char** environ;

namespace vorlun::test {

// mkdir creates only the last folder, so the new root must already contain c.
void VorlunTest::SetUp() {
  root_ = plat::root::MakeTestRoot();
  work_ = root_ + "/c/WORK";
  mkdir(work_.c_str(), 0700);
}

// The bytes go out unchanged. The temporary stream closes at the end of the statement, so the file
// is complete before a run starts.
void VorlunTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(WorkFile(name), std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string VorlunTest::ReadFile(const std::string& hostPath) const {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void VorlunTest::WriteScript(const std::string& name, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  WriteFile(name, text);
}

// The child gets these entries and nothing else from the test's environment. The fixed clock and
// UTC make the stamps the same on each machine.
std::vector<std::string> VorlunTest::Environment() const {
  return {"ULBREK_ROOT=" + root_, "ULBREK_TEST_CLOCK=" + std::to_string(kStartMs), "TZ=UTC",
          "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
}

Result VorlunTest::RunOnTerminal(const std::vector<std::string>& args) const {
  // ULBREK_BIN must be set to the folder that holds the program.
  std::string program = std::string(getenv("ULBREK_BIN")) + "/VORLUN32";
  // The pointers refer to program and args, which must stay alive until the child has started.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = Environment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Result r;
  int master = -1;
  termios raw{};
  cfmakeraw(&raw);  // output bytes as written, no CR added before LF
  pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  // The child leaves through _exit, so it neither flushes copied buffers nor runs the test's own
  // cleanup.
  if (pid == 0) {
    if (chdir(work_.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  if (pid <= 0) return r;
  char buf[4096];
  // On Linux, reading the master side fails once the child has closed the terminal, so an error
  // ends the loop just as 0 does.
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) r.console.append(buf, static_cast<size_t>(n));
  close(master);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

// The input is written before any output is read, so it must fit into the pipe's buffer. Standard
// error is not captured.
Result VorlunTest::Run(const std::vector<std::string>& args, const std::string& input,
                       const std::string& logName) const {
  std::string program = std::string(getenv("ULBREK_BIN")) + "/VORLUN32";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> env = Environment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  int in[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(in), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // If the child kept the write end of its own input, it would never see the end of that input.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
  pid_t pid = 0;
  Result r;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The read loop ends only when no write end is left open, including this one.
  close(out[1]);
  EXPECT_EQ(rc, 0) << program;
  if (!input.empty()) {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  }
  close(in[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.console.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // A child that did not start or was ended by a signal leaves exitCode at -1.
  if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (!logName.empty()) r.log = ReadFile(WorkFile(logName));
  return r;
}

// In "[10:20:30] x" the brackets are at 0 and 9, the blank at 10, and the text starts at 11.
std::vector<std::string> VorlunTest::MessageTexts(const std::string& text) {
  std::vector<std::string> texts;
  std::istringstream s(text);
  std::string line;
  while (std::getline(s, line, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 11 && line[0] == '[' && line[9] == ']' && line[10] == ' ') texts.push_back(line.substr(11));
  }
  return texts;
}

std::vector<std::string> VorlunTest::Messages(const std::vector<std::string>& lines,
                                              const std::vector<std::string>& more) {
  WriteScript("T.KJP", lines);
  std::vector<std::string> args{"T.KJP", "/LF"};
  args.insert(args.end(), more.begin(), more.end());
  Result r = Run(args, "", "T.log");
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> texts;
  for (const std::string& t : MessageTexts(r.log)) {
    if (t != "Reading KJP-script" && t != "Interpreting script" && t != "Script finished") texts.push_back(t);
  }
  return texts;
}

}  // namespace vorlun::test
