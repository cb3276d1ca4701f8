// The archive road's texts.
#include "platform/ui/ui.h"
#include "scanner/archive/archive_strings.h"

namespace qtx {
namespace {

// Registers the archive messages under "QTX95" during static initialization, as one more string
// table beside the program's other sets.
plat::ui::Resources Make() {
  plat::ui::Resources r;
  // These are fragments to be joined with a file name, so the spaces at their ends matter: most go
  // before the name, while " - no executables found!" goes after it.
  r.strings = {
      {kIdsCouldNotDecompress, "** Could not decompress archive file: "},
      {kIdsProcessingArchive, "** Processing archive file: "},
      {kIdsArchiveFile, "Archive file: "},
      {kIdsNoExecutablesFound, " - no executables found!"},
      {kIdsMemberNotScanned, "** Archive member not scanned: "},
      {kIdsUnpackerNotRun, "** External unpacker not run on "},
  };
  return r;
}

const plat::ui::ResourceRegistrar g_registrar("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
