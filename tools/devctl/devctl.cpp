// Raises a monitor alert in a running program, as the monitor driver would, through the
// control socket that the program's simulated UMXMON32.VXD serves.
//
//   devctl PID alert KIND KEY "LINE1|LINE2|LINE3|LINE4" [SECTORHEX]
//
// KIND 1 is a boot-sector alarm (SECTORHEX: up to 512 bytes as hexadecimal digits); KEY is the
// hexadecimal scan code of the answer (1E: the A key).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/devices/umxmon_device.h"

namespace {
int Usage() {
  fprintf(stderr, "usage: devctl PID alert KIND KEY \"LINE1|LINE2|LINE3|LINE4\" [SECTORHEX]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if ((argc != 6 && argc != 7) || strcmp(argv[2], "alert") != 0) return Usage();
  int pid = atoi(argv[1]);
  if (pid <= 0) return Usage();
  std::string line = std::string("alert ") + argv[3] + " " + argv[4] + " |" + argv[5];
  if (argc == 7) line += std::string("|") + argv[6];
  if (line.find('\n') != std::string::npos) return Usage();
  std::string path = plat::devices::UmxControlSocketPath(pid);
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return Usage();
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    fprintf(stderr, "devctl: no monitor driver is loaded in process %d\n", pid);
    return 1;
  }
  line += "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  std::string answer;
  char c;
  while (answer.size() < 512 && read(fd, &c, 1) == 1 && c != '\n') answer += c;
  close(fd);
  printf("%s\n", answer.c_str());
  return answer == "ok" ? 0 : 1;
}
