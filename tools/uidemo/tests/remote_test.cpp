// Windows of another process: found by class, sent and posted to over the process's socket,
// and driven with ui-ctl.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/ui/remote.h"
#include "platform/ui/ui.h"

extern char** environ;

namespace plat::ui {
namespace {

using plat::sync::Clock;
constexpr uint32_t kMsgPing = WM_USER + 25;

std::string Tool(const char* name) { return std::string(std::getenv("ULBREK_TOOLS")) + "/" + name; }

// Waits (real time: another process) until cond() holds.
template <class F>
bool Eventually(F cond) {
  for (int i = 0; i < 500; ++i) {
    if (cond()) return true;
    Clock::Sleep(20);
  }
  return cond();
}

std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out;
}

// Ends the demo if a failed check left it running.
struct Reaper {
  pid_t pid = 0;
  ~Reaper() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

TEST(RemoteTest, FindSendPostAcrossProcesses) {
  plat::root::MakeTestRoot();
  std::string demo = Tool("ui-demo");
  char* args[] = {demo.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, demo.c_str(), nullptr, nullptr, args, environ), 0);
  Reaper reaper{pid};
  Hwnd frame = 0;
  ASSERT_TRUE(Eventually([&] { return (frame = FindWindow("UiDemoFrame", "")) != 0; }));
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(FindWindow("", "Window system demo"), frame);
  EXPECT_EQ(FindWindow("NoSuchClass", ""), 0u);

  EXPECT_EQ(Send(frame, kMsgPing, 21), 42);
  EXPECT_EQ(GetWindowText(frame), "Got 21");
  EXPECT_TRUE(Post(frame, kMsgPing, 5));
  EXPECT_TRUE(Eventually([&] { return GetWindowText(frame) == "Got 5"; }));
  // Parameters that would be addresses in the other process are not delivered.
  EXPECT_EQ(Send(frame, WM_SETTEXT, 0, 0x1000), 0);
  EXPECT_EQ(GetWindowText(frame), "Got 5");

  bool toolbar = false;
  for (const remote::WindowInfo& w : remote::ListWindows()) toolbar |= w.parent == frame && w.cls == kToolBarClass;
  EXPECT_TRUE(toolbar);

  // The command-line tool does the same.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", frame);
  EXPECT_EQ(Output(Tool("ui-ctl") + " find UiDemoFrame"), std::string(hex) + "\n");
  EXPECT_EQ(Output(Tool("ui-ctl") + " send " + hex + " " + std::to_string(kMsgPing) + " 8"), "16\n");
  EXPECT_EQ(Output(Tool("ui-ctl") + " text " + hex), "Got 8\n");
  EXPECT_NE(Output(Tool("ui-ctl") + " list").find("UiDemoFrame"), std::string::npos);

  ASSERT_TRUE(Post(frame, WM_CLOSE));
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  reaper.pid = 0;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
}  // namespace plat::ui
