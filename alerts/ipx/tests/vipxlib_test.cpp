// vipxlib loaded by name and bound by its decorated names, against the NetWare client stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alerts/ipx/vipxlib.h"
#include "platform/core/le.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/net/netware/netware.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/module.h"
#include "platform/root/root.h"

namespace proc = plat::proc;
namespace nw = plat::net::netware;

namespace {

using InitFn = uint32_t(PLAT_STDCALL*)();
using ServerFn = uint32_t(PLAT_STDCALL*)(uint8_t*, char**);
using LocalFn = int32_t(PLAT_STDCALL*)(uint8_t*);
using SendFn = uint32_t(PLAT_STDCALL*)(const uint8_t*, uint32_t, const void*);

using Settings = std::map<std::string, std::string>;

// The baseline of a working client with a primary connection. Tests state only their differences
// from it, through With.
const Settings kConnected = {
    {"Client", "connected"},       {"ServerName", "FS-MAIN"},        {"ServerNetwork", "0A0B0C0D"},
    {"ServerNode", "112233445566"}, {"LocalNetwork", "01020304"},    {"LocalNode", "00A0C9123456"},
    {"ConnectionNumber", "7"},     {"ConnectionState", "1"},         {"DirectoryServices", "1"},
    {"Tree", "OFFICE_NET"},        {"User", "CN=ADMIN.OU=SALES.O=ACME"},
};

// Takes the base by value, so kConnected itself stays unchanged; a key present in both gets the
// value from changes.
Settings With(Settings s, const Settings& changes) {
  for (const auto& [k, v] : changes) s[k] = v;
  return s;
}

// Drives vipxlib the way a program does: settings are written to system.ini, the library is loaded
// as a module, and its functions are reached only through their exported names. Each test gets a
// fresh root and an empty record of sent datagrams.
class VipxlibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    nw::RegisterClientModules();
    nw::ClearSentDatagrams();
  }
  // Runs after a failed assertion too, so a loaded library does not carry over into the next test.
  void TearDown() override { Unload(); }

  void Configure(const Settings& s) {
    std::string ini = root_ + "/system.ini";
    // Settings are replaced as a whole. Without the delete, a key such as Fail from an earlier
    // case would still apply in the next one.
    plat::ini::DeleteSection(ini, "NetWare");
    for (const auto& [k, v] : s) plat::ini::WriteString(ini, "NetWare", k, v);
  }
  proc::ModuleHandle Load() {
    std::string host = std::string(getenv("ULBREK_BIN")) + "/vipxlib.so";
    module_ = proc::LoadModule(proc::dos::FromHost(host));
    if (module_) {
      // The figure after @ is the number of argument bytes in 32-bit stdcall naming: SendMsg takes
      // three arguments of 4 bytes, hence @12. The strings must match the export table exactly.
      init_ = reinterpret_cast<InitFn>(proc::FindExport(module_, "_iVIPX_DLLInit@0"));
      exit_ = reinterpret_cast<InitFn>(proc::FindExport(module_, "_iVIPX_DLLExit@0"));
      server_ = reinterpret_cast<ServerFn>(proc::FindExport(module_, "_iVIPX_GetMostSigServer@8"));
      local_ = reinterpret_cast<LocalFn>(proc::FindExport(module_, "_iVIPX_GetLocalInetAddr@4"));
      send_ = reinterpret_cast<SendFn>(proc::FindExport(module_, "_iVIPX_SendMsg@12"));
    }
    return module_;
  }
  // May be called repeatedly, since module_ is nulled after the free. The function pointers are
  // not cleared and must not be called until the next Load sets them again.
  void Unload() {
    if (module_) proc::FreeModule(module_);
    module_ = nullptr;
  }
  // Loads, initialises and expects success.
  void Start(const Settings& s) {
    Configure(s);
    ASSERT_NE(Load(), nullptr);
    ASSERT_TRUE(init_ && exit_ && server_ && local_ && send_);
    ASSERT_EQ(init_(), kVipxOk);
  }
  // Each call of the library opens its own socket and send request, so both counts must be back at
  // zero once it returns, on failing paths as well.
  void ExpectNothingLeftOpen() {
    EXPECT_EQ(nw::OpenSocketCount(), 0);
    EXPECT_EQ(nw::OpenRequestCount(), 0);
  }

  std::string root_;
  proc::ModuleHandle module_ = nullptr;
  InitFn init_ = nullptr, exit_ = nullptr;
  ServerFn server_ = nullptr;
  LocalFn local_ = nullptr;
  SendFn send_ = nullptr;
};

// Output buffers with a recognisable content: a leading '#' after the call means the library left
// that name alone. list has the order the library expects: user, server, tree.
struct Names {
  char user[kVipxUserNameSize], server[kVipxServerNameSize], tree[kVipxTreeNameSize];
  char* list[3] = {user, server, tree};
  Names() {
    // The user buffer is filled right up to its end, so a copy cut at 256 characters compares
    // equal only if the library wrote its own terminator in the right place.
    memset(user, '#', sizeof user);
    user[sizeof user - 1] = '\0';
    strcpy(server, "#");
    strcpy(tree, "#");
  }
};

// Walks through the states of the client: absent, present without a connection, failing to
// initialise, and connected.
TEST_F(VipxlibTest, LoadsOnlyWithTheClientAndInitialisesOnlyWithAPrimaryConnection) {
  Configure({{"Client", "absent"}});
  EXPECT_EQ(proc::LoadModule("NWSIPX32.DLL"), nullptr);
  // Attaching binds the client's libraries; when that fails the attach returns false and the load
  // yields null.
  EXPECT_EQ(Load(), nullptr);

  Configure({{"Client", "present"}});
  ASSERT_NE(Load(), nullptr);
  EXPECT_EQ(init_(), kVipxNoPrimaryConnection);
  uint8_t envelope[18], address[12];
  // The failed init left the library loaded but not initialised, so the calls that need a
  // connection are refused before they touch the envelope.
  EXPECT_EQ(server_(envelope, nullptr), kVipxNotInitialised);
  EXPECT_EQ(send_(envelope, 10, "0123456789"), kVipxNotInitialised);
  EXPECT_EQ(local_(address), 0);  // needs no initialisation
  Unload();

  Configure(With(kConnected, {{"InitError", "0x8870"}}));
  ASSERT_NE(Load(), nullptr);
  // An error of the client's own initialisation comes back unchanged instead of being mapped to a
  // kVipx code.
  EXPECT_EQ(init_(), 0x8870u);
  Unload();

  Start(kConnected);
  EXPECT_EQ(server_(envelope, nullptr), kVipxOk);
  EXPECT_EQ(exit_(), kVipxOk);
  // Exit withdraws the initialisation while the module is still loaded, so the function can be
  // called and must refuse.
  EXPECT_EQ(server_(envelope, nullptr), kVipxNotInitialised);
  ExpectNothingLeftOpen();
}

TEST_F(VipxlibTest, ServerLookupFillsTheEnvelopeAndTheNames) {
  // In user, server and tree, "#" expects an untouched buffer and null expects a name cut or
  // filled to the field's limit: 256 'U' for the user, 32 'W' for the tree. envelope tells whether
  // the 18 bytes should have been written. A failure can still leave the envelope or some names
  // filled, so result and outputs are stated separately.
  struct Case {
    const char* what;
    Settings changes;
    uint32_t result;
    bool envelope;
    const char *user, *server, *tree;
  } cases[] = {
      {"directory services", {}, kVipxOk, true, "ADMIN.SALES.ACME", "FS-MAIN", "OFFICE_NET"},
      {"bindery: user as given", {{"DirectoryServices", "0"}, {"User", "CN=GUEST.O=ACME"}}, kVipxOk, true,
       "CN=GUEST.O=ACME", "FS-MAIN", "OFFICE_NET"},
      {"tree of one letter", {{"Tree", "T"}}, kVipxOk, true, "ADMIN.SALES.ACME", "FS-MAIN", "T"},
      {"tree filling the field", {{"Tree", std::string(32, 'W')}}, kVipxOk, true, "ADMIN.SALES.ACME", "FS-MAIN",
       nullptr},
      {"no locale: unconverted", {{"Fail", "locale"}}, kVipxOk, true, "CN=ADMIN.OU=SALES.O=ACME", "FS-MAIN",
       "OFFICE_NET"},
      {"no context: unconverted", {{"Fail", "context"}}, kVipxOk, true, "CN=ADMIN.OU=SALES.O=ACME", "FS-MAIN",
       "OFFICE_NET"},
      {"context without typed names", {{"ContextFlags", "0x04"}}, kVipxOk, true, "ADMIN.SALES.ACME", "FS-MAIN",
       "OFFICE_NET"},
      {"no address: names still filled", {{"Fail", "address"}}, kVipxNoConnection, false, "ADMIN.SALES.ACME",
       "FS-MAIN", "OFFICE_NET"},
      {"no connection handle", {{"Fail", "handle"}}, nw::kErrorBadConnection, true, "#", "FS-MAIN", "OFFICE_NET"},
      {"no user name", {{"Fail", "user"}}, nw::kErrorNoSuchObject, true, "#", "FS-MAIN", "OFFICE_NET"},
      {"no connection information", {{"Fail", "info"}}, kVipxNoConnection, false, "#", "#", "#"},
      {"long user name cut", {{"User", std::string(300, 'U')}, {"DirectoryServices", "0"}}, kVipxOk, true,
       nullptr, "FS-MAIN", "OFFICE_NET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(With(kConnected, c.changes));
    uint8_t envelope[18];
    // The fill value shows whether the envelope was written: when no address can be read, its
    // first and last bytes must still be 0xEE.
    memset(envelope, 0xEE, sizeof envelope);
    Names names;
    EXPECT_EQ(server_(envelope, names.list), c.result);
    if (c.envelope) {
      const uint8_t address[12] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x04, 0x51};
      EXPECT_EQ(memcmp(envelope, address, 12), 0);
      // The connection number and state follow the 12 address bytes, at offsets 12 and 14, low
      // byte first; 7 and 1 come from kConnected.
      EXPECT_EQ(plat::core::Le16(envelope + 12), 7);
      EXPECT_EQ(plat::core::Le32(envelope + 14), 1u);
    } else {
      EXPECT_EQ(envelope[0], 0xEE);
      EXPECT_EQ(envelope[17], 0xEE);
    }
    // The marker case looks at the first character only, because the rest of the user buffer is
    // '#' as well and would not compare equal to a short string.
    if (c.user && std::string(c.user) == "#") EXPECT_EQ(names.user[0], '#');
    else if (c.user) EXPECT_STREQ(names.user, c.user);
    else EXPECT_EQ(std::string(names.user), std::string(256, 'U'));
    EXPECT_STREQ(names.server, c.server);
    if (c.tree) EXPECT_STREQ(names.tree, c.tree);
    else EXPECT_EQ(std::string(names.tree), std::string(32, 'W'));
    Unload();
  }
  ExpectNothingLeftOpen();
}

// Covers the size limit on both sides, the single retry after a busy result, and each failure on
// the way to sending. Every case also checks that the socket and the request were given back.
TEST_F(VipxlibTest, SendResultsLimitAndRetry) {
  const uint8_t destination[12] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x86, 0x0C};
  // One byte more than kVipxMaxData, so the same buffer serves the case that is just too long.
  std::vector<uint8_t> data(1153);
  // Stepping by 7 gives neighbouring bytes different values and repeats only after 256 bytes, so
  // shifted data would fail the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    const char* what;
    const char* fail;
    uint32_t length;
    uint32_t result;
    // A first attempt carries control 8 and the retry 2. The busy case expects {2} alone, since
    // the refused first attempt is not among the sent datagrams.
    std::vector<uint32_t> controls;  // of the datagrams sent
  } cases[] = {
      {"1152 bytes", "", 1152, kVipxOk, {8}},
      {"1153 bytes", "", 1153, kVipxTooLong, {}},
      {"empty", "", 0, kVipxOk, {8}},
      {"busy, then sent on the retry", "busy", 100, kVipxOk, {2}},
      {"busy twice", "busyalways", 100, kVipxSendFailed, {}},
      {"send fails", "submit", 100, kVipxSendFailed, {}},
      {"no socket", "socket", 100, kVipxNoSocket, {}},
      {"no send request", "request", 100, kVipxNoSendRequest, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(With(kConnected, {{"Fail", c.fail}}));
    nw::ClearSentDatagrams();
    EXPECT_EQ(send_(destination, c.length, data.data()), c.result);
    std::vector<nw::SentDatagram> sent = nw::SentDatagrams();
    // Must stop the test on a mismatch, because the loop below indexes controls by the position in
    // sent.
    ASSERT_EQ(sent.size(), c.controls.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].control, c.controls[i]);
      ASSERT_EQ(sent[i].packet.size(), nw::kIpxHeaderSize + c.length);
      // In an IPX header the destination address starts at byte 6, after checksum, length,
      // transport control and packet type: 2 + 2 + 1 + 1.
      EXPECT_EQ(memcmp(sent[i].packet.data() + 6, destination, 12), 0);
      EXPECT_EQ(memcmp(sent[i].packet.data() + nw::kIpxHeaderSize, data.data(), c.length), 0);
    }
    ExpectNothingLeftOpen();
    Unload();
  }
}

TEST_F(VipxlibTest, LocalAddressIsTheSocketsOwn) {
  Start(kConnected);
  uint8_t address[12];
  memset(address, 0, sizeof address);
  ASSERT_EQ(local_(address), 0);
  const uint8_t expected[10] = {0x01, 0x02, 0x03, 0x04, 0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(memcmp(address, expected, 10), 0);
  // The socket number is assigned when the socket is opened, so only its being non-zero can be
  // checked; the first ten bytes are the configured network and node.
  EXPECT_NE(plat::core::Be16(address + 10), 0);
  Unload();
  Start(With(kConnected, {{"Fail", "localaddress"}}));
  EXPECT_EQ(local_(address), -1);
  // The failing lookup happens after the socket was opened, so this shows that it is closed on
  // that path too.
  ExpectNothingLeftOpen();
}

TEST_F(VipxlibTest, TheDatagramArrivesTunnelledInUdpWithItsIpxHeader) {
  plat::net::UdpSocket server;
  // Binding to port 0 on loopback lets the system pick a free port, which is then handed to the
  // client through the Server setting.
  ASSERT_TRUE(server.Open() && server.Bind(0x7F000001, 0));
  Start(With(kConnected, {{"Server", "127.0.0.1:" + std::to_string(server.LocalPort())}}));
  const uint8_t destination[12] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x86, 0x0C};
  const char text[] = "951 bytes would be an alert; a short notice will do";
  ASSERT_EQ(send_(destination, sizeof text, text), kVipxOk);
  uint8_t packet[2048];
  long n = server.ReceiveFrom(packet, sizeof packet, 5000);
  // The 30 bytes are the IPX header. sizeof text counts the terminating zero, which is sent along
  // with the text.
  ASSERT_EQ(n, static_cast<long>(30 + sizeof text));
  EXPECT_EQ(plat::core::Be16(packet + 0), 0xFFFF);              // checksum: none
  EXPECT_EQ(plat::core::Be16(packet + 2), 30 + sizeof text);    // length
  EXPECT_EQ(packet[4], 0);                                      // transport control
  EXPECT_EQ(packet[5], 4);                                      // packet type
  EXPECT_EQ(memcmp(packet + 6, destination, 12), 0);            // destination
  const uint8_t source[10] = {0x01, 0x02, 0x03, 0x04, 0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(memcmp(packet + 18, source, 10), 0);                // source network and node
  EXPECT_NE(plat::core::Be16(packet + 28), 0);                  // source socket
  EXPECT_EQ(memcmp(packet + 30, text, sizeof text), 0);
}

}  // namespace
