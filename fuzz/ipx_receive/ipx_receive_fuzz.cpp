// What an alert receiver gets over IPX: an alert message of any bytes and length goes through
// IpxAlertParse, which must leave every name it hands out ending inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "alerts/ipxclient/ipx_alert_client.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// The NetWare client stand-in with a primary connection, and vipxlib found along the path.
bool Start() {
  std::string ini = plat::root::MakeTestRoot() + "/system.ini";
  const char* settings[][2] = {{"Client", "connected"},       {"ServerName", "FS-MAIN"},
                               {"ServerNetwork", "0A0B0C0D"}, {"ServerNode", "112233445566"},
                               {"ConnectionNumber", "7"},     {"ConnectionState", "1"},
                               {"Tree", "OFFICE"},            {"User", "CN=ADMIN.O=ACME"},
                               {"Server", "127.0.0.1:9"}};
  for (const auto& s : settings) plat::ini::WriteString(ini, "NetWare", s[0], s[1]);
  std::string path = std::string(ULBREK_BIN_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  return ipxclient::IpxAlertInit(1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  Check(started);
  std::vector<uint8_t> buffer(data, data + size);
  char* names[3] = {nullptr, nullptr, nullptr};
  if (ipxclient::IpxAlertParse(static_cast<uint32_t>(size), buffer.data(), names) != 0) return 0;
  Check(size >= sizeof(ipxclient::IpxAlertMessage));
  const auto* m = reinterpret_cast<const ipxclient::IpxAlertMessage*>(buffer.data());
  const char* fields[3][2] = {{m->user, m->user + sizeof m->user},
                              {m->server, m->server + sizeof m->server},
                              {m->tree, m->tree + sizeof m->tree}};
  for (int i = 0; i < 3; ++i) {
    Check(names[i] == fields[i][0]);
    Check(memchr(names[i], 0, static_cast<size_t>(fields[i][1] - fields[i][0])) != nullptr);
  }
  Check(memchr(m->path, 0, sizeof m->path) && memchr(m->virusName, 0, sizeof m->virusName));
  return 0;
}
