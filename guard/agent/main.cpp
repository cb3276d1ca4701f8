// PELX95: the resident agent of the macro-virus guard.
#include "guard/agent/agent.h"
#include "platform/devices/pelx_device.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"

namespace {

// The guard driver is not one of the delivered files; here it is the simulated one.
int GuardMain(const char* commandLine) {
  plat::devices::RegisterPelxDevice();
  plat::registry::SetDamageReporter([](const std::string& message) {
    plat::ui::MessageBox(0, message, "Pellix", plat::ui::MB_OK | plat::ui::MB_ICONEXCLAMATION);
  });
  return pelx::AgentWinMain(plat::proc::ArgumentsOf(commandLine).c_str());
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &GuardMain); }
