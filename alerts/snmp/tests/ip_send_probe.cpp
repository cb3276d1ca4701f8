// A program that sends one alert through qtxsnmp, as the monitor and the guard do:
//   ip_send_probe TEXT1 TEXT2 S1 S2 SPECIFIC   prints VTR_IpSend's result.
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "alerts/snmp/qtxsnmp.h"
#include "platform/proc/program_main.h"

namespace {
int g_argc;
char** g_argv;

int Main(const char*) {
  if (g_argc != 6) return 2;
  printf("%d\n", VTR_IpSend(g_argv[1], g_argv[2], atoi(g_argv[3]), atoi(g_argv[4]), atoi(g_argv[5])));
  return 0;
}
}  // namespace

// Linked by import: the program entry attaches qtxsnmp, which opens TCP_IP.CFG.
int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return plat::proc::ProgramMain(argc, argv, &Main);
}
