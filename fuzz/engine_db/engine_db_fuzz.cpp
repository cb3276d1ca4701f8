// Both database loaders over arbitrary bytes. Input: u32 length of QTXBIN.DEF, QTXBIN.DEF, then
// QTXMACRO.DEF. Whatever the bytes, a load either succeeds or leaves nothing held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/db_format.h"
#include "engine/db_scramble.h"
#include "engine/macro_db.h"
#include "engine/signature_db.h"
#include "engine/tests/test_host.h"

using engine::testing::TestHost;

namespace {

const char kSig[] = "C:\\QTXBIN.DEF";
const char kMacro[] = "C:\\QTXMACRO.DEF";

void Check(bool ok) {
  if (!ok) abort();
}

void CheckNothingHeld(TestHost& host) {
  Check(host.OpenHandles() == 0 && host.LiveAllocations() == 0 && host.badFrees == 0 && host.badCloses == 0);
}

void MatchSome(const engine::MacroDatabase& db) {
  engine::Ole2MatchContext mc{};
  engine::Ole2MacroEntry entries[engine::kOle2MaxMacros]{};
  for (uint32_t i = 0; i < 6; ++i) entries[i] = {2 + i % 4, i / 2, 0, 0x11111111u * i, 100 * i, {}, 0, 0, 0, 0, 0};
  mc.context.macros = entries;
  mc.context.macroCount = 6;
  engine::MatchMacros(&mc.context, &db);
}

// Puts right the sums of the header and of every segment present, so that mutations reach the
// record walk instead of stopping at a sum. False when there is no header to repair.
bool RepairSums(std::vector<uint8_t>& sig) {
  size_t at = 0;
  while (at < sig.size() && sig[at] != engine::kBannerEnd) ++at;
  ++at;
  if (sig.size() < at + sizeof(engine::SignatureDbHeader)) return false;
  engine::SignatureDbHeader h;
  memcpy(&h, sig.data() + at, sizeof h);
  size_t pos = at + sizeof h;
  int n = h.segmentCount < engine::kMaxSegments ? h.segmentCount : engine::kMaxSegments;
  for (int i = 0; i < n && pos < sig.size(); ++i) {
    size_t len = h.segmentSize[i] < sig.size() - pos ? h.segmentSize[i] : sig.size() - pos;
    std::vector<uint8_t> seg(sig.begin() + pos, sig.begin() + pos + len);
    if (i < n - 2) engine::scramble::XorSegment(seg.data(), seg.size(), engine::scramble::kSegmentStartKey);
    uint16_t sum = 0;
    for (uint8_t b : seg) sum = static_cast<uint16_t>(sum + b);
    h.segmentSum[i] = sum;
    pos += len;
  }
  uint16_t sum = 0;
  const uint8_t* hb = reinterpret_cast<const uint8_t*>(&h);
  for (int i = 0; i < engine::kHeaderSummedBytes; ++i) sum = static_cast<uint16_t>(sum + hb[i]);
  h.headerSum = sum;
  memcpy(sig.data() + at, &h, sizeof h);
  return true;
}

void LoadEngine(TestHost& host, const std::vector<uint8_t>& sig, const std::vector<uint8_t>& macro, uint16_t* status) {
  host.Reset();
  host.allocLimit = 4u << 20;
  host.PutFile(kSig, sig);
  host.PutFile(kMacro, macro);
  engine::EngineInfo info;
  host.FillInfo(&info, kSig, kMacro, engine::kOptionWideBootSearch);
  if (engine::LoadSignatureDatabase(&info)) {
    for (int32_t i = 0; i < engine::g_database.last; ++i) {
      engine::NameEntry e;
      engine::ReadNameEntry(&e, engine::RecordNameOffset(engine::g_database.recordIndex[i]));
    }
    engine::NameSegmentControl('B');
    Check(engine::VerifyDatabase(&info) == 1);
    Check(engine::UnloadDatabase(&info) == 1);
  } else {
    Check(info.status >= engine::kStatusOutOfMemory && info.status <= engine::kStatusTooManyRecords);
  }
  *status = info.status;
  CheckNothingHeld(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t sigSize = static_cast<uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t{data[3]} << 24));
  if (sigSize > size - 4) sigSize = static_cast<uint32_t>(size - 4);
  std::vector<uint8_t> sig(data + 4, data + 4 + sigSize), macro(data + 4 + sigSize, data + size);

  TestHost& host = TestHost::Get();
  host.Reset();
  host.allocLimit = 4u << 20;
  host.PutFile(kSig, sig);
  host.PutFile(kMacro, macro);

  // The macro reader alone, as the guard configuration program uses it.
  engine::MacroDatabase db{};
  db.HostAlloc = &TestHost::Alloc;
  db.HostFree = &TestHost::Free;
  db.HostRead = &TestHost::Read;
  db.HostSeek = &TestHost::Seek;
  uint32_t h = TestHost::OpenRead(kMacro);
  if (engine::LoadMacroDatabase(&db, h)) {
    MatchSome(db);
    engine::FreeMacroDatabase(&db);
  }
  TestHost::Close(h);
  CheckNothingHeld(host);

  // The whole engine load, and again with the sums put right.
  uint16_t status = 0;
  LoadEngine(host, sig, macro, &status);
  if (status == engine::kStatusDamaged && RepairSums(sig)) LoadEngine(host, sig, macro, &status);
  host.Reset();
  return 0;
}
