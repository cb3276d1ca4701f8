#include <cstring>

#include "extract/extract.h"

namespace extract {

namespace {

bool StartsLikeZip(const uint8_t* data, size_t size) { return size >= 4 && memcmp(data, "PK\3\4", 4) == 0; }
// The ARJ header id, which the extractor looks for within its first bytes.
bool StartsLikeArj(const uint8_t* data, size_t size) { return memmem(data, size, "\x60\xEA", 2) != nullptr; }

constexpr BuiltInExtractor kExtractors[] = {
    {".ZIP", ExtractZipArchive, StartsLikeZip},
    {".ARJ", ExtractArjArchive, StartsLikeArj},
};

}  // namespace

std::span<const BuiltInExtractor> BuiltInExtractors() { return kExtractors; }

const BuiltInExtractor* ExtractorForText(std::string_view archiveText) {
  for (const BuiltInExtractor& e : kExtractors)
    if (archiveText == e.archiveText) return &e;
  return nullptr;
}

}  // namespace extract
