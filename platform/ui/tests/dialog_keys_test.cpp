// Dialogs as a desktop user drives them from the keyboard (Tab, Shift+Tab, Alt+letter, Ctrl+Tab
// over a tab control, F1, Enter, Esc), and where pop-up dialogs open.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

namespace au = automation;

// Runs each modal dialog on a second thread, because DialogBoxIndirect returns only once the
// dialog has ended, while the test thread plays the user through the automation helpers. The
// pattern is to wait for the window, press a key, wait until the dialog's thread is idle, then
// compare focus, selection or position. KeysProc writes what it hears to g_heard, which the test
// reads after that wait. The last key of a test must end its dialog, or the join that follows
// would never return.
constexpr int kEdit = 100, kGroup = 101, kCheck = 102, kBrowse = 103, kTab = 104, kPageEdit = 200;

// The order of the items is the Tab order, and the steps of the first test depend on it. The group
// box has no WS_TABSTOP and stands just before the check box, so Alt+O lands there. The tab
// control is no tab stop either: Tab goes from Browse straight to the edit in its page.
DialogTemplate KeysDialog() {
  DialogTemplate t;
  t.id = 40;
  t.title = "Keys";
  t.cx = 240;
  t.cy = 160;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.items = {
      {kEdit, kEditClass, "", 10, 10, 100, 12, WS_TABSTOP, 0},
      {kGroup, kButtonClass, "&Options", 10, 28, 120, 40, BS_GROUPBOX, 0},
      {kCheck, kButtonClass, "&Subfolders", 16, 40, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {kBrowse, kButtonClass, "&Browse...", 140, 10, 50, 14, WS_TABSTOP, 0},
      {kTab, kTabClass, "", 10, 74, 220, 60, 0, 0},
      {IDOK, kButtonClass, "OK", 130, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {IDCANCEL, kButtonClass, "Cancel", 185, 140, 50, 14, WS_TABSTOP, 0},
      {IDHELP, kButtonClass, "Help", 75, 140, 50, 14, WS_TABSTOP, 0},
  };
  return t;
}

// Filled on the dialog's thread and cleared and read on the test's, with no lock: the test touches
// it only before a key is pressed or after WaitIdle.
std::vector<std::string> g_heard;
// Set by KeysProc during WM_INITDIALOG on the dialog's thread and read by the test's thread to
// find kPageEdit.
std::atomic<Hwnd> g_page{0};

intptr_t PageProc(Hwnd, uint32_t msg, Wparam, Lparam) { return msg == WM_INITDIALOG; }

// Builds the tabs and their page, then logs page changes and button clicks as text that the steps
// can compare. One page serves all three tabs: a change of tab is only logged, so the edit in the
// page stays where it is.
intptr_t KeysProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_INITDIALOG) {
    Hwnd tab = GetDlgItem(h, kTab);
    for (const char* name : {"General", "Logging", "About"}) {
      TabItem it;
      it.mask = TCIF_TEXT;
      it.text = name;
      // Index 99 lies past the end, so the tabs are appended in the order of the loop and
      // "General" is page 0.
      Send(tab, TCM_INSERTITEM, 99, reinterpret_cast<Lparam>(&it));
    }
    DialogTemplate page;
    page.style = WS_CHILD | WS_VISIBLE;
    page.cx = 200;
    page.cy = 30;
    page.items = {{kPageEdit, kEditClass, "", 5, 5, 80, 12, WS_TABSTOP, 0}};
    // The page is a child of the tab control, not of the dialog, so its edit has to be looked up
    // through g_page.
    Hwnd p = CreateDialogIndirect(page, 0, tab, PageProc);
    MoveWindow(p, 4, 20, 200, 30);
    g_page = p;
    // Nonzero leaves the first focus to the dialog, which gives it to kEdit, where the steps
    // start.
    return 1;
  }
  if (msg == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lp)->code == TCN_SELCHANGE) {
    // The selection has already moved when TCN_SELCHANGE arrives, so this logs the new page: the
    // first Ctrl+Tab, from page 0, gives "page 1".
    g_heard.push_back("page " + std::to_string(Send(GetDlgItem(h, kTab), TCM_GETCURSEL)));
    return 1;
  }
  // The high word is the notification code and the low word the control's id; the test on the code
  // keeps an edit's own notifications out of the log.
  if (msg == WM_COMMAND && HiWord(wp) == BN_CLICKED) {
    int id = LoWord(wp);
    g_heard.push_back("click " + std::to_string(id));
    // The id becomes the result of DialogBoxIndirect. Other buttons, such as Help, are logged and
    // leave the dialog open.
    if (id == IDOK || id == IDCANCEL) EndDialog(h, id);
    return 1;
  }
  return 0;
}

class DialogKeysTest : public UiTest {};

// Each step: modifiers held, the key, then the control that has the focus and what the dialog
// heard. Keys go to the control with the focus, as on screen.
TEST_F(DialogKeysTest, KeysMoveFocusPressMnemonicsTurnPagesAndEnd) {
  struct Step {
    const char* what;
    std::vector<uint32_t> held;
    uint32_t key;
    int focusId;  // in the dialog, or kPageEdit in the page
    std::vector<std::string> heard;
  };
  // Each step starts from the focus and the page that the one before left, so steps can't be
  // reordered or dropped alone. The pages run 0, 1, 2, 0, 2 while the focus stays on Browse. Only
  // the last step may press OK, since that ends the dialog.
  const Step steps[] = {
      {"Tab from the edit", {}, VK_TAB, kCheck, {}},
      {"Tab", {}, VK_TAB, kBrowse, {}},
      {"Tab into the page", {}, VK_TAB, kPageEdit, {}},
      {"Shift+Tab back", {VK_SHIFT}, VK_TAB, kBrowse, {}},
      {"Shift+Tab", {VK_SHIFT}, VK_TAB, kCheck, {}},
      {"Alt+S clicks the check box", {VK_MENU}, 'S', kCheck, {"click 102"}},
      {"Alt+O: the group's label focuses the next control", {VK_MENU}, 'O', kCheck, {}},
      {"Alt+B presses the button", {VK_MENU}, 'B', kBrowse, {"click 103"}},
      {"Ctrl+Tab: next page", {VK_CONTROL}, VK_TAB, kBrowse, {"page 1"}},
      {"Ctrl+PgDn", {VK_CONTROL}, VK_NEXT, kBrowse, {"page 2"}},
      {"Ctrl+PgDn wraps", {VK_CONTROL}, VK_NEXT, kBrowse, {"page 0"}},
      {"Ctrl+Shift+Tab: back", {VK_CONTROL, VK_SHIFT}, VK_TAB, kBrowse, {"page 2"}},
      {"F1 presses Help", {}, VK_F1, kBrowse, {"click 9"}},
      {"Enter on a push button presses it", {}, VK_RETURN, kBrowse, {"click 103"}},
      {"Shift+Tab to the check box", {VK_SHIFT}, VK_TAB, kCheck, {}},
      {"Enter elsewhere presses the default button", {}, VK_RETURN, kCheck, {"click 1"}},
  };
  // -99 is no button's id, so a result that was never set can't pass for OK or Cancel.
  std::atomic<intptr_t> result{-99};
  std::thread ui([&] { result = DialogBoxIndirect(KeysDialog(), 0, 0, KeysProc); });
  Hwnd dlg = au::WaitForWindow(au::WindowQuery{.title = "Keys", .modal = true});
  ASSERT_NE(dlg, 0u);
  ThreadId t = GetWindowThread(dlg);
  ASSERT_TRUE(au::WaitIdle(t));
  ASSERT_EQ(au::Focus(t), GetDlgItem(dlg, kEdit));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    g_heard.clear();
    // Modifiers are set as key state, not pressed as keys of their own. They stay down until the
    // dialog's thread is idle, since it looks at them while it handles the key, and are released
    // before the next step.
    for (uint32_t vk : s.held) SetKeyDown(static_cast<int>(vk), true);
    ASSERT_TRUE(au::PressKey(au::Focus(t), s.key));
    ASSERT_TRUE(au::WaitIdle(t));
    for (uint32_t vk : s.held) SetKeyDown(static_cast<int>(vk), false);
    Hwnd want = s.focusId == kPageEdit ? GetDlgItem(g_page, kPageEdit) : GetDlgItem(dlg, s.focusId);
    EXPECT_EQ(au::Focus(t), want);
    EXPECT_EQ(g_heard, s.heard);
    // KeysProc only logs the click; the check mark comes from BS_AUTOCHECKBOX, and a single click
    // turns it on.
    if (s.key == 'S') EXPECT_EQ(au::CheckState(GetDlgItem(dlg, kCheck)), BST_CHECKED);
  }
  ui.join();
  EXPECT_EQ(result, IDOK);
}

// The focus the dialog gives an edit (when it opens, on Tab, on its label's Alt+letter) selects
// its whole text, so that what the user types replaces it; a click into it does not.
TEST_F(DialogKeysTest, AnEditFocusedByTheDialogHasItsTextSelected) {
  DialogTemplate t = SimpleDialog(42, "Pattern");
  t.items[0].text = "*.*";
  t.items.insert(t.items.begin() + 1, DialogItem{102, kStaticClass, "&Name", 120, 50, 40, 8, 0, 0});
  // Goes right behind the "&Name" label at index 1, so Alt+N passes from the label to this edit,
  // and Tab from the first edit reaches it too.
  t.items.insert(t.items.begin() + 2, DialogItem{103, kEditClass, "old", 120, 60, 60, 12, WS_TABSTOP, 0});
  std::atomic<intptr_t> result{-99};
  std::thread ui([&] { result = DialogBoxIndirect(t, 0, 0, EndingProc); });
  Hwnd dlg = au::WaitForWindow(au::WindowQuery{.title = "Pattern", .modal = true});
  ASSERT_NE(dlg, 0u);
  ThreadId th = GetWindowThread(dlg);
  ASSERT_TRUE(au::WaitIdle(th));
  Hwnd edit = GetDlgItem(dlg, 100), name = GetDlgItem(dlg, 103);
  // EM_GETSEL packs the start in the low word and the end in the high word: all of "*.*" is
  // MakeLong(0, 3).
  auto selection = [](Hwnd e) { return static_cast<uint32_t>(Send(e, EM_GETSEL)); };
  ASSERT_EQ(au::Focus(th), edit);
  EXPECT_EQ(selection(edit), MakeLong(0, 3));
  ASSERT_TRUE(au::Type(edit, "E:\\A.TXT"));
  ASSERT_TRUE(au::WaitIdle(th));
  // Only the typed text is left, which shows that it replaced the selected "*.*".
  EXPECT_EQ(GetWindowText(edit), "E:\\A.TXT");
  struct Step {
    std::vector<uint32_t> held;
    uint32_t key;
    Hwnd focus;
  };
  const Step steps[] = {{{}, VK_TAB, name}, {{VK_SHIFT}, VK_TAB, edit}, {{VK_MENU}, 'N', name}};
  for (const Step& s : steps) {
    for (uint32_t vk : s.held) SetKeyDown(static_cast<int>(vk), true);
    ASSERT_TRUE(au::PressKey(au::Focus(th), s.key));
    ASSERT_TRUE(au::WaitIdle(th));
    for (uint32_t vk : s.held) SetKeyDown(static_cast<int>(vk), false);
    ASSERT_EQ(au::Focus(th), s.focus);
    // Taken from the current text, as the first edit has changed: 8 characters for "E:\A.TXT", 3
    // for "old".
    uint32_t n = static_cast<uint32_t>(GetWindowText(s.focus).size());
    EXPECT_EQ(selection(s.focus), MakeLong(0, n));
  }
  // A click puts the caret where it was, selecting nothing.
  Send(edit, EM_SETSEL, 2, 2);
  // The last step left the focus in the other edit, so this is a real change of focus, and the
  // caret set at 2 must survive it.
  ASSERT_TRUE(au::FocusControl(edit));
  ASSERT_TRUE(au::WaitIdle(th));
  EXPECT_EQ(selection(edit), MakeLong(2, 2));
  ASSERT_TRUE(au::PressKey(edit, VK_ESCAPE));
  ui.join();
  EXPECT_EQ(result, IDCANCEL);
}

// Esc is Cancel; a dialog opens centred on its owner, or on the screen without one, and stays
// in front of its owner.
TEST_F(DialogKeysTest, EscCancelsAndDialogsOpenCentred) {
  RegisterClass(WindowClass{.name = "Owner", .proc = DefWindowProc});
  // At 100, 50 and 600 by 400 it covers the rectangle of the first case, whose centre is 400, 250.
  // It belongs to the test's thread, its dialog to another.
  Hwnd owner = CreateWindow(CreateParams{.cls = "Owner", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 100, .y = 50,
                                         .cx = 600, .cy = 400});
  struct Case {
    Hwnd owner;
    Rect around;
  };
  const Case cases[] = {{owner, Rect{100, 50, 700, 450}}, {0, ScreenRect()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    std::atomic<intptr_t> result{-99};
    std::thread ui([&] { result = DialogBoxIndirect(SimpleDialog(41, "Centred"), 0, c.owner, EndingProc); });
    Hwnd dlg = au::WaitForWindow(au::WindowQuery{.title = "Centred", .modal = true});
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(au::WaitIdle(GetWindowThread(dlg)));
    if (c.owner) {
      // The owner shown again (as a busy window does) stays behind its dialog.
      ShowWindow(c.owner, SW_SHOW);
      EXPECT_EQ(GetForegroundWindow(), dlg);
    }
    Rect r = GetWindowRect(dlg);
    EXPECT_EQ(r.Width(), DialogUnitsToPixelsX(200));
    EXPECT_EQ(r.left + r.Width() / 2, c.around.left + c.around.Width() / 2);
    EXPECT_EQ(r.top + r.Height() / 2, c.around.top + c.around.Height() / 2);
    // Each pass closes its dialog before the next one opens, so the search for the title "Centred"
    // can't find the earlier one.
    ASSERT_TRUE(au::PressKey(au::Focus(GetWindowThread(dlg)), VK_ESCAPE));
    ui.join();
    EXPECT_EQ(result, IDCANCEL);
  }
  DestroyWindow(owner);
}

}  // namespace
}  // namespace plat::ui::test
