#pragma once
// Memory buffers that own zero-filled memory and zero it again when they free it.
#include <cstddef>
#include <cstdint>

namespace umx {

// The memory and its size live here; the two kinds differ only in how they get and free it.
class MemoryBuffer {
 public:
  virtual ~MemoryBuffer() = default;
  virtual int Status() const { return data_ ? 0 : -1; }  // -1: the allocation failed
  virtual uint8_t* Data() { return data_; }
  virtual uint8_t* End() { return data_ ? data_ + size_ : nullptr; }
  virtual size_t Size() const { return size_; }
  virtual int Fill(uint8_t value);

 protected:
  MemoryBuffer() = default;
  MemoryBuffer(const MemoryBuffer&) = delete;
  MemoryBuffer& operator=(const MemoryBuffer&) = delete;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A block rounded up to whole 4096-byte units (at least one).
class HeapBuffer : public MemoryBuffer {
 public:
  explicit HeapBuffer(size_t size);
  ~HeapBuffer() override;
};

// Committed read-write pages (at least one).
class VirtualBuffer : public MemoryBuffer {
 public:
  explicit VirtualBuffer(size_t size);
  ~VirtualBuffer() override;
};

}  // namespace umx
