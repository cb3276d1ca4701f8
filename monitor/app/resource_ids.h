#pragma once
// Resource, control, command, message and timer numbers of VANTUMX.
#include <cstdint>

#include "platform/ui/messages.h"

namespace vantumx {

// Dialogs.
constexpr int kIddAbout = 100;
constexpr int kIddMonitor = 102;
constexpr int kIddSplash = 106;
constexpr int kIddAlarmPage = 144;       // Configure
constexpr int kIddFileExcPage = 145;     // Files
constexpr int kIddBootExcPage = 146;     // Boot Sector
constexpr int kIddMemExcPage = 147;      // Memory
constexpr int kIddProtectionPage = 148;  // Advanced
constexpr int kIddFileIncPage = 149;
constexpr int kIddFileExtPage = 150;
constexpr int kIddBootIncPage = 151;
constexpr int kIddMemIncPage = 152;
constexpr int kIddVirusWarning = 153;

// Strings.
constexpr int kIdsAbout = 101;
constexpr int kIdsTitle = 102;
constexpr int kIdsAboutTitle = 104;
constexpr int kIdsTrayTip = 136;
constexpr int kIdsFirstTab = 139;  // 139 to 143
constexpr int kIdsPageCaption = 144;
constexpr int kIdsSyntaxError = 145;
constexpr int kIdsTooManyItems = 146;
constexpr int kIdsStartScanner = 147;
constexpr int kIdsTooManyCharacters = 148;
constexpr int kIdsDisabledSuffix = 149;
constexpr int kIdsConfigure = 150;
constexpr int kIdsUnload = 151;
constexpr int kIdsCloseMenu = 152;
constexpr int kIdsUnloadQuestion = 153;
constexpr int kIdsScannerFailed = 154;
constexpr int kIdsScannerCaption = 155;
constexpr int kIdsHelpKeyword = 156;

// Icons and bitmaps.
constexpr int kIdiWindow = 128;
constexpr int kIdiTray = 129;
constexpr int kIdbMonitorPicture = 165;
constexpr int kIdbWarningPicture = 167;
constexpr int kIdbSplashPicture = 169;
// The tab images: our image lists take one picture per add, so the strip is five pictures.
constexpr int kIdbFirstTabImage = 170;
constexpr int kTabImageCount = 5;

// Commands of the tray menu and the system menu.
constexpr uint32_t kCmdAbout = 16;
constexpr uint32_t kCmdConfigure = 130;
constexpr uint32_t kCmdStartScanner = 131;
constexpr uint32_t kCmdUnload = 132;
constexpr uint32_t kCmdTab = 135;
constexpr uint32_t kCmdCloseMenu = 1039;

// Controls of the main dialog.
constexpr int kIdUnloadButton = 1010;
constexpr int kIdApplyButton = 1011;
constexpr int kIdPictureButton = 1013;
constexpr int kIdResetAllButton = 1014;
constexpr int kIdHelpButton = 57669;
constexpr int kIdTabControl = 135;

// Controls of the splash and the About box.
constexpr int kIdSplashPicture = 1010;
constexpr int kIdSplashBottom = 109;
constexpr int kIdSplashLower = 107;
constexpr int kIdSplashUpper = 108;
constexpr int kIdAboutTitle = 1032;

// Controls of the virus warning.
constexpr int kIdWarningFirstLine = 1026;  // 1026 to 1029
constexpr int kIdWarningHelp = 1031;

// Private messages of the main dialog and the pages.
constexpr uint32_t WM_UMX_TRAY = plat::ui::WM_USER + 10;
constexpr uint32_t WM_UMX_SHOWPAGE = plat::ui::WM_USER + 20;
constexpr uint32_t WM_UMX_ADVSWAP = plat::ui::WM_USER + 25;
constexpr uint32_t WM_UMX_PAGEINIT = plat::ui::WM_USER + 30;
constexpr uint32_t WM_UMX_FILEINC = plat::ui::WM_USER + 35;
constexpr uint32_t WM_UMX_FILEEXC = plat::ui::WM_USER + 40;
constexpr uint32_t WM_UMX_FILEEXT = plat::ui::WM_USER + 45;
constexpr uint32_t WM_UMX_BOOTSWAP = plat::ui::WM_USER + 50;
constexpr uint32_t WM_UMX_MEMSWAP = plat::ui::WM_USER + 55;
constexpr uint32_t WM_UMX_LISTSON = plat::ui::WM_USER + 60;
constexpr uint32_t WM_UMX_PROTOFF = plat::ui::WM_USER + 70;
constexpr uint32_t WM_UMX_PROTRESTORE = plat::ui::WM_USER + 75;

// Window messages the window system has no name for yet.
constexpr uint32_t WM_PARENTNOTIFY = 0x0210;

// Timers.
constexpr uintptr_t IDT_EXIT = 13;
constexpr uintptr_t IDT_HIDE = 128;
constexpr uintptr_t IDT_SPLASH = 1010;

}  // namespace vantumx
