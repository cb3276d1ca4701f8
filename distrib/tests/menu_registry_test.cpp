// Registry, Start-menu and plug-in commands run by the real program on a fresh system root:
// each case is checked against the registry, the shortcut files (read by lnkinfo) or the
// Program Manager store, and against the log.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <algorithm>
#include <functional>

#include "distrib/tests/vorlun_runner.h"
#include "platform/core/tests/command_output.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "platform/shell/link.h"
#include "platform/shell/setup_toolkit.h"

namespace vorlun::test {
namespace {

namespace reg = plat::registry;
using Texts = std::vector<std::string>;

std::vector<std::string> Block(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "KJP BEGIN");
  lines.push_back("KJP END");
  return lines;
}

// The string, number or bytes of a value as text; "<none>" when it is missing.
std::string RegistryText(reg::Key root, const std::string& path, const std::string& name) {
  // A key that cannot be opened gives "<no key>", so a case can tell it from a key that lacks the
  // value.
  reg::Key key = 0;
  if (reg::OpenKey(root, path, reg::kRead, &key) != reg::kOk) return "<no key>";
  uint32_t type = 0;
  std::vector<uint8_t> data;
  int32_t rc = reg::ReadValue(key, name, &type, &data);
  // Closed before rc is examined, so the handle is released on both ways out.
  reg::CloseKey(key);
  if (rc != reg::kOk) return "<none>";
  // The type is not consulted: the bytes are taken as characters and cut at the first NUL, which
  // suits the string values the cases ask for. Without a NUL, find gives npos and substr keeps the
  // whole text.
  std::string text(data.begin(), data.end());
  return text.substr(0, text.find('\0'));
}

// Creates the key when it is missing. A failed ASSERT returns from this helper, not from the
// calling test.
void SetRegistryString(reg::Key root, const std::string& path, const std::string& name, const std::string& value) {
  reg::Key key = 0;
  ASSERT_EQ(reg::CreateKey(root, path, reg::kAllAccess, &key), reg::kOk);
  ASSERT_EQ(reg::SetString(key, name, value), reg::kOk);
  reg::CloseKey(key);
}

// Verbose runs first report the system variables; the cases look at what follows.
Texts WithoutStartup(Texts texts) {
  // Matches on the prefix, so a report on a variable set by the case itself is dropped as well.
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.rfind("Variable '$", 0) == 0; }),
              texts.end());
  return texts;
}

// The cases share one system root and run in order: the failures case looks for Missing under
// Software\Test, which the first case creates. Run alone, it would log that the key cannot be
// found, as it does for NoKey.
TEST_F(VorlunTest, RegistryCommands) {
  reg::Key key = 0;
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "Software\\Kinds", reg::kAllAccess, &key), reg::kOk);
  // 305419896 is 0x12345678, four different bytes, so a mistake in byte order would change the
  // decimal text that GETREGISTRY returns.
  ASSERT_EQ(reg::SetDword(key, "Count", 305419896), reg::kOk);
  // Read back as 01 a0 ff: the leading zero must stay, and bytes above 0x7F must not grow through
  // sign extension.
  const uint8_t bytes[] = {0x01, 0xA0, 0xFF};
  ASSERT_EQ(reg::SetValue(key, "Blob", reg::kTypeBinary, bytes, sizeof bytes), reg::kOk);
  reg::CloseKey(key);

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Extra program arguments, such as /V.
    Texts more;
    Texts messages;
    // Looks at the registry after the run; left null where the messages are enough.
    std::function<void()> check;
  } cases[] = {
      {"set and get, any case of the root",
       {"SETREGISTRY HKEY_CURRENT_USER\\Software\\Test Version 1.0", "GETREGISTRY $V hkey_current_user\\Software\\Test Version",
        "DISPLAY $V"},
       {},
       {"1.0 "},
       [] { EXPECT_EQ(RegistryText(reg::kCurrentUser, "Software\\Test", "Version"), "1.0"); }},
      {"numbers and bytes read as text",
       {"GETREGISTRY $N HKEY_CURRENT_USER\\Software\\Kinds Count", "GETREGISTRY $B HKEY_CURRENT_USER\\Software\\Kinds Blob",
        "DISPLAY $N '/' $B"},
       {},
       {"305419896 / 01 a0 ff "},
       nullptr},
      {"an empty name makes only the key",
       {"SETREGISTRY HKEY_LOCAL_MACHINE\\Software\\Empty '' x"},
       {},
       {},
       [] {
         // Counts values rather than reading one, because x must not have been stored under any
         // name, the empty one included.
         reg::Key k = 0;
         ASSERT_EQ(reg::OpenKey(reg::kLocalMachine, "Software\\Empty", reg::kRead, &k), reg::kOk);
         reg::KeyInfo info;
         ASSERT_EQ(reg::QueryKeyInfo(k, &info), reg::kOk);
         EXPECT_EQ(info.values, 0u);
         reg::CloseKey(k);
       }},
      {"failures keep the variable and set $ERROR",
       {"SET $V = old", "GETREGISTRY $V HKEY_CURRENT_USER\\Software\\Test Missing", "IF $ERROR = TRUE", "DISPLAY $V",
        "SETREGISTRY HKEY_CLASSES_ROOT\\.txt Name x", "GETREGISTRY $V HKEY_CURRENT_USER\\Software\\NoKey Name",
        "CLEARREGISTRY HKEY_CURRENT_USER\\Software\\NoKey Name"},
       {},
       {"Error: Line 3: Cannot find variable 'Missing' in key!", "Error: Line 3: Getting registry 'Missing' failed!",
        "old ", "Error: Line 6: Invalid registry key: 'HKEY_CLASSES_ROOT'!",
        "Error: Line 6: Setting registry 'Name' failed!", "Error: Line 7: Cannot find registry key!",
        "Error: Line 7: Getting registry 'Name' failed!", "Error: Line 8: Cannot find registry key for delete!",
        "Error: Line 8: Deleting registry key/value failed!"},
       [] { EXPECT_EQ(RegistryText(reg::kClassesRoot, ".txt", "Name"), "<no key>"); }},
      {"clear a value, then the key",
       {"SETREGISTRY HKEY_CURRENT_USER\\Software\\Gone A 1", "SETREGISTRY HKEY_CURRENT_USER\\Software\\Gone B 2",
        "CLEARREGISTRY HKEY_CURRENT_USER\\Software\\Gone A", "GETREGISTRY $B HKEY_CURRENT_USER\\Software\\Gone B",
        "DISPLAY $B", "CLEARREGISTRY HKEY_CURRENT_USER\\Software\\Gone"},
       {},
       {"2 "},
       [] { EXPECT_EQ(RegistryText(reg::kCurrentUser, "Software\\Gone", "B"), "<no key>"); }},
      {"verbose",
       {"SETREGISTRY HKEY_CURRENT_USER\\Software\\Loud Name v", "CLEARREGISTRY HKEY_CURRENT_USER\\Software\\Loud Name"},
       {"/V"},
       {"Line 2: SETREGISTRY HKEY_CURRENT_USER\\Software\\Loud Name v", "Setting 'HKEY_CURRENT_USER' 'Name'",
        "Key 'Software\\Loud' did not exist and was created.", "Registry operation completed OK.",
        "Line 3: CLEARREGISTRY HKEY_CURRENT_USER\\Software\\Loud Name", "Clearing value 'Name'",
        "Registry operation completed OK."},
       [] { EXPECT_EQ(RegistryText(reg::kCurrentUser, "Software\\Loud", "Name"), "<none>"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithoutStartup(Messages(Block(c.lines), c.more)), c.messages);
    if (c.check) c.check();
  }
}

// "Local path" and "Description" as lnkinfo reads them from a link, one per line.
std::string LinkSeenByLnkinfo(const std::string& dosLink) {
  std::optional<std::string> host = plat::fs::HostFromDos(dosLink);
  if (!host || plat::fs::GetAttributes(dosLink) == plat::fs::kInvalidAttributes) return "<no link>";
  std::string quoted;
  // An apostrophe would end the shell's single quotes, so it is written as '\'': close, escaped
  // apostrophe, reopen. Bob's becomes Bob'\''s.
  for (char ch : *host) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  std::string report = plat::core::test::CommandOutput("lnkinfo '" + quoted + "' 2>&1");
  std::string seen;
  for (const char* label : {"Local path", "Description"}) {
    // The tab in front keeps the label from matching the same words inside a value.
    size_t at = report.find(std::string("\t") + label);
    size_t colon = at == std::string::npos ? at : report.find(": ", at);
    // Skips the colon and the space after it and stops at the line end. For ": App" the newline is
    // 5 places past the colon, so 5 - 2 = 3 characters are taken.
    seen += at == std::string::npos ? "<none>" : report.substr(colon + 2, report.find('\n', colon) - colon - 2);
    seen += "\n";
  }
  return seen;
}

constexpr const char* kPrograms = "C:\\WINDOWS\\Start Menu\\Programs";

TEST_F(VorlunTest, StartMenuItemsAreShortcutFiles) {
  // Shortcuts need an existing target; the REGISTER of MISSING.EXE below fails with code 2.
  // WriteFile works from C:\WORK, so ../ leads to the root of the drive.
  ASSERT_TRUE(plat::fs::CreateDirectory("C:\\APP"));
  ASSERT_TRUE(plat::fs::CreateDirectory("C:\\Bob's App"));
  WriteFile("../APP/APP.EXE", "MZ");
  WriteFile("../Bob's App/AGENT.EXE", "MZ");
  // Apostrophes cannot be written in a script line; they arrive through variables.
  SetRegistryString(reg::kCurrentUser, "Software\\Names", "Group", "Bob's Tools");
  SetRegistryString(reg::kCurrentUser, "Software\\Names", "Target", "C:\\Bob's App\\AGENT.EXE");

  EXPECT_EQ(Messages(Block({
                "REGISTER Tools C:\\APP\\APP.EXE App",
                "REGISTER Tools C:\\APP\\APP.EXE 'My App'",
                "REGISTER startup C:\\APP\\APP.EXE Agent",
                "REGISTER STARTUP C:\\APP\\APP.EXE Agent COMMON",
                "GETREGISTRY $G HKEY_CURRENT_USER\\Software\\Names Group",
                "GETREGISTRY $T HKEY_CURRENT_USER\\Software\\Names Target",
                "REGISTER $G $T Agent",
                "REGISTER Tools C:\\APP\\MISSING.EXE Missing",
                "IF $ERROR = TRUE",
                "DISPLAY 'reported'",
            })),
            (Texts{"Error: Line 9: Shortcut maker failed with code 2!", "Error: Line 9: Registering 'Tools' failed!",
                   "reported "}));
  const std::string programs = kPrograms;
  EXPECT_EQ(LinkSeenByLnkinfo(programs + "\\Tools\\App.lnk"), "C:\\APP\\APP.EXE\nApp\n");
  // The item is passed unquoted, so only its first word describes the link.
  EXPECT_EQ(LinkSeenByLnkinfo(programs + "\\Tools\\My App.lnk"), "C:\\APP\\APP.EXE\nMy\n");
  EXPECT_EQ(LinkSeenByLnkinfo(programs + "\\StartUp\\Agent.lnk"), "C:\\APP\\APP.EXE\nAgent\n");
  EXPECT_EQ(LinkSeenByLnkinfo("C:\\WINDOWS\\All Users\\Start Menu\\Programs\\StartUp\\Agent.lnk"),
            "C:\\APP\\APP.EXE\nAgent\n");
  EXPECT_EQ(LinkSeenByLnkinfo(programs + "\\Bob's Tools\\Agent.lnk"), "C:\\Bob's App\\AGENT.EXE\nAgent\n");
  EXPECT_EQ(LinkSeenByLnkinfo(programs + "\\Tools\\Missing.lnk"), "<no link>");

  // The order matters: a group can be removed only when it is empty, so the first UNREGISTER Tools
  // fails and the fifth command works once App and My App are gone. Removing App twice shows the
  // error for an item that is not there.
  EXPECT_EQ(WithoutStartup(Messages(Block({
                "UNREGISTER Tools",
                "UNREGISTER Tools App",
                "UNREGISTER Tools App",
                "UNREGISTER Tools 'My App'",
                "UNREGISTER Tools",
                "UNREGISTER StartUp Agent COMMON",
            }), {"/V"})),
            (Texts{"Line 2: UNREGISTER Tools", "Error: Line 2: Cannot remove folder 'Tools' (Not empty)!",
                   "Error: Line 2: Unregistering 'Tools' failed!", "Line 3: UNREGISTER Tools App",
                   "Line 4: UNREGISTER Tools App", "Error: Line 4: Cannot remove menu icon 'App'!",
                   "Error: Line 4: Unregistering 'Tools' failed!", "Line 5: UNREGISTER Tools 'My App'",
                   "Line 6: UNREGISTER Tools", "Line 7: UNREGISTER StartUp Agent COMMON"}));
  EXPECT_EQ(plat::fs::GetAttributes(programs + "\\Tools"), plat::fs::kInvalidAttributes);
  EXPECT_EQ(LinkSeenByLnkinfo("C:\\WINDOWS\\All Users\\Start Menu\\Programs\\StartUp\\Agent.lnk"), "<no link>");
  // COMMON took away the All Users link alone; the user's link of the same name must stay.
  EXPECT_NE(LinkSeenByLnkinfo(programs + "\\StartUp\\Agent.lnk"), "<no link>");
}

TEST_F(VorlunTest, ProgramManagerGroupsOnOldNt) {
  // Has to be in place before the program starts: InitSystemVariables turns programManager on for
  // version 3.50 or 3.51, and this file makes it 3.51.
  std::ofstream(root_ + "/system.ini") << "[Version]\r\nPlatform=2\r\nMajor=3\r\nMinor=51\r\nBuild=1057\r\n";
  // An empty target and item make just the group, as for Games, while an empty group name is
  // refused. APP.EXE is not created in this test, so unlike a shortcut the item does not need an
  // existing target.
  EXPECT_EQ(Messages(Block({"REGISTER Tools C:\\APP\\APP.EXE App", "REGISTER Games '' ''", "REGISTER '' C:\\X.EXE X"})),
            (Texts{"Error: Line 4: Failed to create program item 'X'!", "Error: Line 4: Registering '' failed!"}));
  std::vector<plat::shell::ProgramItem> items = plat::shell::ProgramGroupItems("Tools");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "App");
  EXPECT_EQ(items[0].commandLine, "C:\\APP\\APP.EXE");
  EXPECT_TRUE(plat::shell::ProgramGroupExists("Games"));
  EXPECT_TRUE(plat::shell::ProgramGroupItems("Games").empty());
  // The group takes the place of the Start-menu folder, so no such folder may appear.
  EXPECT_EQ(plat::fs::GetAttributes(std::string(kPrograms) + "\\Tools"), plat::fs::kInvalidAttributes);
}

TEST_F(VorlunTest, PluginCommands) {
  const std::string plugin = std::string(getenv("ULBREK_BUILD")) + "/tests/kjpplug.so";
  const std::string dosPlugin = *plat::fs::DosFromHost(plugin);
  // The script's folder is searched; the current directory is not.
  mkdir(WorkFile("SUB").c_str(), 0700);
  // Two copies under different names: kjpplug lies beside the script, cwdplug in the folder the
  // program starts in. The import that succeeds therefore shows which folder was searched.
  ASSERT_EQ(system(("cp '" + plugin + "' '" + WorkFile("SUB/kjpplug.so") + "' && cp '" + plugin + "' '" +
                    WorkFile("cwdplug.so") + "'").c_str()), 0);
  // The .dll name in the script has to find the .so file on disk.
  WriteScript("SUB/T.KJP", Block({"IMPORT 'kjpplug.dll'", "Answer", "DISPLAY $X", "IMPORT cwdplug.dll"}));
  Result r = Run({"SUB\\T.KJP", "/LF"}, "", "T.log");
  EXPECT_EQ(MessageTexts(r.log),
            (Texts{"Reading KJP-script", "Interpreting script", "value ", "Error: Cannot find 'cwdplug.dll'!",
                   "Error: Line 5: Importing 'cwdplug.dll' failed!", "Script finished"}));

  EXPECT_EQ(Messages(Block({"NoLibraryYet a", "IMPORT " + dosPlugin, "MyCmd a  b", "MyCmd", "DISPLAY $MY", "MYCMD x",
                            "Fail now", "IF $ERROR = TRUE", "DISPLAY 'failed'", "Flood", "IMPORT nosuch.dll",
                            "IMPORT " + dosPlugin, "IMPORT " + dosPlugin, "IMPORT " + dosPlugin, "IMPORT " + dosPlugin,
                            "IMPORT " + dosPlugin})),
            (Texts{"Error: Line 2: Unreckognized instruction 'NoLibraryYet'!", "[] ",
                   "Error: Command 'MYCMD' not found in imported modules!",
                   "Error: Line 7: Unreckognized instruction 'MYCMD'!", "Error: Line 8: Fail failed, disk full!",
                   // A text without its NUL is read up to the buffer's end; the log line is cut as all are.
                   "failed ", ("Error: Line 11: Flood failed, " + std::string(511, 'A') + "!").substr(0, 511),
                   "Error: Cannot find 'nosuch.dll'!", "Error: Line 12: Importing 'nosuch.dll' failed!",
                   "Error: Cannot import more than 5 libraries!",
                   "Error: Line 17: Importing '" + dosPlugin + "' failed!"}));
}

}  // namespace
}  // namespace vorlun::test
