/*
 * Decodes the first directory entry of an icon image held in memory. The directory gives the place
 * of a bitmap, the bitmap header gives its shape, and the bottom-up BGR rows are then rewritten as
 * top-down RGBA. Each stage checks its ranges before the next one computes pointers from them, so
 * the order of the checks matters.
 */
#include "platform/ui/icon_file.h"

#include "platform/core/le.h"

namespace plat::ui {

bool DecodeIcon(const uint8_t* data, size_t size, IconPixels* out) {
  core::ByteReader dir(data, size);
  uint16_t reserved = 0, type = 0, count = 0;
  if (!dir.U16(reserved) || !dir.U16(type) || !dir.U16(count) || reserved != 0 || type != 1 || count == 0) return false;
  uint8_t entry[16];
  if (!dir.Bytes(entry, sizeof entry)) return false;
  uint32_t length = core::Le32(entry + 8), offset = core::Le32(entry + 12);
  // Testing offset first keeps size - offset from wrapping: with size 100 and offset 90, a length
  // of 20 fails against 10.
  if (offset > size || length > size - offset || length < 40) return false;

  core::ByteReader bmp(data + offset, length);
  uint32_t headerSize = 0, width = 0, doubleHeight = 0, compression = 0;
  uint16_t planes = 0, bits = 0;
  if (!bmp.U32(headerSize) || !bmp.U32(width) || !bmp.U32(doubleHeight) || !bmp.U16(planes) || !bmp.U16(bits) ||
      !bmp.U32(compression))
    return false;
  // The height counts the image and its mask.
  uint32_t height = doubleHeight / 2;
  if (headerSize < 40 || headerSize > length || width == 0 || width > 256 || height == 0 || height > 256 ||
      compression != 0 || (bits != 32 && bits != 24))
    return false;
  // Rows are padded to four bytes: 17 pixels of 24 bits are 408 bits, giving a stride of 52.
  size_t stride = ((width * bits + 31) / 32) * 4;
  size_t maskStride = ((width + 31) / 32) * 4;
  size_t pixels = headerSize, mask = pixels + stride * height;
  // The mask must be present even for 32-bit images.
  if (mask + maskStride * height > length) return false;
  const uint8_t* image = data + offset;

  // Old 32-bit icons leave the alpha channel empty and say everything with the mask.
  bool alpha = false;
  if (bits == 32) {
    for (uint32_t i = 0; i < width * height && !alpha; ++i) {
      const uint8_t* row = image + pixels + stride * (i / width);
      alpha = row[(i % width) * 4 + 3] != 0;
    }
  }
  IconPixels result;
  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  result.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are stored bottom first.
    const uint8_t* row = image + pixels + stride * (height - 1 - y);
    const uint8_t* maskRow = image + mask + maskStride * (height - 1 - y);
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * (bits / 8);
      uint8_t* q = &result.rgba[(static_cast<size_t>(y) * width + x) * 4];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted by 5.
      bool masked = (maskRow[x / 8] >> (7 - x % 8)) & 1;
      q[3] = masked ? 0 : alpha ? p[3] : 255;
    }
  }
  *out = std::move(result);
  return true;
}

}  // namespace plat::ui
