#pragma once
// Texts as the viewer programs show them: split into lines (CR LF, LF or CR), tabs set to every
// eighth column, other control characters shown as blanks; paragraphs wrapped to a width;
// lines found by a text; pages printed on the platform's printer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::shell {

namespace ui = plat::ui;

// A file larger than this is shown up to here, with a last line that says so.
inline constexpr size_t kMaxViewedBytes = 16u << 20;
inline constexpr size_t kMaxLineLength = 1024;  // a longer line goes on in the next

std::vector<std::string> SplitLines(std::string_view text);
// Help text: lines joined into paragraphs and wrapped at width. Empty lines separate paragraphs;
// a line that starts with "- " begins a list item, whose following lines indented under its text
// go on with it.
std::vector<std::string> WrapText(std::string_view text, size_t width);

// The text of a file named by its DOS path; false when it cannot be read.
bool ReadTextFile(std::string_view dosPath, std::string* text);

// The first line after `after` that holds `what`, going round to the top; -1 when none does.
int FindLine(const std::vector<std::string>& lines, std::string_view what, int after, bool matchCase);

// Prints the lines, 60 a page, on the default printer as a document of that name; false when
// there is no printer.
bool PrintLines(ui::Hwnd owner, std::string_view document, const std::vector<std::string>& lines);

// Fills a list box with the lines (hidden meanwhile: one change for the screen, not one a line)
// and selects the given line, or none.
void ShowLines(ui::Hwnd listBox, const std::vector<std::string>& lines, int selected = -1);

}  // namespace plat::shell
