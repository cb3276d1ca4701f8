/*
 * Opens and accepts Unix stream connections between processes of the same user. Listen clears dead
 * socket files from the folder, prepares its socket under a temporary name and renames it into
 * place. Paths being listened on are kept in a process-wide list under g_mutex, which an exit
 * handler uses to remove them. To stop, call Shutdown, let the accepting thread leave Accept, then
 * call Close.
 */
#include "platform/net/local_socket.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/bounded.h"

namespace plat::net {
namespace {

bool Address(const std::string& path, sockaddr_un* addr) {
  *addr = sockaddr_un{};
  addr->sun_family = AF_UNIX;
  return plat::core::CopyBounded(addr->sun_path, path);
}

// Socket files this process listens on, removed when it exits normally.
std::mutex g_mutex;
std::vector<std::string>* g_listening = nullptr;
// The process that created the list. A forked child inherits the list and the exit handler, and
// this id tells it apart from its parent.
pid_t g_owner = 0;

void RemoveAtExit() {
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_listening || getpid() != g_owner) return;  // a child that did not exec removes nothing
  for (const std::string& path : *g_listening) unlink(path.c_str());
  g_listening->clear();
}

void Track(const std::string& path) {
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_listening) {
    g_listening = new std::vector<std::string>;  // outlives static destructors
    g_owner = getpid();
    atexit(RemoveAtExit);
  }
  g_listening->push_back(path);
}

void Untrack(const std::string& path) {
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_listening) return;
  for (auto it = g_listening->begin(); it != g_listening->end(); ++it) {
    if (*it == path) {
      g_listening->erase(it);
      return;
    }
  }
}

// Whether a process listens at path: a connection is taken, or waits in a full backlog.
bool SomeoneListens(const std::string& path) {
  sockaddr_un addr;
  if (!Address(path, &addr)) return false;
  // Non-blocking, because a connect to a listener with a full backlog would otherwise wait; here
  // it fails at once with EAGAIN.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // cannot tell: leave it alone
  bool listens = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 || errno == EAGAIN;
  close(fd);
  return listens;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool SameUser(uid_t peer) { return peer == getuid(); }

bool PeerIsThisUser(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  // Every failure to learn the peer's user counts as a different user.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && SameUser(cred.uid);
}

void RemoveStaleSockets(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  // Paths are gathered first and removed after closedir, so the folder does not change under
  // readdir.
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    // The length is tested first because the subtraction would wrap for shorter names. The
    // temporary names from Listen do not end in .sock, so a listener still being set up is passed
    // over.
    if (name.size() < 5 || name.substr(name.size() - 5) != ".sock") continue;
    std::string path = folder + "/" + e->d_name;
    struct stat st;
    // lstat does not follow links, so a link to a socket is left alone.
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) continue;
    if (!SomeoneListens(path)) stale.push_back(path);
  }
  closedir(d);
  for (const std::string& path : stale) unlink(path.c_str());
}

LocalListener::~LocalListener() { Close(); }

bool LocalListener::Listen(const std::string& path, int backlog) {
  // The descriptor stays set after Shutdown, so Close is needed before listening again.
  if (fd_ >= 0) return false;
  const std::string folder = FolderOf(path);
  RemoveStaleSockets(folder);
  if (SomeoneListens(path)) return false;
  // Bound and made private under a name of its own first, so that no other process takes it
  // for a stale socket or reaches it before its mode is set.
  static std::atomic<unsigned> counter{0};
  const std::string temporary = folder + "/.bind-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  sockaddr_un addr, finalAddr;
  // The final path must fit a socket address too, although only the temporary one is bound,
  // because clients connect by it.
  if (!Address(path, &finalAddr) || !Address(temporary, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A dead process that had the same id may have left this name behind, and bind fails on an
  // existing file.
  unlink(temporary.c_str());
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  // The mode is set before listen, and the rename comes last, so the public name appears only once
  // the socket is private and accepting. The rename also replaces a dead socket file in one step.
  ok = ok && chmod(temporary.c_str(), 0600) == 0 && listen(fd, backlog) == 0 && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  Track(path_);
  return true;
}

int LocalListener::Accept() {
  for (;;) {
    int fd = fd_;
    if (fd < 0) return -1;
    int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      // A signal, or a client that gave up before being accepted, does not end the wait.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    if (PeerIsThisUser(c)) return c;
    close(c);  // another user's process: no answer at all
  }
}

void LocalListener::Shutdown() {
  if (fd_ < 0) return;
  // The descriptor stays open here: if it were closed, its number could be reused while another
  // thread is still about to call accept on it.
  shutdown(fd_, SHUT_RDWR);  // wakes an Accept
  if (!path_.empty()) {
    unlink(path_.c_str());
    Untrack(path_);
    // With the path cleared, a second Shutdown or the destructor cannot remove a socket file that
    // someone else has since put there.
    path_.clear();
  }
}

void LocalListener::Close() {
  Shutdown();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int ConnectLocal(const std::string& path) {
  sockaddr_un addr;
  if (!Address(path, &addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The listener's user is checked before the descriptor is handed out, so the caller sends
  // nothing to another user's process.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsThisUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace plat::net
