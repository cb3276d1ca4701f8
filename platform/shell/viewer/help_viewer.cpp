/*
 * Shows a help file in a window, as pages of topic text or as an index of keywords, and moves
 * between them. RunHelpViewer loads the file and works out the first page; HelpProc then builds
 * the controls and passes each change of page to Show. A page is a number, either a topic's
 * position or kTopicOfIndex, and a HelpPage holds one link per line, so Follow can go from the
 * selected line to its topic. This state sits in the single Help that H returns, and the file and
 * first page must be in it before the window is created.
 */
#include "platform/shell/viewer/help_viewer.h"

#include <cstdlib>

#include "platform/core/ascii.h"
#include "platform/fs/path.h"
#include "platform/shell/viewer/text_lines.h"
#include "platform/shell/viewer/viewer_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"

namespace plat::shell {

// Takes the file alone or the file, a switch and a value, so /INDEX needs a value too, though it
// may be empty. The outputs may already be changed when it returns false; use them only after
// true.
bool ParseHelpArguments(const std::vector<std::string>& args, std::string* file, HelpRequest* request) {
  if (args.empty() || args[0].empty()) return false;
  *file = args[0];
  *request = HelpRequest{};
  if (args.size() == 1) return true;
  if (args.size() != 3) return false;
  const std::string& sw = args[1];
  if (core::EqualNoCase(sw, "/CONTEXT")) {
    char* end = nullptr;
    unsigned long n = std::strtoul(args[2].c_str(), &end, 10);
    // *end refuses digits with something behind them, such as "5x". Where unsigned long has 64
    // bits, the upper bound keeps 4294967296 from becoming context 0 in the cast.
    if (args[2].empty() || *end || n > 0xFFFFFFFFul) return false;
    request->kind = HelpRequest::kContext;
    request->context = static_cast<uint32_t>(n);
  } else if (core::EqualNoCase(sw, "/KEY")) {
    request->kind = HelpRequest::kKeyword;
    request->text = args[2];
  } else if (core::EqualNoCase(sw, "/INDEX")) {
    request->kind = HelpRequest::kIndex;
    request->text = args[2];
  } else {
    return false;
  }
  return true;
}

namespace {

// The topic whose title a line names ("Styles", "- Styles"), or -1.
int LinkOf(const HelpFile& file, const std::string& line, size_t self) {
  // A line such as "  - Styles." is cut down to "Styles" before it is compared: leading blanks,
  // the list mark, then blanks and full stops at the end.
  size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos) return -1;
  std::string text = line.substr(a);
  if (text.compare(0, 2, "- ") == 0) text = text.substr(2);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  // The first topic of that title wins, and the page's own topic is skipped so that it does not
  // link to itself.
  for (size_t i = 0; i < file.topics.size(); ++i)
    if (i != self && core::EqualNoCase(file.topics[i].title, text)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The caller must pass a position below topics.size(); it is not checked here.
HelpPage TopicPage(const HelpFile& file, size_t topic) {
  HelpPage page;
  const HelpTopic& t = file.topics[topic];
  page.title = t.title;
  page.lines = {t.title, std::string(t.title.size(), '='), ""};
  for (std::string& line : WrapText(t.text, kHelpWidth)) page.lines.push_back(std::move(line));
  // Links are looked up on the wrapped lines, so a title is recognised only when it stands whole
  // on one line. This keeps links and lines the same length, as Follow needs.
  for (const std::string& line : page.lines) page.links.push_back(LinkOf(file, line, topic));
  // The heading and its underline must not lead anywhere, even if another topic has the same
  // title.
  page.links[0] = page.links[1] = -1;
  return page;
}

HelpPage IndexPage(const HelpFile& file) {
  HelpPage page;
  page.title = "Index";
  // There is no heading here, unlike on a topic's page: line i is entry i, and typing can match
  // from the first line on.
  for (const IndexEntry& e : HelpIndex(file)) {
    page.lines.push_back(e.keyword);
    page.links.push_back(static_cast<int>(e.topic));
  }
  return page;
}

namespace {

namespace ui = plat::ui;

// Negative, so it cannot be a topic's position. Follow ignores negative links, so no line can lead
// to the index.
constexpr int kTopicOfIndex = -1;  // the index's place in the history

struct Help {
  HelpFile file;
  HelpPage page;
  std::vector<int> history;  // pages seen before the one shown
  int shown = 0;
  int firstPage = 0;        // what the command line asked for
  std::string firstTyped;   // the index's find text to start with
  ui::Hwnd window = 0, list = 0, findLabel = 0, find = 0, show = 0;
};
Help& H() {
  // Made on the first call and never deleted. The window procedure gets no object of its own and
  // reaches its state through here.
  static Help* h = new Help;
  return *h;
}

constexpr int kBarHeight = 30, kFindHeight = 28;

ui::Hwnd Child(ui::Hwnd parent, const char* cls, const char* text, int id, uint32_t style, int x, int y, int w, int h) {
  ui::CreateParams p;
  p.cls = cls;
  p.title = text;
  p.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
  p.parent = parent;
  p.id = id;
  p.x = x;
  p.y = y;
  p.cx = w;
  p.cy = h;
  return ui::CreateWindow(p);
}

void Layout() {
  Help& h = H();
  bool index = h.shown == kTopicOfIndex;
  for (ui::Hwnd c : {h.findLabel, h.find, h.show}) ui::ShowWindow(c, index ? ui::SW_SHOW : ui::SW_HIDE);
  // The list starts at 30 on a topic's page and at 30 + 28 = 58 in the index, where the find row
  // stands above it.
  FillBelow(h.window, h.list, kBarHeight + (index ? kFindHeight : 0));
  ui::EnableWindow(ui::GetDlgItem(h.window, kHelpBack), !h.history.empty());
}

void Show(int page, bool remember) {
  Help& h = H();
  // The page being left is stored before shown is overwritten. Back passes false, or pressing it
  // twice would just swap two pages.
  if (remember) h.history.push_back(h.shown);
  h.shown = page;
  h.page = page == kTopicOfIndex ? IndexPage(h.file) : TopicPage(h.file, static_cast<size_t>(page));
  ShowLines(h.list, h.page.lines);
  Layout();
}

// Selects the first keyword of the index that begins with the text.
void SelectKeyword(const std::string& text) {
  Help& h = H();
  int found = -1;
  for (size_t i = 0; i < h.page.lines.size() && found < 0 && !text.empty(); ++i)
    if (core::StartsWithNoCase(h.page.lines[i], text)) found = static_cast<int>(i);
  // With an empty text or no match, found is still -1, which clears the selection.
  ui::Send(h.list, ui::LB_SETCURSEL, static_cast<ui::Wparam>(found));
}

void Follow() {
  Help& h = H();
  int line = static_cast<int>(ui::Send(h.list, ui::LB_GETCURSEL));
  // The selection is -1 when no line is selected, and a plain text line has the link -1; both
  // leave the page as it is.
  if (line < 0 || line >= static_cast<int>(h.page.links.size()) || h.page.links[line] < 0) return;
  Show(h.page.links[line], true);
}

ui::Lresult HelpProc(ui::Hwnd w, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  Help& h = H();
  switch (msg) {
    case ui::WM_CREATE: {
      h.window = w;
      int x = 4;
      for (auto [id, text] : {std::pair{kHelpContents, "&Contents"}, {kHelpIndex, "&Index"}, {kHelpBack, "&Back"},
                              {kHelpPrint, "&Print"}}) {
        Child(w, ui::kButtonClass, text, id, ui::BS_PUSHBUTTON | ui::WS_TABSTOP, x, 4, 80, 22);
        x += 84;
      }
      h.findLabel = Child(w, ui::kStaticClass, "&Find:", kHelpFindLabel, 0, 6, kBarHeight + 5, 40, 16);
      h.find = Child(w, ui::kEditClass, "", kHelpFind, ui::WS_BORDER | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL, 48,
                     kBarHeight + 2, 300, 22);
      h.show = Child(w, ui::kButtonClass, "&Show", kHelpShow, ui::BS_PUSHBUTTON | ui::WS_TABSTOP, 352, kBarHeight + 2, 80, 22);
      h.list = CreateLinesControl(w, kHelpLines, true);
      // The controls must exist by now, because Show fills the list and Layout moves, shows and
      // hides them. Nothing was shown before, so nothing is remembered.
      Show(h.firstPage, false);
      if (h.firstPage == kTopicOfIndex) {
        ui::SetWindowText(h.find, h.firstTyped);
        SelectKeyword(h.firstTyped);
      }
      return 0;
    }
    case ui::WM_SIZE:
      Layout();
      return 0;
    case ui::WM_COMMAND:
      switch (ui::LoWord(wp)) {
        case kHelpContents:
          // The contents page is topic 0, which exists because RunHelpViewer refuses a file
          // without topics.
          Show(0, true);
          return 0;
        case kHelpIndex:
          Show(kTopicOfIndex, true);
          ui::SetFocus(h.find);
          return 0;
        case kHelpBack:
          if (!h.history.empty()) {
            int page = h.history.back();
            // The entry is removed before Show runs, so that Layout sees the shorter history and
            // disables Back once it is empty.
            h.history.pop_back();
            Show(page, false);
          }
          return 0;
        case kHelpPrint:
          if (!PrintLines(w, h.page.title, h.page.lines))
            ui::MessageBox(w, "There is no printer to print on.", "Help", ui::MB_OK | ui::MB_ICONEXCLAMATION);
          return 0;
        case kHelpShow:
          Follow();
          return 0;
        case kHelpFind:
          if (ui::HiWord(wp) == ui::EN_CHANGE) SelectKeyword(ui::GetWindowText(h.find));
          return 0;
        case kHelpLines:
          // In a topic a selected link leads on at once; in the index, Show does.
          if (ui::HiWord(wp) == ui::LBN_SELCHANGE && h.shown != kTopicOfIndex) Follow();
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return ViewerWindowProc(w, msg, wp, lp);
}

// The page a request opens first; an unknown keyword opens the index with it typed.
int FirstPage(const HelpFile& file, const HelpRequest& request, std::string* typed) {
  const HelpTopic* t = nullptr;
  switch (request.kind) {
    case HelpRequest::kContext:
      t = TopicByContext(file, request.context);
      break;
    case HelpRequest::kKeyword:
      t = TopicByKeyword(file, request.text);
      // typed is filled only for a keyword that was not found. An unknown context leaves it empty
      // and so ends at the contents page, 0.
      if (!t) *typed = request.text;
      break;
    case HelpRequest::kIndex:
      *typed = request.text;
      return kTopicOfIndex;
    case HelpRequest::kContents:
      break;
  }
  // t points into file.topics, so the difference is the topic's position.
  if (t) return static_cast<int>(t - file.topics.data());
  return typed->empty() ? 0 : kTopicOfIndex;
}

}  // namespace

int RunHelpViewer(std::string_view dosPath, const HelpRequest& request) {
  Help& h = H();
  std::optional<std::string> host = fs::HostFromDos(dosPath);
  // An empty file is refused here because TopicPage takes the topic's position unchecked.
  if (!host || !LoadHelpFile(*host, &h.file) || h.file.topics.empty()) {
    ui::MessageBox(0, "Cannot read the help file " + std::string(dosPath) + ".", "Help", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  // The title shows just the file's name in capitals: "C:\DOCS\qtx95.hlp" gives "QTX95.HLP". The
  // colon covers a path such as "C:qtx95.hlp".
  size_t cut = dosPath.find_last_of("\\/:");
  std::string name(cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1));
  core::MakeUpper(name);
  // Must come before RunViewerWindow, since WM_CREATE reads both firstPage and firstTyped.
  h.firstPage = FirstPage(h.file, request, &h.firstTyped);
  std::string title = h.file.title + " (" + name + ")";
  return RunViewerWindow(ui::kHelpViewerClass, HelpProc, title, 0, 0);
}

}  // namespace plat::shell
