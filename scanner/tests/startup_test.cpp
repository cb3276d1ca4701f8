#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <chrono>

#include "engine/engine.h"
#include "platform/fs/path.h"
#include "platform/proc/process.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "scanner/app/app.h"
#include "scanner/app/engine_startup.h"
#include "scanner/options/app_values.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

namespace fs = std::filesystem;

std::string Bin() { return std::getenv("ULBREK_BIN"); }

class Startup : public SettingsTest {};

// Each database is looked for beside the program, then in its parent folder, on its own.
TEST_F(Startup, DatabasesBesideTheProgramOrInItsParent) {
  const std::string c = plat::root::HostPath("c");
  struct Case {
    const char* where;       // folder (below C:\) that gets QTXBIN.DEF, or ""
    const char* macroWhere;  // the same for QTXMACRO.DEF
    uint16_t status;
  };
  const Case cases[] = {
      {"ULBREK\\QTX95", "ULBREK\\QTX95", 0},
      {"ULBREK\\QTX95", "ULBREK", 0},
      {"ULBREK", "ULBREK", 0},
      {"", "", engine::kStatusFileMissing},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.where) + " / " + k.macroWhere);
    fs::remove_all(c + "/ULBREK");
    fs::create_directories(c + "/ULBREK/QTX95");
    auto place = [&](const char* where, const char* name) {
      if (!*where) return;
      std::string folder = c + "/" + where;
      for (char& ch : folder) ch = ch == '\\' ? '/' : ch;
      fs::copy_file(Bin() + "/" + name, folder + "/" + name, fs::copy_options::overwrite_existing);
    };
    place(k.where, "QTXBIN.DEF");
    place(k.macroWhere, "QTXMACRO.DEF");
    PrepareProcessValues("", "C:\\ULBREK\\QTX95");
    EXPECT_EQ(static_cast<int>(g_engineInfo.status), k.status);  // packed: no reference
    EXPECT_EQ(std::string(g_signatureDatabasePath), std::string("C:\\") + (*k.where ? k.where : "ULBREK") + "\\QTXBIN.DEF");
    EXPECT_EQ(std::string(g_macroDatabasePath), std::string("C:\\") + (*k.macroWhere ? k.macroWhere : "ULBREK") + "\\QTXMACRO.DEF");
    if (k.status == 0) {
      EXPECT_GT(static_cast<int>(g_engineInfo.fileRecordCount), 0);
      engine::UnloadDatabase(&g_engineInfo);
    } else {
      EXPECT_EQ(static_cast<int>(g_engineInfo.fileRecordCount), 0);
    }
  }
  // From the root of a drive only the files beside the program count.
  EXPECT_EQ(DatabasePath("C:", "QTXBIN.DEF"), "C:\\QTXBIN.DEF");
}

TEST_F(Startup, CommandLineVersionTextAndMonths) {
  std::string longLine(120, 'x');
  PrepareProcessValues(("/hxr- " + longLine).c_str(), "C:\\ULBREK\\QTX95");
  EXPECT_STREQ(g_versionText, "V.4.35 ");
  EXPECT_EQ(std::string(g_commandLine).size(), 99u);
  PrepareProcessValues("/R /HXR-", "C:\\ULBREK\\QTX95");
  EXPECT_STREQ(g_versionText, "V.4.35 (No HXR)");
  EXPECT_STREQ(g_monthNames[2], "Mars");
  EXPECT_STREQ(g_monthNames[11], "December");
}

// The program itself: a second start brings the first to the front and ends; closing the
// first saves the options.
TEST_F(Startup, SecondStartActivatesTheFirstAndEnds) {
  std::string program = plat::fs::DosFromHost(Bin() + "/QTX95").value_or("");
  ASSERT_FALSE(program.empty());
  plat::proc::Process first = plat::proc::StartProcess(program);
  ASSERT_TRUE(first.Valid());
  plat::ui::Hwnd frame = 0;
  // The window lives in another process: look again until it is there.
  for (int i = 0; i < 2000 && !(frame = plat::ui::FindWindow("QtxntClass", "")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(plat::ui::GetWindowText(frame), "Ulbrek QTX for Windows 95");

  plat::proc::Process second = plat::proc::StartProcess(program + " C:");
  ASSERT_EQ(second.Wait(20000), 0u);
  EXPECT_NE(second.ExitCode(), 0u);
  EXPECT_TRUE(plat::ui::IsWindow(frame));

  EXPECT_EQ(Stored("ScanOptNBool"), "<missing>");  // nothing is written before the end
  plat::ui::Post(frame, plat::ui::WM_CLOSE);
  ASSERT_EQ(first.Wait(20000), 0u);
  EXPECT_EQ(Stored("ScanOptNBool"), "0110000011");
  // The look for a current style made the key, so the defaults of an existing key apply.
  EXPECT_EQ(Stored("RepOptNBool"), "0011000");
}

}  // namespace
}  // namespace qtx::testing
