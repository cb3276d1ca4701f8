// The ZIP extractor over one archive in memory.
#include <cstddef>
#include <cstdint>

#include "extract/extract.h"
#include "extract/hosts/memory_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  extract::hosts::SetMemoryArchive(data, size);
  extract::SetExtractorHost(&extract::hosts::MemoryHost());
  extract::ExtractZipArchive("FUZZ.ZIP", "C:\\WORK");
  return 0;
}
