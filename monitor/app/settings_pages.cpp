// The tab control and the page table: creation, the one dialog procedure of the nine pages,
// and which page each tab shows.
#include "monitor/app/settings_pages.h"

#include "monitor/app/page_procs.h"
#include "monitor/app/resource_ids.h"
#include "platform/core/bounded.h"
#include "platform/ui/controls.h"

namespace vantumx {

namespace ui = plat::ui;

// Builds the tab control with its nine child dialogs and decides which of them is on screen. The
// handles and the choices made on the files, boot and memory tabs sit in g_pages, which the other
// functions read, so CreateSettingsPages has to run first. A page's messages reach one shared
// procedure, which finds the page's index by its handle and passes the message to the function in
// that row of the table. Page switches store the new choice, and ShowFocusedPage reads it when the
// tab comes up again.
PagesState g_pages;

namespace {

using PageProc = intptr_t (*)(int index, uint32_t msg, ui::Wparam wp, ui::Lparam lp);

// Seven of the nine rows share ListPageProc. It receives no window handle, so the index argument
// is what tells its pages apart.
struct PageEntry {
  int dialog;
  PageProc proc;
};
// In the order of the page table.
const PageEntry kPageTable[kPageCount] = {
    {kIddAlarmPage, &AlarmPageProc},      {kIddFileExcPage, &ListPageProc}, {kIddBootExcPage, &ListPageProc},
    {kIddMemExcPage, &ListPageProc},      {kIddProtectionPage, &ProtectionPageProc},
    {kIddFileIncPage, &ListPageProc},     {kIddFileExtPage, &ListPageProc}, {kIddBootIncPage, &ListPageProc},
    {kIddMemIncPage, &ListPageProc},
};

ui::Hwnd CreatePage(int index, ui::Hwnd tab) {
  ui::Hwnd page = ui::CreateDialog(0, kPageTable[index].dialog, tab, &SettingsPageProc, 0);
  // The handle is stored only once CreateDialog has returned, so messages arriving during creation
  // match no row in SettingsPageProc and get 0.
  g_pages.pages[index] = page;
  return page;
}

void ShowOnly(int index) {
  for (int i = 0; i < kPageCount; ++i)
    if (i != index && g_pages.pages[i]) ui::ShowWindow(g_pages.pages[i], ui::SW_HIDE);
  if (g_pages.pages[index]) ui::ShowWindow(g_pages.pages[index], ui::SW_SHOW);
}

int FilesPage() {
  return g_pages.filesState == 1 ? kPageFileExc : g_pages.filesState == 2 ? kPageFileInc : kPageFileExt;
}

}  // namespace

ui::Hwnd CreateSettingsPages(ui::Hwnd mainDialog) {
  // Puts the three states back to 1, in step with the exclude pages that tabs 1 to 3 start with.
  g_pages = PagesState{};
  ui::Rect client = ui::GetClientRect(mainDialog);
  ui::CreateParams p;
  p.cls = ui::kTabClass;
  p.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_TABSTOP;
  // A client area of 400 by 300 gives a control at 10, 50 measuring 380 by 205, which leaves 45
  // free below it.
  p.x = client.left + 10;
  p.y = client.top + 50;
  p.cx = client.right - 20;
  p.cy = client.bottom - 95;
  p.parent = mainDialog;
  p.id = kIdTabControl;
  ui::Hwnd tab = ui::CreateWindow(p);
  if (!tab) return 0;
  g_pages.tab = tab;

  ui::ImageList images = ui::ImageListCreate(12, 16, 0, 5, 5);
  if (!images) {
    ui::MessageBox(0, "Image List not initialized", "ERROR", ui::MB_OK);
  } else {
    for (int i = 0; i < kTabImageCount; ++i) {
      ui::Bitmap picture = ui::LoadBitmap(0, kIdbFirstTabImage + i);
      if (picture) ui::ImageListAddBitmap(images, picture);
    }
    if (ui::ImageListCount(images) < kTabImageCount)
      ui::MessageBox(0, "Bitmaps not added to Image List", "ERROR", ui::MB_OK);
  }

  // Indexes 0 to 4 serve as tab, picture and page number at once, so the first five rows of the
  // table must stay in tab order.
  for (int i = 0; i < 5; ++i) {
    ui::TabItem item;
    item.mask = ui::TCIF_TEXT | ui::TCIF_IMAGE;
    char text[65];
    plat::core::CopyBounded(text, ui::LoadString(0, kIdsFirstTab + i));
    item.text = text;
    item.image = i;
    ui::Send(tab, ui::TCM_INSERTITEM, static_cast<ui::Wparam>(i), reinterpret_cast<ui::Lparam>(&item));
    ui::Hwnd page = CreatePage(i, tab);
    if (page) ui::ShowWindow(page, i == 0 ? ui::SW_SHOW : ui::SW_HIDE);
  }
  // The remaining four pages have no tab of their own; they start hidden and replace an exclude
  // page on request.
  for (int i = 5; i < kPageCount; ++i) {
    ui::Hwnd page = CreatePage(i, tab);
    if (page) ui::ShowWindow(page, ui::SW_HIDE);
  }
  // Posted after the loops, so that every handle is in the table before a page starts loading its
  // values.
  for (int i = 0; i < kPageCount; ++i)
    if (g_pages.pages[i]) ui::Post(g_pages.pages[i], WM_UMX_PAGEINIT);
  if (images) ui::Send(tab, ui::TCM_SETIMAGELIST, 0, static_cast<ui::Lparam>(images));
  ui::Send(tab, ui::TCM_SETCURSEL, 0);
  ui::SetFocus(tab);
  return tab;
}

intptr_t SettingsPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  // A page that could not be created holds 0, so a zero handle must not be compared with the
  // table.
  for (int i = 0; i < kPageCount; ++i)
    if (h && g_pages.pages[i] == h) return kPageTable[i].proc(i, msg, wp, lp);
  return 0;
}

void ShowFocusedPage() {
  if (!g_pages.tab) return;
  // Our tab control keeps the focus on the selected tab.
  int tab = static_cast<int>(ui::Send(g_pages.tab, ui::TCM_GETCURSEL));
  switch (tab) {
    case 0: ShowOnly(kPageAlarm); break;
    case 1: ShowOnly(FilesPage()); break;
    case 2: ShowOnly(g_pages.bootState == 1 ? kPageBootExc : kPageBootInc); break;
    case 3: ShowOnly(g_pages.memState == 1 ? kPageMemExc : kPageMemInc); break;
    case 4: ShowOnly(kPageProtection); break;
    default: break;
  }
}

void OnPageSwitch(uint32_t msg) {
  // The page's own visibility: the main dialog may be hidden meanwhile.
  auto visible = [](int i) { return g_pages.pages[i] && (ui::GetStyle(g_pages.pages[i]) & ui::WS_VISIBLE); };
  // With the boot exclude page visible, WM_UMX_BOOTSWAP shows the include page and sets bootState
  // to 2; the next one goes back and sets 1. A null state leaves nothing for ShowFocusedPage to
  // remember.
  auto swap = [&](int first, int second, int* state) {
    if (visible(first)) {
      ui::ShowWindow(g_pages.pages[first], ui::SW_HIDE);
      ui::ShowWindow(g_pages.pages[second], ui::SW_SHOW);
      if (state) *state = 2;
    } else {
      ui::ShowWindow(g_pages.pages[first], ui::SW_SHOW);
      ui::ShowWindow(g_pages.pages[second], ui::SW_HIDE);
      if (state) *state = 1;
    }
  };
  // Three pages share this tab, so the message names its target instead of toggling.
  auto files = [](int state, int show) {
    g_pages.filesState = state;
    for (int i : {kPageFileExc, kPageFileInc, kPageFileExt})
      if (g_pages.pages[i]) ui::ShowWindow(g_pages.pages[i], i == show ? ui::SW_SHOW : ui::SW_HIDE);
  };
  switch (msg) {
    case WM_UMX_FILEINC: files(2, kPageFileInc); break;
    case WM_UMX_FILEEXC: files(1, kPageFileExc); break;
    case WM_UMX_FILEEXT: files(3, kPageFileExt); break;
    case WM_UMX_BOOTSWAP: swap(kPageBootExc, kPageBootInc, &g_pages.bootState); break;
    case WM_UMX_MEMSWAP: swap(kPageMemExc, kPageMemInc, &g_pages.memState); break;
    case WM_UMX_ADVSWAP: swap(kPageBootExc, kPageProtection, nullptr); break;
    default: break;
  }
}

ui::Hwnd ListBoxOf(int list) {
  static const int kPageOfList[8] = {-1, kPageBootExc, kPageBootInc, kPageFileExt, kPageFileExc,
                                     kPageFileInc, kPageMemExc, kPageMemInc};
  // The range test comes first: it keeps list 0 from using -1 as a page index. List 4, for
  // example, leads to kPageFileExc.
  if (list < 1 || list > 7 || !g_pages.pages[kPageOfList[list]]) return 0;
  return ui::GetDlgItem(g_pages.pages[kPageOfList[list]], kIdListBox);
}

}  // namespace vantumx
