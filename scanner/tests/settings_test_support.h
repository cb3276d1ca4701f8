#pragma once
// A fresh system root and an empty settings key for each test, and raw access to the key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/bounded.h"
#include "platform/registry/registry.h"
#include "platform/root/root.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"
#include "scanner/options/start_options.h"

namespace qtx::testing {

namespace reg = plat::registry;

inline void ResetOptionsInForce() {
  std::memset(&g_optionFlags, 0, sizeof g_optionFlags);
  std::memset(&g_additionalOptions, 0, sizeof g_additionalOptions);
  std::memset(&g_selectedDrives, 0, sizeof g_selectedDrives);
  g_nextScanText[0] = g_nextStyleText[0] = '\0';
  g_commandLineMode = 0;
  g_activeSelectionCommand = 0;
}

class SettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::root::MakeTestRoot(); }
  void SetUp() override {
    reg::ClearInjectedFailures();
    reg::DeleteTree(reg::kCurrentUser, "SOFTWARE\\ULBREK");
    plat::core::CopyBounded(g_programDirectory, "C:\\ULBREK\\QTX95");
    ResetOptionsInForce();
  }
  void TearDown() override { reg::ClearInjectedFailures(); }

  // Creates the key with the given values (as the previous run's program would have left them).
  static void Store(const std::vector<std::pair<std::string, std::string>>& values) {
    reg::Key key = 0;
    ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, kSettingsKey, reg::kAllAccess, &key), reg::kOk);
    for (const auto& [name, text] : values) reg::SetString(key, name, text);
    reg::CloseKey(key);
  }
  // The stored text, or "<missing>".
  static std::string Stored(const std::string& name) {
    reg::Key key = 0;
    if (reg::OpenKey(reg::kCurrentUser, kSettingsKey, reg::kRead, &key) != reg::kOk) return "<no key>";
    uint32_t type = 0;
    std::vector<uint8_t> data;
    int32_t r = reg::ReadValue(key, name, &type, &data);
    reg::CloseKey(key);
    if (r != reg::kOk) return "<missing>";
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
  }
};

}  // namespace qtx::testing
