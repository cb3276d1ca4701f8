/*
 * Formats, searches, cuts and reads numbers from short texts, returning new strings instead of
 * views.
 */
#include "distrib/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vorlun {

std::string Fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up its argument list, so the second call needs its own.
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // One extra byte for the NUL, removed again below.
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

long LeadingNumber(std::string_view text) {
  std::string s(text.substr(0, 32));
  return strtol(s.c_str(), nullptr, 10);
}

}  // namespace vorlun
