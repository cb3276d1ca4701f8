/*
 * Puts the end of a member's extraction into words and passes reports on to one observer.
 * ReportMember calls whatever function SetMemberObserver stored last, so the observer must be set
 * before the run it is to follow. DescribeFailure works from the report alone: it asks BadDataText
 * first, then its own switch, which draws on ZipMethodName for unsupported methods.
 */
#include "extract/member_report.h"

namespace extract {

namespace {

// While this is null, reports are dropped; setting an observer replaces the one before it.
MemberObserver g_observer = nullptr;

struct MethodName {
  uint16_t method;
  const char* name;
};
// The methods of the ZIP application note that no decoder here reads.
constexpr MethodName kZipMethods[] = {
    {7, "Tokenizing"}, {9, "Deflate64"},  {10, "DCL Implode"}, {12, "bzip2"},     {14, "LZMA"},
    {16, "CMPSC"}, {18, "TERSE"}, {19, "LZ77 z"}, {20, "Zstandard"},
    {93, "Zstandard"}, {94, "MP3"},        {95, "XZ"},                 {96, "JPEG"},      {97, "WavPack"},
    {98, "PPMd"},      {99, "AE-x encryption"},
};

// Null means the reason is not one of bad data, which sends DescribeFailure on to its own switch.
// kWriteFailed stands among the decoding reasons in the enum but is left out here, so its text
// carries no "bad data" prefix.
const char* BadDataText(Failure why) {
  switch (why) {
    case Failure::kInputEnded: return "bad data: the packed bytes ran out";
    case Failure::kBadBlockType: return "bad data: block type 3";
    case Failure::kStoredLength: return "bad data: stored block length and its complement disagree";
    case Failure::kBadCodeLengths: return "bad data: code lengths that make no code";
    case Failure::kBadCode: return "bad data: a code that stands for nothing";
    case Failure::kBadDistance: return "bad data: a match from before the start";
    case Failure::kBadCodeSize: return "bad data: a bad code size or control code";
    case Failure::kBadFollowers: return "bad data: a bad follower set";
    case Failure::kOverread: return "bad data: more bits used than the member holds";
    case Failure::kMoreThanDeclared: return "bad data: more output than its declared size";
    case Failure::kSizeMismatch: return "bad data: size differs from the declared size";
    case Failure::kCrcMismatch: return "bad data: CRC differs";
    default: return nullptr;
  }
}

}  // namespace

// Never returns null. A method missing from the table, such as 8, comes out as "unknown".
const char* ZipMethodName(uint16_t method) {
  for (const MethodName& m : kZipMethods)
    if (m.method == method) return m.name;
  return "unknown";
}

std::string DescribeFailure(const MemberReport& r) {
  if (const char* bad = BadDataText(r.why)) return bad;
  switch (r.why) {
    case Failure::kNone: return {};
    case Failure::kEmpty: return "empty";
    case Failure::kEncrypted: return "encrypted";
    case Failure::kTruncated: return "truncated";
    case Failure::kBomb:
      // Declared size first, then packed: 2147483647 and 3 give "bomb: 2147483647 bytes from 3".
      return "bomb: " + std::to_string(r.declared) + " bytes from " + std::to_string(r.packed);
    case Failure::kZip64: return "ZIP64 archive";
    case Failure::kUnsupportedMethod:
      return "method " + std::to_string(r.method) + ", " + ZipMethodName(r.method);
    case Failure::kNotPlainBinary: return "not a plain binary member";
    case Failure::kNoName: return "no name";
    case Failure::kNoOutput: return "cannot create output";
    case Failure::kNoMemory: return "no memory";
    case Failure::kBadName: return "bad name";
    case Failure::kBadHeader: return "bad header";
    case Failure::kNoDescriptor: return "no data descriptor";
    case Failure::kWriteFailed: return "write failed";
    // Every present reason has its text above or in BadDataText, so this catches only a value
    // added to the enum without one.
    default: return "bad data";
  }
}

void SetMemberObserver(MemberObserver observer) { g_observer = observer; }

// The report's names are bare pointers, so an observer that keeps them past the call should copy
// the text.
void ReportMember(const MemberReport& report) {
  if (g_observer) g_observer(report);
}

}  // namespace extract
