// The test program starts as a program of the suite does; the macro database lies beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "guard/config/tests/fixture.h"
#include "platform/root/root.h"

namespace pelxcfg::test {
std::atomic<int> FakeAgent::refreshes{0};
std::atomic<int> FakeAgent::closes{0};
}  // namespace pelxcfg::test

int main(int argc, char** argv) {
  plat::root::MakeTestRoot();
  if (int code = plat::proc::StartProgram(argc, argv)) return code;
  std::ifstream in(std::string(getenv("ULBREK_BIN")) + "/QTXMACRO.DEF", std::ios::binary);
  std::ofstream out(pelxcfg::test::HostFile("QTXMACRO.DEF"), std::ios::binary);
  out << in.rdbuf();
  out.close();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
