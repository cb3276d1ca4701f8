// Shortcut files checked against an independent reader (lnkinfo), the shell folders, and the
// built-in setup toolkit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/tests/command_output.h"
#include "platform/fs/fs.h"
#include "platform/proc/module.h"
#include "platform/registry/registry.h"
#include "platform/root/root.h"
#include "platform/shell/folders.h"
#include "platform/shell/link.h"
#include "platform/shell/setup_toolkit.h"

namespace plat::shell {
namespace {

// Takes a host path, so a test puts root_ + "/c" before what the shell code knows as C:. Binary
// mode keeps the bytes as given.
void WriteHost(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The value lnkinfo prints for a label ("Description", "Local path", ...); "<none>" when absent.
std::string LnkinfoField(const std::string& report, const std::string& label) {
  // A hit that fails one of the checks, such as the label's words inside some other field's value,
  // is stepped over and the search goes on behind it.
  for (size_t at = 0; (at = report.find(label, at)) != std::string::npos; at += label.size()) {
    size_t colon = report.find(':', at);
    size_t eol = report.find('\n', at);
    // A colon beyond the end of the line belongs to a later field.
    if (colon == std::string::npos || colon > eol) continue;
    // Only a label that starts its line (after indentation) counts.
    size_t bol = report.rfind('\n', at);
    bol = bol == std::string::npos ? 0 : bol + 1;
    if (report.find_first_not_of(" \t", bol) != at) continue;
    // The text up to the colon, without its trailing blanks, must be the label and no more. "Local
    // path   :" gives 10, the label's length; a longer label that merely begins the same way gives
    // more and is passed over.
    if (report.substr(at, colon - at).find_last_not_of(" \t") + 1 != label.size()) continue;
    size_t start = report.find_first_not_of(" \t", colon + 1);
    return report.substr(start, eol - start);
  }
  return "<none>";
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = root::MakeTestRoot();
    fs::InitCurrentDirectory();
  }
  // Host path of this test's own system root; its folder c is drive C:, so C:\APPS is root_ +
  // "/c/APPS".
  std::string root_;
};

TEST_F(ShellTest, LinksAreReadByAnIndependentReaderAndReadBack) {
  ASSERT_TRUE(fs::CreateDirectory("C:\\APPS"));
  ASSERT_TRUE(fs::CreateDirectory("C:\\APPS\\Long Folder Name"));
  // Two of the cases point at this file, and Resolve is expected to succeed for them because it
  // exists.
  WriteHost(root_ + "/c/APPS/Long Folder Name/tool.exe", "MZ program");
  struct Case {
    const char* target;
    const char* description;
    const char* workDir;
    const char* arguments;
    const char* icon;
  } cases[] = {
      {"C:\\APPS\\Long Folder Name\\tool.exe", "Tool", "C:\\APPS", "-x /y", ""},
      {"C:\\APPS\\Long Folder Name\\tool.exe", "It's caf\xe9 \x80uro", "", "", "C:\\APPS\\Long Folder Name\\tool.exe"},
      {"C:\\MISSING\\LATER.EXE", "Not yet there", "C:\\WINDOWS", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ShellLink link;
    ASSERT_TRUE(link.SetPath(c.target));
    ASSERT_TRUE(link.SetDescription(c.description));
    ASSERT_TRUE(link.SetWorkingDirectory(c.workDir));
    ASSERT_TRUE(link.SetArguments(c.arguments));
    ASSERT_TRUE(link.SetIconLocation(c.icon, 0));
    // Each case writes over the same file, and the last one has a target that does not exist:
    // setting and saving a path must not depend on the target being there.
    ASSERT_TRUE(link.Save("C:\\APPS\\tool.lnk"));

    // The quotes keep the path one argument for the shell, and 2>&1 brings lnkinfo's own error
    // messages into the report that the trace shows on failure.
    std::string report = plat::core::test::CommandOutput("lnkinfo '" + root_ + "/c/APPS/tool.lnk' 2>&1");
    SCOPED_TRACE(report);
    EXPECT_EQ(LnkinfoField(report, "Local path"), c.target);
    // lnkinfo prints text as UTF-8.
    std::string utf8;
    // The loop variable is unsigned because 0xE9 in a signed char would be negative and match
    // neither branch. Only the two bytes above 0x7F that the cases use are translated; a case with
    // another one needs a branch of its own.
    for (unsigned char ch : std::string(c.description)) {
      if (ch == 0xE9) utf8 += "\xc3\xa9";
      else if (ch == 0x80) utf8 += "\xe2\x82\xac";
      else utf8 += static_cast<char>(ch);
    }
    EXPECT_EQ(LnkinfoField(report, "Description"), utf8);
    // An empty text is expected to leave the field out of the file altogether, so lnkinfo prints
    // no line for it. The same goes for the arguments and the icon.
    EXPECT_EQ(LnkinfoField(report, "Working directory"), *c.workDir ? c.workDir : "<none>");
    EXPECT_EQ(LnkinfoField(report, "Command line arguments"), *c.arguments ? c.arguments : "<none>");
    EXPECT_EQ(LnkinfoField(report, "Icon location"), *c.icon ? c.icon : "<none>");

    ShellLink back;
    ASSERT_TRUE(back.Load("C:\\APPS\\tool.lnk"));
    EXPECT_EQ(back.Path(), c.target);
    EXPECT_EQ(back.Description(), c.description);
    EXPECT_EQ(back.WorkingDirectory(), c.workDir);
    EXPECT_EQ(back.Arguments(), c.arguments);
    EXPECT_EQ(back.IconLocation(), c.icon);
    EXPECT_EQ(back.Resolve(), fs::GetAttributes(c.target) != fs::kInvalidAttributes);
  }
  // The short form names the same file by its 8.3 components.
  ShellLink back;
  // The file still holds the last case with its missing target, so the path is set again to the
  // long-named program before its short form is asked for.
  ASSERT_TRUE(back.Load("C:\\APPS\\tool.lnk"));
  ASSERT_TRUE(back.SetPath("C:\\APPS\\Long Folder Name\\tool.exe"));
  EXPECT_EQ(back.Path(true), fs::ShortPath("C:\\APPS\\Long Folder Name\\tool.exe"));
  // Without this, the check above would also pass if both calls gave the long name back unchanged.
  EXPECT_NE(*back.Path(true), *back.Path(false));
}

TEST_F(ShellTest, DamagedLinkFilesAreRefused) {
  ShellLink link;
  ASSERT_TRUE(link.SetPath("C:\\WINDOWS\\WIN.INI"));
  ASSERT_TRUE(link.SetDescription("Settings"));
  ASSERT_TRUE(link.SetArguments("/a"));
  std::vector<uint8_t> good = EncodeLink(link.Data());
  ASSERT_TRUE(DecodeLink(good.data(), good.size()));
  // Every cut before the last string's end must be refused, never read past the end.
  for (size_t n = 0; n + 4 < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    EXPECT_FALSE(DecodeLink(cut.data(), cut.size())) << n;
  }
  std::vector<uint8_t> badClsid = good;
  // The class id follows the 4-byte header size and is the same in every link file, so one flipped
  // bit in it must be enough for a refusal.
  badClsid[4] ^= 1;
  EXPECT_FALSE(DecodeLink(badClsid.data(), badClsid.size()));
  std::vector<uint8_t> hugeInfo = good;
  // The fixed header takes 76 bytes. This overwrites the low two bytes of the first length behind
  // it, which then claims at least 65535 bytes, far more than there are.
  hugeInfo[76] = 0xFF, hugeInfo[77] = 0xFF;
  EXPECT_FALSE(DecodeLink(hugeInfo.data(), hugeInfo.size()));

  WriteHost(root_ + "/c/notalink.lnk", "plain text, no link");
  EXPECT_FALSE(link.Load("C:\\notalink.lnk"));
  // A file that is there but holds no link gives 13 and an absent one gives 2, so a caller can
  // tell the two apart.
  EXPECT_EQ(fs::LastError(), 13u);
  EXPECT_FALSE(link.Load("C:\\absent.lnk"));
  EXPECT_EQ(fs::LastError(), 2u);
  std::string deep = "C:";
  while (deep.size() <= kMaxLinkPath) deep += "\\abcdefgh";
  // Each step added 9 characters, so the path is now between 1 and 9 over the limit.
  EXPECT_FALSE(link.SetPath(deep));
  EXPECT_EQ(fs::LastError(), 206u);
  EXPECT_FALSE(link.Save("C:\\NO\\SUCH\\DIR\\x.lnk"));
}

TEST_F(ShellTest, ShellFoldersAreSetOnFirstUseAndKeptAfterwards) {
  // Nothing has called EnsureShellFolders yet; asking for a folder has to be enough to set them
  // up.
  EXPECT_EQ(ShellFolder("Programs"), "C:\\WINDOWS\\Start Menu\\Programs");
  EXPECT_EQ(ShellFolder("Startup"), "C:\\WINDOWS\\Start Menu\\Programs\\StartUp");
  EXPECT_EQ(ShellFolder("Common Programs"), "C:\\WINDOWS\\All Users\\Start Menu\\Programs");
  for (const char* folder : {"C:\\WINDOWS\\Start Menu\\Programs\\StartUp", "C:\\WINDOWS\\All Users\\Start Menu\\Programs"})
    EXPECT_EQ(fs::GetAttributes(folder) & fs::kAttrDirectory, fs::kAttrDirectory) << folder;

  registry::Key key = 0;
  ASSERT_EQ(registry::OpenKey(registry::kCurrentUser, kShellFoldersKey, registry::kAllAccess, &key), registry::kOk);
  ASSERT_EQ(registry::SetString(key, "Programs", "D:\\MENU"), registry::kOk);
  registry::CloseKey(key);
  // Running the setup again must not put the default back over a value that was changed since.
  EXPECT_TRUE(EnsureShellFolders());
  EXPECT_EQ(ShellFolder("Programs"), "D:\\MENU");
  EXPECT_FALSE(ShellFolder("No Such Folder"));
}

TEST_F(ShellTest, SetupToolkitKeepsGroupsAndItems) {
  proc::ModuleHandle m = proc::LoadModule("msinsstf.dll");
  ASSERT_NE(m, nullptr);
  auto init = reinterpret_cast<FInitializeInstallFn>(proc::FindExport(m, "FInitializeInstall"));
  auto group = reinterpret_cast<FCreateProgManGroupExFn>(proc::FindExport(m, "FCreateProgManGroupEx"));
  auto item = reinterpret_cast<FCreateProgManItemExFn>(proc::FindExport(m, "FCreateProgManItemEx"));
  auto term = reinterpret_cast<TerminateInstallFn>(proc::FindExport(m, "TerminateInstall"));
  ASSERT_TRUE(init && group && item && term);

  // The toolkit's functions return 0 for failure. This call must leave nothing behind, since the
  // order is init first, then groups and items, then term.
  EXPECT_EQ(group("Tools", nullptr, 1), 0) << "no session yet";
  EXPECT_EQ(init(0, 0), 0) << "no owner window";
  ASSERT_NE(init(0, 7), 0);
  EXPECT_NE(group("Empty", nullptr, 1), 0);
  // The group "Tools" was refused before the session began, so adding an item has to create the
  // group as well.
  EXPECT_NE(item("Tools", 0, "App", "C:\\APP\\APP.EXE", 0), 0);
  EXPECT_NE(item("Tools", 0, "Other", "C:\\APP\\OTHER.EXE -q", 0), 0);
  EXPECT_EQ(item("Tools", 0, "Bad=Name", "C:\\X.EXE", 0), 0);
  EXPECT_NE(term(), 0);
  EXPECT_EQ(term(), 0) << "no session left";

  EXPECT_TRUE(ProgramGroupExists("Empty"));
  // A group without items and a missing group cannot be told apart by their items, which is why
  // ProgramGroupExists is asked too.
  EXPECT_TRUE(ProgramGroupItems("Empty").empty());
  // The name is found whatever its case, and after the session has ended. The refused "Bad=Name"
  // is not among the two items.
  std::vector<ProgramItem> items = ProgramGroupItems("tools");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "App");
  EXPECT_EQ(items[0].commandLine, "C:\\APP\\APP.EXE");
  EXPECT_EQ(items[1].commandLine, "C:\\APP\\OTHER.EXE -q");
  EXPECT_FALSE(ProgramGroupExists("Missing"));
  // The four function pointers lead into the module, so it is freed only after the last call
  // through them.
  proc::FreeModule(m);
}

}  // namespace
}  // namespace plat::shell
