/*
 * Starts real child programs and checks what they receive, how they end and how their files are
 * found. The fixture gives each test a fresh root; a reporting child leaves child-report.txt
 * there, which ParseReport turns back into fields once the child has ended. Modules leave their
 * events in a log file instead. PATH and the clock belong to the whole test process, so the
 * fixture puts them back after each test.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/proc/command_line.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/process.h"
#include "platform/proc/tests/test_support.h"
#include "platform/sync/clock.h"
#include "platform/sync/wait.h"

namespace proc = plat::proc;
using plat::sync::Clock;
using Strings = std::vector<std::string>;

extern char** environ;

namespace {

struct Report {
  std::string cmdline, cwd, root, show, program;
  Strings args;
};

// A line is cut at its first =, so a value may itself contain one. Repeated arg lines keep their
// order; lines without = and unknown keys are skipped, and a field that never appears stays empty.
Report ParseReport(const std::string& text) {
  Report r;
  std::map<std::string, std::string*> fields = {
      {"cmdline", &r.cmdline}, {"cwd", &r.cwd}, {"root", &r.root}, {"show", &r.show}, {"program", &r.program}};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "arg") {
      r.args.push_back(value);
    } else if (fields.count(key)) {
      *fields[key] = value;
    }
  }
  return r;
}

void MakeFile(const std::string& path, mode_t mode) {
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  fputs("not a program\n", f);
  fclose(f);
  // Set after creation, because fopen gives no execute bit and its mode depends on the umask.
  chmod(path.c_str(), mode);
}

// Links are resolved so that two spellings of one directory compare equal; a path that cannot be
// resolved comes back unchanged.
std::string Real(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

}  // namespace

class ProcessTest : public ProcTest {
 protected:
  void SetUp() override {
    ProcTest::SetUp();
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
    // Must follow the base set-up, which has just made the new root the drives belong to.
    plat::fs::ReloadDrives();
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    Clock::UseRealClock();
  }
  std::string ChildReport() { return ReadFile(root_ + "/child-report.txt"); }
  std::string savedPath_;
};

TEST_F(ProcessTest, ChildGetsItsArgumentsDirectoryRootAndShowCommand) {
  mkdir((root_ + "/c/WORK DIR").c_str(), 0700);
  struct Case {
    Strings args;
    proc::StartOptions options;
    std::string cwd;
    std::string show;
  };
  // args[1] is the exit code asked of the child, 7 and then 0. The first case holds what quoting
  // must carry through: blanks, quotes, trailing backslashes, a tab and an empty argument. Its
  // directory is given in lower case although the folder is WORK DIR; the second case inherits the
  // current directory.
  const Case cases[] = {
      {{"report", "7", "a b", "say \"hi\"", "back\\slash\\", "", "tab\tx", "trail\\ "},
       {proc::kShowHidden, "C:\\work dir"},
       Real(root_ + "/c/WORK DIR"),
       "0"},
      {{"report", "0"}, {}, Real(proc::dos::CurrentHostDirectory()), "none"},
  };
  for (const Case& c : cases) {
    Strings argv = {"PROCCHILD.EXE"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string line = proc::JoinCommandLine(argv);
    SCOPED_TRACE(line);
    proc::Process p = proc::StartProcess(line, c.options);
    ASSERT_TRUE(p.Valid()) << proc::LastError();
    EXPECT_GT(p.Id(), 0);
    EXPECT_EQ(p.Wait(), proc::kWaitObject0);
    EXPECT_EQ(p.ExitCode(), static_cast<uint32_t>(atoi(c.args[1].c_str())));
    Report r = ParseReport(ChildReport());
    EXPECT_EQ(r.cmdline, line);  // exactly as written, not re-quoted
    EXPECT_EQ(r.args, c.args);
    EXPECT_EQ(r.cwd, c.cwd);
    EXPECT_EQ(r.root, root_);
    EXPECT_EQ(r.show, c.show);
    EXPECT_EQ(r.program, proc::dos::FromHost(TestsFolder() + "/ProcChild"));
  }
}

TEST_F(ProcessTest, WaitTimesOutOnTheTestClockAndTerminateSetsTheExitCode) {
  Clock::UseTestClock(820000000000);
  proc::Process p = proc::StartProcess("ProcChild hang");
  ASSERT_TRUE(p.Valid()) << proc::LastError();
  EXPECT_EQ(p.ExitCode(), proc::kStillActive);
  EXPECT_EQ(p.Wait(0), proc::kWaitTimeout);

  // Starts at 1 to mean that the wait has not returned yet.
  std::atomic<uint32_t> result{1};
  std::thread waiter([&] { result = p.Wait(5000); });
  while (Clock::Waiters() == 0) std::this_thread::yield();
  // The waiter must be registered before time moves, or its 5000 would count from the later time.
  // After 4999 it still waits; the next 1 completes the 5000 and times it out.
  Clock::Advance(4999);
  while (Clock::Waiters() == 0) std::this_thread::yield();
  EXPECT_EQ(result, 1u);
  Clock::Advance(1);
  waiter.join();
  EXPECT_EQ(result, proc::kWaitTimeout);
  EXPECT_EQ(p.ExitCode(), proc::kStillActive);

  EXPECT_TRUE(p.Terminate(42));
  EXPECT_EQ(p.Wait(), proc::kWaitObject0);  // no clock needed: the end itself wakes the wait
  EXPECT_EQ(p.ExitCode(), 42u);
  EXPECT_EQ(plat::sync::Wait(p.Handle(), 0), plat::sync::kWaitObject0);
  // An ended process cannot be ended again, and its first exit code stays.
  EXPECT_FALSE(p.Terminate(1));
  EXPECT_EQ(p.ExitCode(), 42u);
}

TEST_F(ProcessTest, ProgramsAreFoundInDosOrderWithDosExtensions) {
  const std::string c = root_ + "/c";
  for (const char* d : {"/CWD", "/P1", "/P2"}) mkdir((c + d).c_str(), 0700);
  // The same names lie in several folders with different letter case, extension and execute bit,
  // so a search in the wrong order finds a different file.
  MakeFile(c + "/P1/Tool", 0755);
  MakeFile(c + "/P2/TOOL.EXE", 0755);
  MakeFile(c + "/CWD/RunMe.Bat", 0644);
  MakeFile(c + "/P1/RUNME", 0755);
  // Has no execute bit, so the search passes over it and goes on to DATA.COM in P2.
  MakeFile(c + "/P1/data", 0644);
  MakeFile(c + "/P2/DATA.COM", 0755);
  // Would be found if the current directory came before the program's own folder.
  MakeFile(c + "/CWD/PROCCHILD", 0755);
  MakeFile(c + "/CWD/Both.COM", 0755);
  MakeFile(c + "/CWD/BOTH.EXE", 0755);
  setenv("PATH", (c + "/P1:" + c + "/P2").c_str(), 1);
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\CWD"));

  struct Case {
    const char* word;
    std::string found;
  };
  const Case cases[] = {
      {"tool", c + "/P1/Tool"},                      // NAME.EXE is the file NAME; first folder wins
      {"TOOL.EXE", c + "/P1/Tool"},
      {"runme", c + "/CWD/RunMe.Bat"},               // the current directory before PATH
      {"data", c + "/P2/DATA.COM"},                  // a file without extension must be a program
      {"both", c + "/CWD/BOTH.EXE"},                 // .EXE before .COM
      {"both.com", c + "/CWD/Both.COM"},
      {"ProcChild.exe", TestsFolder() + "/ProcChild"},  // the program's folder first
      {"PROCCHILD", TestsFolder() + "/ProcChild"},
      {"C:\\P1\\TOOL", c + "/P1/Tool"},              // a path is taken as it stands
      {"C:\\P2\\RUNME", ""},
      {"\\P2\\tool.exe", c + "/P2/TOOL.EXE"},
      {"C:RunMe.bat", c + "/CWD/RunMe.Bat"},
      {"nope", ""},
      {"Z:\\TOOL", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(proc::FindProgram(k.word), k.found) << k.word;

  struct Failure {
    std::string line;
    proc::StartOptions options;
    uint32_t error;
  };
  const Failure failures[] = {
      {"nope /x", {}, proc::kErrorFileNotFound},
      {"", {}, proc::kErrorFileNotFound},
      {"runme", {}, proc::kErrorAccessDenied},  // RunMe.Bat is no program here
      {"tool", {}, proc::kErrorBadExeFormat},   // executable, but no program format
      {"ProcChild report 0", {-1, "C:\\NOSUCH"}, proc::kErrorDirectory},
      {"ProcChild " + std::string(40000, 'x'), {}, proc::kErrorFilenameTooLong},
  };
  for (const Failure& f : failures) {
    proc::Process p = proc::StartProcess(f.line, f.options);
    EXPECT_FALSE(p.Valid()) << f.line.substr(0, 40);
    EXPECT_EQ(proc::LastError(), f.error) << f.line.substr(0, 40);
  }
}

TEST_F(ProcessTest, ModulesAttachAtStartAndDetachAtExit) {
  struct Case {
    const char* line;
    bool failBase;
    uint32_t exitCode;
    Strings log;
  };
  // A host exit status keeps only the low eight bits, so 0xC0000142 arrives as 0x42, which is 66.
  const Case cases[] = {
      {"ProcChild loadexit", false, 0, {"attach", "detach"}},  // loaded, never freed
      {"ProcLinked", false, 5, {"base-attach", "entry", "base-detach"}},
      // A linked module that refuses stops the program before its entry.
      {"ProcLinked", true, 0xC0000142u & 0xFF, {"base-attach"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The child inherits this variable, so it is set or cleared before the start, which also
    // undoes the previous case.
    if (c.failBase) {
      setenv("TESTMOD_FAIL_BASE", "1", 1);
    } else {
      unsetenv("TESTMOD_FAIL_BASE");
    }
    proc::Process p = proc::StartProcess(c.line);
    ASSERT_TRUE(p.Valid()) << proc::LastError();
    EXPECT_EQ(p.Wait(), proc::kWaitObject0);
    EXPECT_EQ(p.ExitCode(), c.exitCode);
    EXPECT_EQ(TakeLog(), c.log);
  }
}

// Started by something else than StartProcess: the command line is built from argv, and a
// command line left in the environment by another parent is not taken.
TEST_F(ProcessTest, CommandLineOfAProgramStartedFromTheHost) {
  std::string child = TestsFolder() + "/ProcChild";
  Strings argv = {child, "report", "3", "x y", "q\"uote"};
  Strings env = {"ULBREK_ROOT=" + root_, "ULBREK_CMDLINE=OTHER report 3"};
  // posix_spawn takes null-terminated pointer arrays. These point into argv and env, whose strings
  // must stay unchanged until the call; the child's environment is just the two entries of env.
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, a.data(), e.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  Report r = ParseReport(ChildReport());
  // The first word becomes the program's DOS path, and splitting the built line must give the
  // other arguments back, blank and quote included.
  std::string dos = proc::dos::FromHost(child);
  EXPECT_EQ(r.cmdline, proc::JoinCommandLine({dos, "report", "3", "x y", "q\"uote"}));
  EXPECT_EQ(proc::SplitCommandLine(r.cmdline), (Strings{dos, "report", "3", "x y", "q\"uote"}));
  EXPECT_EQ(r.show, "none");
}
