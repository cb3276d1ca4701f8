// The OLE2 module's interface: opening a context over a work area, and one processing call that
// reads the directory, gives the macro readers to their streams and runs them.
#include <cstring>

#include "engine/macro_db.h"
#include "engine/ole2/ole2.h"
#include "engine/ole2/ole2_reader.h"

namespace engine {

using namespace ole2;

namespace {

constexpr uint32_t kMacroListSize = kOle2MaxMacros * sizeof(Ole2MacroEntry);

void LayOut(Ole2Context* ctx, uint8_t* area, uint32_t size) {
  uint8_t* p = area;
  ctx->sectorBuffer = p;
  p += kSectorBufferSize;
  ctx->miniFatSectors = reinterpret_cast<uint16_t*>(p);
  p += kMiniFatSlots * 2;
  ctx->fatSectors = reinterpret_cast<uint16_t*>(p);
  p += kFatSlots * 2;
  ctx->macros = reinterpret_cast<Ole2MacroEntry*>(p);
  p += kMacroListSize;
  ctx->dataBuffer = p;
  p += kDataBufferSize;
  ctx->directory = p;
  p += kDirectorySlots * sizeof(DirectoryEntry);
  ctx->decompressBuffer = p;
  p += kDecompressSize;
  ctx->chain = reinterpret_cast<uint16_t*>(p);
  ctx->chainCapacity = (size - kOle2FixedWorkArea) / 2;
}

// Gives the project readers and the WordBasic reader to their streams by name.
void AssignHandlers(Run& r) {
  static const uint32_t kWordDocument = NameCrc("WordDocument");
  static const uint32_t kMacros = NameCrc("Macros");
  static const uint32_t kVba = NameCrc("VBA");
  static const uint32_t kDir = NameCrc("dir");
  static const uint32_t kBook = NameCrc("Book");
  static const uint32_t kVbaProject = NameCrc("_VBA_PROJECT");
  static const uint32_t kVbaProjectCur = NameCrc("_VBA_PROJECT_CUR");
  for (uint32_t i = 0; i < r.dirCount; ++i)
    if (r.dir[i].nameCrc == kWordDocument) r.dir[i].handler = kWordBasic;
  // A storage, a storage after it, then "dir" after that.
  auto chain = [&](uint32_t first, uint32_t second, uint32_t handler) {
    int a = FindEntry(r, first);
    int b = a < 0 ? -1 : FindEntry(r, second, a + 1);
    int d = b < 0 ? -1 : FindEntry(r, kDir, b + 1);
    if (d >= 0) r.dir[d].handler = handler;
  };
  chain(kMacros, kVba, kVba97Project);
  if (FindEntry(r, kBook) >= 0) {
    int p = FindEntry(r, kVbaProject);
    if (p >= 0 && r.dir[p].type == kTypeStorage) {
      int d = FindEntry(r, kDir, p + 1);
      if (d >= 0) r.dir[d].handler = kExcel5Project;
    }
  }
  chain(kVbaProjectCur, kVba, kVba97Project);
  r.vba97Excel = FindEntry(r, kVbaProjectCur) >= 0;
}

void CallHandler(Run& r, uint32_t handler, uint32_t i) {
  switch (handler) {
    case kWordBasic: ReadWordBasic(r, i); break;
    case kVba97Project: ReadVba97Project(r, i); break;
    case kExcel5Project: ReadExcel5Project(r, i); break;
    case kExcel5Module: ReadExcel5Module(r, i); break;
    case kVba97Module: ReadVba97Module(r, i); break;
    case kProjectCleaner: CleanProjectText(r, i); break;
    case kDocumentCleaner: CleanDocument(r, i); break;
    default: break;
  }
}

// Every handler is taken away before it runs, so the loop ends once no entry has one.
void RunHandlers(Run& r) {
  for (;;) {
    uint32_t i = 0;
    while (i < r.dirCount && r.dir[i].handler == kNoHandler) ++i;
    if (i == r.dirCount) return;
    uint32_t handler = r.dir[i].handler;
    r.dir[i].handler = kNoHandler;
    // An entry that is no stream, or whose chain cannot be read, loses its handler.
    if (r.dir[i].type != kTypeStream || !OpenStream(r, i)) continue;
    r.streamNumber = r.dirCount - i;
    CallHandler(r, handler, i);
  }
}

}  // namespace

uint32_t Ole2Version() { return kOle2Version; }

int Ole2OpenWithBuffer(Ole2Context* ctx, uint32_t handle, uint8_t* workArea, uint32_t size) {
  if (size <= kOle2FixedWorkArea || !workArea) return 0;
  ctx->handle = handle;
  LayOut(ctx, workArea, size);
  return 1;
}

int Ole2Open(Ole2Context* ctx, uint32_t handle) {
  uint8_t* area = static_cast<uint8_t*>(ctx->alloc(kOle2OwnWorkArea));
  if (!area) return 0;
  return Ole2OpenWithBuffer(ctx, handle, area, kOle2OwnWorkArea);
}

void Ole2Close(Ole2Context* ctx) {
  if (ctx->sectorBuffer) ctx->free(ctx->sectorBuffer);
  ctx->sectorBuffer = nullptr;
}

void Ole2Process(Ole2Context* ctx, uint32_t mode) {
  Run r;
  r.ctx = *ctx;
  r.mode = mode;
  r.ctx.resultFlags = 0;
  if (!Removing(r)) {
    r.ctx.macroCount = 0;
    r.ctx.markedCount = 0;
  }
  r.dir = reinterpret_cast<DirectoryEntry*>(r.ctx.directory);
  if (ReadDirectory(r)) {
    AssignHandlers(r);
    RunHandlers(r);
  }
  if (Removing(r) && (r.ctx.markedCount != 0 || r.leftBehind)) r.ctx.resultFlags |= kOle2MarkedRemain;
  *ctx = r.ctx;
}

}  // namespace engine
