// The seven list pages: one user list of the monitor each, edited in a sorted list box that
// the monitor library reads and fills by its handle.
#include <cstring>

#include "monitor/app/page_procs.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/core/bounded.h"

namespace vantumx {

namespace ui = plat::ui;

namespace {

// One row per page index. A switch message of 0 means that the button posts nothing.
struct ListPage {
  int list;
  int maxEntries;
  uint32_t switch1, switch2;  // messages posted to the main dialog by 1015 and 1016
};

// By page index; the alert and protection pages have no list.
const ListPage kListPages[kPageCount] = {
    {0, 0, 0, 0},
    {umx::kFileExc, 16, WM_UMX_FILEINC, 0},
    {umx::kBootExc, 32, WM_UMX_BOOTSWAP, 0},
    {umx::kMemExc, 32, WM_UMX_MEMSWAP, 0},
    {0, 0, 0, 0},
    {umx::kFileInc, 16, WM_UMX_FILEEXC, WM_UMX_FILEEXT},
    {umx::kFileExt, 16, WM_UMX_FILEINC, WM_UMX_FILEEXC},
    {umx::kBootInc, 32, WM_UMX_BOOTSWAP, 0},
    {umx::kMemInc, 32, WM_UMX_MEMSWAP, 0},
};

// Longest extension text AddEntry accepts: 16 characters pass, 17 are refused.
constexpr size_t kMaxExtensionText = 16;

void Refuse(int stringId) {
  char text[100], caption[100];
  plat::core::CopyBounded(text, ui::LoadString(0, stringId));
  plat::core::CopyBounded(caption, ui::LoadString(0, kIdsPageCaption));
  ui::MessageBox(0, text, caption, ui::MB_OK);
}

// A control the page does not have is skipped, which lets SwitchPage run one list of ids over
// differing pages.
void Enable(ui::Hwnd page, int id, bool on) {
  ui::Hwnd control = ui::GetDlgItem(page, id);
  if (control) ui::EnableWindow(control, on);
}

// Fills the box from the library, then hands the same box back with IpcSetLst. If either step
// fails, the page is switched off, except that the second result does not count for the memory
// lists.
void LoadPage(int index, ui::Hwnd page) {
  const ListPage& p = kListPages[index];
  ui::Hwnd box = ui::GetDlgItem(page, kIdListBox);
  bool loaded = IpcGetLst(box, p.list) == 0;
  if (loaded) {
    int sent = IpcSetLst(p.list, box);
    // No memory list reaches the driver: for them, reading the list is loading the page.
    if (p.list != umx::kMemExc && p.list != umx::kMemInc) loaded = sent == 0;
  }
  // Posted rather than sent, so the page is switched off after loading has finished, including the
  // focus change below.
  if (!g_pages.listsEnabled || !loaded) ui::Post(page, WM_UMX_LISTSON, 0);
  if (p.list == umx::kFileExt) ui::SendDlgItemMessage(page, kIdListEdit, ui::EM_LIMITTEXT, 3);
  ui::SetFocus(ui::GetDlgItem(page, kIdListEdit));
}

// Checks the text, then the free room, and changes the box last, so a refusal leaves the list as
// it was. The refused text stays in the edit field, and Add stays grey until an edit notification
// finds text there again.
void AddEntry(int index, ui::Hwnd page) {
  const ListPage& p = kListPages[index];
  Enable(page, kIdListAdd, false);
  std::string text = ui::GetDlgItemText(page, kIdListEdit);
  if (text.size() > 259) text.resize(259);
  if (p.list == umx::kFileExt && text.size() > kMaxExtensionText) return Refuse(kIdsTooManyCharacters);
  if (IpcVerStr(p.list, text.c_str()) != 0) return Refuse(kIdsSyntaxError);
  ui::Hwnd box = ui::GetDlgItem(page, kIdListBox);
  // The count is taken before the insertion: with a limit of 16, the sixteenth entry sees 15 and
  // goes in, the next sees 16 and is refused.
  if (ui::Send(box, ui::LB_GETCOUNT) >= p.maxEntries) return Refuse(kIdsTooManyItems);
  ui::Send(box, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::Lparam>(text.c_str()));
  ui::SetDlgItemText(page, kIdListEdit, "");
  ui::SetFocus(ui::GetDlgItem(page, kIdListEdit));
}

void RemoveEntry(ui::Hwnd page) {
  ui::Hwnd box = ui::GetDlgItem(page, kIdListBox);
  ui::Lresult selected = ui::Send(box, ui::LB_GETCURSEL);
  // LB_GETCURSEL gives a negative value when nothing is selected. Deleting the selected entry
  // leaves no selection, hence the Remove button goes grey below.
  if (selected >= 0) ui::Send(box, ui::LB_DELETESTRING, static_cast<ui::Wparam>(selected));
  Enable(page, kIdListRemove, false);
}

// Enables or disables the page; the title carries " (Disabled)" while it is off.
void SwitchPage(ui::Hwnd page, bool on) {
  char title[80];
  plat::core::CopyBounded(title, ui::GetDlgItemText(page, kIdListGroup));
  // An opening parenthesis is the sole mark of the disabled state, so the page's own title must
  // not contain one. It also makes repeated calls harmless: a title that already has the suffix
  // does not get a second one.
  char* paren = std::strchr(title, '(');
  if (on) {
    if (paren) {
      *paren = '\0';
      // The suffix brought its leading blank.
      size_t n = std::strlen(title);
      // "Files (Disabled)" is cut to "Files " and then to "Files". The test of n keeps an empty
      // title from being indexed at -1.
      if (n && title[n - 1] == ' ') title[n - 1] = '\0';
      ui::SetDlgItemText(page, kIdListGroup, title);
    }
  } else if (!paren) {
    plat::core::AppendBounded(title, ui::LoadString(0, kIdsDisabledSuffix));
    ui::SetDlgItemText(page, kIdListGroup, title);
  }
  // Add and Remove are left out because they depend on typed text and on a selection; switching
  // the page on does not enable them, switching it off greys them.
  for (int id : {kIdListLabel, kIdListEdit, kIdListBox, kIdListSwitch1, kIdListSwitch2, kIdListReset}) Enable(page, id, on);
  if (!on) {
    Enable(page, kIdListAdd, false);
    Enable(page, kIdListRemove, false);
  }
}

}  // namespace

// The index selects both the window and the table row, so it must be that of a list page.
// WM_UMX_LISTSON is answered with 1, everything else with 0.
intptr_t ListPageProc(int index, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  ui::Hwnd page = g_pages.pages[index];
  const ListPage& p = kListPages[index];
  if (msg == WM_UMX_PAGEINIT) {
    LoadPage(index, page);
    return 0;
  }
  if (msg == WM_UMX_LISTSON) {
    SwitchPage(page, wp != 0);
    return 1;
  }
  if (msg != ui::WM_COMMAND) return 0;
  int id = static_cast<int>(ui::LoWord(wp));
  uint32_t code = ui::HiWord(wp);
  switch (id) {
    case kIdListEdit:
      if (code == ui::EN_UPDATE) {
        char text[260];
        plat::core::CopyBounded(text, ui::GetDlgItemText(page, kIdListEdit));
        Enable(page, kIdListAdd, text[0] != '\0');
      }
      break;
    case kIdListBox:
      // Reacts to any notification of the box, selection or not; RemoveEntry checks for a
      // selection itself.
      Enable(page, kIdListRemove, true);
      break;
    case kIdListAdd:
      if (code == ui::BN_CLICKED) AddEntry(index, page);
      break;
    case kIdListRemove:
      if (code == ui::BN_CLICKED) RemoveEntry(page);
      break;
    case kIdListSwitch1:
    case kIdListSwitch2: {
      uint32_t message = id == kIdListSwitch1 ? p.switch1 : p.switch2;
      // The tab control's parent is the main dialog, which changes the page. Posting lets this
      // procedure return first.
      if (code == ui::BN_CLICKED && message) ui::Post(ui::GetParent(g_pages.tab), message);
      break;
    }
    case kIdListReset:
      if (code == ui::BN_CLICKED) {
        ui::Hwnd box = ui::GetDlgItem(page, kIdListBox);
        // The defaults go on to the monitor only if they were read into the box, so a failed read
        // does not replace the list in use.
        if (IpcDefLst(box, p.list) == 0) IpcSetLst(p.list, box);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace vantumx
