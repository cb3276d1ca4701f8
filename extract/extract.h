#pragma once
// The built-in archive extractors: each unpacks the members of one archive (also one behind a
// self-extractor's MS-DOS program) into an existing destination directory, through the
// extractor host (extract/host.h). Non-zero when members were written and the archive was
// walked to its end without a failed member; 0 tells the caller to try an external unpacker.
// Member files stay in the destination directory whatever the result; how each member ended is
// told to the member observer (member_report.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace extract {

int ExtractZipArchive(const char* archivePath, const char* destinationDirectory);
int ExtractArjArchive(const char* archivePath, const char* destinationDirectory);

// One row for each archive kind with a built-in extractor, for the scanner's archive road and
// for tools/unpack.
struct BuiltInExtractor {
  const char* archiveText;  // ".ZIP": the text of a file name that marks the kind
  int (*extract)(const char* archivePath, const char* destinationDirectory);
  // Whether the archive data (after any MS-DOS program in front) starts as this kind's does.
  bool (*startsLike)(const uint8_t* data, size_t size);
};

// The rows, ZIP first.
std::span<const BuiltInExtractor> BuiltInExtractors();
// The row for an archive text (".ZIP"), or null.
const BuiltInExtractor* ExtractorForText(std::string_view archiveText);

}  // namespace extract
