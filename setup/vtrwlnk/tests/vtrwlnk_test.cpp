// VTRWLNK run as a program on a fresh system root: the links it makes are read by an independent
// reader (lnkinfo), it resolves them back, and each outcome that can happen shows in its exit code
// and VTRWLNK.VRC.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/tests/command_output.h"
#include "platform/fs/fs.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/process.h"
#include "platform/root/root.h"
#include "platform/shell/link.h"

namespace {

namespace fs = plat::fs;
namespace proc = plat::proc;

constexpr const char* kApp = "C:\\Program Files\\App\\App.exe";

// The value lnkinfo prints after "label:" at the start of a line; "<none>" when absent.
std::string LnkinfoField(const std::string& report, const std::string& label) {
  size_t at = 0;
  while ((at = report.find(label, at)) != std::string::npos) {
    size_t bol = report.rfind('\n', at);
    bol = bol == std::string::npos ? 0 : bol + 1;
    size_t colon = report.find(':', at);
    size_t eol = report.find('\n', at);
    if (report.find_first_not_of(" \t", bol) == at && colon < eol &&
        report.substr(at, colon - at).find_last_not_of(" \t") + 1 == label.size()) {
      size_t start = report.find_first_not_of(" \t", colon + 1);
      return report.substr(start, eol - start);
    }
    at += label.size();
  }
  return "<none>";
}

class VtrwlnkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    fs::InitCurrentDirectory();
    for (const char* dir : {"C:\\Program Files", "C:\\Program Files\\App", "C:\\LOGS"})
      ASSERT_TRUE(fs::CreateDirectory(dir)) << dir;
    std::ofstream(root_ + "/c/Program Files/App/App.exe") << "MZ";
    program_ = proc::dos::FromHost(std::string(getenv("ULBREK_BIN")) + "/vtrwlnk");
    ASSERT_FALSE(program_.empty());
  }

  uint32_t Run(const std::string& arguments, const std::string& currentDirectory = {}) {
    proc::StartOptions options;
    options.currentDirectory = currentDirectory;
    proc::Process p = proc::StartProcess(program_ + " " + arguments, options);
    EXPECT_TRUE(p.Valid()) << fs::LastError();
    if (!p.Valid()) return 0xFFFF;
    p.Wait();
    return p.ExitCode();
  }

  // The code in a VTRWLNK.VRC, -1 when there is no such file.
  static long ReturnFileCode(const std::string& dosFile) {
    if (fs::GetAttributes(dosFile) == fs::kInvalidAttributes) return -1;
    return fs::ProfileInt(dosFile, "VTRWLNK", "ReturnCode", -2);
  }

  std::string Lnkinfo(const std::string& dosLink) {
    std::optional<std::string> host = fs::HostFromDos(dosLink);
    if (!host) return "";
    std::string quoted;
    for (char ch : *host) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return plat::core::test::CommandOutput("lnkinfo '" + quoted + "' 2>&1");
  }

  std::string root_;
  std::string program_;
};

TEST_F(VtrwlnkTest, MakesLinksThatOtherReadersAndItselfReadBack) {
  struct Case {
    std::string arguments;
    std::string link;
    std::string description;
    std::string linkArguments;
  } cases[] = {
      // Folders of the link path are made as needed; the text after the target is its arguments.
      {"'C:\\Program Files\\App\\App.exe -x' 'C:\\Menu\\Group\\App.lnk' App", "C:\\Menu\\Group\\App.lnk", "App", "-x"},
      // Grave accents stand for apostrophes, in the path and in the description.
      {"'C:\\Program Files\\App\\App.exe' 'C:\\Menu\\Bob`s\\App.lnk' It`s", "C:\\Menu\\Bob's\\App.lnk", "It's", ""},
      // Only five words count: the sixth ("/R") does not turn this into a resolve.
      {"'C:\\Program Files\\App\\App.exe' /wC:\\LOGS C:\\Menu\\six.lnk Six five /R", "C:\\Menu\\six.lnk", "Six", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_EQ(Run(c.arguments), 0u);
    std::string report = Lnkinfo(c.link);
    SCOPED_TRACE(report);
    EXPECT_EQ(LnkinfoField(report, "Local path"), kApp);
    EXPECT_EQ(LnkinfoField(report, "Description"), c.description);
    EXPECT_EQ(LnkinfoField(report, "Command line arguments"), c.linkArguments.empty() ? "<none>" : c.linkArguments);
    // VTRWLNK is given no working directory, so the link has none.
    EXPECT_EQ(LnkinfoField(report, "Working directory"), "<none>");
    EXPECT_EQ(ReturnFileCode("C:\\WINDOWS\\VTRWLNK.VRC"), -1);

    plat::shell::ShellLink back;
    ASSERT_TRUE(back.Load(c.link));
    EXPECT_EQ(back.Path(), kApp);
    EXPECT_EQ(back.Description(), c.description);
    std::string quotedLink = c.link;
    for (char& ch : quotedLink)
      if (ch == '\'') ch = '`';
    EXPECT_EQ(Run("'" + quotedLink + "' /R"), 0u);
    EXPECT_EQ(ReturnFileCode("C:\\WINDOWS\\VTRWLNK.VRC"), -1);
  }
}

TEST_F(VtrwlnkTest, ReportsEachOutcomeInItsExitCodeAndReturnFile) {
  ASSERT_TRUE(fs::CreateDirectory("C:\\Menu"));

  struct Case {
    std::string arguments;
    uint32_t code;
    std::string returnFile;  // where the code is written
    std::string currentDirectory;
  } cases[] = {
      {"", 1, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App' C:\\Menu\\x.lnk X", 2, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\Missing.exe' C:\\Menu\\x.lnk X", 2, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe -x'", 3, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe' C:\\Menu\\x.lnk", 4, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe' /wC:\\LOGS C:\\Menu\\x.lnk", 4, "C:\\LOGS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe' /WC:\\ C:\\Menu\\x.lnk", 4, "C:\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe' C:\\Menu Menu", 11, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"'C:\\Program Files\\App\\App.exe' Q:\\Menu\\x.lnk X", 11, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      // Resolving something that is no link, or whose target is gone, is not reported.
      {"'C:\\Program Files\\App\\App.exe' /r", 0, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
      {"C:\\Missing.lnk /R", 2, "C:\\WINDOWS\\VTRWLNK.VRC", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // A stale file from an earlier failure goes in every case, also when the run succeeds.
    ASSERT_TRUE(fs::WriteProfileString(c.returnFile, "VTRWLNK", "ReturnCode", "99"));
    EXPECT_EQ(Run(c.arguments, c.currentDirectory), c.code);
    EXPECT_EQ(ReturnFileCode(c.returnFile), c.code == 0 ? -1 : static_cast<long>(c.code));
    EXPECT_EQ(fs::GetAttributes("C:\\Menu\\x.lnk"), fs::kInvalidAttributes) << "no link on a failure";
  }
  // A link whose target has gone resolves without a report too.
  ASSERT_EQ(Run("'C:\\Program Files\\App\\App.exe' C:\\Menu\\gone.lnk Gone"), 0u);
  ASSERT_TRUE(fs::DeleteFile(kApp));
  EXPECT_EQ(Run("C:\\Menu\\gone.lnk /R"), 0u);
  EXPECT_EQ(ReturnFileCode("C:\\WINDOWS\\VTRWLNK.VRC"), -1);
}

}  // namespace
