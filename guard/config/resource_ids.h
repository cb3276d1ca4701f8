#pragma once
// pelxcfg's resources and messages: dialog, control, string, icon and bitmap numbers.
#include <cstdint>

#include "platform/ui/messages.h"

namespace pelxcfg {

// Messages between the configuration program and the agent.
constexpr uint32_t kWmPellixOpenConfig = plat::ui::WM_USER + 32;  // 1056
constexpr uint32_t kWmPellixUpdate = plat::ui::WM_USER + 34;      // 1058

constexpr const char kConfigClass[] = "PELLIX95_CONFIG";
constexpr const char kAgentClass[] = "PELLIX95";
constexpr const char kVersion[] = "4.35";

// Strings.
constexpr int kIdsAboutInfo = 1;
constexpr int kIdsAboutNotice = 2;
constexpr int kIdsMonths = 4;
constexpr int kIdsStart = 5;
constexpr int kIdsStop = 6;
constexpr int kIdsTabs = 7;
constexpr int kIdsOpenFilter = 8;
constexpr int kIdsCertColumns = 9;
constexpr int kIdsDocColumns = 10;
constexpr int kIdsUnknown = 11;
constexpr int kIdsViral = 12;
constexpr int kIdsCertified = 13;
constexpr int kIdsTitle = 14;
constexpr int kIdsCertUnreadable = 15;

// Bitmaps and the icon.
constexpr int kIdbLogo = 101;
constexpr int kIdbAboutPicture = 102;
constexpr int kIdbAboutEdge = 103;
constexpr int kIdiProgram = 112;
// Their heights in pixels (the pictures are ours, made for these sizes).
constexpr int kLogoWidth = 120;
constexpr int kLogoHeight = 32;
constexpr int kAboutPictureHeight = 40;
constexpr int kAboutEdgeWidth = 24;
constexpr int kAboutEdgeHeight = 24;

// Dialogs.
constexpr int kIddConfig = 104;
constexpr int kIddCertify = 105;
constexpr int kIddComment = 106;
constexpr int kIddGeneral = 107;
constexpr int kIddCertPage = 108;
constexpr int kIddBehavior = 109;
constexpr int kIddLogging = 110;
constexpr int kIddAbout = 111;
constexpr int kPageCount = 5;

// Controls.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdClose = 8;
constexpr int kIdHelp = 9;
constexpr int kIdButton1 = 1001;  // Start/Stop, Add..., Certify
constexpr int kIdDelete = 1002;
constexpr int kIdComment = 1003;
constexpr int kIdAutostart = 1004;
constexpr int kIdTaskbarIcon = 1005;
constexpr int kIdLogFirst = 1004;  // the six log boxes 1004-1009
constexpr int kIdLogLast = 1009;
constexpr int kIdEdit = 1011;
constexpr int kIdList = 1012;
constexpr int kIdVirusAsk = 1013;
constexpr int kIdVirusRemove = 1014;
constexpr int kIdMacroNothing = 1015;
constexpr int kIdMacroRemove = 1017;
constexpr int kIdUnscannableWarn = 1018;
constexpr int kIdUnscannableDeny = 1019;
constexpr int kIdTab = 1020;

// Help contexts.
constexpr uint32_t kHelpFirstPage = 50;
constexpr uint32_t kHelpCertify = 32;

}  // namespace pelxcfg
