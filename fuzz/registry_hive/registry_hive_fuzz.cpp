// Hive text from anywhere: parsing never fails hard, no line is lost (what the registry writes
// back reads back to the same tree and the same kept lines, and writing it again gives the same
// text), and what it writes from a whole file is whole again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/hive_text.h"

using plat::registry::detail::FormatHive;
using plat::registry::detail::Hive;
using plat::registry::detail::HiveDamage;
using plat::registry::detail::ParseHive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Hive first;
  size_t skipped = ParseHive(text, "HKEY_LOCAL_MACHINE", &first);
  std::string written = FormatHive(first, "HKEY_LOCAL_MACHINE");
  Hive second;
  if (ParseHive(written, "HKEY_LOCAL_MACHINE", &second) != skipped) abort();
  if (FormatHive(second, "HKEY_LOCAL_MACHINE") != written) abort();
  if (!HiveDamage(text) && HiveDamage(written)) abort();
  return 0;
}
