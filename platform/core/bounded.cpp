/*
 * Writes text into fixed buffers and reports truncation: appending finds the end of the present
 * text and hands the rest of the buffer to the copy, while formatting compares the wanted length
 * with the buffer.
 */
#include "platform/core/bounded.h"

#include <cstdio>
#include <cstring>

namespace plat::core {

bool CopyBounded(char* dst, size_t dstSize, std::string_view src) {
  // No room even for the NUL, so nothing is written and only an empty source counts as whole.
  if (dstSize == 0) return src.empty();
  size_t n = src.size() < dstSize - 1 ? src.size() : dstSize - 1;
  memmove(dst, src.data(), n);
  dst[n] = '\0';
  return n == src.size();
}

bool AppendBounded(char* dst, size_t dstSize, std::string_view src) {
  size_t used = BoundedLength(dst, dstSize);
  if (used >= dstSize) {  // no terminator inside the buffer: make one
    if (dstSize) dst[dstSize - 1] = '\0';
    return src.empty();
  }
  return CopyBounded(dst + used, dstSize - used, src);
}

bool FormatBoundedV(char* dst, size_t dstSize, const char* format, va_list args) {
  if (dstSize == 0) return false;
  int n = vsnprintf(dst, dstSize, format, args);
  if (n < 0) {
    dst[0] = '\0';
    return false;
  }
  // vsnprintf returns the length the full text needs without its NUL, so "1234%" (5) in 4 bytes is
  // reported as cut.
  return static_cast<size_t>(n) < dstSize;
}

bool FormatBounded(char* dst, size_t dstSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = FormatBoundedV(dst, dstSize, format, args);
  va_end(args);
  return ok;
}

size_t BoundedLength(const char* field, size_t fieldSize) {
  const void* nul = memchr(field, 0, fieldSize);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

}  // namespace plat::core
