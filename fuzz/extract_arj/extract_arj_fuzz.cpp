// The ARJ extractor over one archive in memory.
#include <cstddef>
#include <cstdint>

#include "extract/extract.h"
#include "extract/hosts/memory_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  extract::hosts::SetMemoryArchive(data, size);
  extract::SetExtractorHost(&extract::hosts::MemoryHost());
  extract::ExtractArjArchive("FUZZ.ARJ", "C:\\WORK");
  return 0;
}
