// The local sockets of the platform: a peer of another user is refused on both ends, by every
// kind of socket (the window system's and the simulated drivers' control sockets); socket files
// go when their process ends or, when it died, at the next start of a listener beside them.
// The other user is a real one: the tests run as root and start their foreign peers as nobody.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/devices/control_socket.h"
#include "platform/net/local_socket.h"
#include "platform/root/root.h"
#include "platform/ui/remote.h"

namespace net = plat::net;

namespace {

constexpr uid_t kNobody = 65534;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string MakeFolder() {
  char templ[] = "/tmp/ulbrek-sock-XXXXXX";
  std::string dir = mkdtemp(templ);
  chmod(dir.c_str(), 0777);  // the folder modes loosened, so only the peer check stands in the way
  return dir;
}

// Runs a python script, as nobody when foreign; its first line of output.
std::string RunPython(bool foreign, const std::string& script, const std::string& args) {
  std::string file = MakeFolder() + "/peer.py";
  FILE* f = fopen(file.c_str(), "w");
  fputs(script.c_str(), f);
  fclose(f);
  chmod(file.c_str(), 0644);
  std::string command = std::string(foreign ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                        "timeout 10 python3 " + file + " " + args + " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    if (fgets(buf, sizeof buf, p)) out = buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Connects, sends the bytes (hex), and tells how many bytes came back before the end.
const char kClient[] = R"(import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(5)
try:
    s.connect(sys.argv[1])
except OSError as e:
    print("no connection", e.errno); sys.exit(0)
got = 0
try:
    s.sendall(bytes.fromhex(sys.argv[2]))
    while True:
        d = s.recv(65536)
        if not d: break
        got += len(d)
        if got >= int(sys.argv[3]): break
except OSError as e:
    pass
print("answered", got)
)";

bool Answered(bool foreign, const std::string& path, const std::string& hex, int expect) {
  std::string out = RunPython(foreign, kClient, path + " " + hex + " " + std::to_string(expect));
  EXPECT_EQ(out.rfind("answered ", 0), 0u) << out;  // it could connect: the modes let it
  return out.rfind("answered ", 0) == 0 && atoi(out.c_str() + 9) > 0;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

}  // namespace

// First, before any thread of this process exists: a forked child listens and ends.
TEST(LocalSocket, FilesGoAtExitAndStaleOnesAtTheNextStart) {
  std::string dir = MakeFolder();
  std::string normal = dir + "/normal.sock", killed = dir + "/killed.sock", live = dir + "/live.sock";
  auto child = [](const std::string& path, bool dies) {
    pid_t pid = fork();
    if (pid == 0) {
      net::LocalListener l;
      if (!l.Listen(path, 1)) _exit(3);
      if (dies) _exit(0);  // as if killed: nothing runs at exit
      exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(child(normal, false), 0);
  EXPECT_FALSE(Exists(normal));
  ASSERT_EQ(child(killed, true), 0);
  EXPECT_TRUE(Exists(killed));

  net::LocalListener alive;
  ASSERT_TRUE(alive.Listen(live, 1));
  struct stat st;
  ASSERT_EQ(stat(live.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(Exists(killed));  // nobody listened there any more
  net::LocalListener second;
  EXPECT_FALSE(second.Listen(live, 1));  // a live socket is never taken over
  EXPECT_TRUE(Exists(live));
  alive.Close();
  EXPECT_FALSE(Exists(live));
}

TEST(LocalSocket, APeerOfAnotherUserIsRefusedByEveryKind) {
  std::string root = plat::root::MakeTestRoot();
  std::string run = plat::root::HostPath("run");
  chmod(root.c_str(), 0755);
  chmod(run.c_str(), 0777);

  plat::devices::ControlSocket control;
  std::string controlPath = plat::devices::ControlSocketPath("test", getpid());
  control.Start(controlPath, [](const std::string& line) { return "echo " + line; });
  plat::ui::remote::StartServer();
  std::string uiPath;
  for (int slot = 1; slot < 16 && uiPath.empty(); ++slot) {
    std::string p = run + "/ui-" + std::to_string(slot) + ".sock";
    if (Exists(p)) uiPath = p;
  }
  ASSERT_FALSE(uiPath.empty());
  ASSERT_TRUE(Exists(controlPath));
  chmod(uiPath.c_str(), 0666);
  chmod(controlPath.c_str(), 0666);

  // A request of the window system: list the windows (op 8), no text.
  std::string listRequest(32, '\0');
  listRequest[0] = 8;
  struct Kind {
    const char* name;
    std::string path;
    std::string request;
    int answerBytes;
  } kinds[] = {
      {"window system", uiPath, listRequest, 16},
      {"driver control", controlPath, "ping\n", 10},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(Answered(false, k.path, Hex(k.request), k.answerBytes));
    EXPECT_FALSE(Answered(true, k.path, Hex(k.request), k.answerBytes));
  }
  control.Stop();
  EXPECT_FALSE(Exists(controlPath));
}

TEST(LocalSocket, AListenerOfAnotherUserIsNotTalkedTo) {
  std::string dir = MakeFolder();
  std::string path = dir + "/foreign.sock";
  const char kServer[] = R"(import socket, sys, os
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o666); s.listen(4); s.settimeout(2)
print("ready", flush=True)
while True:
    try:
        c, _ = s.accept()
    except OSError:
        break
    try:
        c.sendall(b"hello\n")
    except OSError:
        pass
    c.close()
)";
  std::string file = dir + "/server.py";
  FILE* f = fopen(file.c_str(), "w");
  fputs(kServer, f);
  fclose(f);
  chmod(file.c_str(), 0644);
  std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups timeout 10 python3 " + file + " " + path;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_TRUE(p);
  char buf[64] = {};
  ASSERT_TRUE(fgets(buf, sizeof buf, p));
  ASSERT_STREQ(buf, "ready\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_EQ(st.st_uid, kNobody);

  EXPECT_EQ(net::ConnectLocal(path), -1);
  EXPECT_EQ(plat::devices::SendControlCommand(path, "ping"), "");
  // The same socket reached without the check answers: the refusal is the check's.
  int raw = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  char hello[6] = {};
  EXPECT_EQ(recv(raw, hello, sizeof hello, MSG_WAITALL), 6);
  close(raw);
  pclose(p);
}
