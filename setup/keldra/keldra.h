#pragma once
// KELDRA: the scan dialogs an installer shows before it installs the suite. The installer
// creates one of the two scan dialogs from KELDRA's resources, hands it to SubClassDlg, and
// learns the outcome from the button that ends the dialog (OK, Abort or Cancel).
#include <cstdint>

#include "platform/core/callconv.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace keldra {

namespace ui = plat::ui;

// The module name the resources are registered under.
inline constexpr const char* kModuleName = "KELDRA";

// Dialog templates. The installer names them by their resource names; these are their numbers
// in KELDRA's table.
inline constexpr const char* kScanMemoryName = "MY_SCANMEMORY";
inline constexpr const char* kScanDriveName = "MY_SCANDRIVE";
constexpr int kScanMemoryTemplate = 101;
constexpr int kScanDriveTemplate = 102;
constexpr int kExitTemplate = 103;            // MY_EXIT
constexpr int kResumeOrCancelTemplate = 104;  // MY_RESUMEORCANCEL
// Resource name -> template number, 0 for an unknown name (case-insensitive).
int TemplateByName(const char* name);

// Controls.
constexpr int kMessageText = 711;
constexpr int kPercentBar = 1500;
constexpr int kButtonOk = 1;
constexpr int kButtonCancel = 2;
constexpr int kButtonAbort = 3;

// Strings.
constexpr int kIdsInfectionTitle = 41;
constexpr int kIdsMemoryInfected = 42;
constexpr int kIdsAreasInfected = 43;
constexpr int kIdsFileInfected = 44;
constexpr int kIdsResumeOrCancel = 45;

// Messages.
constexpr uint32_t WM_SCANDLG_START = ui::WM_USER + 0x20;
constexpr uint32_t WM_SCANDLG_QUERY = ui::WM_USER + 0x21;
constexpr uint32_t WM_SCANDLG_AREAS = ui::WM_USER + 0x22;
constexpr uint32_t WM_SCANDLG_NEXTFILE = ui::WM_USER + 0x23;
constexpr uint32_t WM_PROGRESS_SETPERCENT = ui::WM_USER + 0x20;  // to the bar control

// Engine status of an infection and of a file that cannot be opened.
constexpr uint16_t kStatusCannotOpen = 9;
constexpr uint16_t kStatusVirusFound = 10;

// The exports. The window procedures use the window system's procedure convention.
extern "C" {
PLAT_STDCALL ui::WndProc SubClassDlg(const char* dialogName, ui::Hwnd dialog, uint32_t message, ui::Wparam wp,
                                     ui::Lparam lp);
PLAT_STDCALL int CheckMemoryForVirus(ui::Hwnd progressWindow, uint32_t progressMessage, char* name);
PLAT_STDCALL int CheckDriveForVirus(const char* drive, char* name);
PLAT_STDCALL int CheckFileForVirus(const char* path, char* name);
}
ui::Lresult ProgressProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t ButtonDlg(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
ui::Lresult ScanMemoryProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
ui::Lresult ScanDriveProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);

// Takes over the percentage bar; returns its previous procedure.
ui::WndProc SubclassPercentBar(ui::Hwnd bar);
// The bar's current percentage.
unsigned PercentShown();

// 1 for the extensions of programs and documents the installer's drive scan checks.
int HasScannableExtension(const char* path);

}  // namespace keldra
