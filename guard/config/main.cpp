// pelxcfg: the configuration program of the macro-virus guard.
#include "guard/config/pages.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "platform/ui/messages.h"

namespace {

// Installs a message box as the reporter of registry damage before PelxcfgMain runs, then passes
// on the show command the process was started with, or SW_SHOW when there was none.
int ConfigMain(const char*) {
  plat::registry::SetDamageReporter([](const std::string& message) {
    plat::ui::MessageBox(0, message, "Pellix Configuration", plat::ui::MB_OK | plat::ui::MB_ICONEXCLAMATION);
  });
  return pelxcfg::PelxcfgMain(plat::proc::StartShowCommand().value_or(plat::ui::SW_SHOW));
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &ConfigMain); }
