/*
 * Moves text between a file and its callers one line at a time through the buffer inside TextFile.
 * When reading, TextFileReadLine takes bytes from the buffer and calls Refill when it runs out.
 * When writing, Put adds bytes and Flush sends them on once the buffer is full, so the last part
 * of a file reaches the disk only through TextFileClose. A file works in the one direction it was
 * opened for, and calls for the other return -1.
 */
#include "guard/common/text_file.h"

#include <new>

#include "platform/fs/file.h"

namespace guard {
namespace {

namespace fs = plat::fs;

bool Valid(const TextFile* file) { return file && file != kInvalidTextFile; }

// A failed read counts as zero bytes, so TextFileReadLine takes it for the end of the file.
void Refill(TextFile* file) {
  uint32_t done = 0;
  if (!fs::ReadFile(file->handle, file->buffer, kTextBufferSize, &done)) done = 0;
  file->filled = done;
  file->position = 0;
}

// Writes what waits; the buffer starts again whether or not the write succeeded, so it is never
// overrun.
bool Flush(TextFile* file) {
  uint32_t waiting = file->position;
  file->position = 0;
  if (waiting == 0) return true;
  uint32_t done = 0;
  return fs::WriteFile(file->handle, file->buffer, waiting, &done) && done == waiting;
}

// False only when this byte filled the buffer and the flush failed.
bool Put(TextFile* file, uint8_t byte) {
  file->buffer[file->position++] = byte;
  return file->position < kTextBufferSize || Flush(file);
}

}  // namespace

TextFile* TextFileOpen(const char* path, uint32_t access) {
  // Read and write access together match neither constant and are refused.
  if (!path || (access != kGenericRead && access != kGenericWrite)) return kInvalidTextFile;
  bool read = access == kGenericRead;
  fs::FileHandle h = read ? fs::OpenFile(path, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting)
                          : fs::OpenFile(path, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  if (h == fs::kInvalidFile) return kInvalidTextFile;
  TextFile* file = new (std::nothrow) TextFile{h, access, {}, 0, 0};
  // No TextFile owns the handle yet, so it has to be closed here.
  if (!file) {
    fs::CloseFile(h);
    return kInvalidTextFile;
  }
  if (read) Refill(file);
  return file;
}

int TextFileClose(TextFile* file) {
  if (!Valid(file)) return -1;
  // A failed flush changes only the result: the handle is closed and the object freed all the
  // same, so the pointer is dead after either answer.
  bool ok = file->access != kGenericWrite || Flush(file);
  fs::CloseFile(file->handle);
  delete file;
  return ok ? 0 : -1;
}

// After a CR or LF the loop looks at one more byte, refilling if needed. The other half of a pair
// is consumed; anything else stays unread for the next call.
int TextFileReadLine(TextFile* file, char* destination, uint32_t size) {
  if (!Valid(file) || file->access != kGenericRead) return -1;
  enum { kInLine, kAfterCr, kAfterLf, kDone } state = kInLine;
  int result = -1;
  uint32_t stored = 0;
  while (state != kDone) {
    if (file->position >= file->filled) {
      Refill(file);
      // result is still -1 if no byte was read, and otherwise the length of a last line without a
      // line end.
      if (file->filled == 0) break;  // the end of the file
    }
    uint8_t byte = file->buffer[file->position];
    if (state == kInLine) {
      ++file->position;
      if (byte == '\r') {
        state = kAfterCr;
      } else if (byte == '\n') {
        state = kAfterLf;
      } else if (size > 0 && stored + 1 < size) {
        destination[stored++] = static_cast<char>(byte);
      }
      // This runs for the line end byte too, which is why an empty line gives 0 and not -1.
      result = static_cast<int>(stored);
    } else {
      // The other half of a CR LF or LF CR pair belongs to this line end.
      if ((state == kAfterCr && byte == '\n') || (state == kAfterLf && byte == '\r')) ++file->position;
      state = kDone;
    }
  }
  if (size > 0) destination[stored] = '\0';
  return result;
}

int TextFileWriteLine(TextFile* file, const char* text) {
  if (!Valid(file) || file->access != kGenericWrite) return -1;
  for (const char* p = text; p && *p; ++p) {
    if (!Put(file, static_cast<uint8_t>(*p))) return -1;
  }
  if (!Put(file, '\r') || !Put(file, '\n')) return -1;
  return 0;
}

}  // namespace guard
