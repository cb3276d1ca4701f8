#pragma once
// How each member of an extraction ended and why, from the decoder or check that decided it to
// the lines of the scanner's report and of tools/unpack.
#include <cstdint>
#include <string>

namespace extract {

enum class MemberOutcome { kExtracted, kFailed, kSkipped };

enum class Failure : uint8_t {
  kNone,
  // Members passed over.
  kEmpty,              // declared size 0: a folder or an empty file
  kEncrypted,
  kTruncated,          // more packed bytes declared than the archive holds
  kBomb,               // would come out far larger than its packed bytes allow
  kZip64,              // sizes kept in ZIP64 records, which are not read
  kUnsupportedMethod,  // a method of no decoder here (its number travels with it)
  kNotPlainBinary,     // ARJ: text mode, folder, label, garbled, or a version not read
  kNoName,
  kNoOutput,           // the output file could not be made
  kNoMemory,
  // The archive's structure.
  kBadName,            // a name longer than 260 or cut short
  kBadHeader,          // an ARJ header with a bad size or CRC
  kNoDescriptor,       // the data descriptor after the data is missing
  // Decoding.
  kInputEnded,         // the packed bytes ran out before the member was whole
  kBadBlockType,       // deflate block type 3
  kStoredLength,       // a stored block whose length and complement disagree
  kBadCodeLengths,     // the lengths sent for a prefix code make no code
  kBadCode,            // a code that stands for no symbol or no length
  kBadDistance,        // a match reaching before the first byte or beyond the window
  kBadCodeSize,        // shrink: wider than 13 bits, or an unknown control code
  kBadFollowers,       // reduce: a follower set or index out of range
  kOverread,           // the stream used more bits than its packed bytes hold
  kMoreThanDeclared,   // more output than the member's declared size
  kWriteFailed,
  kSizeMismatch,
  kCrcMismatch,
};

struct MemberReport {
  const char* name = "";        // as the archive stores it
  const char* outputName = "";  // the file written in the destination, "" when none
  MemberOutcome outcome = MemberOutcome::kSkipped;
  Failure why = Failure::kNone;
  uint16_t method = 0;       // the member's compression method
  uint64_t declared = 0;     // its declared size
  uint64_t packed = 0;       // its packed bytes
};

// "encrypted", "method 9, Deflate64", "ZIP64 archive", "bomb: 1073785524 bytes from 64",
// "bad data: ..."; empty for kNone.
std::string DescribeFailure(const MemberReport& report);
// The name of a ZIP compression method ("Deflate64", "bzip2"), or "unknown".
const char* ZipMethodName(uint16_t method);

using MemberObserver = void (*)(const MemberReport& report);
void SetMemberObserver(MemberObserver observer);
void ReportMember(const MemberReport& report);

}  // namespace extract
