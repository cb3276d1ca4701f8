#pragma once
// A fixed-capacity array of equal-sized records with a read cursor.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "monitor/lib/helpers/buffers.h"

namespace umx {

class RecordArray {
 public:
  // kind 1 or 2: heap memory; 3: virtual memory.
  RecordArray(size_t capacity, size_t recordSize, int kind = 1);
  virtual ~RecordArray() = default;
  virtual int Status() const;
  virtual uint8_t* Data();
  virtual size_t RecordSize() const { return recordSize_; }
  virtual size_t Capacity() const { return capacity_; }
  virtual size_t Count() const { return count_; }
  virtual size_t FreePlaces() const { return capacity_ - count_; }
  virtual int Clear();
  virtual int Insert(size_t index, const void* record);
  // Index of the first record whose first n bytes (all when n is 0) equal the given ones, or -1.
  virtual int Find(const void* record, size_t n) const;
  virtual int Remove(size_t index);
  virtual int Get(size_t index, void* out) const;
  virtual int Set(size_t index, const void* record);
  virtual int Append(const void* record) { return Insert(count_, record); }
  virtual int RemoveLast(void* out);
  virtual int Rewind() {
    cursor_ = 0;
    return 0;
  }
  virtual int ReadNext(void* out, bool peek = false);
  virtual int SetCount(size_t count);

 private:
  uint8_t* At(size_t i) const { return buffer_->Data() + i * recordSize_; }
  std::unique_ptr<MemoryBuffer> buffer_;
  size_t capacity_, recordSize_, count_ = 0, cursor_ = 0;
};

}  // namespace umx
