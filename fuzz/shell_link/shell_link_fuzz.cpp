// Shortcut files from anywhere: decoding never reads past the bytes, and what it accepts encodes
// to a link that decodes to the same texts.
#include <cstdint>
#include <cstdlib>

#include "platform/shell/link_format.h"

using plat::shell::DecodeLink;
using plat::shell::EncodeLink;
using plat::shell::LinkData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<LinkData> first = DecodeLink(data, size);
  if (!first) return 0;
  // Counted strings hold at most 65535 characters; a decoded one never exceeds that.
  std::vector<uint8_t> written = EncodeLink(*first);
  std::optional<LinkData> second = DecodeLink(written.data(), written.size());
  if (!second) abort();
  // Text outside the code page reads as '?', which then stays '?'.
  if (second->description != first->description || second->arguments != first->arguments ||
      second->workingDirectory != first->workingDirectory || second->iconLocation != first->iconLocation ||
      second->relativePath != first->relativePath)
    abort();
  if (EncodeLink(*second) != written) abort();
  return 0;
}
