#pragma once
// The images of the programs' resources, read once each from the files beside the program:
// bitmaps (.bmp) and icons (.ico). FLTK thread only.
#include <FL/Fl_Image.H>

#include <string>

namespace plat::ui::detail::fltk {

// The image of a resource file name, or null when there is none (no such file, not an image).
Fl_Image* ResourceImage(const std::string& name);
// The same drawn at another size (a 32 x 32 icon in a 20 x 20 tray slot), kept as well.
Fl_Image* ResourceImage(const std::string& name, int w, int h);

}  // namespace plat::ui::detail::fltk
