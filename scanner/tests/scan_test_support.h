#pragma once
// A fresh system root with the test database loaded into the scanner's engine, default report
// options and helpers that make files on drive C.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "platform/core/bounded.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "scanner/app/app.h"
#include "scanner/app/engine_startup.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/options/start_options.h"
#include "scanner/run/scan_run.h"

namespace qtx::testing {

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    root_ = plat::root::MakeTestRoot();
    plat::fs::InitCurrentDirectory();
    std::filesystem::create_directories(root_ + "/c/ULBREK/QTX95");
    for (const char* name : {"QTXBIN.DEF", "QTXMACRO.DEF"})
      std::filesystem::copy_file(std::string(std::getenv("ULBREK_BIN")) + "/" + name, root_ + "/c/ULBREK/QTX95/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    plat::sync::Clock::UseTestClock(kStartMs);
    std::memset(&g_optionFlags, 0, sizeof g_optionFlags);
    std::memset(&g_additionalOptions, 0, sizeof g_additionalOptions);
    std::memset(&g_selectedDrives, 0, sizeof g_selectedDrives);
    g_optionFlags.ReportToFile = 1;
    g_optionFlags.LogInfectedFiles = 1;
    plat::core::CopyBounded(g_optionFlags.ReportFileName, "C:\\ULBREK.RPT");
    // What a run would take; tests of the worker's parts change this copy.
    g_scanRun.options.Take(g_optionFlags, g_additionalOptions, g_selectedDrives);
    g_commandLineMode = 0;
    g_scanRun.reportLevel = ReportLevel::kNone;
    g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
    g_scanRun.userTypeListInUse = 0;
    g_scanRun.bootAreasScanned = 0;
    g_scanRun.anyDecompressed = g_scanRun.anyNotDecompressed = 0;
    PrepareProcessValues("", "C:\\ULBREK\\QTX95");
    ASSERT_EQ(static_cast<int>(g_engineInfo.status), 0);
  }
  void TearDown() override {
    engine::UnloadDatabase(&g_engineInfo);
    plat::sync::Clock::UseRealClock();
  }
  // Host path of a DOS path on C: ("C:\\A\\B.COM").
  std::string Host(const std::string& dos) const { return plat::fs::HostFromDos(dos).value_or(""); }
  // Makes a file at a DOS path on C: (folders included).
  void Make(const std::string& dos, const std::string& content) const {
    std::string host = root_ + "/c/" + dos.substr(3);
    for (char& ch : host)
      if (ch == '\\') ch = '/';
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << content;
  }
  std::string Read(const std::string& dos) const {
    std::ifstream f(Host(dos), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // 5. Mars 1998 14:03 UTC.
  static constexpr int64_t kStartMs = 889106580000;
  std::string root_;
};

}  // namespace qtx::testing
