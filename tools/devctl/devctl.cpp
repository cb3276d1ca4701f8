// Raises what a simulated driver would in a running program, through the control socket that the
// program's driver serves while it is loaded:
//
//   devctl PID alert KIND KEY "LINE1|LINE2|LINE3|LINE4" [SECTORHEX]   on-access monitor alert
//   devctl PID pelx CODE "PATH|VIRUS"                                  macro-virus guard alarm
//
// KIND 1 is a boot-sector alarm (SECTORHEX: up to 512 bytes as hexadecimal digits); KEY is the
// hexadecimal scan code of the answer (1E: the A key). CODE is the guard's alarm code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/devices/control_socket.h"
#include "platform/devices/pelx_device.h"
#include "platform/devices/umxmon_device.h"

namespace {
int Usage() {
  fprintf(stderr,
          "usage: devctl PID alert KIND KEY \"LINE1|LINE2|LINE3|LINE4\" [SECTORHEX]\n"
          "       devctl PID pelx CODE \"PATH|VIRUS\"\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  int pid = atoi(argv[1]);
  if (pid <= 0) return Usage();
  std::string line, socket, what;
  if (strcmp(argv[2], "alert") == 0 && (argc == 6 || argc == 7)) {
    line = std::string("alert ") + argv[3] + " " + argv[4] + " |" + argv[5];
    if (argc == 7) line += std::string("|") + argv[6];
    socket = plat::devices::UmxControlSocketPath(pid);
    what = "monitor";
  } else if (strcmp(argv[2], "pelx") == 0 && argc == 5) {
    line = std::string("alarm ") + argv[3] + " " + argv[4];
    socket = plat::devices::PelxControlSocketPath(pid);
    what = "guard";
  } else {
    return Usage();
  }
  if (line.find('\n') != std::string::npos) return Usage();
  std::string answer = plat::devices::SendControlCommand(socket, line);
  if (answer.empty()) {
    fprintf(stderr, "devctl: no %s driver is loaded in process %d\n", what.c_str(), pid);
    return 1;
  }
  printf("%s\n", answer.c_str());
  return answer == "ok" || answer.rfind("ok ", 0) == 0 ? 0 : 1;
}
