#pragma once
// A buffered text file read or written line by line. A failed open gives the invalid marker,
// which every operation accepts and refuses at once, so a writer may go on without checking.
#include <cstdint>

namespace guard {

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kTextBufferSize = 512;

struct TextFile {
  uint32_t handle;
  uint32_t access;
  uint8_t buffer[kTextBufferSize];
  uint32_t position;  // read: next unread byte; write: bytes waiting
  uint32_t filled;    // read: bytes the last read placed in the buffer
};

// The invalid marker (-1).
inline TextFile* const kInvalidTextFile = reinterpret_cast<TextFile*>(static_cast<intptr_t>(-1));

// Read: an existing file, shared for reading, its first 512 bytes read. Write: created or
// emptied, not shared. Other access values, or a failed open: the invalid marker.
TextFile* TextFileOpen(const char* path, uint32_t access);
// Writes what waits (write mode), closes and frees; -1 for the marker or a failed last write.
int TextFileClose(TextFile* file);
// The line's length (0 for an empty line), -1 at the end of the file or for the marker. CR,
// LF, CR LF and LF CR each end a line; at most size - 1 characters are stored, the rest of the
// line is consumed and dropped.
int TextFileReadLine(TextFile* file, char* destination, uint32_t size);
// The text (none: an empty line) and CR LF; -1 when a buffer write fails or for the marker.
int TextFileWriteLine(TextFile* file, const char* text);

}  // namespace guard
