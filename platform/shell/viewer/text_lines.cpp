/*
 * Turns raw file text into lines that can be listed, searched and printed. SplitLines does the
 * cutting, and WrapText builds on it: it joins the cut lines into paragraphs and has Wrap break
 * them again at the width. ReadTextFile supplies the bytes, while FindLine, PrintLines and
 * ShowLines work on a finished vector of lines, so an index means the same line in a search and in
 * the list box. Nothing here keeps state between calls.
 */
#include "platform/shell/viewer/text_lines.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/ascii.h"
#include "platform/fs/path.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"

namespace plat::shell {

// A line is stored when its end is met, so "a\n\n" gives "a" and an empty line, while "a\n" gives
// just "a". Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // Without this skip the LF of a CR LF pair would add an empty line of its own.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    // Checked before the character is added, so exactly 1024 characters followed by a line end
    // stay one line. A tab cannot overshoot the limit, as 1024 is a multiple of 8.
    if (line.size() >= kMaxLineLength) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (c == '\t') {
      // At length 3 a tab adds 5 blanks, at length 8 it adds 8.
      line.append(8 - line.size() % 8, ' ');
    } else {
      // Where char is signed, bytes from 0x80 up would compare below 0x20 without the cast and
      // turn into blanks.
      line.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

namespace {

// Wraps one paragraph, the first line after `first`, the others after `indent`.
void Wrap(const std::string& words, const std::string& first, const std::string& indent, size_t width,
          std::vector<std::string>* out) {
  std::string line = first;
  size_t start = 0;
  bool empty = true;
  while (start < words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // A word wider than the whole width is not cut: it goes on a line with just its prefix and
    // sticks out.
    if (!empty && line.size() + 1 + word.size() > width) {
      out->push_back(line);
      line = indent;
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  out->push_back(line);
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, size_t width) {
  std::vector<std::string> out;
  std::string paragraph, first, indent;
  bool inItem = false;
  auto flush = [&] {
    if (!paragraph.empty()) Wrap(paragraph, first, indent, width, &out);
    paragraph.clear();
    inItem = false;
  };
  for (const std::string& line : SplitLines(text)) {
    size_t lead = line.find_first_not_of(' ');
    if (lead == std::string::npos) {
      flush();
      // Runs of blank lines shrink to one, and none is put at the top.
      if (!out.empty() && !out.back().empty()) out.emplace_back();
      continue;
    }
    std::string rest = line.substr(lead);
    // For "  - ab" lead is 2, so first is "  - " and indent four blanks; a next line with four
    // leading blanks then continues the item.
    if (rest.compare(0, 2, "- ") == 0) {
      flush();
      first = line.substr(0, lead + 2);
      indent = std::string(lead + 2, ' ');
      paragraph = rest.substr(2);
      inItem = true;
    } else if (!paragraph.empty() && (inItem ? lead == indent.size() : lead == 0)) {
      paragraph += ' ' + rest;  // the paragraph or item goes on
    } else {
      flush();
      first = indent = std::string(lead, ' ');
      paragraph = rest;
    }
  }
  flush();
  return out;
}

bool ReadTextFile(std::string_view dosPath, std::string* text) {
  std::optional<std::string> host = fs::HostFromDos(dosPath);
  FILE* f = host ? std::fopen(host->c_str(), "rb") : nullptr;
  if (!f) return false;
  text->clear();
  char buf[65536];
  size_t n;
  bool cut = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // A file of exactly 16 MB still fits and gets no note.
    if (text->size() + n > kMaxViewedBytes) {
      text->append(buf, kMaxViewedBytes - text->size());
      cut = true;
      break;
    }
    text->append(buf, n);
  }
  // The error flag must be read before fclose ends the stream. After a read error the part already
  // read stays in *text.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (cut) *text += "\r\n(The rest of the file is not shown: it is larger than 16 MB.)\r\n";
  return ok;
}

int FindLine(const std::vector<std::string>& lines, std::string_view what, int after, bool matchCase) {
  if (what.empty() || lines.empty()) return -1;
  auto same = [matchCase](char a, char b) {
    return matchCase ? a == b : core::AsciiLower(a) == core::AsciiLower(b);
  };
  int n = static_cast<int>(lines.size());
  int start = after < -1 || after >= n ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& line = lines[static_cast<size_t>(i)];
    if (std::search(line.begin(), line.end(), what.begin(), what.end(), same) != line.end()) return i;
  }
  return -1;
}

bool PrintLines(ui::Hwnd owner, std::string_view document, const std::vector<std::string>& lines) {
  constexpr size_t kLinesPerPage = 60;
  ui::PrintDialog pd;
  pd.owner = owner;
  pd.flags = ui::PD_RETURNDEFAULT | ui::PD_RETURNDC;
  if (!ui::PrintDlg(pd) || !pd.dc) return false;
  ui::TextMetrics tm = ui::GetTextMetrics(pd.dc);
  int lineHeight = tm.height + tm.externalLeading;
  ui::StartDoc(pd.dc, document);
  // 125 lines make pages of 60, 60 and 5. The test for at == 0 lets an empty document print one
  // blank page.
  for (size_t at = 0; at < lines.size() || at == 0; at += kLinesPerPage) {
    ui::StartPage(pd.dc);
    for (size_t i = 0; i < kLinesPerPage && at + i < lines.size(); ++i)
      ui::TextOut(pd.dc, 100, 100 + static_cast<int>(i) * lineHeight, lines[at + i]);
    ui::EndPage(pd.dc);
    if (lines.empty()) break;
  }
  ui::EndDoc(pd.dc);
  ui::DeleteDC(pd.dc);
  return true;
}

void ShowLines(ui::Hwnd listBox, const std::vector<std::string>& lines, int selected) {
  // Remembered so that a list that was hidden before the call stays hidden.
  bool visible = ui::IsWindowVisible(listBox);
  if (visible) ui::ShowWindow(listBox, ui::SW_HIDE);
  ui::Send(listBox, ui::LB_RESETCONTENT);
  for (const std::string& line : lines) ui::Send(listBox, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::Lparam>(line.c_str()));
  // The default -1 becomes the all-ones value, which clears the selection.
  ui::Send(listBox, ui::LB_SETCURSEL, static_cast<ui::Wparam>(selected));
  if (visible) ui::ShowWindow(listBox, ui::SW_SHOW);
}

}  // namespace plat::shell
