/*
 * Joins a file name to a directory held in a fixed buffer, putting in a backslash only where the
 * directory does not end in one.
 */
#include "guard/common/append_path.h"

#include <cstring>

#include "platform/core/bounded.h"

namespace guard {

char* AppendPath(char* directory, size_t directorySize, const char* name) {
  size_t n = strnlen(directory, directorySize);
  // An empty directory gets the backslash too, so "" and A.REG give \A.REG.
  if (n == 0 || directory[n - 1] != '\\') plat::core::AppendBounded(directory, directorySize, "\\");
  if (name && *name == '\\') ++name;
  plat::core::AppendBounded(directory, directorySize, name ? name : "");
  return directory;
}

}  // namespace guard
