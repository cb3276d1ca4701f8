#pragma once
// The control socket a simulated driver serves while it is loaded, so that tools/devctl can make
// it raise what the real driver would: one command line per connection, answered with one line.
// Only processes of the same user are served (the socket is a local one of platform/net).
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace plat::net {
class LocalListener;
}

namespace plat::devices {

class ControlSocket {
 public:
  using Handler = std::function<std::string(const std::string& line)>;
  ControlSocket();
  ~ControlSocket();
  // Listens on the host path (in the system root's run folder) until Stop; a no-op while it
  // listens already.
  void Start(const std::string& path, Handler handler);
  void Stop();

 private:
  std::unique_ptr<net::LocalListener> listener_;
  std::thread thread_;
};

// Host path of a driver's control socket in a process: run/PREFIX-PID.sock in the system root.
std::string ControlSocketPath(const std::string& prefix, int pid);

// Sends one command line to a process's control socket; the answer line, or empty when no
// driver of that kind is loaded there.
std::string SendControlCommand(const std::string& path, const std::string& line);

}  // namespace plat::devices
