/*
 * Wraps a platform file handle and puts a text layer with one buffer on top of it. Bytes pos_ to
 * end_ of that buffer are read but not yet consumed, so the file's own position runs ahead of the
 * logical one by end_ - pos_. Tell and Seek correct for this, and Write drops the unread bytes
 * before it uses the same buffer for output. Filters run in FileStream, below the buffer, so the
 * text layer handles filtered bytes.
 */
#include "monitor/lib/helpers/streams.h"

#include <cstring>
#include <vector>

#include "platform/fs/attrib.h"
#include "platform/fs/file.h"

namespace umx {

namespace fs = plat::fs;

FileStream::FileStream(const std::string& dosPath, uint32_t mode) {
  static const uint32_t kShare[4] = {fs::kShareNone, fs::kShareRead, fs::kShareReadWrite, fs::kShareNone};
  uint32_t share = kShare[mode & 3];
  uint32_t access = ((mode >> 4) & 3) == 2 ? fs::kAccessReadWrite : fs::kAccessRead;
  fs::Disposition disposition;
  switch ((mode >> 8) & 3) {
    case 1: disposition = fs::Disposition::kOpenExisting; break;
    case 2: disposition = fs::Disposition::kCreateAlways; break;
    case 3: disposition = fs::Disposition::kOpenAlways; break;
    // Opening 0 is no valid choice: handle_ stays 0 and the status is -1.
    default: return;
  }
  // Bit 0x200 is also the upper bit of the opening field, so kModeCreate (0x220) clears the
  // attributes while kModeUpdate (0x120) leaves them.
  if (mode & kModeClearAttributes) fs::SetAttributes(dosPath, 0);
  fs::FileHandle h = fs::OpenFile(dosPath, access, share, disposition);
  if (h != fs::kInvalidFile) handle_ = h;
}

FileStream::~FileStream() {
  if (handle_) fs::CloseFile(handle_);
}

int64_t FileStream::Size() { return handle_ ? fs::FileSize(handle_) : -1; }

int FileStream::Truncate(int64_t position) {
  if (Seek(position, fs::kSeekBegin) != 0) return -1;
  return fs::SetEndOfFile(handle_) ? 0 : -1;
}

int64_t FileStream::Tell() { return handle_ ? fs::SeekFile(handle_, 0, fs::kSeekCurrent) : -1; }

int FileStream::Seek(int64_t distance, uint32_t origin) {
  return handle_ && fs::SeekFile(handle_, distance, origin) >= 0 ? 0 : -1;
}

int FileStream::Read(void* buffer, uint32_t size, uint32_t* done) {
  *done = 0;
  if (!handle_ || !fs::ReadFile(handle_, buffer, size, done)) return -1;
  if (readFilter_ && *done) readFilter_(static_cast<uint8_t*>(buffer), *done);
  return 0;
}

int FileStream::Write(const void* buffer, uint32_t size) {
  if (!handle_) return -1;
  const void* bytes = buffer;
  std::vector<uint8_t> copy;
  if (writeFilter_ && size) {
    copy.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
    writeFilter_(copy.data(), size);
    bytes = copy.data();
  }
  uint32_t done = 0;
  // A short write counts as a failure, even though part of the data may be in the file.
  return fs::WriteFile(handle_, bytes, size, &done) && done == size ? 0 : -1;
}

int FileStream::Flush() { return handle_ && fs::FlushFile(handle_) ? 0 : -1; }

int FileStream::SetFilters(ByteFilter read, ByteFilter write) {
  readFilter_ = read;
  writeFilter_ = write;
  return 0;
}

TextStream::TextStream(const std::string& dosPath, uint32_t mode, uint32_t bufferSize)
    : buffer_(bufferSize), file_(dosPath, mode) {
  if (bufferSize < 128 || buffer_.Status() != 0 || file_.Status() != 0) return;
  // Only this many bytes of the buffer are used, made even: 257 gives 256.
  block_ = bufferSize & ~1u;
  status_ = 0;
}

// Keeps the bytes not yet consumed at the front and reads behind them.
int TextStream::Fill() {
  uint8_t* b = buffer_.Data();
  // At most 1, because ReadLine refills only when the buffer is used up or a line end is its last
  // byte; so there is always room to read.
  uint32_t rest = end_ - pos_;
  std::memmove(b, b + pos_, rest);
  pos_ = 0;
  end_ = rest;
  uint32_t got = 0;
  if (file_.Read(b + rest, block_ - rest, &got) != 0) return -1;
  end_ += got;
  return 0;
}

int TextStream::ReadLine(char* out, uint32_t size) {
  if (status_ != 0 || size < 2) return -1;
  const uint8_t* b = buffer_.Data();
  uint32_t k = 0;
  for (;;) {
    if (pos_ == end_) {
      if (Fill() != 0) return -1;
      if (pos_ == end_) break;  // end of the file
    }
    char c = static_cast<char>(b[pos_]);
    if (c == '\r' || c == '\n') {
      // The LF needs a place besides the zero. With size 4, "abc" and its line end come back as
      // "abc", then as a line end alone.
      if (k + 1 > size - 1) break;  // no room for the line end: this piece ends here
      if (pos_ + 1 == end_ && Fill() != 0) return -1;  // never split a pair across blocks
      ++pos_;
      char pair = c == '\r' ? '\n' : '\r';
      // Only the opposite character completes a pair, so two LFs in a row remain two line ends.
      if (pos_ < end_ && static_cast<char>(b[pos_]) == pair) ++pos_;
      out[k++] = '\n';
      break;
    }
    if (k >= size - 1) break;
    out[k++] = c;
    ++pos_;
  }
  out[k] = 0;
  return static_cast<int>(k);
}

int TextStream::DropBuffered() {
  if (pos_ == end_) {
    pos_ = end_ = 0;
    return 0;
  }
  // Moves the file back to the logical position: with 256 bytes read and 100 consumed, the seek is
  // by -156.
  int64_t back = static_cast<int64_t>(end_ - pos_);
  pos_ = end_ = 0;
  return file_.Seek(-back, fs::kSeekCurrent);
}

int64_t TextStream::Tell() {
  if (status_ != 0) return -1;
  int64_t at = file_.Tell();
  return at < 0 ? -1 : at - (end_ - pos_);
}

int TextStream::Seek(int64_t distance, uint32_t origin) {
  if (status_ != 0) return -1;
  // A relative move starts from the logical position: with 156 bytes unread, a distance of 10
  // becomes -146.
  if (origin == fs::kSeekCurrent) distance -= end_ - pos_;
  pos_ = end_ = 0;
  return file_.Seek(distance, origin);
}

int TextStream::Write(const std::string& text) {
  if (status_ != 0 || DropBuffered() != 0) return -1;
  uint8_t* b = buffer_.Data();
  uint32_t n = 0;
  for (char c : text) {
    // One character can add two bytes, CR and LF, so the block is written out while both still
    // fit.
    if (n + 2 > block_) {
      if (file_.Write(b, n) != 0) return -1;
      n = 0;
    }
    if (c == '\n') b[n++] = '\r';
    b[n++] = static_cast<uint8_t>(c);
  }
  int result = n ? file_.Write(b, n) : 0;
  std::memset(b, 0, block_);
  return result;
}

}  // namespace umx
