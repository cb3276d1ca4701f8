// Help files from anywhere: reading never goes past the bytes, and what it accepts writes back to
// the same bytes.
#include <cstdint>
#include <cstdlib>

#include "platform/shell/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::shell::HelpFile file;
  if (!plat::shell::ReadHelpFile(data, size, &file)) return 0;
  std::vector<uint8_t> written = plat::shell::WriteHelpFile(file);
  if (written.size() != size || !std::equal(written.begin(), written.end(), data)) abort();
  for (const plat::shell::IndexEntry& e : plat::shell::HelpIndex(file))
    if (e.topic >= file.topics.size()) abort();
  return 0;
}
