#pragma once
#include <cstddef>

namespace guard {

// Appends "\" (unless the directory already ends in one) and the name without its leading "\";
// bounded by the buffer's size. Returns the directory buffer.
char* AppendPath(char* directory, size_t directorySize, const char* name);
template <size_t N>
char* AppendPath(char (&directory)[N], const char* name) {
  return AppendPath(directory, N, name);
}

}  // namespace guard
