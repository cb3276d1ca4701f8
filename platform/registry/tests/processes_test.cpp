#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/root/root.h"

extern char** environ;

namespace reg = plat::registry;

namespace {

struct Peer {
  pid_t pid = -1;
  int out = -1;
};

// Starts the peer program with the given arguments on this process's system root.
Peer StartPeer(const std::vector<std::string>& args, const char* extraEnv = nullptr) {
  Peer p;
  int fds[2];
  if (pipe(fds) != 0) return p;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> argStore = {REGISTRY_PEER};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  std::string extra = extraEnv ? extraEnv : "";
  if (extraEnv) env.push_back(extra.data());
  env.push_back(nullptr);
  if (posix_spawn(&p.pid, REGISTRY_PEER, &actions, nullptr, argv.data(), env.data()) != 0) p.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  p.out = fds[0];
  return p;
}

// Waits for the peer; its exit status (the registry result code) and what it printed.
int Finish(Peer& p, std::string* printed = nullptr) {
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(p.out, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(p.out);
  int status = 0;
  if (waitpid(p.pid, &status, 0) != p.pid || !WIFEXITED(status)) return -1;
  if (printed) *printed = text;
  return WEXITSTATUS(status);
}

int RunPeer(const std::vector<std::string>& args, std::string* printed = nullptr, const char* extraEnv = nullptr) {
  Peer p = StartPeer(args, extraEnv);
  if (p.pid < 0) return -1;
  return Finish(p, printed);
}

const char kKey[] = "HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Shared";

}  // namespace

// A value written by one process is read by the other, both ways, and this process notices
// the other's write without being told.
TEST(TwoProcesses, SeeEachOthersValues) {
  plat::root::MakeTestRoot();
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, "Software\\Ulbrek\\Shared", reg::kAllAccess, &k), reg::kOk);
  ASSERT_EQ(reg::SetString(k, "FromParent", "C:\\ULBREK \"one\""), reg::kOk);
  std::string printed;
  EXPECT_EQ(RunPeer({"get", kKey, "fromparent"}, &printed), 0);
  EXPECT_EQ(printed, "C:\\ULBREK \"one\"");

  char buf[64];
  uint32_t size = sizeof buf;
  ASSERT_EQ(reg::QueryValue(k, "FromChild", nullptr, buf, &size), reg::kNotFound);  // read once before
  EXPECT_EQ(RunPeer({"set", kKey, "FromChild", "two"}), 0);
  size = sizeof buf;
  ASSERT_EQ(reg::QueryValue(k, "FromChild", nullptr, buf, &size), reg::kOk);
  EXPECT_STREQ(buf, "two");
  // Changed again in the other process: the new text shows, the parent's own value stays.
  EXPECT_EQ(RunPeer({"set", kKey, "FROMCHILD", "three"}), 0);
  size = sizeof buf;
  ASSERT_EQ(reg::QueryValue(k, "FromChild", nullptr, buf, &size), reg::kOk);
  EXPECT_STREQ(buf, "three");
  size = sizeof buf;
  EXPECT_EQ(reg::QueryValue(k, "FromParent", nullptr, buf, &size), reg::kOk);
  // A failure injected through the environment reaches the other process's registry.
  EXPECT_EQ(RunPeer({"set", kKey, "Refused", "x"}, nullptr, "ULBREK_REGISTRY_FAIL=set:1:5"), reg::kAccessDenied);
  EXPECT_EQ(reg::QueryValue(k, "Refused", nullptr, nullptr, nullptr), reg::kNotFound);
  reg::CloseKey(k);
}

// Writers in three processes at once lose nothing: each re-reads under the lock before it saves.
TEST(TwoProcesses, ConcurrentWritersLoseNoValue) {
  plat::root::MakeTestRoot();
  constexpr int kEach = 60;
  Peer a = StartPeer({"fill", kKey, "a", std::to_string(kEach)});
  Peer b = StartPeer({"fill", kKey, "b", std::to_string(kEach)});
  ASSERT_GT(a.pid, 0);
  ASSERT_GT(b.pid, 0);
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, "Software\\Ulbrek\\Shared", reg::kAllAccess, &k), reg::kOk);
  for (int i = 0; i < kEach; ++i) {
    std::string name = "p" + std::to_string(i);
    ASSERT_EQ(reg::SetString(k, name, name), reg::kOk);
  }
  EXPECT_EQ(Finish(a), 0);
  EXPECT_EQ(Finish(b), 0);
  for (const char* prefix : {"a", "b", "p"}) {
    for (int i = 0; i < kEach; ++i) {
      std::string name = prefix + std::to_string(i);
      char buf[16];
      uint32_t size = sizeof buf;
      ASSERT_EQ(reg::QueryValue(k, name, nullptr, buf, &size), reg::kOk) << name;
      EXPECT_EQ(std::string(buf), name);
    }
  }
  reg::KeyInfo info;
  ASSERT_EQ(reg::QueryKeyInfo(k, &info), reg::kOk);
  EXPECT_EQ(info.values, 3u * kEach);
  reg::CloseKey(k);
}
