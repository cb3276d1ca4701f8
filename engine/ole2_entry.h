#pragma once
// The OLE2 module as the file check calls it: the one seam between the file check and the
// compound-document reader. engine/ole2_seam_default.cpp answers for it until the module is
// linked (engine/CMakeLists.txt drops that file when the engine_ole2 library exists).
#include <cstdint>

#include "engine/macro_records.h"

namespace engine {

// Ole2Process modes: list (0), remove the marked macros (bit 0), the document is a template
// (bit 1, it keeps its template flag).
constexpr uint32_t kOle2List = 0;
constexpr uint32_t kOle2Remove = 1;
constexpr uint32_t kOle2Template = 2;

// Ole2Context result flags.
constexpr uint32_t kOle2ReadError = 1;
constexpr uint32_t kOle2WriteError = 2;
constexpr uint32_t kOle2MarkedRemain = 4;
constexpr uint32_t kOle2Protected = 8;

// The smallest work area: the fixed part of the layout.
constexpr uint32_t kOle2FixedWorkArea = 20734;

// Lays the caller's work area out for the context; 1, or 0 when it is not above 20734 bytes.
int Ole2OpenWithBuffer(Ole2Context* ctx, uint32_t handle, uint8_t* workArea, uint32_t size);
// Lists (mode 0) or removes (kOle2Remove, with kOle2Template) the document's macros; the results
// are in the context.
void Ole2Process(Ole2Context* ctx, uint32_t mode);

}  // namespace engine
