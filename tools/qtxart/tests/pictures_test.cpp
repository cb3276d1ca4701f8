// The generator draws every picture at the size the programs show it, and the screen's icon
// reader reads back what the generator wrote (and refuses what is not an icon).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "guard/agent/resource_ids.h"
#include "guard/config/resource_ids.h"
#include "platform/ui/icon_file.h"
#include "platform/ui/ui.h"
#include "scanner/app/drive_button.h"
#include "tools/qtxart/pictures.h"

namespace {

// Maps each file name to its picture. The pointers lead into the caller's vector, so follow them
// only while that vector lives and does not grow. If two pictures share a name, the later one
// wins.
std::map<std::string, const art::Picture*> ByName(const std::vector<art::Picture>& pictures) {
  std::map<std::string, const art::Picture*> m;
  for (const art::Picture& p : pictures) m[p.file] = &p;
  return m;
}

struct Expected {
  const char* file;
  int w, h;
};

// A missing picture ends this helper at once, since there is nothing to measure, and the entries
// after it go unchecked. A wrong size is reported and the loop goes on.
void ExpectSizes(const std::vector<art::Picture>& pictures, const std::vector<Expected>& expected) {
  auto drawn = ByName(pictures);
  for (const Expected& e : expected) {
    auto it = drawn.find(e.file);
    ASSERT_NE(it, drawn.end()) << e.file << " is not drawn";
    EXPECT_EQ(it->second->canvas.Width(), e.w) << e.file;
    EXPECT_EQ(it->second->canvas.Height(), e.h) << e.file;
  }
}

// Joins the four sets in one vector. Each set is a temporary that lives until its inner loop ends,
// so its pictures can be moved out instead of copied.
std::vector<art::Picture> AllPictures() {
  std::vector<art::Picture> all;
  for (auto* set : {&art::ScannerPictures, &art::MonitorPictures, &art::GuardPictures, &art::PlatformPictures})
    for (art::Picture& p : set()) all.push_back(std::move(p));
  return all;
}

// The resources of the four window programs are linked into this test, as they are into the
// programs.
TEST(Pictures, EveryPictureAProgramsResourcesNameIsDrawn) {
  // Only the names serve here: the vector is gone once this line ends, so the mapped pointers must
  // not be followed.
  auto drawn = ByName(AllPictures());
  for (const char* module : {"QTX95", "VANTUMX", "PELX95", "pelxcfg"}) {
    plat::ui::Module m = plat::ui::FindModule(module);
    ASSERT_NE(m, 0u) << module;
    std::vector<std::string> files = plat::ui::ResourceImageFiles(m);
    EXPECT_GE(files.size(), 3u) << module;
    for (const std::string& f : files) EXPECT_TRUE(drawn.count(f)) << module << " names " << f << ", which is not drawn";
  }
  // The window system's own icons, which the message boxes show.
  for (int id = 32513; id <= 32516; ++id) {
    std::string f = plat::ui::IconResourceName(plat::ui::LoadIcon(plat::ui::FindModule("QTX95"), id));
    EXPECT_TRUE(drawn.count(f)) << "system icon " << id << ": " << f;
  }
}

TEST(Pictures, ScannerPicturesHaveTheSizesTheViewGivesThem) {
  std::vector<Expected> expected;
  for (const qtx::ViewPicture& p : qtx::ViewPictures()) expected.push_back({p.file, p.cx, p.cy});
  // The tool bar's 11 images of 28 x 28 and the option bar's 15 of 23 x 23, in one strip each.
  expected.push_back({"qtx95_toolbar.bmp", 11 * 28, 28});
  // A strip is as wide as its button count times the button size, 15 * 23 = 345 here, so adding or
  // dropping a button fails this check.
  expected.push_back({"qtx95_optionbar.bmp", 15 * 23, 23});
  // Two entries are the strips, so the view must have supplied at least 13; an empty table cannot
  // pass unnoticed.
  ASSERT_GE(expected.size(), 15u);
  ExpectSizes(art::ScannerPictures(), expected);
}

TEST(Pictures, GuardPicturesHaveTheSizesItsProgramsDrawThemAt) {
  ExpectSizes(art::GuardPictures(),
              {{"pellix_splash.bmp", pelx::kSplashWidth, pelx::kSplashHeight},
               {"pellix_strip.bmp", pelx::kStripWidth, pelx::kStripHeight},
               {"pellix_logo.bmp", pelx::kLogoWidth, pelx::kLogoHeight},
               {"pelxcfg_logo.bmp", pelxcfg::kLogoWidth, pelxcfg::kLogoHeight},
               {"pellix_about.bmp", pelxcfg::kLogoWidth, pelxcfg::kAboutPictureHeight},
               {"pellix_edge.bmp", pelxcfg::kAboutEdgeWidth, pelxcfg::kAboutEdgeHeight}});
}

TEST(Pictures, NoTwoPicturesShareAFileAndNoneIsBlank) {
  std::map<std::string, int> seen;
  {
    for (const art::Picture& p : AllPictures()) {
      EXPECT_EQ(++seen[p.file], 1) << p.file << " is drawn twice";
      std::map<int, int> colours;
      for (int y = 0; y < p.canvas.Height(); ++y)
        for (int x = 0; x < p.canvas.Width(); ++x) {
          art::Rgb c = p.canvas.Get(x, y);
          // Packs a colour into one integer key, so that the map's size is the number of different
          // colours.
          ++colours[c.r << 16 | c.g << 8 | c.b];
        }
      // A plain ground with a one-colour frame has only two colours and still counts as blank.
      EXPECT_GE(colours.size(), 3u) << p.file << " is blank (" << colours.size() << " colours)";
    }
  }
}

TEST(IconFile, ReadsBackEveryIconTheGeneratorWrites) {
  int icons = 0;
  {
    for (const art::Picture& p : AllPictures()) {
      if (p.file.find(".ico") == std::string::npos) continue;
      ++icons;
      std::vector<uint8_t> bytes = art::Ico(p.canvas, art::kClear);
      plat::ui::IconPixels read;
      ASSERT_TRUE(plat::ui::DecodeIcon(bytes.data(), bytes.size(), &read)) << p.file;
      ASSERT_EQ(read.width, p.canvas.Width());
      ASSERT_EQ(read.height, p.canvas.Height());
      for (int y = 0; y < read.height; ++y)
        for (int x = 0; x < read.width; ++x) {
          art::Rgb c = p.canvas.Get(x, y);
          // Four bytes a pixel, red, green, blue and alpha, row by row from the top: in a 16-wide
          // icon, x 3, y 2 starts at byte (2 * 16 + 3) * 4 = 140.
          const uint8_t* q = &read.rgba[(static_cast<size_t>(y) * read.width + x) * 4];
          bool clear = c == art::kClear;
          ASSERT_EQ(q[3], clear ? 0 : 255) << p.file << " at " << x << "," << y;
          // Only the alpha of a clear pixel matters; the colour stored under it is not compared.
          if (!clear) {
            ASSERT_TRUE(q[0] == c.r && q[1] == c.g && q[2] == c.b) << p.file << " at " << x << "," << y;
          }
        }
    }
  }
  // Keeps the test from passing because the name filter let too few icons through.
  EXPECT_GE(icons, 20);
}

TEST(IconFile, RefusesWhatIsNotAWholeIcon) {
  art::Canvas canvas(16, 16, art::colour::kTeal);
  const std::vector<uint8_t> good = art::Ico(canvas, art::kClear);
  // The offsets follow the icon layout: 6 bytes of header and 16 of directory entry put the bitmap
  // header at 22, so its width is at 26, its bits a pixel at 36 and its compression at 38.
  struct Case {
    const char* what;
    size_t offset;  // byte to change, or the length to cut to when value < 0
    int value;
  } cases[] = {
      {"cut inside the pixels", 200, -1},
      {"cut inside the header", 30, -1},
      {"not an icon (type 2)", 2, 2},
      {"no image", 4, 0},
      {"image beyond the file", 18, 0x7F},
      {"a 300-pixel-wide image", 26, 0x2C},  // width 0x012C
      {"compressed", 38, 1},
      {"8 bits a pixel", 36, 8},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.value < 0) {
      bad.resize(c.offset);
    } else {
      bad[c.offset] = static_cast<uint8_t>(c.value);
      // The width's low byte alone cannot hold 300, so the next byte is set too: 0x01 * 256 + 0x2C
      // = 300.
      if (c.offset == 26) bad[27] = 0x01;
    }
    plat::ui::IconPixels out;
    EXPECT_FALSE(plat::ui::DecodeIcon(bad.data(), bad.size(), &out)) << c.what;
    // A refused icon must also leave the width at 0, not half filled in.
    EXPECT_EQ(out.width, 0) << c.what;
  }
  // The unchanged bytes must still decode, which shows that the refusals above come from the
  // changes made.
  plat::ui::IconPixels out;
  EXPECT_TRUE(plat::ui::DecodeIcon(good.data(), good.size(), &out));
}

}  // namespace
