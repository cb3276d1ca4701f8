#pragma once
// Every picture the programs load, by the file name their resources give, at the size they
// show it.
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

struct Picture {
  std::string file;  // .bmp or .ico
  Canvas canvas;
};

// The colour an icon leaves clear.
constexpr Rgb kClear{255, 0, 255};

std::vector<Picture> ScannerPictures();   // QTX95
std::vector<Picture> MonitorPictures();   // VANTUMX
std::vector<Picture> GuardPictures();     // PELX95 and pelxcfg
std::vector<Picture> PlatformPictures();  // the message boxes' icons

}  // namespace art
