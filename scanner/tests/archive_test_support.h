#pragma once
// Shared by the archive tests: a test root with drive D: over a scratch folder, files, the
// fixture tools, and a test clock that moves on whenever the worker sleeps (never while it waits
// for an unpacker, which ends by itself or when the test says time is up).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/drives.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "scanner/archive/archive_unpack.h"

namespace qtx::testing {

using Bytes = std::vector<uint8_t>;

inline void WriteBytes(const std::string& path, const std::string& data, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << data;
  chmod(path.c_str(), mode);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

inline int Shell(const std::string& command) { return system(command.c_str()); }

// Moves the test clock on by half a second whenever a thread sleeps on it, except while the
// archive road waits for its unpacker.
class ClockAdvancer {
 public:
  ClockAdvancer() {
    plat::sync::Clock::UseTestClock(1'000'000'000'000);
    thread_ = std::thread([this] {
      while (!stop_) {
        if (!WaitingForUnpacker() && plat::sync::Clock::Waiters() > 0)
          plat::sync::Clock::Advance(500);
        else
          usleep(200);
      }
    });
  }
  ~ClockAdvancer() {
    stop_ = true;
    thread_.join();
    plat::sync::Clock::UseRealClock();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    dir_ = root_ + "/d";
    mkdir(dir_.c_str(), 0755);
    ini_ = root_ + "/system.ini";
    ASSERT_TRUE(plat::ini::WriteString(root_ + "/drives.ini", "D", "Path", dir_));
    plat::fs::ReloadDrives();
    const char* bin = getenv("ULBREK_BIN");
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(plat::ini::WriteString(ini_, "Programs", "Command", std::string(bin) + "/COMMAND"));
    temp_ = root_ + "/c/WINDOWS/TEMP";
  }

  std::string Tool(const std::string& name) const { return std::string(getenv("ULBREK_TOOLS")) + "/" + name; }

  std::string root_, dir_, ini_, temp_;
};

}  // namespace qtx::testing
