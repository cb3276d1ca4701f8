// The alarm thread: the ring drained in order, the dialogs and their answers returned with the
// request tag, the once-a-day suppression, and the alarm log.
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>

#include "guard/agent/tests/agent_fixture.h"

namespace pelx::test {
namespace {

guard::GuardSharedArea& Area() { return *Agent().link.area; }

TEST_F(AgentTest, QuestionsAnsweredRemoveAndKeepCarryTheirTags) {
  ASSERT_TRUE(StartGuarding());
  uint32_t virusTag = Raise(guard::kAlarmVirusAsk, "C:\\DOCS\\V.DOC", "Concept");
  ui::Hwnd dlg = Dialog(kAlarmDialogs[3]);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(ui::GetWindowText(dlg), "Pellix v4.35");
  EXPECT_EQ(au::ItemText(dlg, kIdAlarmFile), "C:\\DOCS\\V.DOC");
  EXPECT_EQ(au::ItemText(dlg, kIdAlarmVirus), "Concept");
  EXPECT_EQ(au::ItemText(dlg, kIdAlarmText),
            "Pellix detected a macro virus but did not remove it because automatic cleaning has not been enabled.");
  // Another record arrives while the question is on screen; the answer still names the question.
  Raise(guard::kAlarmPasswordWarned, "C:\\DOCS\\P.DOC");
  Answer(dlg, kIdAlarmRemove);
  Answer(Dialog(kAlarmDialogs[9]), kIdAlarmClose);
  uint32_t macroTag = Raise(guard::kAlarmMacrosAsk, "C:\\DOCS\\M.XLS", "");
  ui::Hwnd macros = Dialog(kAlarmDialogs[7]);
  ASSERT_NE(macros, 0u);
  ASSERT_TRUE(au::PressKey(macros, ui::VK_ESCAPE));  // Escape keeps
  ASSERT_TRUE(au::WaitGone(macros));
  ASSERT_TRUE(Drained());
  dev::PelxDriverState s = dev::PelxState();
  ASSERT_EQ(s.replies.size(), 2u);
  EXPECT_EQ(s.replies[0].answer, 301u);
  EXPECT_EQ(s.replies[0].requestTag, virusTag);
  EXPECT_EQ(s.replies[1].answer, 706u);
  EXPECT_EQ(s.replies[1].requestTag, macroTag);
  EXPECT_TRUE(s.waitingTags.empty());
  // The outcomes are logged, the questions not; 301 keeps its virus name, 706 has " ".
  std::string log = Log();
  EXPECT_EQ(log.find("REPORT"), std::string::npos);
  EXPECT_NE(log.find("File:   C:\\DOCS\\V.DOC\r\nVirus:  Concept\r\nAction: Virus removed (user asked)\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("File:   C:\\DOCS\\M.XLS\r\nAction: Uncertified macros not removed (user asked)\r\n"),
            std::string::npos) << log;
  EXPECT_STREQ(Area().ring[3].virusName, " ");  // the 706 record
  EXPECT_EQ(Close(), 0);
}

TEST_F(AgentTest, RingWrapsAtTheEndAndCountsLostAlarms) {
  ASSERT_TRUE(StartGuarding(0x01 | 0x20));  // viruses removed, and lost alarms
  // 24 outcome records (no dialog) bring both indexes to 24.
  for (int i = 0; i < 24; ++i) Raise(guard::kAlarmVirusRemovedOnRequest, "C:\\" + std::to_string(i) + ".DOC");
  ASSERT_TRUE(Drained());
  EXPECT_EQ(Area().readIndex, 24u);
  Raise(guard::kAlarmMacrosRemovedOnRequest, "C:\\WRAP.DOC", "Ignored");
  ASSERT_TRUE(Drained());
  EXPECT_EQ(Area().writeIndex, 0u);
  EXPECT_EQ(Area().readIndex, 0u);
  EXPECT_STREQ(Area().ring[24].path, "C:\\WRAP.DOC");
  EXPECT_STREQ(Area().ring[24].virusName, " ");  // 705 counts as 5
  EXPECT_STREQ(Area().ring[23].virusName, "Concept");  // 301 counts as 1

  // A dialog holds the thread; 23 more make 24 waiting, and the next one is lost.
  Raise(guard::kAlarmVirusWriteDenied);
  ui::Hwnd dlg = Dialog(kAlarmDialogs[2]);
  ASSERT_NE(dlg, 0u);
  for (int i = 0; i < 23; ++i) Raise(guard::kAlarmVirusRemovedOnRequest);
  EXPECT_EQ(dev::RaisePelxAlarm({guard::kAlarmVirusRemovedOnRequest, "C:\\LOST.DOC", "X"}), dev::PelxRaise::kLost);
  EXPECT_EQ(Area().lostAlarms, 1);
  Answer(dlg, kIdAlarmClose);
  ASSERT_TRUE(Drained());
  ASSERT_TRUE(Eventually([] { return Area().lostAlarms == 0; }));
  std::string log = Log();
  EXPECT_NE(log.find("Number of lost alarms: 1\r\n"), std::string::npos);
  EXPECT_EQ(log.find("LOST"), std::string::npos);
  EXPECT_EQ(Close(), 0);
}

// The sum of the counts in the log's lost-alarm lines.
int LoggedLostAlarms(const std::string& log) {
  const std::string marker = "Number of lost alarms: ";
  int sum = 0;
  for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1))
    sum += std::atoi(log.c_str() + at + marker.size());
  return sum;
}

// The driver counts the alarms that find the ring full while the agent logs the count: each one
// ends up in a logged line or is still in the count, and a line that could not be written gives
// its count back.
TEST_F(AgentTest, LostAlarmsAreNeitherDroppedNorResetWithoutTheirLine) {
  ASSERT_TRUE(StartGuarding(0x20));  // only the lost-alarm entries are logged
  // Records of a code outside the table show nothing and are not logged. Each burst starts as
  // the agent has drained the ring and turns to logging the count, and lasts until it reads the
  // ring again: it fills the ring, and the rest of it is counted as lost while that entry is
  // being written.
  int lost = 0;
  for (int burst = 0; burst < 100; ++burst) {
    for (int spin = 0; spin < 1000000 && Area().readIndex != Area().writeIndex; ++spin) std::this_thread::yield();
    const uint32_t drained = Area().readIndex;
    for (int i = 0; i < 3000 && (i < 25 || Area().readIndex == drained); ++i)
      if (dev::RaisePelxAlarm({15, "C:\\FLOOD.DOC", "X"}) == dev::PelxRaise::kLost) ++lost;
  }
  ASSERT_GT(lost, 0);
  ASSERT_TRUE(Drained());
  ASSERT_TRUE(Eventually([&] { return Area().lostAlarms == 0 && LoggedLostAlarms(Log()) == lost; }))
      << "lost " << lost << ", logged " << LoggedLostAlarms(Log()) << ", left " << Area().lostAlarms;

  // A file that takes the entry's first lines but not its count line: the file size limit of
  // the process stops the write, as a full disk would.
  std::string log = Log();
  size_t timeLine = log.rfind("Time:   ");
  ASSERT_NE(timeLine, std::string::npos);
  const size_t head = 70 + 2 + log.find("\r\n", timeLine) + 2 - timeLine;
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = log.size() + head;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Area().lostAlarms = 7;  // the agent waits for the next record
  Raise(15);
  bool attempted = Eventually([&] { return Log().size() == log.size() + head; });
  bool kept = Eventually([] { return Area().lostAlarms == 7; });
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  signal(SIGXFSZ, SIG_DFL);
  ASSERT_TRUE(attempted);
  EXPECT_TRUE(kept) << Area().lostAlarms;
  // The next entry that can be written holds it.
  Raise(15);
  ASSERT_TRUE(Drained());
  ASSERT_TRUE(Eventually([] { return Area().lostAlarms == 0; }));
  const std::string last = "Number of lost alarms: 7\r\n";
  log = Log();
  ASSERT_GT(log.size(), last.size());
  EXPECT_EQ(log.substr(log.size() - last.size()), last);
  EXPECT_EQ(Close(), 0);
}

TEST_F(AgentTest, RemovedMessagesSuppressedForTheRestOfTheDay) {
  ASSERT_TRUE(StartGuarding());
  Raise(guard::kAlarmVirusRemoved);
  ui::Hwnd dlg = Dialog(kAlarmDialogs[1]);
  ASSERT_NE(dlg, 0u);
  ASSERT_TRUE(au::Click(dlg, kIdAlarmDontShow));
  Answer(dlg, kIdAlarmClose);
  Raise(guard::kAlarmVirusRemoved, "C:\\SECOND.DOC");
  Raise(guard::kAlarmMacrosRemoved, "C:\\THIRD.DOC");
  ASSERT_TRUE(Drained());
  EXPECT_EQ(DialogsShown(), 0u);
  EXPECT_NE(Log().find("C:\\THIRD.DOC"), std::string::npos);  // still logged
  // After midnight they show again; closing with the box clear ends the suppression.
  plat::sync::Clock::Advance(5 * 3600 * 1000);
  Raise(guard::kAlarmMacrosRemoved, "C:\\NEXTDAY.DOC");
  dlg = Dialog(kAlarmDialogs[5]);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(au::ItemText(dlg, kIdAlarmFile), "C:\\NEXTDAY.DOC");
  Answer(dlg, kIdAlarmClose);
  EXPECT_EQ(Agent().suppressionDate, 0u);
  EXPECT_EQ(Close(), 0);
}

TEST_F(AgentTest, AlarmLogEntries) {
  ASSERT_TRUE(StartGuarding(0x3F & ~0x04));  // without "Uncertified macros removed"
  Raise(guard::kAlarmVirusRemovedOnRequest, "C:\\DOCS\\A.DOC", "Concept");
  Raise(guard::kAlarmMacrosRemovedOnRequest, "C:\\DOCS\\B.DOC");  // category off
  Raise(guard::kAlarmMacrosKeptOnRequest, "C:\\DOCS\\C.XLS");
  Raise(0, "C:\\DOCS\\ZERO.DOC");   // no category
  Raise(15, "C:\\DOCS\\FIFTEEN.DOC");
  ASSERT_TRUE(Drained());
  Raise(guard::kAlarmInternalDenied, std::string("C:\\") + std::string(250, 'L'));
  Answer(Dialog(kAlarmDialogs[14]), kIdAlarmClose);
  ASSERT_TRUE(Drained());
  const std::string stars(70, '*');
  const std::string time = "Time:   Fri Dec 18 19:04:05 2026\r\n";
  EXPECT_EQ(Log(), time + "File:   C:\\DOCS\\A.DOC\r\nVirus:  Concept\r\nAction: Virus removed (user asked)\r\n" +
                       stars + "\r\n" + time + "File:   C:\\DOCS\\C.XLS\r\n" +
                       "Action: Uncertified macros not removed (user asked)\r\n" + stars + "\r\n" + time +
                       "File:   C:\\" + std::string(250, 'L') + "\r\n" +
                       "Action, File not scanned due to internal error (access denied)\r\n");

  // A log that cannot be written counts the alarm as lost; the lost entry waits for a file.
  SetString(kPellixKey, "Alarm log file", "");
  ui::Send(Agent().mainWindow, WM_PELLIX_UPDATE);
  Raise(guard::kAlarmVirusRemovedOnRequest);
  ASSERT_TRUE(Drained());
  ASSERT_TRUE(Eventually([] { return Area().lostAlarms == 1; }));
  SetString(kPellixKey, "Alarm log file", plat::proc::ProgramFolder() + "\\ALARMS.LOG");
  ui::Send(Agent().mainWindow, WM_PELLIX_UPDATE);
  Raise(guard::kAlarmVirusKeptOnRequest, "C:\\DOCS\\D.DOC");
  ASSERT_TRUE(Drained());
  ASSERT_TRUE(Eventually([] { return Area().lostAlarms == 0; }));
  std::string log = Log();
  const std::string last = "Number of lost alarms: 1\r\n";
  ASSERT_GT(log.size(), last.size());
  EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
  EXPECT_EQ(Close(), 0);
}

}  // namespace
}  // namespace pelx::test

namespace pelx::test {
namespace {

// The configuration program's window, which hears of the agent's link and of its end.
std::vector<ui::Wparam> g_configUpdates;
ui::Lresult ConfigProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  if (msg == WM_PELLIX_UPDATE) g_configUpdates.push_back(wp);
  if (msg == ui::WM_DESTROY) ui::PostQuitMessage(0);
  return ui::DefWindowProc(h, msg, wp, lp);
}

TEST_F(AgentTest, NothingLoggedWithoutOptionsAndTheConfigProgramHearsOfTheLink) {
  ui::WindowClass cls;
  cls.name = kConfigClass;
  cls.proc = &ConfigProc;
  ASSERT_TRUE(ui::RegisterClass(cls));
  g_configUpdates.clear();
  // On a thread of its own with a message loop, as the configuration program runs.
  std::atomic<ui::Hwnd> config{0};
  std::thread configThread([&] {
    config = ui::CreateWindow({kConfigClass, "Pellix configuration", ui::WS_POPUP});
    ui::RunMessageLoop();
  });
  ASSERT_TRUE(Eventually([&] { return config != 0; }));

  ASSERT_TRUE(StartGuarding(0));
  for (uint32_t code : {301u, 302u, 705u, 706u}) Raise(code);
  Raise(guard::kAlarmVirusWriteDenied);
  Answer(Dialog(kAlarmDialogs[2]), kIdAlarmClose);
  ASSERT_TRUE(Drained());
  // Make one lost alarm: the count is never reset while its bit is clear.
  Area().lostAlarms = 1;
  Raise(guard::kAlarmVirusRemovedOnRequest);
  ASSERT_TRUE(Drained());
  EXPECT_EQ(Area().lostAlarms, 1);
  ui::Hwnd main = Agent().mainWindow;
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(ReadHostFile(log_), "");
  EXPECT_EQ(access(log_.c_str(), F_OK), -1);
  ASSERT_EQ(g_configUpdates.size(), 2u);
  EXPECT_EQ(g_configUpdates[0], main);
  EXPECT_EQ(g_configUpdates[1], 0u);
  ui::Post(config, ui::WM_CLOSE);
  configThread.join();
  ui::UnregisterClass(kConfigClass);
}

}  // namespace
}  // namespace pelx::test
