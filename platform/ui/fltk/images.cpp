/*
 * Finds the images that recorded drawings name, loading .bmp and .ico files from the program's
 * folder on first use. Both lookups go through one cache, which owns the images and drops none, so
 * the returned pointers stay valid and callers must not delete them. The cache has no lock, so
 * calls must stay on one thread.
 */
#include "platform/ui/fltk/images.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/icon_file.h"

namespace plat::ui::detail::fltk {
namespace {

std::string ProgramFolder() {
  char exe[4096];
  // readlink writes no terminating zero, so the string is built from the returned count.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  return dir.substr(0, dir.rfind('/'));
}

bool EndsWith(const std::string& s, const char* suffix) {
  std::string t = suffix;
  return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

std::unique_ptr<Fl_Image> ReadIcon(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    // A longer file is cut off at 1 MiB, not refused here.
    size_t n;
    // An icon of 256 x 256 pixels is about 256 KB; anything much larger is not one.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20)) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  IconPixels icon;
  if (!DecodeIcon(bytes.data(), bytes.size(), &icon)) return nullptr;
  // Fl_RGB_Image keeps this pointer without copying, and icon.rgba is gone after the return.
  auto* pixels = new uchar[icon.rgba.size()];
  std::copy(icon.rgba.begin(), icon.rgba.end(), pixels);
  auto image = std::make_unique<Fl_RGB_Image>(pixels, icon.width, icon.height, 4);
  image->alloc_array = 1;  // the image owns its pixels
  return image;
}

std::map<std::string, std::unique_ptr<Fl_Image>>& Cache() {
  static auto* cache = new std::map<std::string, std::unique_ptr<Fl_Image>>;
  return *cache;
}

}  // namespace

Fl_Image* ResourceImage(const std::string& name) {
  auto it = Cache().find(name);
  if (it != Cache().end()) return it->second.get();
  std::unique_ptr<Fl_Image> image;
  // Only plain file names of the program's folder.
  if (!name.empty() && name.find('/') == std::string::npos) {
    std::string path = ProgramFolder() + "/" + name;
    if (EndsWith(name, ".bmp")) image = std::make_unique<Fl_BMP_Image>(path.c_str());
    else if (EndsWith(name, ".ico")) image = ReadIcon(path);
    if (image && (image->w() <= 0 || image->h() <= 0 || image->fail())) image.reset();
  }
  // A failed load is stored as null too, so a missing file is tried only once.
  return (Cache()[name] = std::move(image)).get();
}

Fl_Image* ResourceImage(const std::string& name, int w, int h) {
  Fl_Image* image = ResourceImage(name);
  if (!image || (image->w() == w && image->h() == h)) return image;
  // A 32 x 32 "a.ico" wanted at 16 x 16 is kept as "a.ico@16x16", beside the original.
  std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
  auto it = Cache().find(key);
  if (it != Cache().end()) return it->second.get();
  return (Cache()[key] = std::unique_ptr<Fl_Image>(image->copy(w, h))).get();
}

}  // namespace plat::ui::detail::fltk
