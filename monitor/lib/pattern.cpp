// Byte patterns: tokens separated by blanks, each a hexadecimal byte or a gap (#n, *n, @n with n
// from 1 to FFFF) that closes the current element. Compiled form: u8 total size, u8 element
// count, then per element u8 byte count, u8 gap kind, u16 gap, the bytes.
#include <cstring>
#include <string>
#include <string_view>

#include "monitor/lib/disk_device.h"
#include "monitor/lib/helpers/text.h"
#include "platform/core/le.h"

namespace umx {
namespace {
constexpr uint32_t kCompiledMax = 64, kMaxElementBytes = 64;
}

int CompilePattern(const char* text, uint8_t* out, uint32_t outSize) {
  if (!text || outSize < kCompiledMax) return -1;
  std::string_view t(text);
  if (t.size() > 259) return -1;
  uint8_t c[kCompiledMax] = {};
  uint32_t size = 2, elements = 0, literals = 0, head = 0;  // head: offset of the open element
  bool open = false, endsWithGap = false;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == ' ') {
      ++i;
      continue;
    }
    size_t j = t.find(' ', i);
    std::string_view token = t.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    i = j == std::string_view::npos ? t.size() : j;
    char lead = token[0];
    if (lead == '#' || lead == '*' || lead == '@') {
      auto n = ParseHex(token.substr(1));
      // A gap needs 1 to FFFF (16 bits) and an element that already holds a byte.
      if (token.size() < 2 || token[1] == '-' || !n || *n < 1 || *n > 0xFFFF || !open) return -1;
      uint8_t kind = lead == '#' ? 1 : lead == '*' ? 2 : 3;
      uint32_t gap = kind == 1 ? *n : *n + 1;
      if (gap > 0xFFFF) return -1;  // the compiled gap is 16 bits
      c[head + 1] = kind;
      plat::core::PutLe16(&c[head + 2], static_cast<uint16_t>(gap));
      open = false;
      endsWithGap = true;
      continue;
    }
    if (token.size() > 2 || token[0] == '-') return -1;
    auto b = ParseHex(token);
    if (!b || *b > 0xFF) return -1;
    if (!open) {
      if (size + 4 > kCompiledMax) return -1;
      head = size;
      size += 4;
      ++elements;
      open = true;
    }
    if (c[head] >= kMaxElementBytes || size + 1 > kCompiledMax) return -1;
    c[size++] = static_cast<uint8_t>(*b);
    ++c[head];
    ++literals;
    endsWithGap = false;
  }
  if (elements == 0 || endsWithGap) return -1;
  c[0] = static_cast<uint8_t>(size);
  c[1] = static_cast<uint8_t>(elements);
  std::memcpy(out, c, kCompiledMax);
  return static_cast<int>(literals);
}

namespace {
// Tries the elements from index e on, the previous element having ended at prevEnd.
bool MatchFrom(const uint8_t* p, uint32_t off, uint32_t e, uint32_t count, const uint8_t* buf, uint32_t size,
               uint32_t at) {
  uint32_t n = p[off];
  if (off + 4 + n > kCompiledMax || at > size || n > size - at || std::memcmp(buf + at, p + off + 4, n) != 0)
    return false;
  if (e + 1 == count) return true;
  uint8_t kind = p[off + 1];
  uint32_t gap = plat::core::Le16(p + off + 2);
  uint32_t end = at + n, next = off + 4 + n;
  if (next + 4 > kCompiledMax) return false;
  if (kind == 1) return MatchFrom(p, next, e + 1, count, buf, size, end + gap);
  uint32_t from = end, span = gap;
  if (kind == 3) {
    from = end > gap ? end - gap : 0;
    span = 4 * gap;
  }
  for (uint32_t k = from; k < from + span && k < size; ++k) {
    if (buf[k] == p[next + 4] && MatchFrom(p, next, e + 1, count, buf, size, k)) return true;
  }
  return false;
}
}  // namespace

int MatchPattern(const uint8_t* compiled, const uint8_t* buffer, uint32_t size) {
  uint32_t count = compiled[1];
  if (count == 0 || count > 16) return -1;
  for (uint32_t at = 0; at < size; ++at) {
    if (buffer[at] == compiled[6] && MatchFrom(compiled, 2, 0, count, buffer, size, at)) return 0;
  }
  return -1;
}

}  // namespace umx
