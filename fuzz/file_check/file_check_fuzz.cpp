// The whole-file check over any file: ScanFileRecord sorts it (COM, MZ, NE, PE, LE, device
// driver, OLE2 document), searches, emulates and matches with the bundled test database.
// Input: one byte of request bits, then the file. Whatever the file, the check ends with a
// known status, and holds no handle or allocation afterwards.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/file_check.h"
#include "fuzz/common/test_database.h"

using engine::testing::TestHost;

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

struct Loaded {
  engine::EngineInfo info{};
  size_t handles = 0, allocations = 0;
};

Loaded& Database() {
  static Loaded l = [] {
    Loaded d;
    TestHost::Get().Reset();
    fuzz::LoadTestDatabase(ULBREK_BIN_DIR, TestHost::Get().Interface(), engine::kOptionWideBootSearch, &d.info);
    d.handles = TestHost::Get().OpenHandles();
    d.allocations = TestHost::Get().LiveAllocations();
    return d;
  }();
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Loaded& db = Database();
  if (size < 1) return 0;
  TestHost& host = TestHost::Get();
  const char kPath[] = "C:\\SCAN\\FUZZ.EXE";
  host.PutFile(kPath, std::vector<uint8_t>(data + 1, data + size));
  engine::FileCheckRecord r{};
  r.path = kPath;
  r.requestOptions = (data[0] & 1) ? engine::kRequestEmulateKnown : 0;
  r.size = (data[0] & 2) ? static_cast<uint32_t>(size - 1) : 0;
  engine::VirusResult v{};
  int result = engine::ScanFileRecord(&r, &v);
  Check(result == 0 || result == 1);
  Check(result == 1 ? r.status == engine::kStatusOk : r.status != engine::kStatusOk);
  Check(host.OpenHandles() == db.handles && host.LiveAllocations() == db.allocations);
  Check(host.badFrees == 0 && host.badCloses == 0);
  host.RemoveFile(kPath);
  return 0;
}
