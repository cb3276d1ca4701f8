#pragma once
// The procedures of pelxcfg's windows, dialogs and pages.
#include "platform/ui/ui.h"

namespace pelxcfg {

namespace ui = plat::ui;

// The program: single instance, the hidden main window, the message loop; its exit code.
int PelxcfgMain(int showCommand);

ui::Lresult MainWindowProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t ConfigDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t GeneralPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t CertMacrosPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t BehaviorPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t LoggingPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t AboutPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t CertifyMacrosDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
intptr_t CommentDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);

// Registry keys below HKEY_LOCAL_MACHINE.
constexpr const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char kPellixKey[] = "Software\\Ulbrek\\Pellix";
constexpr const char kDebugKey[] = "Software\\Ulbrek\\Pellix\\Debug";
constexpr const char kOpenFileNameKey[] = "Software\\Ulbrek\\Pellix\\OpenFileName";

}  // namespace pelxcfg
