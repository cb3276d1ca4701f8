#pragma once
// The motifs the suite's pictures share, so that they look like one family: the shield with the
// program's letter (Q for the scanner, D for the monitor, P for the guard), the drives, the
// virus, the check mark, and the little things of the tool bars.
#include "canvas.h"

namespace art {

// A shield whose top-left corner is (x, y), size pixels high (and about as wide), with the
// letter in it. Small shields (under 20 pixels) draw the letter in the small font.
void Shield(Canvas& c, int x, int y, int size, char letter);
// The family's banner: the shield and the product's name beside it, on the teal ground.
void Banner(Canvas& c, int x, int y, int shieldSize, char letter, const std::string& maker, const std::string& product,
            int scale);

// Drives, each filling the box (x, y, w, h) as well as it can.
void Diskette(Canvas& c, int x, int y, int size);
void HardDisk(Canvas& c, int x, int y, int w, int h, Rgb light);
void CdRom(Canvas& c, int cx, int cy, int r);
void NetworkDrive(Canvas& c, int x, int y, int w, int h);
void Padlock(Canvas& c, int x, int y, int size);

void Virus(Canvas& c, int cx, int cy, int r, Rgb body);
void Check(Canvas& c, int x, int y, int size, Rgb colour);
void Clock(Canvas& c, int cx, int cy, int r, Rgb hands);
void Folder(Canvas& c, int x, int y, int w, int h);
void Page(Canvas& c, int x, int y, int w, int h);
void Magnifier(Canvas& c, int cx, int cy, int r);
void Warning(Canvas& c, int x, int y, int size);

}  // namespace art
