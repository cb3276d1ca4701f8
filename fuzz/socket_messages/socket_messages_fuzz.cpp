// What another process of the user may send over the platform's sockets. Input: a selector
// byte, then the bytes. 0: a stream of window-system requests to this process's socket (no
// window: a request sent to one would wait for this thread to take messages); 1 and 2: command lines to the guard driver's and the monitor
// driver's control handlers; 3: raw bytes to a control socket.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/devices/control_socket.h"
#include "platform/devices/pelx_device.h"
#include "platform/devices/umxmon_device.h"
#include "platform/net/local_socket.h"
#include "platform/root/root.h"
#include "platform/ui/remote.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

std::string g_uiSocket, g_controlSocket;
plat::devices::ControlSocket g_control;

void Start() {
  plat::root::MakeTestRoot();
  plat::ui::remote::StartServer();
  for (int slot = 1; slot < 64 && g_uiSocket.empty(); ++slot) {
    std::string p = plat::root::HostPath("run") + "/ui-" + std::to_string(slot) + ".sock";
    if (access(p.c_str(), F_OK) == 0) g_uiSocket = p;
  }
  Check(!g_uiSocket.empty());
  g_controlSocket = plat::devices::ControlSocketPath("fuzz", getpid());
  g_control.Start(g_controlSocket, [](const std::string& line) { return "got " + line; });
}

// Sends the bytes, ends the sending side, and reads what comes back until the peer ends.
void Exchange(const std::string& path, const uint8_t* data, size_t size) {
  int fd = plat::net::ConnectLocal(path);
  Check(fd >= 0);
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  char buf[4096];
  while (recv(fd, buf, sizeof buf, 0) > 0) {
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = (Start(), true);
  (void)started;
  if (size < 1) return 0;
  std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      Exchange(g_uiSocket, data + 1, size - 1);
      break;
    case 1:
      plat::devices::PelxControlCommand(line);
      break;
    case 2:
      plat::devices::UmxControlCommand(line);
      break;
    default:
      Exchange(g_controlSocket, data + 1, size - 1);
      break;
  }
  return 0;
}
