/*
 * Starts host programs with posix_spawn and follows each one to its end. StartProcess finds the
 * file for the first word and passes it to StartProgramFile, which hands the command line to the
 * child in its environment and starts a detached Watch thread. That thread and the copies of
 * Process share one State; Owner belongs to the copies alone and closes the wait handle with the
 * last of them. Watch reaps the child under the same mutex that Terminate holds while it signals,
 * so the signal cannot reach a pid that has passed to another process.
 */
#include "platform/proc/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/shared_state.h"
#include "platform/root/root.h"
#include "platform/sync/wait.h"

extern char** environ;

namespace plat::proc {

// What the parent and the child's watcher thread share. exited and exitCode change only inside
// sync::Update, so waits of plat::sync see them change.
struct Process::State : sync::Waitable {
  pid_t pid = 0;
  int pidfd = -1;  // signals go through it, so a reused pid is never hit
  std::mutex mutex;  // terminated, terminateCode; held by the watcher while it records the end
  bool terminated = false;
  uint32_t terminateCode = 0;
  std::atomic<bool> exited{false};
  std::atomic<uint32_t> exitCode{kStillActive};

  // Reads an atomic and takes no lock, so it does not have to wait for a Terminate or Watch that
  // holds the mutex.
  bool Ready(uint32_t) const override { return exited; }
  ~State() override {
    if (pidfd >= 0) close(pidfd);
  }
};

// Kept apart from State because the watcher holds State until the child ends. If it held the
// handle too, dropping every Process would not close it.
struct Process::Owner {
  std::shared_ptr<State> state;
  sync::Handle handle = 0;
  ~Owner() { sync::Close(handle); }
};

namespace {

// The longest command line a process can be given; a longer one is refused rather than cut, so
// that no program runs with part of its arguments.
constexpr size_t kMaxCommandLine = 32767;

uint32_t ErrorOf(int err) {
  switch (err) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case ENOMEM: return kErrorNotEnoughMemory;
    case E2BIG: return kErrorFilenameTooLong;
    case ENOEXEC: return kErrorBadExeFormat;
    default: return kErrorInvalidParameter;
  }
}

// A result of -1, from a failed call or a system without it, is no error: Terminate then falls
// back to kill.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void Watch(std::shared_ptr<Process::State> s) {
  // Wait for the end without reaping, so that the pid stays ours while Terminate holds the lock.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(s->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  // Taken only after the blocking wait, so Terminate can get the lock while the child runs. It is
  // held from reaping until exited is set, so Terminate never finds a pid that is reaped but not
  // yet marked as ended.
  std::lock_guard<std::mutex> lock(s->mutex);
  int status = 0;
  while (waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
  }
  uint32_t code = 0;
  // Terminate's code goes first because the status would only show SIGKILL, that is 128 + 9 = 137.
  // It also keeps all 32 bits, while a normal exit passes on just the low 8: exit(300) arrives as
  // 44.
  if (s->terminated) {
    code = s->terminateCode;
  } else if (WIFEXITED(status)) {
    code = static_cast<uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    code = 128u + static_cast<uint32_t>(WTERMSIG(status));
  }
  sync::Update([&] {
    // Stored before exited, so whoever sees exited set also reads the final code and not
    // kStillActive.
    s->exitCode = code;
    s->exited = true;
  });
}

// Our own copies of the three variables are dropped first, so the child gets no duplicates and no
// show command meant for us. The lengths 12, 15 and 12 include the equals sign, so longer names
// with the same start pass through.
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

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn is done. The null at the end is the terminator that posix_spawn expects.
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
  fs::SetLastError(error);
  return Process();
}

}  // namespace

int Process::Id() const { return owner_ ? owner_->state->pid : 0; }

sync::Handle Process::Handle() const { return owner_ ? owner_->handle : 0; }

uint32_t Process::Wait(uint32_t timeoutMs) const {
  if (!owner_) return sync::kWaitFailed;
  return sync::Wait(owner_->handle, timeoutMs);
}

uint32_t Process::ExitCode() const { return owner_ ? owner_->state->exitCode.load() : 0; }

bool Process::Terminate(uint32_t exitCode) {
  if (!owner_) return false;
  State& s = *owner_->state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.exited) {
    fs::SetLastError(kErrorAccessDenied);
    return false;
  }
  // Only the first call sets the exit code; a later one, made before the end is recorded, just
  // sends the signal again.
  if (!s.terminated) {
    s.terminated = true;
    s.terminateCode = exitCode;
  }
#ifdef SYS_pidfd_send_signal
  if (s.pidfd >= 0) return syscall(SYS_pidfd_send_signal, s.pidfd, SIGKILL, nullptr, 0) == 0;
#endif
  return kill(s.pid, SIGKILL) == 0;  // not reaped while we hold the lock, so still ours
}

Process StartProcess(std::string_view commandLine, const StartOptions& options) {
  if (commandLine.size() > kMaxCommandLine) return Fail(kErrorFilenameTooLong);
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty() || argv[0].empty()) return Fail(kErrorFileNotFound);
  std::string program = FindProgram(argv[0]);
  if (program.empty()) return Fail(kErrorFileNotFound);
  return StartProgramFile(program, commandLine, options);
}

Process StartProgramFile(const std::string& hostProgram, std::string_view commandLine, const StartOptions& options) {
  if (commandLine.size() > kMaxCommandLine) return Fail(kErrorFilenameTooLong);
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty()) return Fail(kErrorFileNotFound);
  const std::string& program = hostProgram;

  std::string cwd;
  if (!options.currentDirectory.empty()) {
    cwd = dos::ToHost(options.currentDirectory);
  } else {
    cwd = dos::CurrentHostDirectory();
  }
  // Checked before the spawn, where a missing folder would come back as ENOENT and look like a
  // missing program.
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
  // The child's argv[0] stays the word from the command line, even where program is a different
  // path. Errors come back as the return value, not in errno.
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return Fail(ErrorOf(rc));

  auto owner = std::make_shared<Process::Owner>();
  owner->state = std::make_shared<Process::State>();
  owner->state->pid = pid;
  owner->state->pidfd = OpenPidfd(pid);
  owner->handle = sync::AddObject(owner->state);
  // The thread has its own reference to State, so the child is still reaped when the caller drops
  // the Process at once.
  std::thread(Watch, owner->state).detach();
  return Process(owner);
}

}  // namespace plat::proc
