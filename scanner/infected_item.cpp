// The walk's and the boot road's list item: its flags are those of the check just made.
#include "engine/engine_records.h"
#include "scanner/scanning_dlg.h"

namespace qtx {

extern engine::VirusResult g_virusResult;

void CScanningDlg::AddInfectedItem(const char* location, const char* virus) {
  AddInfectedItem(location, virus, g_virusResult.resultFlags);
}

}  // namespace qtx
