// The viewer programs' windows as a user drives them (headless), and how the programs start
// them: a program of the platform gets DOS paths, a host program host paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/proc/dos_paths.h"
#include "platform/ini/ini.h"
#include "platform/proc/program_main.h"
#include "platform/root/root.h"
#include "platform/shell/viewer/help_viewer.h"
#include "platform/shell/viewer/text_lines.h"
#include "platform/shell/viewer/text_viewer.h"
#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"

namespace plat::shell {
namespace {

namespace at = plat::ui::automation;

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = root::MakeTestRoot();
    fs::InitCurrentDirectory();
    mkdir((root_ + "/c/DOCS").c_str(), 0700);
  }
  std::string root_;
};

// Runs a viewer on a thread of its own and waits for its window.
class Running {
 public:
  template <class F>
  explicit Running(const char* cls, F run) : thread_([this, run] { code_ = run(); }) {
    window_ = at::WaitForWindow({cls, "", 0, 0, false, true});
  }
  ~Running() {
    if (window_) at::Close(window_);
    thread_.join();
  }
  ui::Hwnd Window() const { return window_; }
  ui::Hwnd Item(int id) const { return ui::GetDlgItem(window_, id); }
  int Finish() {
    at::Close(window_);
    window_ = 0;
    thread_.join();
    thread_ = std::thread([] {});
    return code_;
  }

 private:
  int code_ = -1;
  std::thread thread_;
  ui::Hwnd window_ = 0;
};

// The modal window that shows up next, answered by a function of it.
template <class F>
void Answer(const char* title, F answer) {
  ui::Hwnd dlg = at::WaitForWindow({"", title, 0, 0, true, true});
  ASSERT_NE(dlg, 0u) << title;
  answer(dlg);
  ASSERT_TRUE(at::WaitGone(dlg));
}

TEST_F(ViewerTest, TextViewerShowsFindsAndPrintsAFile) {
  Write(root_ + "/c/DOCS/REPORT.TXT", "first line\r\n\tindented\nthird @ line\rlast line has Virus in it\r\n");
  Running viewer(kTextViewerClass, [] { return RunTextViewer("C:\\DOCS\\REPORT.TXT"); });
  ASSERT_NE(viewer.Window(), 0u);
  EXPECT_EQ(ui::GetWindowText(viewer.Window()), "REPORT.TXT - Text Viewer");
  ui::Hwnd list = viewer.Item(kViewerLines);
  EXPECT_EQ(at::Items(list),
            (std::vector<std::string>{"first line", "        indented", "third @ line", "last line has Virus in it"}));

  // Find: the dialog takes the text; the line is selected; Find Next goes round to the top.
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerFind));
  Answer("Find", [](ui::Hwnd dlg) {
    at::SetText(ui::GetDlgItem(dlg, kFindText), "LINE");
    at::Click(dlg, ui::IDOK);
  });
  EXPECT_TRUE(at::WaitUntil([&] { return at::Selection(list) == 0; }));
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerFindNext));
  EXPECT_TRUE(at::WaitUntil([&] { return at::Selection(list) == 2; }));
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerFindNext));
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerFindNext));
  EXPECT_TRUE(at::WaitUntil([&] { return at::Selection(list) == 0; }));
  // With the case to match, "virus" is not there.
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerFind));
  Answer("Find", [](ui::Hwnd dlg) {
    at::SetText(ui::GetDlgItem(dlg, kFindText), "virus");
    at::Click(dlg, kFindMatchCase);
    at::Click(dlg, ui::IDOK);
  });
  Answer("Text Viewer", [](ui::Hwnd box) {
    EXPECT_NE(at::DialogTexts(box)[1].find("Cannot find \"virus\"."), std::string::npos);
    at::Click(box, ui::IDOK);
  });

  // Print: the lines, on the platform's printer, as a job named after the file.
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerPrint));
  ASSERT_TRUE(at::WaitUntil([] { return ui::PrintedPages("REPORT.TXT") == 1; }));
  std::vector<std::string> printed;
  for (const ui::DrawOp& op : ui::PrintedOps("REPORT.TXT"))
    if (op.kind == ui::DrawOp::kText) printed.push_back(op.text);
  EXPECT_EQ(printed, at::Items(list));
  // Without a printer it says so.
  ASSERT_TRUE(ini::WriteString(root_ + "/system.ini", "printer", "Default", "none"));
  ASSERT_TRUE(at::PickMenu(viewer.Window(), kViewerPrint));
  Answer("Text Viewer", [](ui::Hwnd box) { at::Click(box, ui::IDOK); });
  EXPECT_EQ(viewer.Finish(), 0);
}

// The list shows the page of that title whole (it is hidden while it is filled).
bool ShowsPage(ui::Hwnd list, const std::string& title) {
  std::vector<std::string> items = at::Items(list);
  return ui::IsWindowVisible(list) && !items.empty() && items[0] == title;
}

std::string Selected(ui::Hwnd list) {
  int i = at::Selection(list);
  std::vector<std::string> items = at::Items(list);
  return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)] : std::string();
}

TEST_F(ViewerTest, HelpViewerOpensTheTopicAskedForAndFollowsItsLinks) {
  std::string file = proc::dos::FromHost(std::string(std::getenv("ULBREK_BIN")) + "/QTX95.HLP");
  ASSERT_FALSE(file.empty());
  HelpRequest request;
  request.kind = HelpRequest::kKeyword;
  request.text = "styles:EDIT:";
  Running help(ui::kHelpViewerClass, [&] { return RunHelpViewer(file, request); });
  ASSERT_NE(help.Window(), 0u);
  EXPECT_EQ(ui::GetWindowText(help.Window()), "Ulbrek QTX Help (QTX95.HLP)");
  ui::Hwnd list = help.Item(kHelpLines);
  EXPECT_TRUE(ShowsPage(list, "Styles"));
  EXPECT_FALSE(at::Enabled(help.Item(kHelpBack)));

  // Contents, then a line that names a topic leads to it; Back returns.
  ASSERT_TRUE(at::Click(help.Item(kHelpContents)));
  ASSERT_TRUE(at::WaitUntil([&] { return ShowsPage(list, "Ulbrek QTX"); }));
  std::vector<std::string> lines = at::Items(list);
  auto scheduler = std::find(lines.begin(), lines.end(), "- Scheduled scans");
  ASSERT_NE(scheduler, lines.end()) << ::testing::PrintToString(lines);
  ASSERT_TRUE(at::Select(list, static_cast<int>(scheduler - lines.begin())));
  ASSERT_TRUE(at::WaitUntil([&] { return ShowsPage(list, "Scheduled scans"); }));
  ASSERT_TRUE(at::Click(help.Item(kHelpBack)));
  ASSERT_TRUE(at::WaitUntil([&] { return ShowsPage(list, "Ulbrek QTX"); }));
  ASSERT_TRUE(at::Click(help.Item(kHelpBack)));
  ASSERT_TRUE(at::WaitUntil([&] { return ShowsPage(list, "Styles"); }));

  // The index: typing selects the first keyword that begins so; Show opens its topic.
  ASSERT_TRUE(at::Click(help.Item(kHelpIndex)));
  ASSERT_TRUE(at::WaitUntil([&] { return ui::IsWindowVisible(help.Item(kHelpFind)); }));
  ASSERT_TRUE(at::Type(help.Item(kHelpFind), "scheduli"));
  EXPECT_TRUE(at::WaitUntil([&] { return Selected(list) == "Scheduling Concepts:"; })) << Selected(list);
  ASSERT_TRUE(at::Click(help.Item(kHelpShow)));
  ASSERT_TRUE(at::WaitUntil([&] { return ShowsPage(list, "Scheduled scans"); }));
  // The viewer fills the lines before it hides the field: seen from here, one may come first.
  EXPECT_TRUE(at::WaitUntil([&] { return !ui::IsWindowVisible(help.Item(kHelpFind)); }));
}

// Where no one sees its window (headless), a viewer ends with the program that started it, so
// that nothing is left running that no one can close.
TEST_F(ViewerTest, AViewerNoOneSeesEndsWithItsStarter) {
  Write(root_ + "/c/DOCS/REPORT.TXT", "text\r\n");
  std::string pidFile = root_ + "/viewer.pid";
  // The starter sees the viewer run, then ends.
  std::string starter = "ULBREK_UI=headless sh -c '\"$ULBREK_BIN/TEXTVIEW\" C:\\\\DOCS\\\\REPORT.TXT & echo $! > " +
                        pidFile + "; sleep 1; kill -0 $! || exit 3'";
  ASSERT_EQ(std::system(starter.c_str()), 0) << "the viewer did not run";
  std::string pid = Read(pidFile);
  ASSERT_FALSE(pid.empty());
  pid.pop_back();
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = access(("/proc/" + pid).c_str(), F_OK) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "TEXTVIEW " << pid << " still runs";
}

TEST(HelpArguments, ReadTheRequestOfTheCommandLine) {
  std::string file;
  HelpRequest r;
  ASSERT_TRUE(ParseHelpArguments({"C:\\QTX95.HLP", "/CONTEXT", "52"}, &file, &r));
  EXPECT_EQ(file, "C:\\QTX95.HLP");
  EXPECT_EQ(r.kind, HelpRequest::kContext);
  EXPECT_EQ(r.context, 52u);
  ASSERT_TRUE(ParseHelpArguments({"X.HLP", "/key", "Scanning process, QTX95.EXE:"}, &file, &r));
  EXPECT_EQ(r.kind, HelpRequest::kKeyword);
  EXPECT_EQ(r.text, "Scanning process, QTX95.EXE:");
  ASSERT_TRUE(ParseHelpArguments({"X.HLP"}, &file, &r));
  EXPECT_EQ(r.kind, HelpRequest::kContents);
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {}, {"X.HLP", "/CONTEXT", "5x"}, {"X.HLP", "/TOPIC", "a"}, {"X.HLP", "/KEY"}})
    EXPECT_FALSE(ParseHelpArguments(bad, &file, &r)) << bad.size();
}

// Waits (bounded) until another process has written a whole line into the file.
bool WaitForLine(const std::string& path) {
  for (int i = 0; i < 2000; ++i) {
    std::string text = Read(path);
    if (!text.empty() && text.back() == '\n') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A program that writes each argument it gets on a line of its own.
void WriteRecorder(const std::string& path, const std::string& out) {
  Write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n");
  chmod(path.c_str(), 0700);
}

TEST_F(ViewerTest, HostProgramsGetHostPathsAndTheirOwnProgramsDosPaths) {
  std::string host = root_ + "-host";  // outside the system root and the programs' folder
  ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
  WriteRecorder(host + "/record", host + "/args.txt");
  WriteRecorder(root_ + "/c/RECORD", host + "/args.txt");  // C:\RECORD, a program of the platform
  mkdir((root_ + "/c/MY DOCS").c_str(), 0700);
  Write(root_ + "/c/DOCS/REPORT.TXT", "x");
  Write(root_ + "/c/MY DOCS/A B.TXT", "x");
  struct Case {
    const char* program;
    std::string commandLine;
    std::string received;
  } cases[] = {
      {"host", "NOTEPAD C:\\DOCS\\REPORT.TXT", root_ + "/c/DOCS/REPORT.TXT\n"},
      {"host", "NOTEPAD \"C:\\MY DOCS\\A B.TXT\"", root_ + "/c/MY DOCS/A B.TXT\n"},
      {"host", "notepad.exe C:\\docs\\report.txt", root_ + "/c/DOCS/REPORT.TXT\n"},
      {"dos", "NOTEPAD C:\\DOCS\\REPORT.TXT", "C:\\DOCS\\REPORT.TXT\n"},
      {"dos", "NOTEPAD \"C:\\MY DOCS\\A B.TXT\"", "C:\\MY DOCS\\A B.TXT\n"},
  };
  for (const Case& c : cases) {
    std::string named = std::string(c.program) == "host" ? host + "/record" : "C:\\RECORD";
    ASSERT_TRUE(ini::WriteString(root_ + "/system.ini", "Programs", "Notepad", named));
    unlink((host + "/args.txt").c_str());
    ASSERT_TRUE(ui::StartViewer(c.commandLine)) << c.commandLine;
    ui::ViewerLaunch launch = ui::ViewerLaunches().back();
    ASSERT_TRUE(launch.process.Valid());
    ASSERT_EQ(launch.process.Wait(20000), proc::kWaitObject0);
    EXPECT_EQ(Read(host + "/args.txt"), c.received) << c.program << ": " << c.commandLine;
  }
  // The help viewer the same way, with the topic after the file.
  std::string helpDos = proc::ProgramFolder() + "\\QTX95.HLP";
  ASSERT_TRUE(ini::WriteString(root_ + "/system.ini", "Programs", "WinHelp", host + "/record"));
  unlink((host + "/args.txt").c_str());
  ASSERT_TRUE(ui::WinHelp(0, "QTX95.HLP", ui::HELP_KEY, 0, "Scanning process, QTX95.EXE:"));
  ASSERT_TRUE(WaitForLine(host + "/args.txt"));
  EXPECT_EQ(Read(host + "/args.txt"),
            proc::ProgramHostFolder() + "/QTX95.HLP\n/KEY\nScanning process, QTX95.EXE:\n");
  ASSERT_TRUE(ini::WriteString(root_ + "/system.ini", "Programs", "WinHelp", "C:\\RECORD"));
  unlink((host + "/args.txt").c_str());
  ASSERT_TRUE(ui::WinHelp(0, "QTX95.HLP", ui::HELP_CONTEXT, 52));
  ASSERT_TRUE(WaitForLine(host + "/args.txt"));
  EXPECT_EQ(Read(host + "/args.txt"), helpDos + "\n/CONTEXT\n52\n");
  std::system(("rm -rf '" + host + "'").c_str());
}

}  // namespace
}  // namespace plat::shell
