// The test program starts as a program of the suite does, so that the libraries it links are
// attached: TCP_IP.CFG beside it must be in place before that.
#include <gtest/gtest.h>

#include <string>

#include "monitor/app/tests/app_fixture.h"

namespace vantumx::test {
CMonitorApp g_testApp;
}  // namespace vantumx::test

int main(int argc, char** argv) {
  plat::root::MakeTestRoot();
  plat::sync::Clock::UseTestClock(umx::test::kTestTime);
  std::string tool = std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild";
  std::string cfg = plat::proc::ProgramHostFolder() + "/TCP_IP.CFG";
  if (umx::test::Shell(tool + " tcpip '" + cfg + "' --names --text 'Drevix alert' --community ops-team manager") != 0)
    return 2;
  if (int code = plat::proc::StartProgram(argc, argv)) return code;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
