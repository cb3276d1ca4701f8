// The settings pages: controls to PELX95.REG and the registry and back, the agent told to
// refresh, and the Start/Stop button.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "guard/common/reg_import.h"
#include "guard/config/tests/fixture.h"
#include "platform/core/bounded.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"

namespace pelxcfg::test {
namespace {

struct Settings {
  bool autostart;
  bool icon;
  int virus;        // 0-1
  int uncertified;  // 0-2
  int unscannable;  // 0-1
  uint32_t logBits;
  std::string logFile;
};

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

char Hex(uint32_t v) { return "0123456789ABCDEF"[v & 15]; }
std::string Dword(const char* name, uint32_t v) {
  std::string h;
  for (int shift = 28; shift >= 0; shift -= 4) h += Hex(v >> shift);
  return std::string("\"") + name + "\"=dword:" + h + "\r\n";
}

// The file as OK must write it, built here line by line.
std::string ExpectedFile(const Settings& s, uint32_t delay, uint32_t yield) {
  std::string agent = s.autostart ? plat::proc::ProgramFolder() + "\\Pelx95.exe" : "";
  return "REGEDIT4\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
         "\"Pellix\"=\"" + Escaped(agent) + "\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix]\r\n" +
         Dword("Show Taskbar Icon", s.icon) + Dword("Handling of macro viruses", s.virus) +
         Dword("Handling of uncertified macros", s.uncertified) + Dword("Handling of unscannable files", s.unscannable) +
         Dword("Alarm log options", s.logBits) + "\"Alarm log file\"=\"" + Escaped(s.logFile) + "\"\r\n\r\n" +
         "[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix\\Debug]\r\n" + Dword("Delay", delay) + Dword("Yield", yield);
}

std::string StringValue(const char* key, const char* name) {
  char out[600];
  return ReadString(key, name, out, sizeof out) ? out : "<missing>";
}

void Enter(ConfigTest& t, ui::Hwnd dlg, const Settings& s) {
  ui::Hwnd general = t.ShowPage(dlg, 0);
  // A box is clicked until it shows what the case wants (each click lands before the next look).
  auto setBox = [](ui::Hwnd page, int id, bool want) {
    // The model is read directly: the test thread sends nothing to the program's thread.
    auto checked = [&] { return au::CheckState(ui::GetDlgItem(page, id)) == 1; };
    if (checked() != want) au::Click(page, id);
    EXPECT_TRUE(au::WaitUntil([&] { return checked() == want; })) << id;
  };
  setBox(general, kIdAutostart, s.autostart);
  setBox(general, kIdTaskbarIcon, s.icon);
  ui::Hwnd behavior = t.ShowPage(dlg, 2);
  au::Click(behavior, kIdVirusAsk + s.virus);
  au::Click(behavior, kIdMacroNothing + s.uncertified);
  au::Click(behavior, kIdUnscannableWarn + s.unscannable);
  ui::Hwnd logging = t.ShowPage(dlg, 3);
  for (int i = 0; i < 6; ++i) setBox(logging, kIdLogFirst + i, ((s.logBits >> i) & 1) != 0);
  au::SetText(ui::GetDlgItem(logging, kIdEdit), s.logFile);
  au::WaitIdle(ui::GetWindowThread(dlg));
}

void ExpectShown(ConfigTest& t, ui::Hwnd dlg, const Settings& s) {
  EXPECT_EQ(ui::IsDlgButtonChecked(ConfigTest::Page(0), kIdAutostart) == 1, s.autostart);
  EXPECT_EQ(ui::IsDlgButtonChecked(ConfigTest::Page(0), kIdTaskbarIcon) == 1, s.icon);
  ui::Hwnd b = ConfigTest::Page(2);
  EXPECT_EQ(GetCheckedRadio(b, kIdVirusAsk, kIdVirusRemove) - kIdVirusAsk, s.virus);
  EXPECT_EQ(GetCheckedRadio(b, kIdMacroNothing, kIdMacroRemove) - kIdMacroNothing, s.uncertified);
  EXPECT_EQ(GetCheckedRadio(b, kIdUnscannableWarn, kIdUnscannableDeny) - kIdUnscannableWarn, s.unscannable);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(ui::IsDlgButtonChecked(ConfigTest::Page(3), kIdLogFirst + i) == 1, ((s.logBits >> i) & 1) != 0) << i;
  EXPECT_EQ(ui::GetDlgItemText(ConfigTest::Page(3), kIdEdit), s.logFile);
  (void)t;
  (void)dlg;
}

TEST_F(ConfigTest, PagesToSettingsFileAndRegistryAndBack) {
  const Settings cases[] = {
      {true, true, 1, 2, 1, 0x3F, "C:\\PELLIX\\PELX95.LOG"},
      {false, false, 0, 0, 0, 0, ""},
      {true, false, 0, 1, 1, 0x15, "C:\\a \"quoted\" dir\\log.txt"},
  };
  // The debug values pass through unchanged, bounded when read.
  reg::Key debug;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, kDebugKey, reg::kAllAccess, &debug), reg::kOk);
  reg::SetDword(debug, "Delay", 30);
  reg::SetDword(debug, "Yield", 7);
  reg::CloseKey(debug);
  for (const Settings& s : cases) {
    SCOPED_TRACE(s.logFile);
    ui::Hwnd dlg = Start();
    Enter(*this, dlg, s);
    Finish(dlg, kIdOk);
    std::string file = ReadHost(HostFile("PELX95.REG"));
    EXPECT_EQ(file, ExpectedFile(s, 10, 7));
    // OK imported the file: the registry holds what was written.
    std::string agent = s.autostart ? plat::proc::ProgramFolder() + "\\Pelx95.exe" : "";
    EXPECT_EQ(StringValue(kRunKey, "Pellix"), agent);
    EXPECT_EQ(StringValue(kPellixKey, "Alarm log file"), s.logFile);
    EXPECT_EQ(ReadDword(kPellixKey, "Handling of uncertified macros", 99), static_cast<uint32_t>(s.uncertified));
    EXPECT_EQ(ReadDword(kPellixKey, "Alarm log options", 99), s.logBits);
    // A fresh registry fed only the file, and the pages show it again.
    reg::DeleteTree(reg::kLocalMachine, "Software\\Ulbrek");
    ASSERT_EQ(guard::ImportRegFile(DosFile("PELX95.REG").c_str()), 0);
    EXPECT_EQ(StringValue(kPellixKey, "Alarm log file"), s.logFile);
    EXPECT_EQ(ReadDword(kDebugKey, "Delay", 99), 10u);
    dlg = Start();
    ExpectShown(*this, dlg, s);
    Finish(dlg, kIdCancel);
  }
}

TEST_F(ConfigTest, OpeningAndOkTellTheAgentAndCancelWritesNothing) {
  FakeAgent agent;
  WriteHost(HostFile("PELX95.REG"), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix]\r\n"
                                    "\"Handling of macro viruses\"=dword:00000001\r\n");
  ui::Hwnd dlg = Start();
  // The file was imported at once, and the agent told so.
  EXPECT_EQ(ReadDword(kPellixKey, "Handling of macro viruses", 99), 1u);
  EXPECT_EQ(FakeAgent::refreshes.load(), 1);
  EXPECT_EQ(GetCheckedRadio(Page(2), kIdVirusAsk, kIdVirusRemove), kIdVirusRemove);
  EXPECT_EQ(ui::GetDlgItemText(Page(0), kIdButton1), "Stop");
  std::string before = ReadHost(HostFile("PELX95.REG"));
  Finish(dlg, kIdCancel);
  EXPECT_EQ(ReadHost(HostFile("PELX95.REG")), before);
  EXPECT_EQ(FakeAgent::refreshes.load(), 1);
  dlg = Start();
  Finish(dlg, kIdOk);
  EXPECT_EQ(FakeAgent::refreshes.load(), 3);  // open and OK
  EXPECT_NE(ReadHost(HostFile("PELX95.REG")), before);
}

TEST_F(ConfigTest, StopClosesTheAgentAndStartWithoutAgentProgramBeeps) {
  {
    FakeAgent agent;
    ui::Hwnd dlg = Start();
    ui::Hwnd general = Page(0);
    ASSERT_TRUE(au::Click(general, kIdButton1));
    // The agent closes and reports its end: the button offers Start again.
    EXPECT_TRUE(au::WaitUntil([&] {
      return ui::GetDlgItemText(general, kIdButton1) == "Start" && ui::IsWindowEnabled(ui::GetDlgItem(general, kIdButton1));
    }));
    EXPECT_EQ(FakeAgent::closes.load(), 1);
    EXPECT_EQ(State().agentWindow, 0u);
    // No PELX95.EXE beside the program: the start fails with a beep and the button stays grey.
    int beeps = Beeps();
    ASSERT_TRUE(au::Click(general, kIdButton1));
    EXPECT_TRUE(au::WaitUntil([&] { return !ui::IsWindowEnabled(ui::GetDlgItem(general, kIdButton1)); }));
    EXPECT_TRUE(au::WaitIdle(ui::GetWindowThread(dlg)));
    EXPECT_EQ(Beeps(), beeps + 1);
    Finish(dlg, kIdCancel);
  }
}

TEST_F(ConfigTest, ListFieldsAndASecondStart) {
  char out[32];
  struct Case {
    const char* text;
    int n;
    const char* want;  // nullptr: no such field
  } cases[] = {{"a|b|c", 0, "a"}, {"a||b", 1, "b"}, {"|a|b", 0, "a"}, {"a|b", 2, nullptr}, {"", 0, nullptr}};
  for (const Case& c : cases) {
    bool ok = GetListField(c.text, '|', c.n, out, sizeof out);
    EXPECT_EQ(ok, c.want != nullptr) << c.text;
    if (ok && c.want) EXPECT_STREQ(out, c.want);
  }
  ui::Hwnd dlg = Start();
  // A second start brings the first to the front and ends.
  EXPECT_EQ(PelxcfgMain(ui::SW_SHOW), 0);
  EXPECT_EQ(ui::GetForegroundWindow(), State().mainWindow);
  Finish(dlg, kIdCancel);
}

}  // namespace
}  // namespace pelxcfg::test

namespace pelxcfg::test {
namespace {

// The agent program itself, started and stopped from the General page: it reports its start and
// its end to the configuration window from its own process.
TEST_F(ConfigTest, StartsAndStopsTheAgentProgram) {
  WriteHost(HostFile("PELX95"), ReadHost(std::string(getenv("ULBREK_BIN")) + "/PELX95"));
  ASSERT_EQ(chmod(HostFile("PELX95").c_str(), 0755), 0);
  WriteHost(HostFile("PELX95.VXD"), "driver");
  ui::Hwnd dlg = Start();
  ui::Hwnd general = Page(0);
  ui::Hwnd button = ui::GetDlgItem(general, kIdButton1);
  EXPECT_EQ(ui::GetWindowText(button), "Start");
  ASSERT_TRUE(au::Click(button));
  EXPECT_TRUE(au::WaitUntil([&] { return ui::GetWindowText(button) == "Stop" && ui::IsWindowEnabled(button); }));
  ui::Hwnd agent = State().agentWindow;
  EXPECT_NE(agent, 0u);
  EXPECT_EQ(agent, ui::FindWindow(kAgentClass, ""));
  ASSERT_TRUE(au::Click(button));
  EXPECT_TRUE(au::WaitUntil([&] { return ui::GetWindowText(button) == "Start" && ui::IsWindowEnabled(button); }));
  EXPECT_EQ(State().agentWindow, 0u);
  Finish(dlg, kIdCancel);
  std::remove(HostFile("PELX95").c_str());
}

}  // namespace
}  // namespace pelxcfg::test

namespace pelxcfg::test {
namespace {

std::string DrawnText(ui::Hwnd h) {
  std::string all;
  for (const ui::DrawOp& op : ui::DrawnOps(h))
    if (op.kind == ui::DrawOp::kText) all += op.text + "\n";
  return all;
}

TEST_F(ConfigTest, AboutShowsTheDatabaseAndHelpFollowsThePage) {
  ui::Hwnd dlg = Start();
  ASSERT_TRUE(State().haveDatabase);
  ui::Hwnd about = ShowPage(dlg, 4);
  ui::UpdateWindow(about);
  std::string text = DrawnText(about);
  EXPECT_NE(text.find("Virus variants: " + std::to_string(State().database.itemTotal) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Engine version: 2.40"), std::string::npos) << text;
  // Help: a beep on the About page, the page's own topic elsewhere.
  int beeps = Beeps();
  ASSERT_TRUE(au::Click(dlg, kIdHelp));
  EXPECT_TRUE(au::WaitUntil([&] { return Beeps() == beeps + 1; }));
  ShowPage(dlg, 2);
  size_t calls = ui::HelpCalls().size();
  ASSERT_TRUE(au::Click(dlg, kIdHelp));
  ASSERT_TRUE(au::WaitUntil([&] { return ui::HelpCalls().size() == calls + 1; }));
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_CONTEXT);
  EXPECT_EQ(ui::HelpCalls().back().data, 52u);
  EXPECT_EQ(ui::HelpCalls().back().file, DosFile("PELX95.HLP"));
  Finish(dlg, kIdCancel);
}

}  // namespace
}  // namespace pelxcfg::test
