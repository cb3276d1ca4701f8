// KELDRA's export table.
#include "platform/proc/module.h"
#include "setup/keldra/keldra.h"

namespace keldra {

// Importers bind to these ordinals and exact names, so both must stay as they are. The @16 of the
// decorated names is the size of four 32-bit arguments.
PLAT_MODULE_EXPORT_NAME("KELDRA.DLL")
PLAT_EXPORTS({"SubClassDlg", 1, PLAT_FN(SubClassDlg)}, {"CheckMemoryForVirus", 2, PLAT_FN(CheckMemoryForVirus)},
             {"CheckDriveForVirus", 3, PLAT_FN(CheckDriveForVirus)},
             {"CheckFileForVirus", 4, PLAT_FN(CheckFileForVirus)}, {"_ProgressProc@16", 5, PLAT_FN(ProgressProc)},
             {"_ButtonDlg@16", 6, PLAT_FN(ButtonDlg)}, {"_ScanMemoryProc@16", 7, PLAT_FN(ScanMemoryProc)},
             {"_ScanDriveProc@16", 8, PLAT_FN(ScanDriveProc)})

}  // namespace keldra
