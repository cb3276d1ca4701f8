/*
 * Carries one command line and one answer line over a local socket, with the serving and the
 * asking side both here. Start opens a listener and gives it to a thread that serves one
 * connection after another. Stop shuts the listener down, joins the thread and only then frees the
 * listener.
 */
#include "platform/devices/control_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/net/local_socket.h"
#include "platform/root/root.h"

namespace plat::devices {
namespace {

constexpr size_t kMaxLine = 4096;

// One line without its end; false when the peer stopped (or waited too long) before ending it.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char ch;
  while (read(fd, &ch, 1) == 1) {
    if (ch == '\n') return true;
    // A line of exactly 4096 characters still passes when its newline comes next; one more
    // character fails it.
    if (line->size() == kMaxLine) return false;
    *line += ch;
  }
  return false;
}

void Serve(net::LocalListener* listener, const ControlSocket::Handler& handler) {
  for (;;) {
    int c = listener->Accept();
    if (c < 0) return;
    // The two seconds apply to each read, so a silent client is dropped and the next one gets its
    // turn.
    timeval tv{2, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string line;
    if (ReadLine(c, &line)) {
      std::string answer = handler(line) + "\n";
      ssize_t ignored = send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      (void)ignored;
    }
    close(c);
  }
}

}  // namespace

ControlSocket::ControlSocket() = default;
ControlSocket::~ControlSocket() { Stop(); }

void ControlSocket::Start(const std::string& path, Handler handler) {
  if (listener_ && listener_->IsOpen()) return;  // already listening
  mkdir(root::HostPath("run").c_str(), 0700);
  auto listener = std::make_unique<net::LocalListener>();
  if (!listener->Listen(path, 4)) return;
  listener_ = std::move(listener);
  // The thread holds a plain pointer to the listener, which is why Stop joins before it resets
  // listener_.
  thread_ = std::thread([l = listener_.get(), handler = std::move(handler)] { Serve(l, handler); });
}

void ControlSocket::Stop() {
  if (!listener_) return;
  listener_->Shutdown();  // wakes the accept
  if (thread_.joinable()) thread_.join();
  listener_.reset();
}

std::string ControlSocketPath(const std::string& prefix, int pid) {
  return root::HostPath("run") + "/" + prefix + "-" + std::to_string(pid) + ".sock";
}

std::string SendControlCommand(const std::string& path, const std::string& line) {
  // The server ends the command at the first newline, so a line holding one would arrive cut
  // short.
  if (line.find('\n') != std::string::npos) return {};
  int fd = net::ConnectLocal(path);
  if (fd < 0) return {};
  std::string out = line + "\n";
  std::string answer;
  if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size())) ReadLine(fd, &answer);
  close(fd);
  return answer;
}

}  // namespace plat::devices
