#pragma once
// Files with optional byte filters, and a buffered text stream over them.
#include <cstdint>
#include <memory>
#include <string>

#include "monitor/lib/helpers/buffers.h"

namespace umx {

// Called over every block read, or over the bytes about to be written.
using ByteFilter = void (*)(uint8_t* bytes, uint32_t count);

// Mode bits: sharing (bits 0-1: 0 none, 1 read, 2 read and write), access (bits 4-5: 1 read,
// 2 read and write), opening (bits 8-9: 1 existing, 2 always new, 3 existing or new), and
// 0x200: clear the file's attributes first.
inline constexpr uint32_t kModeReadShared = 0x111, kModeCreate = 0x220, kModeUpdate = 0x120,
                          kModeOpenOrCreate = 0x320, kModeClearAttributes = 0x200;

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual int Status() const = 0;
  virtual int64_t Size() = 0;
  virtual int Truncate(int64_t position) = 0;
  virtual int64_t Tell() = 0;
  virtual int Seek(int64_t distance, uint32_t origin) = 0;
  virtual int Read(void* buffer, uint32_t size, uint32_t* done) = 0;
  virtual int Write(const void* buffer, uint32_t size) = 0;
  virtual int Flush() = 0;
  virtual int SetFilters(ByteFilter read, ByteFilter write) = 0;
};

class FileStream : public ByteStream {
 public:
  FileStream(const std::string& dosPath, uint32_t mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  int Status() const override { return handle_ ? 0 : -1; }
  int64_t Size() override;
  int Truncate(int64_t position) override;
  int64_t Tell() override;
  int Seek(int64_t distance, uint32_t origin) override;
  int Read(void* buffer, uint32_t size, uint32_t* done) override;
  // The write filter works on a copy: the caller's bytes stay as they were.
  int Write(const void* buffer, uint32_t size) override;
  int Flush() override;
  int SetFilters(ByteFilter read, ByteFilter write) override;

 private:
  uint32_t handle_ = 0;
  ByteFilter readFilter_ = nullptr, writeFilter_ = nullptr;
};

class TextStream {
 public:
  // Usable only with a buffer of at least 128 bytes.
  TextStream(const std::string& dosPath, uint32_t mode, uint32_t bufferSize);
  virtual ~TextStream() = default;
  virtual int Status() const { return status_; }
  virtual int64_t Tell();
  virtual int Seek(int64_t distance, uint32_t origin);
  // One line of at most size - 1 characters, ending in a single LF (any of CR LF, LF CR, CR, LF
  // in the file), zero-terminated. Returns the count; 0 at the end of the file; -1 on failure.
  virtual int ReadLine(char* out, uint32_t size);
  // Writes the text, every LF as CR LF.
  virtual int Write(const std::string& text);
  virtual int SetFilters(ByteFilter read, ByteFilter write) { return file_.SetFilters(read, write); }

 private:
  int Fill();
  int DropBuffered();
  HeapBuffer buffer_;
  FileStream file_;
  uint32_t block_ = 0, pos_ = 0, end_ = 0;
  int status_ = -1;
};

}  // namespace umx
