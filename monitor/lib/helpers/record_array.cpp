/*
 * Keeps records back to back in one buffer, with records 0 to count_ - 1 in use, and copies whole
 * records in and out. Bad sizes or an unknown kind leave no buffer, and the methods that touch
 * records then return -1. Insert and Remove shift the records behind the index so that no gaps
 * arise, and cursor_ never exceeds count_.
 */
#include "monitor/lib/helpers/record_array.h"

#include <cstring>

namespace umx {

RecordArray::RecordArray(size_t capacity, size_t recordSize, int kind) : capacity_(capacity), recordSize_(recordSize) {
  // Dividing tests the product for overflow without computing it; the zero test must come first.
  if (recordSize == 0 || capacity > SIZE_MAX / recordSize) return;
  if (kind == 3) {
    buffer_ = std::make_unique<VirtualBuffer>(capacity * recordSize);
  } else if (kind == 1 || kind == 2) {
    buffer_ = std::make_unique<HeapBuffer>(capacity * recordSize);
  }
}

int RecordArray::Status() const { return buffer_ && buffer_->Status() == 0 ? 0 : -1; }
uint8_t* RecordArray::Data() { return Status() == 0 ? buffer_->Data() : nullptr; }

int RecordArray::Clear() {
  if (Status() != 0) return -1;
  std::memset(buffer_->Data(), 0, capacity_ * recordSize_);
  count_ = cursor_ = 0;
  return 0;
}

int RecordArray::Insert(size_t index, const void* record) {
  if (Status() != 0 || count_ >= capacity_ || index > count_) return -1;
  // The ranges overlap, hence memmove. With 3 records, an insert at 1 moves 2 of them up.
  std::memmove(At(index + 1), At(index), (count_ - index) * recordSize_);
  std::memcpy(At(index), record, recordSize_);
  ++count_;
  return 0;
}

int RecordArray::Find(const void* record, size_t n) const {
  if (Status() != 0) return -1;
  size_t width = n == 0 || n > recordSize_ ? recordSize_ : n;
  for (size_t i = 0; i < count_; ++i)
    if (std::memcmp(At(i), record, width) == 0) return static_cast<int>(i);
  return -1;
}

int RecordArray::Remove(size_t index) {
  if (Status() != 0 || index >= count_) return -1;
  std::memmove(At(index), At(index + 1), (count_ - index - 1) * recordSize_);
  --count_;
  // Wipes the vacated last place, which still holds a copy of the record moved down.
  std::memset(At(count_), 0, recordSize_);
  if (cursor_ > count_) cursor_ = count_;
  return 0;
}

int RecordArray::Get(size_t index, void* out) const {
  if (Status() != 0 || index >= count_) return -1;
  std::memcpy(out, At(index), recordSize_);
  return 0;
}

int RecordArray::Set(size_t index, const void* record) {
  if (Status() != 0 || index >= count_) return -1;
  std::memcpy(At(index), record, recordSize_);
  return 0;
}

int RecordArray::RemoveLast(void* out) {
  if (Status() != 0 || count_ == 0) return -1;
  if (out) std::memcpy(out, At(count_ - 1), recordSize_);
  return Remove(count_ - 1);
}

int RecordArray::ReadNext(void* out, bool peek) {
  if (Status() != 0 || cursor_ >= count_) return -1;
  std::memcpy(out, At(cursor_), recordSize_);
  if (!peek) ++cursor_;
  return 0;
}

int RecordArray::SetCount(size_t count) {
  if (Status() != 0 || count > capacity_) return -1;
  // The bytes stay as they are: a larger count takes in whatever lies there, a smaller one erases
  // nothing.
  count_ = count;
  cursor_ = 0;
  return 0;
}

}  // namespace umx
