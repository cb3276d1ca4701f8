#pragma once
// PELX95's resources: dialog, control, string, icon and bitmap numbers.

namespace pelx {

constexpr int kIdsCaption = 3;   // "Pellix v%s"
constexpr int kIdiAgent = 111;   // the main window class's icon, also the tray icon
constexpr int kIdbSplash = 107;
constexpr int kIdbAlarmStrip = 104;  // repeated down the right edge of the alarm dialogs
constexpr int kIdbAlarmLogo = 105;   // top right of the alarm dialogs

// Pixel sizes of the bitmaps (the drawing layer keeps no image sizes of its own).
constexpr int kSplashWidth = 320, kSplashHeight = 200;
constexpr int kStripWidth = 24, kStripHeight = 64;
constexpr int kLogoWidth = 48, kLogoHeight = 48;

// Alarm dialogs by code 1 to 14.
constexpr int kAlarmDialogs[15] = {0, 102, 103, 109, 117, 111, 118, 112, 110, 115, 116, 119, 120, 121, 122};
constexpr int kIdAlarmText = 1000;
constexpr int kIdAlarmFile = 1001;
constexpr int kIdAlarmVirus = 1002;
constexpr int kIdAlarmDontShow = 1003;
constexpr int kIdAlarmRemove = 1006;
constexpr int kIdAlarmHelp = 9;
constexpr int kIdAlarmClose = 1;

}  // namespace pelx
