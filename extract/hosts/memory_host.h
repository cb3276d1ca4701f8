#pragma once
// An extractor host over one archive held in memory, for the fuzz targets: every path opens
// that archive; outputs are remembered by name (any letter case) and their bytes counted, not
// kept.
#include <cstddef>
#include <cstdint>

#include "extract/host.h"

namespace extract::hosts {

// Also forgets the outputs of the last run.
void SetMemoryArchive(const uint8_t* data, size_t size);
const ExtractorHost& MemoryHost();
size_t MemoryOutputCount();
uint64_t MemoryOutputBytes();

}  // namespace extract::hosts
