#pragma once
// The pixels of an icon file (.ico): the first image of the file, 32-bit with its alpha channel
// or 24-bit with its mask, as the screen backend draws icons. Every size and offset read from
// the file is checked against the file's length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::ui {

struct IconPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first, four bytes a pixel
};

// False (and *out untouched) for anything but a well-formed icon of at most 256 x 256 pixels.
bool DecodeIcon(const uint8_t* data, size_t size, IconPixels* out);

}  // namespace plat::ui
