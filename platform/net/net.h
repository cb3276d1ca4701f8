#pragma once
// Sockets and name lookup for the suite's network code: UDP datagrams over BSD sockets, host
// names and addresses, all honouring the settings of the system root's system.ini, so that tests
// never wait on DNS and a receiver can listen on a high loopback port.
//
// system.ini sections read here (every value is re-read at each call):
//
//   [Network]
//   HostName=WKS01          the name this workstation gives for itself (default: the host's)
//   SystemResolver=1        0: names that are neither dotted addresses nor listed in [Hosts]
//                           do not resolve (no DNS query is made)
//   [Hosts]
//   name=a.b.c.d            name overrides, names compared without regard to case; an empty
//                           value makes the name unresolvable
//   [PortRemap]
//   162=16162               a datagram sent to UDP port 162 goes to port 16162 instead
//   [NetWare]               the NetWare client stand-in: see netware/netware.h
//
// Addresses are IPv4 in host byte order (0x7F000001 is 127.0.0.1).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::net {

// "a.b.c.d" with four decimal parts of 0..255, nothing else.
std::optional<uint32_t> ParseDottedIpv4(std::string_view text);
std::string FormatIpv4(uint32_t address);

// A dotted address as it stands, else the [Hosts] override, else the system resolver's first
// IPv4 address (unless SystemResolver=0).
std::optional<uint32_t> ResolveHost(std::string_view name);
// The workstation's own host name ([Network] HostName, else the host's); empty on failure.
std::string LocalHostName();
// The port that a datagram for `port` really goes to.
uint16_t RemapPort(uint16_t port);

// A UDP socket. Closed by its destructor.
class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  bool Open();
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Binds to address:port (port 0: any free port).
  bool Bind(uint32_t address, uint16_t port);
  uint16_t LocalPort() const;
  // Sends one datagram to address:port after the port remap; true when all of it went out.
  bool SendTo(uint32_t address, uint16_t port, const void* data, size_t size);
  // Receives one datagram, waiting at most timeoutMs for it (an I/O wait, not a sleep). Returns
  // its length (cut to size), or -1 when none came.
  long ReceiveFrom(void* data, size_t size, int timeoutMs, uint32_t* fromAddress = nullptr,
                   uint16_t* fromPort = nullptr);

 private:
  int fd_ = -1;
};

}  // namespace plat::net
