// The OLE2 module over arbitrary bytes: list the macros, then remove every listed one in place.
// Whatever the bytes, the module stays inside its work area and the file, and every call ends.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/macro_db.h"
#include "engine/ole2/ole2.h"
#include "engine/ole2/tests/memory_files.h"
#include "tools/docgen/docgen.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const docgen::Bytes excel5 = docgen::OpcodeTable(docgen::Dialect::kExcel5);
  static const docgen::Bytes vba97 = docgen::OpcodeTable(docgen::Dialect::kVba97);
  static std::vector<uint8_t> work(kOle2OwnWorkArea);
  Ole2BuildCrcTable();
  ole2test::Files().clear();
  uint32_t h = ole2test::AddFile(std::vector<uint8_t>(data, data + size));
  Ole2MatchContext m{};
  ole2test::FillSlots(&m.context);
  m.context.opcodesExcel5 = excel5.data();
  m.context.opcodesVba97 = vba97.data();
  if (!Ole2OpenWithBuffer(&m.context, h, work.data(), static_cast<uint32_t>(work.size()))) abort();
  Ole2Process(&m.context, kOle2List);
  if (m.context.macroCount > kOle2MaxMacros) abort();
  if (ole2test::FileOf(h)->bytes.size() != size) abort();
  MarkAllMacros(&m.context);
  Ole2Process(&m.context, kOle2Remove);
  if (ole2test::FileOf(h)->bytes.size() != size) abort();
  return 0;
}
