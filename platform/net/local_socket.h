#pragma once
// Unix stream sockets between the processes of one user in the system root's run/ folder: the
// window system's and the simulated drivers' sockets all listen and connect through here, so
// that every one of them checks the peer's user on both ends, is private to the user, and leaves
// no socket file behind (removed when closed and at exit; those of processes that died are
// removed the next time a process starts listening in that folder).
#include <sys/types.h>

#include <string>

namespace plat::net {

class LocalListener {
 public:
  LocalListener() = default;
  ~LocalListener();
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Listens at path (mode 0600), taking the place of a socket file that nobody listens on.
  bool Listen(const std::string& path, int backlog);
  // The next connection from a process of this user; those of other users are closed unanswered.
  // -1 once the listener is closed.
  int Accept();
  // Stops listening and removes the file: an Accept waiting in another thread returns -1.
  void Shutdown();
  // Shutdown, then closes the socket itself; call it once no other thread is in Accept.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A connection to the socket at path; -1 when nobody listens there or the listener belongs to
// another user.
int ConnectLocal(const std::string& path);

// Whether the peer of a connected Unix socket runs as this process's user.
bool PeerIsThisUser(int fd);
// The check itself, apart from the socket: the peer's user id against ours.
bool SameUser(uid_t peer);

// Removes every socket file of this user in folder that no process listens on.
void RemoveStaleSockets(const std::string& folder);

}  // namespace plat::net
