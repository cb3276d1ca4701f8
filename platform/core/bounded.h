#pragma once
// Copies into fixed buffers. Every copy names the size of its destination; the result is always
// NUL-terminated (when the size is not 0) and says whether the source had to be cut.
#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace plat::core {

// Copies src into dst[dstSize]; true when it fit whole.
bool CopyBounded(char* dst, size_t dstSize, std::string_view src);
// Appends src to the NUL-terminated text in dst[dstSize]; true when it fit whole.
bool AppendBounded(char* dst, size_t dstSize, std::string_view src);
// printf into dst[dstSize]; true when it fit whole.
bool FormatBounded(char* dst, size_t dstSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
bool FormatBoundedV(char* dst, size_t dstSize, const char* format, va_list args);
// Length of the text in a fixed field that need not hold a NUL.
size_t BoundedLength(const char* field, size_t fieldSize);
// The text of a fixed field that need not hold a NUL.
inline std::string_view FieldText(const char* field, size_t fieldSize) {
  return std::string_view(field, BoundedLength(field, fieldSize));
}
template <size_t N>
bool CopyBounded(char (&dst)[N], std::string_view src) { return CopyBounded(dst, N, src); }
template <size_t N>
bool AppendBounded(char (&dst)[N], std::string_view src) { return AppendBounded(dst, N, src); }
template <size_t N>
std::string_view FieldText(const char (&field)[N]) { return FieldText(field, N); }

}  // namespace plat::core
