/*
 * Turns names into IPv4 addresses and exchanges UDP datagrams, consulting system.ini for host
 * overrides, the resolver switch and port remaps. Addresses and ports stay in host byte order
 * throughout and are converted only where they enter or leave a socket structure.
 */
#include "platform/net/net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace plat::net {
namespace {

std::string SystemIni() { return plat::root::HostPath("system.ini"); }

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(address);
  return sa;
}

}  // namespace

std::optional<uint32_t> ParseDottedIpv4(std::string_view text) {
  uint32_t result = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    size_t start = pos;
    unsigned value = 0;
    // Takes at most three digits, so a fourth one fails at the next dot or at the final length
    // check. Leading zeros are still decimal: "010" is 10.
    while (pos < text.size() && pos - start < 3 && isdigit(static_cast<unsigned char>(text[pos]))) {
      value = value * 10 + static_cast<unsigned>(text[pos] - '0');
      ++pos;
    }
    if (pos == start || value > 255) return std::nullopt;
    result = (result << 8) | value;
  }
  if (pos != text.size()) return std::nullopt;
  return result;
}

std::string FormatIpv4(uint32_t address) {
  char buf[16];
  snprintf(buf, sizeof buf, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
           address & 0xFF);
  return buf;
}

std::optional<uint32_t> ResolveHost(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (auto dotted = ParseDottedIpv4(name)) return dotted;
  std::string ini = SystemIni();
  std::string key(name);
  // HasKey separates an empty entry from a missing one. An entry that is empty or not a dotted
  // address ends the lookup without a result instead of falling through to the system resolver.
  if (plat::ini::HasKey(ini, "Hosts", key)) return ParseDottedIpv4(plat::ini::GetString(ini, "Hosts", key));
  if (plat::ini::GetInt(ini, "Network", "SystemResolver", 1) == 0) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(key.c_str(), nullptr, &hints, &list) != 0 || !list) return std::nullopt;
  uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(list);
  return address;
}

std::string LocalHostName() {
  std::string name = plat::ini::GetString(SystemIni(), "Network", "HostName");
  if (!name.empty()) return name;
  char buf[256];
  if (gethostname(buf, sizeof buf) != 0) return {};
  // gethostname may leave a cut-off name without a terminator.
  buf[sizeof buf - 1] = '\0';
  return buf;
}

uint16_t RemapPort(uint16_t port) {
  long to = plat::ini::GetInt(SystemIni(), "PortRemap", std::to_string(port), -1);
  // A missing entry reads as -1, and it or an entry such as 0 or 70000 leaves the port as it is.
  // The result is not looked up again, so remaps do not chain.
  return (to > 0 && to <= 65535) ? static_cast<uint16_t>(to) : port;
}

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open() {
  Close();
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd_ >= 0;
}

void UdpSocket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool UdpSocket::Bind(uint32_t address, uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  return fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// After a Bind to port 0 this gives the port the system chose; 0 means there is no socket or the
// query failed.
uint16_t UdpSocket::LocalPort() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

bool UdpSocket::SendTo(uint32_t address, uint16_t port, const void* data, size_t size) {
  if (fd_ < 0) return false;
  // Only the destination is remapped. Bind takes its port as given, so a receiver must bind to the
  // remapped port itself.
  sockaddr_in sa = MakeAddress(address, RemapPort(port));
  ssize_t sent = sendto(fd_, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  return sent >= 0 && static_cast<size_t>(sent) == size;
}

long UdpSocket::ReceiveFrom(void* data, size_t size, int timeoutMs, uint32_t* fromAddress, uint16_t* fromPort) {
  if (fd_ < 0) return -1;
  pollfd p{fd_, POLLIN, 0};
  // A timeout and a poll error both end as -1. A negative timeoutMs waits without limit.
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // MSG_TRUNC returns the datagram's full length even when the buffer is smaller: 1500 bytes into
  // a 512-byte buffer gives n = 1500, which is cut to 512 below. An empty datagram returns 0,
  // distinct from -1.
  ssize_t n = recvfrom(fd_, data, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n < 0) return -1;
  if (fromAddress) *fromAddress = ntohl(sa.sin_addr.s_addr);
  if (fromPort) *fromPort = ntohs(sa.sin_port);
  return static_cast<size_t>(n) > size ? static_cast<long>(size) : static_cast<long>(n);
}

}  // namespace plat::net
