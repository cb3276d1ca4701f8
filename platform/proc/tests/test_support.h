#pragma once
// Shared by the proc tests: a fresh system root per test and the module event log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/root/root.h"

class ProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    log_ = root_ + "/modules.log";
    setenv("TESTMOD_LOG", log_.c_str(), 1);
    unsetenv("TESTMOD_FAIL_BASE");
  }

  // Events logged by the test modules since the last call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(log_.c_str());
    return lines;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Folder of the test programs, modules and helpers.
  static std::string TestsFolder() {
    std::string self = ReadLink("/proc/self/exe");
    return self.substr(0, self.rfind('/'));
  }

  static std::string ReadLink(const char* path) {
    char buf[4096];
    ssize_t n = readlink(path, buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }

  std::string root_;
  std::string log_;
};
