// The command interpreter stand-in and the unpackers it runs: the DOS names and their host
// programs, the argument translation, batch files read whole, and the three ways a program an
// archive brought along could have been run.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/ini/ini.h"
#include "platform/proc/command_interpreter.h"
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

TEST_F(CommandInterpreterTest, EndingTheInterpreterEndsItsUnpacker) {
  const std::string pidFile = root_ + "/unpacker.pid";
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
