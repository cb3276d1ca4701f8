// QTX95's pictures: the program icon, the tool bar's strip of eleven 28 x 28 buttons, the option
// bar's strip of fifteen 23 x 23 buttons, the drive buttons (50 x 20, per drive type, up and
// down), the scan button and the logo (64 x 48), the start-up picture (244 x 310), the About
// picture (320 x 240) and the small icons of the path chooser, the scan dialogs and the
// scheduler.
#include <string>

#include "motifs.h"
#include "pictures.h"

namespace art {
namespace {

using namespace colour;

// ---- the two button strips ----

// One strip button: a picture above a short label.
using StripPicture = void (*)(Canvas&, int x, int y, int size);
struct StripButton {
  StripPicture picture;
  const char* label;
  Rgb colour;
};

void Nothing(Canvas&, int, int, int) {}
void FixedDrive(Canvas& c, int x, int y, int s) { HardDisk(c, x + s / 8, y + 3, s * 3 / 4, s / 3, kGreen); }
void LocalDrive(Canvas& c, int x, int y, int s) { HardDisk(c, x + s / 8, y + 3, s * 3 / 4, s / 3, kYellow); }
void NetDrive(Canvas& c, int x, int y, int s) { NetworkDrive(c, x + s / 8, y + 3, s * 3 / 4, s / 2); }
void NoDrive(Canvas& c, int x, int y, int s) {
  HardDisk(c, x + s / 8, y + 3, s * 3 / 4, s / 3, kShadow);
  c.Line(x + s / 4, y + 2, x + 3 * s / 4, y + 2 + s / 3, kRed);
}
void FolderPicture(Canvas& c, int x, int y, int s) { Folder(c, x + s / 8, y + 3, s * 3 / 4, s / 2); }
void Checks(Canvas& c, int x, int y, int s) {
  for (int k = 0; k < 2; ++k) {
    c.Fill(x + s / 4, y + 3 + k * 5, 4, 4, kWhite);
    c.Frame(x + s / 4, y + 3 + k * 5, 4, 4, kBlack);
    c.Fill(x + s / 4 + 6, y + 4 + k * 5, s / 3, 1, kBlack);
  }
}
void ClockPicture(Canvas& c, int x, int y, int s) { Clock(c, x + s / 2, y + 3 + s / 4, s / 4, kBlack); }
void ClockOn(Canvas& c, int x, int y, int s) { Clock(c, x + s / 2, y + 3 + s / 4, s / 4, kGreen); }
void Book(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 3, s / 2, s / 2 - 1, kRed);
  c.Frame(x + s / 4, y + 3, s / 2, s / 2 - 1, kBlack);
  c.Fill(x + s / 4 + 2, y + 3, 1, s / 2 - 1, kBlack);
}
void Question(Canvas& c, int x, int y, int s) { c.SmallText(x + s / 2 - 3, y + 2, "?", kBlue, 2); }
void Door(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 3, y + 2, s / 3, s / 2, kBrown);
  c.Frame(x + s / 3, y + 2, s / 3, s / 2, kBlack);
  c.Set(x + s / 3 + s / 3 - 3, y + 2 + s / 4, kYellow);
}
void Diskettes(Canvas& c, int x, int y, int s) {
  Diskette(c, x + 3, y + 2, s / 3);
  Diskette(c, x + 3 + s / 4, y + 2 + s / 8, s / 3);
}
void Printer(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4 + 2, y + 2, s / 2 - 4, 3, kWhite);
  c.Fill(x + s / 4, y + 5, s / 2, s / 4, kShadow);
  c.Frame(x + s / 4, y + 5, s / 2, s / 4, kBlack);
}
void PagePicture(Canvas& c, int x, int y, int s) { Page(c, x + s / 3, y + 2, s / 3 + 1, s / 2 - 1); }
void Cross(Canvas& c, int x, int y, int s) {
  c.Line(x + s / 4, y + 2, x + 3 * s / 4, y + 2 + s / 3, kRed);
  c.Line(x + 3 * s / 4, y + 2, x + s / 4, y + 2 + s / 3, kRed);
}
void Arrow(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 5, s / 2 - 2, 2, kGreen);
  for (int i = 0; i < 4; ++i) c.Fill(x + 3 * s / 4 - 3 + i, y + 2 + i, 1, 8 - 2 * i, kGreen);
}
void Lock(Canvas& c, int x, int y, int s) { Padlock(c, x + s / 2 - 5, y + 1, 10); }
void Box(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 3, s / 2, s / 3, kBrown);
  c.Fill(x + s / 4, y + 3 + s / 6, s / 2, 1, kYellow);
}
void VirusPicture(Canvas& c, int x, int y, int s) { Virus(c, x + s / 2, y + 2 + s / 5, s / 8, kRed); }

Canvas Strip(const std::vector<StripButton>& buttons, int size) {
  Canvas c(size * static_cast<int>(buttons.size()), size, kFace);
  for (size_t i = 0; i < buttons.size(); ++i) {
    int x = static_cast<int>(i) * size;
    buttons[i].picture(c, x, 0, size);
    std::string label = buttons[i].label;
    if (!label.empty()) c.SmallText(x + (size - Canvas::SmallTextWidth(label)) / 2, size - 7, label, buttons[i].colour);
  }
  return c;
}

Canvas ToolBar() {
  // In the order of the tool bar's buttons.
  return Strip({{FixedDrive, "FIX", kBlack}, {LocalDrive, "LOC", kBlack}, {NetDrive, "NET", kBlack},
                {NoDrive, "NO", kRed}, {FolderPicture, "DIR", kBlack}, {Checks, "CFG", kBlack},
                {ClockPicture, "SCH", kBlack}, {ClockOn, "ON", kGreen}, {Book, "LIB", kBlack},
                {Question, "", kBlack}, {Door, "EXIT", kBlack}},
               28);
}

Canvas OptionBar() {
  // In the order of the option bar's buttons, row by row.
  return Strip({{Diskettes, "MUL", kBlack}, {Printer, "PRN", kBlack}, {Nothing, "NO", kBlack},
                {VirusPicture, "GO", kGreen}, {PagePicture, "FIL", kBlack}, {Cross, "DEL", kRed},
                {Lock, "LCK", kBlack}, {VirusPicture, "INF", kRed}, {Arrow, "MOV", kBlack},
                {Nothing, "EXE", kNavy}, {FolderPicture, "DIR", kBlack}, {Nothing, "", kBlack},
                {Box, "ARC", kBlack}, {PagePicture, "ALL", kBlack}, {Nothing, "", kBlack}},
               23);
}

// ---- the drive view ----

enum class DriveKind { kRemovable, kFixed, kNetwork, kNetworkLocked, kCdrom };

// A drive button: the drive's picture and its kind in words, on a raised face; pressed, the
// face turns pale teal and sinks, so that a chosen drive stands out.
Canvas DriveButton(DriveKind kind, bool down) {
  constexpr int w = 50, h = 20;
  Canvas c(w, h, down ? kTealPale : kFace);
  int d = down ? 1 : 0;
  const char* word = "";
  switch (kind) {
    case DriveKind::kRemovable:
      Diskette(c, 4 + d, 3 + d, 14);
      word = "FLOPPY";
      break;
    case DriveKind::kFixed:
      HardDisk(c, 3 + d, 5 + d, 17, 10, kGreen);
      word = "DISK";
      break;
    case DriveKind::kNetwork:
      NetworkDrive(c, 3 + d, 3 + d, 17, 14);
      word = "NET";
      break;
    case DriveKind::kNetworkLocked: {
      Canvas drive(20, 16, kFace);
      NetworkDrive(drive, 0, 1, 17, 14);
      c.Paste(drive.Engraved(kFace), 3, 2);
      Padlock(c, 12, 7, 10);
      word = "NET";
      break;
    }
    case DriveKind::kCdrom:
      CdRom(c, 11 + d, 10 + d, 7);
      word = "CD";
      break;
  }
  Rgb ink = kind == DriveKind::kNetworkLocked ? kShadow : down ? kNavy : kBlack;
  c.SmallText(22 + d + (26 - Canvas::SmallTextWidth(word)) / 2, 8 + d, word, ink);
  c.Bevel(0, 0, w, h, !down);
  return c;
}

// The scan button: a magnifier over the family's shield and the word, so that nobody has to
// guess which box scans.
Canvas ScanFace(bool down) {
  constexpr int w = 64, h = 48;
  Canvas c(w, h, down ? kTealPale : kFace);
  int d = down ? 1 : 0;
  Shield(c, 18 + d, 4 + d, 20, 'Q');
  Magnifier(c, 38 + d, 13 + d, 7);
  c.CentredText(w / 2 + d, 31 + d, "SCAN", kNavy, 2, kNavy);
  return c;
}

Canvas ScanButton(bool down) {
  Canvas c = ScanFace(down);
  c.Bevel(0, 0, c.Width(), c.Height(), !down);
  return c;
}

Canvas ScanDisabled() {
  Canvas c = ScanFace(false).Engraved(kFace);
  c.Bevel(0, 0, c.Width(), c.Height(), true);
  return c;
}

Canvas Logo() {
  constexpr int w = 64, h = 48;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, h, kTealLight, kTeal);
  Shield(c, 20, 3, 28, 'Q');
  c.CentredText(w / 2, 36, "ULBREK", kWhite, 1, kTealDark);
  c.Frame(0, 0, w, h, kTealDark);
  return c;
}

// The start-up picture. The program sets its version, date and copyright on the plain teal
// below y = 230, at x 47 to 197.
Canvas Startup() {
  constexpr int w = 244, h = 310;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, 228, kTealLight, kTeal);
  Shield(c, (w - 110 * 7 / 8) / 2, 14, 110, 'Q');
  c.CentredText(w / 2, 136, "ULBREK", kWhite, 4, kTealDark);
  c.CentredText(w / 2, 172, "QTX", kYellow, 5, kNavy);
  c.CentredText(w / 2, 214, "FOR WINDOWS 95", kNavy, 1, kNavy);
  c.Fill(20, 226, w - 40, 1, kTealDark);
  c.Frame(0, 0, w, h, kNavy);
  return c;
}

// The About picture: the banner above; the program sets its texts and buttons on the plain
// teal below y = 95.
Canvas About() {
  constexpr int w = 320, h = 240;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, 94, kTealLight, kTeal);
  Banner(c, 14, 10, 64, 'Q', "ULBREK", "QTX", 3);
  c.Text(96, 78, "ANTI-VIRUS FOR WINDOWS 95", kNavy, 1);
  c.Fill(10, 92, w - 20, 1, kTealDark);
  c.Frame(0, 0, w, h, kNavy);
  return c;
}

// ---- icons ----

Canvas ProgramIcon() {
  Canvas c(32, 32, kClear);
  Shield(c, 2, 1, 31, 'Q');
  return c;
}

Canvas Small(void (*draw)(Canvas&)) {
  Canvas c(16, 16, kClear);
  draw(c);
  return c;
}

Canvas NoVirusFound() {
  Canvas c(32, 32, kClear);
  Shield(c, 2, 1, 31, ' ');
  Check(c, 7, 7, 17, kWhite);
  return c;
}

Canvas VirusFound() {
  Canvas c(32, 32, kClear);
  Warning(c, 0, 1, 32);
  c.Fill(13, 11, 6, 16, kYellow);  // the warning's mark gives way to the virus
  Virus(c, 16, 20, 5, kRed);
  return c;
}

}  // namespace

std::vector<Picture> ScannerPictures() {
  return {
      {"qtx95.ico", ProgramIcon()},
      {"qtx95_toolbar.bmp", ToolBar()},
      {"qtx95_optionbar.bmp", OptionBar()},
      {"drive_removable_up.bmp", DriveButton(DriveKind::kRemovable, false)},
      {"drive_removable_down.bmp", DriveButton(DriveKind::kRemovable, true)},
      {"drive_fixed_up.bmp", DriveButton(DriveKind::kFixed, false)},
      {"drive_fixed_down.bmp", DriveButton(DriveKind::kFixed, true)},
      {"drive_network_up.bmp", DriveButton(DriveKind::kNetwork, false)},
      {"drive_network_down.bmp", DriveButton(DriveKind::kNetwork, true)},
      {"drive_network_locked.bmp", DriveButton(DriveKind::kNetworkLocked, false)},
      {"drive_cdrom_up.bmp", DriveButton(DriveKind::kCdrom, false)},
      {"drive_cdrom_down.bmp", DriveButton(DriveKind::kCdrom, true)},
      {"scan_up.bmp", ScanButton(false)},
      {"scan_down.bmp", ScanButton(true)},
      {"scan_disabled.bmp", ScanDisabled()},
      {"logo.bmp", Logo()},
      {"startup.bmp", Startup()},
      {"about.bmp", About()},
      {"drive_removable.ico", Small([](Canvas& c) { Diskette(c, 1, 1, 14); })},
      {"drive_fixed.ico", Small([](Canvas& c) { HardDisk(c, 0, 4, 16, 8, kGreen); })},
      {"drive_cdrom.ico", Small([](Canvas& c) { CdRom(c, 7, 7, 7); })},
      {"drive_network.ico", Small([](Canvas& c) { NetworkDrive(c, 0, 1, 16, 14); })},
      {"folder.ico", Small([](Canvas& c) { Folder(c, 1, 2, 14, 12); })},
      {"file.ico", Small([](Canvas& c) { Page(c, 3, 1, 11, 14); })},
      {"no_virus_found.ico", NoVirusFound()},
      {"virus_found.ico", VirusFound()},
      {"infected_item.ico", Small([](Canvas& c) { Virus(c, 7, 7, 4, kRed); })},
      {"handled_item.ico", Small([](Canvas& c) {
         Check(c, 2, 3, 13, kTealDark);
         Check(c, 1, 2, 13, kGreen);
       })},
      {"scheduled_task.ico", Small([](Canvas& c) { Clock(c, 7, 7, 7, kNavy); })},
      {"scheduled_task_infected.ico", Small([](Canvas& c) {
         Clock(c, 7, 7, 7, kNavy);
         Virus(c, 12, 12, 2, kRed);
       })},
  };
}

}  // namespace art
