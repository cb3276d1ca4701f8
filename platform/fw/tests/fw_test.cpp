// The framework: data exchange, property sheets, command routing and command updates.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/fw/fw.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/ui/automation.h"

namespace plat::fw {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;
using ui::DialogItem;

constexpr int kDataDlg = 200, kPage1 = 201, kPage2 = 202, kPage3 = 203, kPage4 = 204, kPage5 = 205, kFrameRes = 128;
// The test classes handle the first four ids, one class each. kOrphanCmd has no handler in their
// maps, so it is the command that must change nothing and show grey.
constexpr UINT kViewCmd = 32800, kDocCmd = 32801, kFrameCmd = 32802, kAppCmd = 32803, kOrphanCmd = 32804;

// The resources are registered during static initialization, before a test runs. A command string
// has two parts split at the newline: for kViewCmd, "Scan the view" is the status bar prompt and
// "View" the tool tip. kFrameRes names both the frame's title string and its menu, and 0xE001 is
// the idle status text the routing test expects.
const ui::ResourceRegistrar kResources(
    "FWTEST",
    ui::Resources{
        .dialogs =
            {
                ui::DialogTemplate{.id = kDataDlg, .title = "Data", .cx = 200, .cy = 150, .style = ui::WS_POPUP | ui::WS_CAPTION,
                                   .items = {{1000, ui::kEditClass, "", 5, 5, 80, 12, ui::WS_TABSTOP, 0},
                                             {1001, ui::kEditClass, "", 5, 20, 80, 12, ui::WS_TABSTOP, 0},
                                             {1002, ui::kButtonClass, "Check", 5, 35, 80, 10, ui::BS_AUTOCHECKBOX, 0},
                                             {1003, ui::kButtonClass, "One", 5, 50, 80, 10, ui::BS_AUTORADIOBUTTON | ui::WS_GROUP, 0},
                                             {1004, ui::kButtonClass, "Two", 5, 60, 80, 10, ui::BS_AUTORADIOBUTTON, 0},
                                             {1005, ui::kButtonClass, "Three", 5, 70, 80, 10, ui::BS_AUTORADIOBUTTON, 0},
                                             {1006, ui::kComboBoxClass, "", 5, 85, 80, 40, ui::CBS_DROPDOWNLIST | ui::WS_GROUP, 0},
                                             {1007, ui::kListBoxClass, "", 100, 5, 80, 40, ui::LBS_NOTIFY, 0},
                                             {1010, ui::kButtonClass, "Bump", 100, 60, 50, 14, 0, 0},
                                             {ui::IDOK, ui::kButtonClass, "OK", 100, 100, 50, 14, ui::BS_DEFPUSHBUTTON, 0},
                                             {ui::IDCANCEL, ui::kButtonClass, "Cancel", 100, 120, 50, 14, 0, 0}}},
                ui::DialogTemplate{.id = kPage1, .title = "Scanning", .cx = 150, .cy = 80,
                                   .items = {{1100, ui::kButtonClass, "Subfolders", 5, 5, 80, 10, ui::BS_AUTOCHECKBOX, 0}}},
                ui::DialogTemplate{.id = kPage2, .title = "Reporting", .cx = 150, .cy = 80,
                                   .items = {{1200, ui::kEditClass, "", 5, 5, 80, 12, 0, 0}}},
                ui::DialogTemplate{.id = kPage3, .title = "Managing infections", .cx = 200, .cy = 90},
                ui::DialogTemplate{.id = kPage4, .title = "Additional options", .cx = 140, .cy = 80},
                ui::DialogTemplate{.id = kPage5, .title = "User-specified extensions", .cx = 150, .cy = 80},
            },
        .strings = {{kFrameRes, "Test frame\nTest"},
                    {kViewCmd, "Scan the view\nView"},
                    {0xE001, "Ready"}},
        .menus = {{kFrameRes, ui::MenuTemplate{{{"&Go", 0, 0,
                                                 {{"View", static_cast<int>(kViewCmd), 0, {}},
                                                  {"Doc", static_cast<int>(kDocCmd), 0, {}},
                                                  {"Frame", static_cast<int>(kFrameCmd), 0, {}},
                                                  {"App", static_cast<int>(kAppCmd), 0, {}},
                                                  {"Orphan", static_cast<int>(kOrphanCmd), 0, {}}}}}}}},
    },
    true);

// Command handlers append their class's tag as they run, so the contents show who took each
// command and in which order. The routing test clears it before it starts.
std::vector<std::string> g_route;

class CTestApp : public CWinApp {
 public:
  // The data exchange test finds the refusal box by this name, which is also the caption
  // CWnd::MessageBox uses when it is given none.
  CTestApp() : CWinApp("FwTest") {}
  void OnApp() { g_route.push_back("app"); }
  // Counts the call and leaves the answer about further idle work to the base class. The counter
  // is atomic because the loop's thread writes it while the user thread of the routing test reads
  // it.
  BOOL OnIdle(long count) override {
    ++idles;
    return CWinApp::OnIdle(count);
  }
  std::atomic<int> idles{0};
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(kAppCmd, OnApp)
END_MESSAGE_MAP()
CTestApp theApp;

class FwTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the tests share one root and one test clock.
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    plat::sync::Clock::UseTestClock(1700000000000);
  }
};

// The initial member values are what the controls must show when the dialog opens; the values
// after DoModal are what the user's input must have turned them into.
class CDataDlg : public CDialog {
 public:
  CDataDlg() : CDialog(kDataDlg) {}
  CString m_name = "Alpha";
  int m_count = 42;
  int m_check = 1;
  // Zero-based position within the radio group that starts at 1003: 1 stands for button 1004, and
  // clicking 1005 makes it 2.
  int m_radio = 1;
  int m_cb = 1;
  CString m_lb = "b";
  int m_bumps = 0;
  // The lists are filled before the base call because index 1 of the combo box and the string "b"
  // can only be selected once those entries exist.
  BOOL OnInitDialog() override {
    for (const char* s : {"One", "Two", "Three"}) SendDlgItemMessage(1006, ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(s));
    for (const char* s : {"a", "b", "c"}) SendDlgItemMessage(1007, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(s));
    return CDialog::OnInitDialog();
  }
  // One routine serves both directions: dx decides whether members go to controls or controls to
  // members. The length check directly follows the transfer of the text it checks, so it sees the
  // value just read; "Beta" has 4 of the 8 characters allowed.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1000, m_name);
    DDV_MaxChars(dx, m_name, 8);
    DDX_Text(dx, 1001, m_count);
    DDX_Check(dx, 1002, m_check);
    DDX_Radio(dx, 1003, m_radio);
    DDX_CBIndex(dx, 1006, m_cb);
    DDX_LBString(dx, 1007, m_lb);
  }
  void OnBump() { ++m_bumps; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDataDlg, CDialog)
  ON_BN_CLICKED(1010, OnBump)
END_MESSAGE_MAP()

TEST_F(FwTest, DataExchangeRoundTrip) {
  // DoModal blocks the test's thread until the dialog ends, so a second thread plays the user. It
  // starts first and waits for the dialog to appear.
  std::thread driver([] {
    Hwnd dlg = at::WaitForWindow({.templateId = kDataDlg, .modal = true});
    ASSERT_NE(dlg, 0u);
    // Values went out to the controls.
    EXPECT_EQ(at::ItemText(dlg, 1000), "Alpha");
    EXPECT_EQ(at::ItemText(dlg, 1001), "42");
    EXPECT_EQ(at::CheckState(ui::GetDlgItem(dlg, 1002)), ui::BST_CHECKED);
    // m_radio is 1, the second button counted from 1003, hence 1004.
    EXPECT_EQ(at::CheckState(ui::GetDlgItem(dlg, 1004)), ui::BST_CHECKED);
    EXPECT_EQ(at::ItemText(dlg, 1006), "Two");
    EXPECT_EQ(at::Selection(ui::GetDlgItem(dlg, 1007)), 1);
    // The user changes them; a number that is not one is refused with a message box.
    at::SetText(ui::GetDlgItem(dlg, 1000), "Beta");
    // "7x" starts with a digit but is not an integer as a whole, so the exchange must fail instead
    // of storing 7.
    at::SetText(ui::GetDlgItem(dlg, 1001), "7x");
    // The box starts checked, so one click clears it and m_check must come back as 0.
    at::Click(dlg, 1002);
    at::Click(dlg, 1005);
    at::Select(ui::GetDlgItem(dlg, 1006), 2);
    at::Select(ui::GetDlgItem(dlg, 1007), 0);
    at::Click(dlg, 1010);
    // This OK must not end the dialog, since the number in 1001 cannot be read.
    at::Click(dlg, ui::IDOK);
    Hwnd box = at::WaitForWindow({.title = "FwTest", .modal = true});
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(ui::IsMessageBox(box));
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Please enter an integer.");
    at::Click(box, ui::IDOK);
    // The message box has to be gone before the dialog is used again; the dialog itself must have
    // survived the refused OK.
    ASSERT_TRUE(at::WaitGone(box));
    EXPECT_TRUE(ui::IsWindow(dlg));
    at::SetText(ui::GetDlgItem(dlg, 1001), "7");
    // Enter is pressed only after the edit control shows the new text, so that the second
    // validation does not read "7x" again.
    at::WaitUntil([&] { return at::ItemText(dlg, 1001) == "7"; });
    at::PressKey(ui::GetDlgItem(dlg, 1001), ui::VK_RETURN);  // Enter: the default button
  });
  CDataDlg d;
  EXPECT_EQ(d.DoModal(), ui::IDOK);
  driver.join();
  // These are the values of the second, accepted exchange. Reading them here needs no lock,
  // because the modal loop has ended and the driver has been joined.
  EXPECT_EQ(d.m_name, "Beta");
  EXPECT_EQ(d.m_count, 7);
  EXPECT_EQ(d.m_check, 0);
  EXPECT_EQ(d.m_radio, 2);
  EXPECT_EQ(d.m_cb, 2);
  EXPECT_EQ(d.m_lb, "a");
  // The single click on 1010 reached OnBump through the dialog's message map, and the refused OK
  // did not repeat it.
  EXPECT_EQ(d.m_bumps, 1);
}

// Counts how often a page is initialized and told OK. inits is atomic because the driver reads it
// while the sheet is running; oks is a plain int because it is read only after DoModal has
// returned.
class CCountingPage : public CPropertyPage {
 public:
  explicit CCountingPage(UINT id) : CPropertyPage(id) {}
  std::atomic<int> inits{0};
  int oks = 0;
  BOOL OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  void OnOK() override { ++oks; }
};

TEST_F(FwTest, PropertySheetCreatesPageWhenFirstShown) {
  CCountingPage first(kPage1), second(kPage2);
  CPropertySheet sheet("Scanning options");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  std::thread driver([&] {
    Hwnd s = at::WaitForWindow({.title = "Scanning options", .modal = true});
    ASSERT_NE(s, 0u);
    // Counts the sheet's child windows of the dialog class, which are the pages created so far;
    // the tab control and the buttons have other classes.
    auto pages = [&] {
      int n = 0;
      for (Hwnd c : ui::Children(s)) n += ui::GetClassName(c) == ui::kDialogClass;
      return n;
    };
    Hwnd tab = ui::GetDlgItem(s, CPropertySheet::kTabId);
    EXPECT_EQ(at::Items(tab), (std::vector<std::string>{"Scanning", "Reporting"}));
    // Adding a page does not create its window: with two pages added and the first showing, one
    // page window exists and the second has not been initialized.
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(second.inits, 0);
    at::Select(tab, 1);
    EXPECT_TRUE(at::WaitUntil([&] { return pages() == 2; }));
    // Going back and forth shows the second page twice. Its count of initializations, checked
    // below, must stay at 1, so a page is kept once it is made.
    at::Select(tab, 0);
    at::Select(tab, 1);
    EXPECT_TRUE(at::WaitUntil([&] { return at::Selection(tab) == 1; }));
    at::Click(s, ui::IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  driver.join();
  EXPECT_EQ(first.inits, 1);
  EXPECT_EQ(second.inits, 1);
  // OK reaches both pages once, including the first, which is hidden at that moment.
  EXPECT_EQ(first.oks, 1);
  EXPECT_EQ(second.oks, 1);
}

// Tabs that do not fit one row wrap into more rows, and the sheet grows so that the largest
// page fits under them, its buttons below.
TEST_F(FwTest, PropertySheetMakesRoomForEveryRowOfTabs) {
  // The page templates to add, in tab order, and the number of tab rows they must produce.
  struct Case {
    std::vector<int> pages;
    int rows;
  };
  // Two short titles fit in one row; the five titles together are too wide and take two.
  const Case cases[] = {{{kPage1, kPage2}, 1}, {{kPage1, kPage2, kPage3, kPage4, kPage5}, 2}};
  for (const Case& c : cases) {
    // The sheet is given raw pointers, so the pages are declared before it and are destroyed after
    // it.
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    CPropertySheet sheet("Scanning options");
    for (int id : c.pages) {
      pages.push_back(std::make_unique<CPropertyPage>(static_cast<UINT>(id)));
      sheet.AddPage(pages.back().get());
    }
    // The driver uses c, sheet and pages by reference, so it is joined inside the loop body,
    // before they go out of scope.
    std::thread driver([&] {
      Hwnd s = at::WaitForWindow({.title = "Scanning options", .modal = true});
      ASSERT_NE(s, 0u);
      Hwnd tab = ui::GetDlgItem(s, CPropertySheet::kTabId);
      EXPECT_NE(ui::GetStyle(tab) & ui::TCS_MULTILINE, 0u);
      EXPECT_EQ(ui::Send(tab, ui::TCM_GETROWCOUNT), c.rows);
      ui::Rect area = ui::GetWindowRect(tab);
      // With a wParam of 0 the tab control shrinks its own window rectangle, in place, to the part
      // left for pages below the tabs. Each page is compared with that area.
      ui::Send(tab, ui::TCM_ADJUSTRECT, 0, reinterpret_cast<ui::Lparam>(&area));
      for (int i = 0; i < static_cast<int>(c.pages.size()); ++i) {
        at::Select(tab, i);
        Hwnd page = 0;
        // m_hWnd stays 0 until the page is first shown, so the condition fetches the handle anew
        // on each try and also waits for the window to be visible.
        ASSERT_TRUE(at::WaitUntil([&] { return (page = sheet.GetPage(i)->m_hWnd) && ui::IsWindowVisible(page); }));
        ui::Rect r = ui::GetWindowRect(page);
        // A page must keep the height of its own template, converted from dialog units, and not be
        // stretched to the tallest one; kPage3 with its 90 units is the tallest here.
        const ui::DialogTemplate* t = ui::FindDialogTemplate(AfxGetResourceHandle(), c.pages[static_cast<size_t>(i)]);
        EXPECT_EQ(r.Height(), ui::DialogUnitsToPixelsY(t->cy));
        EXPECT_GE(r.left, area.left);
        EXPECT_GE(r.top, area.top);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
      }
      ui::Rect ok = ui::GetWindowRect(ui::GetDlgItem(s, ui::IDOK));
      EXPECT_GE(ok.top, ui::GetWindowRect(tab).bottom);
      EXPECT_LE(ok.bottom, ui::GetClientRect(s).bottom);
      // Cancel ends the sheet, and DoModal must report it as IDCANCEL.
      at::Click(s, ui::IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
    driver.join();
  }
}

// The runtime class lets the document template create the object without knowing its type; the
// frame and view classes below work the same way.
class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  void OnDoc() { g_route.push_back("doc"); }
  // The parameter hides the namespace alias ui inside this function. The handler sets only the
  // check mark and leaves the enabled state alone.
  void OnUpdateDoc(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(kDocCmd, OnDoc)
  ON_UPDATE_COMMAND_UI(kDocCmd, OnUpdateDoc)
END_MESSAGE_MAP()

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  // paints is atomic and static because the user thread compares it before and after a repaint
  // without holding the view object.
  void OnDraw(CDC* dc) override {
    ++paints;
    dc->TextOut(1, 1, "drawn");
  }
  static inline std::atomic<int> paints{0};
  void OnViewCmd() { g_route.push_back("view"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(kViewCmd, OnViewCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  // The base class creates its part first, then the bars are added as children of the frame. A
  // result of -1 makes the window's creation fail.
  int OnCreate(ui::CreateParams* cs) override {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The separator takes a place of its own, so the count passed to SetButtons is 3 and the
    // orphan command is button 2.
    static const UINT buttons[] = {kViewCmd, ID_SEPARATOR, kOrphanCmd};
    static const UINT panes[] = {ID_SEPARATOR};
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.SetButtons(buttons, 3)) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 1)) return -1;
    return 0;
  }
  void OnFrameCmd() { g_route.push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kFrameCmd, OnFrameCmd)
END_MESSAGE_MAP()

TEST_F(FwTest, CommandsRouteViewDocumentFrameApplication) {
  theApp.AddDocTemplate(new CSingleDocTemplate(kFrameRes, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                               RUNTIME_CLASS(CTestView)));
  // Creates the document, frame and view from the template just added; the frame then becomes the
  // main window that the checks below use.
  theApp.OnFileNew();
  auto* frame = dynamic_cast<CTestFrame*>(AfxGetMainWnd());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWindowText(), "Test frame");
  EXPECT_EQ(ui::GetMainWindow(), frame->m_hWnd);
  Hwnd h = frame->m_hWnd;
  g_route.clear();
  // The commands are picked in routing order. Run has not started yet, so the loop below
  // dispatches the queued messages by hand.
  for (UINT id : {kViewCmd, kDocCmd, kFrameCmd, kAppCmd, kOrphanCmd}) at::PickMenu(h, static_cast<int>(id));
  ui::Msg m;
  while (ui::PeekMessage(&m)) ui::DispatchMessage(m);
  // Four entries for five commands: kOrphanCmd found no handler and left no trace.
  EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "frame", "app"}));
  // Opening the menu ran the update handlers: checked by the document, grey without a handler.
  ui::Menu bar = ui::GetMenu(h);
  EXPECT_EQ(ui::GetMenuState(bar, kDocCmd, ui::MF_BYCOMMAND) & ui::MF_CHECKED, ui::MF_CHECKED);
  EXPECT_EQ(ui::GetMenuState(bar, kOrphanCmd, ui::MF_BYCOMMAND) & ui::MF_GRAYED, ui::MF_GRAYED);
  // The view has no update handler for this command, but its command handler is enough for
  // CCmdUI::DoUpdate to enable the item.
  EXPECT_EQ(ui::GetMenuState(bar, kViewCmd, ui::MF_BYCOMMAND) & ui::MF_GRAYED, 0u);
  // The tool bar follows the same handlers, with tips from the string table.
  frame->RecalcLayout();
  auto buttons = ui::ToolBarButtons(frame->m_wndToolBar.m_hWnd);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].tip, "View");
  EXPECT_TRUE(buttons[0].enabled);
  // Index 1 is the separator, which has no picture.
  EXPECT_EQ(buttons[1].bitmap, -1);
  EXPECT_FALSE(buttons[2].enabled);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
  EXPECT_EQ(CToolBar::Prompt(kViewCmd), "Scan the view");
  // Fly-by prompts: the highlighted item's prompt, none without a string, the idle text when
  // the menu closes.
  const std::pair<UINT, const char*> flyBy[] = {{kViewCmd, "Scan the view"}, {kDocCmd, ""}, {0, "Ready"}, {kViewCmd, "Scan the view"}};
  for (auto& [id, text] : flyBy) {
    SCOPED_TRACE(id);
    // Id 0 stands for closing the menu. The status text changes only when the messages this queues
    // are dispatched, hence the loop after it.
    ASSERT_TRUE(at::SelectMenuItem(h, static_cast<int>(id)));
    while (ui::PeekMessage(&m)) ui::DispatchMessage(m);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), text);
  }
  // A pop-up of the bar has no prompt; there is no second pop-up.
  ASSERT_TRUE(at::SelectMenuPopup(h, 0));
  ASSERT_TRUE(at::SelectMenuItem(h, 0));
  ASSERT_TRUE(at::SelectMenuPopup(h, 1));
  // The three selections above are still queued. Dispatching them one at a time records the text
  // after each: empty for the pop-up, "Ready" for the closed menu, and "Ready" again for the
  // pop-up that does not exist.
  std::vector<std::string> seen;
  for (int i = 0; i < 3 && ui::GetMessage(&m); ++i) {
    ui::DispatchMessage(m);
    seen.push_back(frame->m_wndStatusBar.GetPaneText(0));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "Ready", "Ready"}));
  // Tool-bar buttons: with fly-by the prompt shows while the pointer rests on a button and the
  // idle text when it leaves; tool tips only with their style. Separators are not buttons.
  Hwnd tb = frame->m_wndToolBar.m_hWnd;
  // One step of the pointer: the bar style to set, the command hovered over (0 for none), and then
  // the expected status text, hot command and tip text.
  struct Hover {
    UINT style;
    int command;
    const char* status;
    int hot;
    const char* tip;
  };
  // The order matters, because a step without fly-by leaves the status text of the step before.
  // "Scan the view" set in the fifth row therefore survives the sixth, where the pointer leaves
  // the button. 4242 is not on the bar and counts as no button.
  const Hover hovers[] = {
      {CBRS_TOOLTIPS | CBRS_FLYBY, static_cast<int>(kViewCmd), "Scan the view", static_cast<int>(kViewCmd), "View"},
      {CBRS_TOOLTIPS | CBRS_FLYBY, 0, "Ready", 0, ""},
      {CBRS_TOOLTIPS | CBRS_FLYBY, static_cast<int>(kOrphanCmd), "", static_cast<int>(kOrphanCmd), ""},
      {CBRS_TOOLTIPS | CBRS_FLYBY, 4242, "Ready", 0, ""},
      {CBRS_FLYBY, static_cast<int>(kViewCmd), "Scan the view", static_cast<int>(kViewCmd), ""},
      {CBRS_TOOLTIPS, 0, "Scan the view", 0, ""},
      {CBRS_TOOLTIPS, static_cast<int>(kViewCmd), "Scan the view", static_cast<int>(kViewCmd), "View"},
  };
  for (const Hover& c : hovers) {
    SCOPED_TRACE(c.command);
    // Clears both flags before setting those of this step, so nothing is carried over from the
    // last step and the bar's other style bits stay as they are.
    frame->m_wndToolBar.SetBarStyle((frame->m_wndToolBar.GetBarStyle() & ~(CBRS_TOOLTIPS | CBRS_FLYBY)) | c.style);
    EXPECT_EQ((ui::GetStyle(tb) & ui::TBSTYLE_TOOLTIPS) != 0, (c.style & CBRS_TOOLTIPS) != 0);
    ASSERT_TRUE(at::HoverToolButton(tb, c.command));
    while (ui::PeekMessage(&m)) ui::DispatchMessage(m);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), c.status);
    EXPECT_EQ(ui::ToolBarHot(tb), c.hot);
    EXPECT_EQ(ui::ToolBarTipShown(tb), c.tip);
  }
  // The view draws through its document's frame.
  Hwnd view = frame->GetActiveView()->m_hWnd;
  // Paints at once instead of waiting for the loop, so the drawing operations can be read on the
  // next line.
  ui::UpdateWindow(view);
  auto ops = ui::DrawnOps(view);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().text, "drawn");
  // The message loop sleeps while nothing is queued: its idle work runs once after a message,
  // and not again after a mere repaint. Closing the main window ends the loop.
  ui::ThreadId loop = ui::CurrentThread();
  std::thread user([&] {
    auto settled = [&] { return at::WaitIdle(loop, 3000); };
    ASSERT_TRUE(settled());
    // The first wait lets the start-up work finish, which must include at least one idle call. The
    // second shows that the count does not grow while nothing happens.
    int idles = theApp.idles;
    EXPECT_GE(idles, 1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(theApp.idles, idles);
    at::PickMenu(h, static_cast<int>(kAppCmd));
    ASSERT_TRUE(settled());
    // One command wakes the loop, and exactly one idle call follows it.
    EXPECT_EQ(theApp.idles, idles + 1);
    int paints = CTestView::paints;
    ui::InvalidateRect(view);
    ASSERT_TRUE(settled());
    // The repaint reaches OnDraw once while the idle count stays where the command left it.
    EXPECT_EQ(CTestView::paints, paints + 1);
    EXPECT_EQ(theApp.idles, idles + 1);
    at::Close(h);
  });
  // Run occupies the test's own thread until the user thread closes the frame, and the result 0 is
  // the normal exit code.
  EXPECT_EQ(theApp.Run(), 0);
  user.join();
  EXPECT_FALSE(ui::IsWindow(h));
}

}  // namespace
}  // namespace plat::fw
