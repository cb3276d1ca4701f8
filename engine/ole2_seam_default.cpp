// Stand-in for the OLE2 module until it is linked: no compound document opens, so no macros
// are listed and documents are clean.
#include "engine/ole2_entry.h"

namespace engine {

int Ole2OpenWithBuffer(Ole2Context*, uint32_t, uint8_t*, uint32_t) { return 0; }

void Ole2Process(Ole2Context* ctx, uint32_t) {
  ctx->macroCount = 0;
  ctx->markedCount = 0;
}

}  // namespace engine
