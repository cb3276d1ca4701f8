// The member listers read before an external unpacker may run (ZIP, ARJ, LZH) over one input
// in memory, and the name check over every name they list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "extract/hosts/memory_host.h"
#include "extract/member_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  extract::hosts::SetMemoryArchive(data, size);
  extract::SetExtractorHost(&extract::hosts::MemoryHost());
  std::vector<extract::ListedMember> members;
  for (const char* kind : {".ZIP", ".ARJ", ".LZH"}) {
    extract::ListerForText(kind)("FUZZ", &members);
    for (const extract::ListedMember& m : members) extract::RefusedMemberName(m.name);
  }
  return 0;
}
