// The test program starts as a program of the suite does, so that the libraries it links are
// attached: TCP_IP.CFG beside it must be in place before that.
#include <gtest/gtest.h>

#include <string>

#include "guard/agent/tests/agent_fixture.h"

int main(int argc, char** argv) {
  plat::root::MakeTestRoot();
  plat::sync::Clock::UseTestClock(pelx::test::kTestTime);
  std::string tool = std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild";
  std::string cfg = plat::proc::ProgramHostFolder() + "/TCP_IP.CFG";
  if (system((tool + " tcpip '" + cfg + "' --names --text 'Pellix alarm' --community ops-team manager >/dev/null 2>&1").c_str()) != 0)
    return 2;
  if (int code = plat::proc::StartProgram(argc, argv)) return code;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
