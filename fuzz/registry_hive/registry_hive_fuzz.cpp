// Hive text from anywhere: parsing never fails hard, and what the registry writes back reads
// back to the same tree (writing it again gives the same text).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/hive_text.h"

using plat::registry::detail::FormatHive;
using plat::registry::detail::Node;
using plat::registry::detail::ParseHive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Node first;
  ParseHive(text, "HKEY_LOCAL_MACHINE", &first);
  std::string written = FormatHive(first, "HKEY_LOCAL_MACHINE");
  Node second;
  if (ParseHive(written, "HKEY_LOCAL_MACHINE", &second) != 0) abort();
  if (FormatHive(second, "HKEY_LOCAL_MACHINE") != written) abort();
  return 0;
}
