#pragma once
// The built-in archive extractors: each unpacks the members of one archive (also one behind a
// self-extractor's MS-DOS program) into an existing destination directory, through the
// extractor host (extract/host.h). Non-zero when members were written and the archive was
// walked to its end without a failed member; 0 tells the caller to try an external unpacker.
// Member files stay in the destination directory whatever the result.
namespace extract {

int ExtractZipArchive(const char* archivePath, const char* destinationDirectory);
int ExtractArjArchive(const char* archivePath, const char* destinationDirectory);

}  // namespace extract
