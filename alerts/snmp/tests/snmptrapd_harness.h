#pragma once
// net-snmp's snmptrapd on a loopback port as the receiver of traps in tests: a child process
// read line by line, the decoding of its one-line trap format, and its start in a test root
// whose system.ini remaps the trap port and names the hosts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/net/net.h"

extern char** environ;

namespace alerts::snmp::testing {

// A child process whose standard output we read line by line.
class Child {
 public:
  bool Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    return rc == 0;
  }
  // The next line that contains `marker`, waiting at most timeoutMs in all; empty when none.
  std::string LineWith(const std::string& marker, int timeoutMs = 30000) {
    for (int waited = 0; waited <= timeoutMs;) {
      size_t eol;
      while ((eol = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        if (line.find(marker) != std::string::npos) return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return {};
        buffer_.append(buf, static_cast<size_t>(n));
      } else {
        waited += 100;
      }
    }
    return {};
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// What snmptrapd printed of one trap.
struct Decoded {
  std::string agent, enterprise, generic, specific, security;
  std::vector<std::string> oids, values;
};

inline std::string Field(const std::string& line, const std::string& name) {
  size_t at = line.find("|" + name + "=");
  if (at == std::string::npos) return {};
  at += name.size() + 2;
  size_t end = line.find('|', at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

inline Decoded Decode(const std::string& line) {
  Decoded d;
  d.agent = Field(line, "AGENT");
  d.enterprise = Field(line, "ENT");
  d.generic = Field(line, "GEN");
  d.specific = Field(line, "SPEC");
  if (!d.specific.empty() && d.specific[0] == '.') d.specific.erase(0, 1);
  d.security = Field(line, "SEC");
  std::string vars = line.substr(line.find("VARS=") + 5);
  size_t pos = 0;
  while (pos < vars.size()) {
    size_t tab = vars.find('\t', pos);
    std::string one = vars.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
    size_t eq = one.find(" = STRING: \"");
    if (eq != std::string::npos && one.size() >= eq + 13) {
      d.oids.push_back(one.substr(0, eq));
      std::string quoted = one.substr(eq + 12, one.size() - eq - 13), value;
      for (size_t i = 0; i < quoted.size(); ++i) value += (quoted[i] == '\\' && i + 1 < quoted.size()) ? quoted[++i] : quoted[i];
      d.values.push_back(value);
    }
    if (tab == std::string::npos) break;
    pos = tab + 1;
  }
  return d;
}

// Starts snmptrapd on a free loopback port; system.ini of the root sends port 162 there, names
// this host WKSTN-01 (10.1.2.3) and resolves "manager" to loopback.
inline bool StartTrapd(const std::string& root, Child* trapd, uint16_t* port) {
  std::string ini = root + "/system.ini";
  plat::net::UdpSocket probe;
  if (!probe.Open() || !probe.Bind(0x7F000001, 0)) return false;
  *port = probe.LocalPort();
  probe.Close();
  plat::ini::WriteString(ini, "PortRemap", "162", std::to_string(*port));
  plat::ini::WriteString(ini, "Network", "SystemResolver", "0");
  plat::ini::WriteString(ini, "Network", "HostName", "WKSTN-01");
  plat::ini::WriteString(ini, "Hosts", "WKSTN-01", "10.1.2.3");
  plat::ini::WriteString(ini, "Hosts", "manager", "127.0.0.1");
  plat::ini::WriteString(ini, "Hosts", "ghost", "");

  std::string conf = root + "/snmptrapd.conf";
  FILE* f = fopen(conf.c_str(), "w");
  fputs("disableAuthorization yes\n", f);
  fclose(f);
  mkdir((root + "/snmp").c_str(), 0700);
  setenv("SNMP_PERSISTENT_DIR", (root + "/snmp").c_str(), 1);
  if (!trapd->Start({"/usr/sbin/snmptrapd", "-f", "-Lo", "-n", "-C", "-c", conf, "-M", "/dev/null", "-m", "", "-On",
                     "-F", "TRAP|AGENT=%a|ENT=%N|GEN=%w|SPEC=%q|SEC=%P|VARS=%V\t%v\n",
                     "udp:127.0.0.1:" + std::to_string(*port)}))
    return false;
  return !trapd->LineWith("NET-SNMP version").empty();
}

}  // namespace alerts::snmp::testing
