#pragma once
// The control socket a simulated driver serves while it is loaded, so that tools/devctl can make
// it raise what the real driver would: one command line per connection, answered with one line.
#include <functional>
#include <string>
#include <thread>

namespace plat::devices {

class ControlSocket {
 public:
  using Handler = std::function<std::string(const std::string& line)>;
  ~ControlSocket() { Stop(); }
  // Listens on the host path (in the system root's run folder) until Stop; a no-op while it
  // listens already.
  void Start(const std::string& path, Handler handler);
  void Stop();

 private:
  int fd_ = -1;
  std::string path_;
  std::thread thread_;
};

// Host path of a driver's control socket in a process: run/PREFIX-PID.sock in the system root.
std::string ControlSocketPath(const std::string& prefix, int pid);

// Sends one command line to a process's control socket; the answer line, or empty when no
// driver of that kind is loaded there.
std::string SendControlCommand(const std::string& path, const std::string& line);

}  // namespace plat::devices
