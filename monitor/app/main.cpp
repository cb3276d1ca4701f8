// VANTUMX: the tray program of the on-access monitor.
#include <cstdlib>
#include <string>

#include "monitor/app/app.h"
#include "platform/devices/umxmon_device.h"
#include "platform/devices/zoldev_device.h"
#include "platform/ini/ini.h"
#include "platform/proc/program_main.h"
#include "platform/root/root.h"

namespace {

vantumx::CMonitorApp theApp;
int g_argc;
char** g_argv;

// The monitor's drivers are installed with the system; here they are the simulated ones. The
// monitor driver expects the ClientPass byte of the installed UMXMON.CFG, which system.ini
// states ([UMXMON32] ClientPass=, hexadecimal).
void InstallMonitorDrivers() {
  std::string pass = plat::ini::GetString(plat::root::HostPath("system.ini"), "UMXMON32", "ClientPass", "5A");
  plat::devices::RegisterUmxMonitorDevice(static_cast<uint8_t>(std::strtoul(pass.c_str(), nullptr, 16)));
  plat::devices::RegisterZoldevDevice();
}

int MonitorMain(const char*) {
  InstallMonitorDrivers();
  return plat::fw::AfxWinMain(g_argc, g_argv);
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return plat::proc::ProgramMain(argc, argv, &MonitorMain);
}
