#include "platform/devices/control_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/root/root.h"

namespace plat::devices {
namespace {

constexpr size_t kMaxLine = 4096;

bool Address(const std::string& path, sockaddr_un* addr) {
  *addr = sockaddr_un{};
  if (path.size() >= sizeof addr->sun_path) return false;
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string ReadLine(int fd) {
  std::string line;
  char ch;
  while (line.size() < kMaxLine && read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

void Serve(int fd, const ControlSocket::Handler& handler) {
  for (;;) {
    int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    timeval tv{2, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string answer = handler(ReadLine(c)) + "\n";
    ssize_t ignored = write(c, answer.data(), answer.size());
    (void)ignored;
    close(c);
  }
}

}  // namespace

void ControlSocket::Start(const std::string& path, Handler handler) {
  if (fd_ >= 0) return;  // already listening
  mkdir(root::HostPath("run").c_str(), 0700);
  sockaddr_un addr;
  if (!Address(path, &addr)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  path_ = path;
  thread_ = std::thread([fd, handler = std::move(handler)] { Serve(fd, handler); });
}

void ControlSocket::Stop() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);  // wakes the accept
  if (thread_.joinable()) thread_.join();
  close(fd_);
  unlink(path_.c_str());
  fd_ = -1;
}

std::string ControlSocketPath(const std::string& prefix, int pid) {
  return root::HostPath("run") + "/" + prefix + "-" + std::to_string(pid) + ".sock";
}

std::string SendControlCommand(const std::string& path, const std::string& line) {
  sockaddr_un addr;
  if (!Address(path, &addr) || line.find('\n') != std::string::npos) return {};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return {};
  }
  std::string out = line + "\n";
  std::string answer;
  if (write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) answer = ReadLine(fd);
  close(fd);
  return answer;
}

}  // namespace plat::devices
