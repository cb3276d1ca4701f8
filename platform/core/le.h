/*
 * Assembles integers from single bytes, so buffers need no alignment and the host's byte order
 * does not matter. The free functions leave the length to the caller; ByteReader adds a position
 * and a lasting failure flag, and its reads go through Take, which checks the length and moves the
 * position before the value is fetched. The reader does not own the buffer, which must outlive it.
 */
#pragma once
// Little-endian readers and writers over byte buffers, and a reader that checks every length
// against what is really there.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat::core {

inline uint16_t Le16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t Le32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // Each byte is widened to unsigned first: a byte of 0x80 or more shifted by 24 as an int would
  // reach the sign bit.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline uint64_t Le64(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint64_t>(Le32(b)) | (static_cast<uint64_t>(Le32(b + 4)) << 32);
}
inline void PutLe16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLe64(void* p, uint64_t v) {
  PutLe32(p, static_cast<uint32_t>(v));
  PutLe32(static_cast<uint8_t*>(p) + 4, static_cast<uint32_t>(v >> 32));
}
inline uint16_t Be16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t Be32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}
inline void PutBe16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v >> 8);
  b[1] = static_cast<uint8_t>(v);
}
inline void PutBe32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  // The shifts run 24, 16, 8, 0, so 0x11223344 is stored as 11 22 33 44.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Reads fields in order from a buffer of known size; a read past the end fails and leaves the
// reader failed, so a caller can check once after a run of reads.
class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  // Take has already moved pos_ past the field, so the value is read from behind it; on failure v
  // keeps its old value.
  bool U8(uint8_t& v) { return Take(1) ? (v = data_[pos_ - 1], true) : false; }
  bool U16(uint16_t& v) { return Take(2) ? (v = Le16(data_ + pos_ - 2), true) : false; }
  bool U32(uint32_t& v) { return Take(4) ? (v = Le32(data_ + pos_ - 4), true) : false; }
  bool Bytes(void* out, size_t n) {
    if (!Take(n)) return false;
    memcpy(out, data_ + pos_ - n, n);
    return true;
  }
  bool Skip(size_t n) { return Take(n); }
  // Seeking to the very end is allowed. A seek does not clear an earlier failure: the result is
  // still false.
  bool Seek(size_t pos) {
    if (pos > size_) return Fail();
    pos_ = pos;
    return ok_;
  }
  const uint8_t* Here() const { return data_ + pos_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  bool Ok() const { return ok_; }

 private:
  bool Take(size_t n) {
    // pos_ never exceeds size_, so the subtraction cannot wrap, while pos_ + n could for a huge n.
    // A failed read leaves the position alone.
    if (!ok_ || n > size_ - pos_) return Fail();
    pos_ += n;
    return true;
  }
  bool Fail() {
    ok_ = false;
    return false;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat::core
