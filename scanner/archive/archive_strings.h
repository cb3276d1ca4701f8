#pragma once
// String-table numbers of the archive road's own texts (resources_archive.cpp).
namespace qtx {

enum ArchiveStringId : int {
  kIdsCouldNotDecompress = 57392,  // "** Could not decompress archive file: "
  kIdsProcessingArchive = 57394,   // "** Processing archive file: "
  kIdsArchiveFile = 57534,         // "Archive file: "
  kIdsNoExecutablesFound = 57560,  // " - no executables found!"
  kIdsMemberNotScanned = 57700,    // "** Archive member not scanned: "
  kIdsUnpackerNotRun = 57701,      // "** External unpacker not run on "
};

}  // namespace qtx
