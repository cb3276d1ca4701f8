/*
 * Copies a member's packed bytes unchanged to its output, gathering them in the caller's window
 * and writing whenever it fills.
 */
#include "extract/archive_io.h"
#include "extract/zip_decoders.h"

namespace extract {

int StoredCopy(uint8_t* window) {
  uint32_t fill = 0;
  while (g_archive.packedLeft > 0) {
    const int b = ReadPackedByte();
    // Input that ends early is no error here: the bytes gathered so far are still written below.
    if (b < 0) break;
    window[fill++] = static_cast<uint8_t>(b);
    if (fill == kZipWindow) {
      if (int r = WriteMemberData(window, fill)) return r;
      fill = 0;
    }
  }
  return WriteMemberData(window, fill);
}

}  // namespace extract
