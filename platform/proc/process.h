#pragma once
// Processes started from a command line. Never through a shell: the command line is split into
// an argument vector by the run-time library's rules and the program is executed directly.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/proc/last_error.h"
#include "platform/sync/objects.h"

namespace plat::proc {

using sync::kInfinite;
using sync::kWaitObject0;
using sync::kWaitTimeout;
inline constexpr uint32_t kStillActive = 259;

// Show commands for the new program's main window (the SW_ numbers).
inline constexpr int kShowHidden = 0;
inline constexpr int kShowNormal = 1;

struct StartOptions {
  int showCommand = -1;          // -1: the new program is told nothing
  std::string currentDirectory;  // DOS path; empty: this process's current directory
};

class Process {
 public:
  struct State;
  struct Owner;

  Process() = default;
  explicit Process(std::shared_ptr<Owner> owner) : owner_(std::move(owner)) {}
  bool Valid() const { return owner_ != nullptr; }
  int Id() const;
  // A handle of plat::sync that becomes ready when the process ends, for sync::Wait and
  // sync::WaitMany; closed when the last copy of this Process goes.
  sync::Handle Handle() const;
  // kWaitObject0 once it has ended, kWaitTimeout when timeoutMs (on the platform clock) passed.
  uint32_t Wait(uint32_t timeoutMs = kInfinite) const;
  // Its exit code, or kStillActive while it runs. A program ended by a signal it did not ask
  // for reports 128 + the signal number.
  uint32_t ExitCode() const;
  // Ends it at once; its exit code becomes exitCode. False when it had already ended.
  bool Terminate(uint32_t exitCode);

 private:
  std::shared_ptr<Owner> owner_;
};

// Starts the program named by the command line's first word: a word with a folder is taken as
// it stands, a bare word is looked for in the program's folder, the current directory, the
// system and Windows directories and $PATH. A word without extension tries .EXE, .COM and .BAT
// in each folder; NAME.EXE and NAME.COM also match a program file NAME without extension, any
// letter case. An invalid Process on failure, the reason in LastError() (2 not found, 5 access
// denied, 193 not a program, 267 bad current directory, 206 command line too long).
Process StartProcess(std::string_view commandLine, const StartOptions& options = {});

// Starts the host program file as it stands (no search), with the command line as the program
// sees it; the same failures as StartProcess.
Process StartProgramFile(const std::string& hostProgram, std::string_view commandLine, const StartOptions& options = {});

// Host path of the program that StartProcess would run for this first word; empty when none.
std::string FindProgram(std::string_view word);

}  // namespace plat::proc
