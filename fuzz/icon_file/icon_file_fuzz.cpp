// Icon files from anywhere: decoding never reads past the bytes, and an icon it accepts has the
// pixels its size says.
#include <cstdint>
#include <cstdlib>

#include "platform/ui/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::ui::IconPixels icon;
  if (!plat::ui::DecodeIcon(data, size, &icon)) return 0;
  if (icon.width < 1 || icon.width > 256 || icon.height < 1 || icon.height > 256 ||
      icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4)
    abort();
  return 0;
}
