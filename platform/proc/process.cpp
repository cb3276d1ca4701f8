#include "platform/proc/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/shared_state.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"

extern char** environ;

namespace plat::proc {

// What the parent and the child's watcher thread share.
struct Process::State {
  pid_t pid = 0;
  int pidfd = -1;  // signals go through it, so a reused pid is never hit
  std::mutex mutex;
  std::condition_variable_any ended;
  bool exited = false;
  bool terminated = false;
  uint32_t terminateCode = 0;
  uint32_t exitCode = kStillActive;

  ~State() {
    if (pidfd >= 0) close(pidfd);
  }
};

namespace {

using sync::Clock;

// A command line longer than this is refused, as the original system did.
constexpr size_t kMaxCommandLine = 32767;

uint32_t ErrorOf(int err) {
  switch (err) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case ENOMEM: return kErrorNotEnoughMemory;
    case E2BIG: return kErrorFilenameExcedRange;
    case ENOEXEC: return kErrorBadExeFormat;
    default: return kErrorInvalidParameter;
  }
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void Watch(std::shared_ptr<Process::State> s) {
  int status = 0;
  while (waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->terminated) {
      s->exitCode = s->terminateCode;
    } else if (WIFEXITED(status)) {
      s->exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      s->exitCode = 128u + static_cast<uint32_t>(WTERMSIG(status));
    } else {
      s->exitCode = 0;
    }
    s->exited = true;
  }
  s->ended.notify_all();
}

std::vector<std::string> ChildEnvironment(const std::string& commandLine, int showCommand) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (strncmp(*e, "ULBREK_ROOT=", 12) == 0 || strncmp(*e, "ULBREK_CMDLINE=", 15) == 0 ||
        strncmp(*e, "ULBREK_SHOW=", 12) == 0) {
      continue;
    }
    env.emplace_back(*e);
  }
  env.push_back("ULBREK_ROOT=" + root::Path());
  env.push_back("ULBREK_CMDLINE=" + commandLine);
  if (showCommand >= 0) env.push_back("ULBREK_SHOW=" + std::to_string(showCommand));
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Process Fail(uint32_t error) {
  detail::LastErrorSlot() = error;
  return Process();
}

}  // namespace

int Process::Id() const { return state_ ? state_->pid : 0; }

uint32_t Process::Wait(uint32_t timeoutMs) const {
  if (!state_) return kWaitObject0;
  std::unique_lock<std::mutex> lk(state_->mutex);
  auto done = [&] { return state_->exited; };
  if (timeoutMs == kInfinite) {
    Clock::Wait(lk, state_->ended, done);
    return kWaitObject0;
  }
  return Clock::WaitUntil(lk, state_->ended, Clock::MonotonicMs() + timeoutMs, done) ? kWaitObject0 : kWaitTimeout;
}

uint32_t Process::ExitCode() const {
  if (!state_) return 0;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->exitCode;
}

bool Process::Terminate(uint32_t exitCode) {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->exited) {
    detail::LastErrorSlot() = kErrorAccessDenied;
    return false;
  }
  if (!state_->terminated) {
    state_->terminated = true;
    state_->terminateCode = exitCode;
  }
#ifdef SYS_pidfd_send_signal
  if (state_->pidfd >= 0) return syscall(SYS_pidfd_send_signal, state_->pidfd, SIGKILL, nullptr, 0) == 0;
#endif
  return kill(state_->pid, SIGKILL) == 0;  // not yet reaped, so the pid is still ours
}

Process StartProcess(std::string_view commandLine, const StartOptions& options) {
  if (commandLine.size() > kMaxCommandLine) return Fail(kErrorFilenameExcedRange);
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty() || argv[0].empty()) return Fail(kErrorFileNotFound);
  std::string program = FindProgram(argv[0]);
  if (program.empty()) return Fail(kErrorFileNotFound);

  std::string cwd;
  if (!options.currentDirectory.empty()) {
    cwd = dos::ToHost(options.currentDirectory);
  } else {
    cwd = dos::CurrentHostDirectory();
  }
  if (cwd.empty() || !IsDirectory(cwd)) return Fail(kErrorDirectory);

  std::string line(commandLine);
  std::vector<std::string> env = ChildEnvironment(line, options.showCommand);
  std::vector<char*> argp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and no blocked signals, whatever ours are.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return Fail(ErrorOf(rc));

  auto state = std::make_shared<Process::State>();
  state->pid = pid;
  state->pidfd = OpenPidfd(pid);
  std::thread(Watch, state).detach();
  return Process(state);
}

}  // namespace plat::proc
