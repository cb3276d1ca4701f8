// The command interpreter stand-in and the unpackers it runs: the DOS names and their host
// programs, the argument translation, batch files read whole, and the three ways a program an
// archive brought along could have been run.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/ini/ini.h"
#include "platform/proc/command_interpreter.h"
#include "platform/proc/confinement.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/tests/test_support.h"
#include "platform/proc/unpackers.h"
#include "platform/fs/drives.h"

namespace proc = plat::proc;
using Strings = std::vector<std::string>;

namespace {

std::string Which(const std::string& name) {
  const char* path = getenv("PATH");
  std::string p = path ? path : "";
  for (size_t i = 0; i <= p.size();) {
    size_t j = p.find(':', i);
    if (j == std::string::npos) j = p.size();
    std::string f = p.substr(i, j - i) + "/" + name;
    i = j + 1;
    char real[PATH_MAX];
    if (f[0] == '/' && access(f.c_str(), X_OK) == 0 && realpath(f.c_str(), real)) return real;
  }
  return {};
}

void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

int Shell(const std::string& command) { return system(command.c_str()); }

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HostileArchive() { return std::string(getenv("ULBREK_SOURCE")) + "/tools/hostile/hostile_archive.py"; }

// Everything below a folder but one: each path with its kind, link target or bytes.
std::map<std::string, std::string> Snapshot(const std::string& top, const std::string& except) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    if (path == except) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) seen[path] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) seen[path] = "folder";
    else seen[path] = "file " + FileText(path);
  }
  return seen;
}

}  // namespace

class CommandInterpreterTest : public ProcTest {
 protected:
  void SetUp() override {
    ProcTest::SetUp();
    plat::fs::ReloadDrives();
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
    ini_ = root_ + "/system.ini";
    // The interpreter program is built beside the suite's programs.
    const char* bin = getenv("ULBREK_BIN");
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(plat::ini::WriteString(ini_, "Programs", "Command", std::string(bin) + "/COMMAND"));
    work_ = root_ + "/work";
    mkdir(work_.c_str(), 0755);
    marker_ = root_ + "/ran-from-archive";
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  std::string Dos(const std::string& host) { return proc::dos::FromHost(host); }

  // A program that leaves the marker when run: what a hostile member would be.
  void PlantProgram(const std::string& path) { WriteText(path, "#!/bin/sh\ntouch '" + marker_ + "'\n", 0755); }

  // Runs "command.com /C NAME" hidden in the work folder to its end; its exit code.
  uint32_t RunInterpreter(const std::string& command) {
    proc::Process p = proc::StartCommandInterpreter("command.com /C " + command,
                                                    proc::StartOptions{proc::kShowHidden, Dos(work_)});
    EXPECT_TRUE(p.Valid()) << proc::LastError();
    if (!p.Valid()) return 999;
    EXPECT_EQ(p.Wait(), proc::kWaitObject0);
    return p.ExitCode();
  }

  std::string savedPath_, ini_, work_, marker_;
};

TEST_F(CommandInterpreterTest, DosNamesStandForHostProgramsOnlyWhereMapped) {
  const std::string tools = root_ + "/tools";
  mkdir(tools.c_str(), 0755);
  PlantProgram(tools + "/myunzip");
  WriteText(tools + "/notprog", "data", 0644);
  struct Case {
    const char* name;
    std::string expected;
  } defaults[] = {
      {"arj", Which("arj")},         {"ARJ.EXE", Which("arj")}, {"pkunzip", Which("unzip")},
      {"PKUNZIP.EXE", Which("unzip")}, {"lha", Which("lha")},   {"arc", Which("arc")},
      {"arce", Which("arc")},        {"zoo", Which("zoo")},     {"pkunpak", ""},
      {"pak", ""},                   {"sqz.exe", ""},           {"sdn", ""},
      {"C:\\DOS\\PKUNZIP.EXE", ""},  {"sh", ""},                {"", ""},
  };
  ASSERT_FALSE(Which("arj").empty());
  ASSERT_FALSE(Which("unzip").empty());
  for (const Case& c : defaults) EXPECT_EQ(proc::FindUnpacker(c.name, work_), c.expected) << c.name;

  // system.ini overrides a default, switches one off, or maps to a file that is no program.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunzip", tools + "/myunzip"));
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "arj", ""));
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "lha", tools + "/notprog"));
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "zoo", "tools/myunzip"));  // relative: refused
  EXPECT_EQ(proc::FindUnpacker("pkunzip", work_), tools + "/myunzip");
  EXPECT_EQ(proc::FindUnpacker("arj", work_), "");
  EXPECT_EQ(proc::FindUnpacker("lha", work_), "");
  EXPECT_EQ(proc::FindUnpacker("zoo", work_), "");
  // A name no command line is translated for stays no unpacker, whatever system.ini says.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunpak", tools + "/myunzip"));
  EXPECT_EQ(proc::FindUnpacker("pkunpak", work_), "");
  // A mapped program inside the excluded folder is refused.
  EXPECT_EQ(proc::FindUnpacker("pkunzip", tools), "");
}

TEST_F(CommandInterpreterTest, PathSearchSkipsTheExcludedFolderAndRelativeEntries) {
  const std::string hostUnzip = Which("unzip");
  ASSERT_FALSE(hostUnzip.empty());
  PlantProgram(work_ + "/unzip");
  chdir(work_.c_str());
  setenv("PATH", (work_ + ":.:" + savedPath_).c_str(), 1);
  EXPECT_EQ(proc::FindUnpacker("pkunzip", work_), hostUnzip);
  // Only the excluded folder is skipped: a host folder in front of it is used.
  const std::string tools = root_ + "/tools";
  mkdir(tools.c_str(), 0755);
  PlantProgram(tools + "/unzip");
  setenv("PATH", (tools + ":" + savedPath_).c_str(), 1);
  EXPECT_EQ(proc::FindUnpacker("pkunzip", work_), tools + "/unzip");
  chdir("/");
}

TEST_F(CommandInterpreterTest, CommandLinesAreTranslatedForTheHostPrograms) {
  const std::string zip = work_ + "/FOO.ZIP";
  WriteText(zip, "x");
  const std::string dos = Dos(zip);
  ASSERT_FALSE(dos.empty());
  const std::string unzip = Which("unzip"), arj = Which("arj");
  struct Case {
    Strings dos;
    bool ok;
    Strings host;
  } cases[] = {
      {{"pkunzip", "/O", dos, "*.EXE", "*.OV?"}, true, {unzip, "-C", "-o", zip, "*.EXE", "*.OV?"}},
      {{"PKUNZIP.EXE", dos, "*.COM"}, true, {unzip, "-C", "-n", zip, "*.COM"}},
      {{"arj", "e", dos, "*.EXE", "*.386"}, true, {arj, "e", "-y", zip, "*.EXE", "*.exe", "*.386"}},
      {{"arj", "x", dos}, true, {arj, "x", "-y", zip}},
      // Masks that look like host switches are dropped, never passed on.
      {{"pkunzip", dos, "-d", "/Q"}, true, {unzip, "-C", "-n", zip}},
      {{"arj", "d", dos, "*.EXE"}, false, {}},      // only extraction runs
      {{"arj", dos}, false, {}},                    // no command word
      {{"pkunzip", "/O"}, false, {}},               // no archive
      {{"pkunzip", "/O", "Q:\\NONE.ZIP"}, false, {}},  // no drive maps it
      {{"pkunpak", "-r", dos, "*.EXE"}, false, {}},
      {{"sh", "-c", "touch x"}, false, {}},
  };
  for (const Case& c : cases) {
    Strings argv;
    EXPECT_EQ(proc::TranslateUnpackerCommand(c.dos, work_ + "/out", &argv), c.ok) << c.dos[0] << " " << c.dos.size();
    if (c.ok) {
      EXPECT_EQ(argv, c.host);
    }
  }
  EXPECT_TRUE(proc::UnpackerSucceeded("pkunzip", 11));
  EXPECT_TRUE(proc::UnpackerSucceeded("ARJ.EXE", 1));
  EXPECT_FALSE(proc::UnpackerSucceeded("pkunzip", 9));
  EXPECT_FALSE(proc::UnpackerSucceeded("lha", 1));
}

TEST_F(CommandInterpreterTest, BatchLinesSplitAtLineEnds) {
  EXPECT_EQ(proc::BatchLines("a b\r\n\r\n  \r\nc\nd"), (Strings{"a b", "c", "d"}));
  EXPECT_EQ(proc::BatchLines(""), Strings{});
}

TEST_F(CommandInterpreterTest, RunsTheUnpackersOfABatchFileInItsCurrentDirectory) {
  const std::string src = root_ + "/src";
  mkdir(src.c_str(), 0755);
  WriteText(src + "/prog.exe", "MZ program");
  WriteText(src + "/READ.TXT", "text");
  WriteText(src + "/TOOL.COM", "com");
  ASSERT_EQ(Shell("cd '" + src + "' && zip -q ../a.zip prog.exe READ.TXT && arj a ../b.arj TOOL.COM prog.exe >/dev/null"), 0);
  WriteText(work_ + "/qtx95arc.bat", "pkunzip /O " + Dos(root_ + "/a.zip") + " *.EXE *.COM\r\narj e " +
                                         Dos(root_ + "/b.arj") + " *.COM\r\n");
  EXPECT_EQ(RunInterpreter("qtx95arc.bat"), 0u);
  EXPECT_TRUE(Exists(work_ + "/prog.exe"));
  EXPECT_TRUE(Exists(work_ + "/TOOL.COM"));
  EXPECT_FALSE(Exists(work_ + "/READ.TXT"));  // outside the masks

  // A line whose program is no unpacker is not found; the lines after it still run.
  unlink((work_ + "/TOOL.COM").c_str());
  WriteText(work_ + "/qtx95arc.bat", "sh -c \"touch '" + marker_ + "'\"\r\npkunpak -r X.ARC *.EXE\r\narj e " +
                                         Dos(root_ + "/b.arj") + " *.COM\r\n");
  EXPECT_EQ(RunInterpreter("qtx95arc.bat"), 1u);
  EXPECT_FALSE(Exists(marker_));
  EXPECT_TRUE(Exists(work_ + "/TOOL.COM"));
  // A missing batch file runs nothing.
  EXPECT_EQ(RunInterpreter("nothere.bat"), 1u);
}

TEST_F(CommandInterpreterTest, NothingInTheCurrentDirectoryEverRuns) {
  // Programs named like the interpreter and like the unpacker lie in the current directory,
  // and that directory leads the search path.
  for (const char* name : {"COMMAND.COM", "COMMAND", "command.com", "PKUNZIP.EXE", "pkunzip", "unzip"})
    PlantProgram(work_ + "/" + name);
  setenv("PATH", (work_ + ":.:" + savedPath_).c_str(), 1);
  const std::string src = root_ + "/src";
  mkdir(src.c_str(), 0755);
  WriteText(src + "/A.EXE", "MZ a");
  // The member rewrites the batch file when it comes out: the batch was read whole before, so
  // its second line never runs.
  WriteText(src + "/QTX95ARC.BAT", "pkunzip /O " + Dos(root_ + "/evil.zip") + "\r\n");
  WriteText(src + "/EVIL.EXE", "MZ evil");
  ASSERT_EQ(Shell("cd '" + src + "' && zip -q ../a.zip A.EXE QTX95ARC.BAT && zip -q ../evil.zip EVIL.EXE"), 0);
  WriteText(work_ + "/qtx95arc.bat", "pkunzip /O " + Dos(root_ + "/a.zip") + "\r\n");
  EXPECT_EQ(RunInterpreter("qtx95arc.bat"), 0u);
  EXPECT_TRUE(Exists(work_ + "/A.EXE"));
  EXPECT_EQ(ReadFile(work_ + "/QTX95ARC.BAT").substr(0, 7), "pkunzip");  // the member did come out
  EXPECT_FALSE(Exists(work_ + "/EVIL.EXE"));
  EXPECT_FALSE(Exists(marker_));
}

// Members named to land outside (absolute, climbing, through a link the archive made first)
// and to overwrite a file there: the unpackers, which obey some of those names, are confined to
// the work folder, so nothing outside it is created or changed; the plain members come out.
TEST_F(CommandInterpreterTest, UnpackersWriteOnlyBelowTheirWorkFolder) {
  const std::string outside = root_ + "/outside";
  mkdir(outside.c_str(), 0755);
  WriteText(outside + "/OLD.EXE", "old");
  ASSERT_EQ(Shell("python3 '" + HostileArchive() + "' zip '" + root_ + "/h.zip' '" + outside + "/ABS.EXE=a' " +
                  "'../outside/CLIMB.EXE=b' '../outside/OLD.EXE=new' 'LNK.EXE@" + outside + "' " +
                  "'LNK.EXE/THROUGH.EXE=c' 'OK.EXE=ok'"),
            0);
  ASSERT_EQ(Shell("python3 '" + HostileArchive() + "' arj '" + root_ + "/h.arj' '" + outside + "/ABS.EXE=a' " +
                  "'../outside/CLIMB.EXE=b' '" + outside + "/OLD.EXE=new' 'OK2.EXE=ok'"),
            0);
  const auto before = Snapshot(root_, work_);
  WriteText(work_ + "/qtx95arc.bat", "pkunzip /O " + Dos(root_ + "/h.zip") + " *.EXE\r\narj e " + Dos(root_ + "/h.arj") +
                                         " *.EXE\r\n");
  RunInterpreter("qtx95arc.bat");
  EXPECT_EQ(Snapshot(root_, work_), before);
  EXPECT_EQ(ReadFile(work_ + "/OK.EXE"), "ok");
  EXPECT_EQ(ReadFile(work_ + "/OK2.EXE"), "ok");

  // Where nothing can confine them they do not run at all.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "Confinement", "none"));
  EXPECT_FALSE(proc::ConfinementAvailable());
  unlink((work_ + "/OK.EXE").c_str());
  unlink((work_ + "/OK2.EXE").c_str());
  EXPECT_EQ(RunInterpreter("qtx95arc.bat"), static_cast<uint32_t>(proc::kNotConfined));
  EXPECT_FALSE(Exists(work_ + "/OK.EXE"));
  EXPECT_FALSE(Exists(work_ + "/OK2.EXE"));
}

// Run from a terminal, the unpacker has none: it cannot open one to ask a question, it reads
// nothing, and it is in a session of its own, so a background scan is never stopped for it.
TEST_F(CommandInterpreterTest, UnpackersHaveNoTerminal) {
  const std::string probe = root_ + "/probe";
  WriteText(probe, "#!/bin/sh\nif (exec 3</dev/tty) 2>/dev/null; then echo tty; else echo none; fi > probe.txt\n"
                   "ps -o sid= -p $$ | tr -d ' ' >> probe.txt\nread answer && echo read >> probe.txt\n"
                   "echo quiet > /dev/null && echo null >> probe.txt\n",
            0755);
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunzip", probe));
  WriteText(root_ + "/a.zip", "x");
  WriteText(work_ + "/qtx95arc.bat", "pkunzip /O " + Dos(root_ + "/a.zip") + "\r\n");
  // The interpreter itself runs on a terminal that script(1) makes.
  ASSERT_EQ(Shell("cd '" + work_ + "' && echo yes | ULBREK_ROOT='" + root_ + "' timeout 20 script -qec '" +
                  getenv("ULBREK_BIN") + "/COMMAND /C qtx95arc.bat; ps -o sid= -p $$ | tr -d \" \" > sid.txt' " +
                  "/dev/null >/dev/null 2>&1"),
            0);
  const std::string seen = ReadFile(work_ + "/probe.txt");
  EXPECT_EQ(seen.substr(0, 5), "none\n") << seen;
  EXPECT_EQ(seen.find("read"), std::string::npos) << seen;
  EXPECT_NE(seen.find("null"), std::string::npos) << seen;  // what it does not want to see goes away
  const std::string terminalSession = ReadFile(work_ + "/sid.txt");
  ASSERT_FALSE(terminalSession.empty());
  EXPECT_NE(seen.substr(5, seen.find('\n', 5) - 5), terminalSession.substr(0, terminalSession.find('\n')));
}

TEST_F(CommandInterpreterTest, EndingTheInterpreterEndsItsUnpacker) {
  const std::string pidFile = work_ + "/unpacker.pid";  // the one folder it may write
  const std::string tools = root_ + "/tools";
  mkdir(tools.c_str(), 0755);
  WriteText(tools + "/hang", "#!/bin/sh\necho $$ > '" + pidFile + ".tmp'\nmv '" + pidFile + ".tmp' '" + pidFile +
                                 "'\nexec sleep 600\n",
            0755);
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunzip", tools + "/hang"));
  WriteText(root_ + "/a.zip", "x");
  WriteText(work_ + "/qtx95arc.bat", "pkunzip /O " + Dos(root_ + "/a.zip") + "\r\n");
  proc::Process p =
      proc::StartCommandInterpreter("command.com /C qtx95arc.bat", proc::StartOptions{proc::kShowHidden, Dos(work_)});
  ASSERT_TRUE(p.Valid());
  for (int i = 0; i < 2000 && !Exists(pidFile); ++i) usleep(10000);
  ASSERT_TRUE(Exists(pidFile));
  const pid_t unpacker = atoi(ReadFile(pidFile).c_str());
  ASSERT_GT(unpacker, 0);
  EXPECT_EQ(p.ExitCode(), proc::kStillActive);
  EXPECT_TRUE(p.Terminate(1));
  EXPECT_EQ(p.Wait(), proc::kWaitObject0);
  // Gone, or a zombie waiting for a parent that reaps: either way it runs no more.
  auto running = [&] {
    std::ifstream stat("/proc/" + std::to_string(unpacker) + "/stat");
    std::string pid, comm, state;
    return bool(stat >> pid >> comm >> state) && state != "Z";
  };
  for (int i = 0; i < 2000 && running(); ++i) usleep(10000);
  EXPECT_FALSE(running());
}
