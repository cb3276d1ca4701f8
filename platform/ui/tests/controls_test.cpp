// The predefined controls, driven on one thread.
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

// Drives each control by messages from a host window and checks return values, control state and
// what the host hears. SetUp makes the host anew, Make puts controls in it, and HostProc turns
// notifications into short strings in log_. Tests clear log_ just before the step they examine and
// then compare it, often as a whole, so both the order and the absence of messages count. The log
// and the refusal switch are static and outlive a single test.
class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    RegisterClass(WindowClass{.name = "Host", .proc = HostProc});
    host_ = CreateWindow(CreateParams{.cls = "Host", .style = WS_VISIBLE});
    // The log is shared between tests, so what earlier tests and the host's creation left in it
    // must go.
    log_.clear();
  }
  void TearDown() override { DestroyWindow(host_); }
  // id is what the parent sees in WM_COMMAND, so tests that read the log pick it to match the
  // strings they expect.
  Hwnd Make(const char* cls, uint32_t style, const char* text = "", int id = 1) {
    return CreateWindow(CreateParams{.cls = cls, .title = text, .style = style | WS_CHILD | WS_VISIBLE, .parent = host_, .id = id});
  }
  // at becomes wParam, which matters for LB_INSERTSTRING; plain adds leave it 0.
  Lresult Add(Hwnd lb, const char* s, uint32_t msg = LB_ADDSTRING, intptr_t at = 0) {
    return Send(lb, msg, static_cast<Wparam>(at), reinterpret_cast<Lparam>(s));
  }
  // What the host window heard, as short strings.
  static inline std::vector<std::string> log_;
  static Lresult HostProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DrawItem*>(lp);
      log_.push_back("draw " + std::to_string(di->itemAction) + " " + std::to_string(di->itemState));
    } else if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
      // The suffix " bar" shows that lParam carried the handle of the child with id 9. A scrolling
      // test must give its bar that id to see it.
      log_.push_back(std::string(msg == WM_VSCROLL ? "v" : "h") + "scroll " + std::to_string(LoWord(wp)) + " " +
                     std::to_string(HiWord(wp)) + (static_cast<Hwnd>(lp) == GetDlgItem(h, 9) ? " bar" : ""));
    } else if (msg == WM_COMMAND) {
      log_.push_back("command " + std::to_string(LoWord(wp)) + " " + std::to_string(HiWord(wp)));
    } else if (msg == WM_NOTIFY) {
      auto* nh = reinterpret_cast<NotifyHeader*>(lp);
      std::string line = "notify " + std::to_string(nh->code);
      if (nh->code == TVN_DELETEITEM) line += " " + std::to_string(reinterpret_cast<TreeNotify*>(lp)->itemOld.param);
      // Answered before the log line is added, so LVN_ITEMCHANGING does not show up in log_. A
      // nonzero answer refuses the change.
      if (nh->code == LVN_ITEMCHANGING) return refuseChanging_;
      log_.push_back(line);
    }
    return DefWindowProc(h, msg, wp, lp);
  }
  // Static because HostProc has no fixture object to read. A test that sets it must set it back,
  // or later tests would see refused changes.
  static inline bool refuseChanging_ = false;
  Hwnd host_ = 0;
};

// Messages every window takes (painting, texts) reach the default handling of each control.
TEST_F(ControlsTest, EveryControlTakesGeneralMessages) {
  for (const char* cls : {kButtonClass, kStaticClass, kEditClass, kListBoxClass, kComboBoxClass, kProgressClass, kTabClass,
                          kTreeViewClass, kListViewClass, kToolBarClass, kStatusBarClass, kScrollBarClass}) {
    Hwnd c = Make(cls, 0, "text");
    ASSERT_NE(c, 0u) << cls;
    InvalidateRect(c);
    UpdateWindow(c);
    // 4 is the length of "text", so this also shows that the creation text arrived.
    EXPECT_EQ(Send(c, WM_GETTEXTLENGTH), 4) << cls;
    EXPECT_EQ(Send(c, WM_SETTEXT, 0, reinterpret_cast<Lparam>("other")), 1) << cls;
    EXPECT_TRUE(DestroyWindow(c)) << cls;
  }
}

TEST_F(ControlsTest, SortedListBoxAndInsertString) {
  Hwnd lb = Make(kListBoxClass, LBS_SORT);
  struct Case {
    const char* text;
    uint32_t msg;
    intptr_t at;
    Lresult want;
  };
  // Adds keep the list sorted without regard to case; inserts go where they are told.
  const Case cases[] = {
      {"pear", LB_ADDSTRING, 0, 0},     {"Apple", LB_ADDSTRING, 0, 0},   {"banana", LB_ADDSTRING, 0, 1},
      {"apricot", LB_ADDSTRING, 0, 1},  {"zulu", LB_INSERTSTRING, 0, 0}, {"end", LB_INSERTSTRING, -1, 5},
      {"far", LB_INSERTSTRING, 9, LB_ERR},
  };
  // The order of the rows matters. The adds build Apple, apricot, banana, pear; "zulu" then goes
  // to 0 in spite of the sort style, and -1 appends "end" at 5. With six items, 9 is out of range
  // and adds nothing.
  for (const Case& c : cases) EXPECT_EQ(Add(lb, c.text, c.msg, c.at), c.want) << c.text;
  EXPECT_EQ(automation::Items(lb), (std::vector<std::string>{"zulu", "Apple", "apricot", "banana", "pear", "end"}));
  EXPECT_EQ(ListBoxText(lb, 2), "apricot");
  EXPECT_EQ(Send(lb, LB_GETTEXTLEN, 9), LB_ERR);
  // Prefix search wraps round from the item after the start.
  EXPECT_EQ(Send(lb, LB_FINDSTRING, 2, reinterpret_cast<Lparam>("AP")), 1);
  // A start of -1 searches from the top. Case is ignored here too, but the whole text has to
  // match.
  EXPECT_EQ(Send(lb, LB_FINDSTRINGEXACT, static_cast<Wparam>(-1), reinterpret_cast<Lparam>("PEAR")), 4);
  EXPECT_EQ(Send(lb, LB_SETCURSEL, 3), 3);
  // Clearing the selection answers LB_ERR although it works, as the next line shows.
  EXPECT_EQ(Send(lb, LB_SETCURSEL, static_cast<Wparam>(-1)), LB_ERR);
  EXPECT_EQ(Send(lb, LB_GETCURSEL), -1);
  // The data belongs to the item, not to its index: "pear" gets it at 4, the deletion of "zulu" at
  // 0 leaves five items, and the data is then found at 3.
  EXPECT_EQ(Send(lb, LB_SETITEMDATA, 4, 0x1234), 0);
  EXPECT_EQ(Send(lb, LB_DELETESTRING, 0), 5);
  EXPECT_EQ(Send(lb, LB_GETITEMDATA, 3), 0x1234);
  // Counting selected items is an error in a list box with single selection.
  EXPECT_EQ(Send(lb, LB_GETSELCOUNT), LB_ERR);
  Send(lb, LB_SETHORIZONTALEXTENT, 640);
  EXPECT_EQ(Send(lb, LB_GETHORIZONTALEXTENT), 640);
}

TEST_F(ControlsTest, MultiSelectListBox) {
  Hwnd lb = Make(kListBoxClass, LBS_MULTIPLESEL);
  for (const char* s : {"a", "b", "c", "d"}) Add(lb, s);
  // A multiple-selection list box refuses a current selection; its items are switched one by one
  // with LB_SETSEL.
  EXPECT_EQ(Send(lb, LB_SETCURSEL, 1), LB_ERR);
  // wParam is the new state and lParam the index, the reverse of what the argument order may
  // suggest.
  Send(lb, LB_SETSEL, 1, 1);
  Send(lb, LB_SETSEL, 1, 3);
  EXPECT_EQ(Send(lb, LB_GETSELCOUNT), 2);
  int sel[4] = {};
  EXPECT_EQ(Send(lb, LB_GETSELITEMS, 4, reinterpret_cast<Lparam>(sel)), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 3);
  // Index -1 addresses the whole list, so this unselects both items at once.
  Send(lb, LB_SETSEL, 0, -1);
  EXPECT_EQ(Send(lb, LB_GETSELCOUNT), 0);
}

// Press selects, release unselects, and only then the click is reported.
TEST_F(ControlsTest, OwnerDrawnButtonPressReleaseOrder) {
  Hwnd b = Make(kButtonClass, BS_OWNERDRAW, "", 7);
  // Leaves just the messages of the click for the comparison, which begins with the button taking
  // the focus.
  log_.clear();
  Send(b, BM_CLICK);
  std::vector<std::string> want = {
      "draw " + std::to_string(ODA_FOCUS) + " " + std::to_string(ODS_FOCUS),
      "draw " + std::to_string(ODA_SELECT) + " " + std::to_string(ODS_SELECTED | ODS_FOCUS),
      "draw " + std::to_string(ODA_SELECT) + " " + std::to_string(ODS_FOCUS),
      "command 7 " + std::to_string(BN_CLICKED),
  };
  EXPECT_EQ(log_, want);
  // Disabled: no drawing of a press and no click.
  EnableWindow(b, false);
  log_.clear();
  // The click is tried both as BM_CLICK and as separate mouse messages, so neither route may get
  // past the disabled state.
  Send(b, BM_CLICK);
  Send(b, WM_LBUTTONDOWN);
  Send(b, WM_LBUTTONUP);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ControlsTest, CheckBoxesAndRadioGroups) {
  Hwnd check = Make(kButtonClass, BS_AUTOCHECKBOX, "c", 1);
  Hwnd tri = Make(kButtonClass, BS_AUTO3STATE, "t", 2);
  Hwnd r1 = Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, "r1", 3);
  Hwnd r2 = Make(kButtonClass, BS_AUTORADIOBUTTON, "r2", 4);
  Hwnd r3 = Make(kButtonClass, BS_AUTORADIOBUTTON, "r3", 5);
  // WS_GROUP starts a new group here, which ends the group of r1, r2 and r3.
  Hwnd other = Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, "o", 6);
  Send(check, BM_CLICK);
  EXPECT_EQ(Send(check, BM_GETCHECK), BST_CHECKED);
  Send(check, BM_CLICK);
  EXPECT_EQ(Send(check, BM_GETCHECK), BST_UNCHECKED);
  Send(tri, BM_CLICK);
  // The first click takes the three-state box from unchecked to checked, the second to
  // indeterminate.
  Send(tri, BM_CLICK);
  EXPECT_EQ(Send(tri, BM_GETCHECK), BST_INDETERMINATE);
  // Checked before the other group is touched, so a radio button that cleared buttons beyond its
  // own group would be caught below.
  Send(other, BM_CLICK);
  Send(r1, BM_CLICK);
  Send(r3, BM_CLICK);
  EXPECT_EQ(Send(r1, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(Send(r2, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(Send(r3, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(other, BM_GETCHECK), BST_CHECKED);  // another group
}

TEST_F(ControlsTest, EditLimitCaseAndNotifications) {
  Hwnd e = Make(kEditClass, ES_UPPERCASE, "", 9);
  Send(e, EM_LIMITTEXT, 4);
  log_.clear();
  // The cast to unsigned char keeps a character from turning into a huge wParam by sign extension.
  for (char c : std::string("abcde")) Send(e, WM_CHAR, static_cast<unsigned char>(c));
  EXPECT_EQ(GetWindowText(e), "ABCD");
  int changes = 0, maxed = 0;
  for (auto& l : log_) {
    // Each comparison adds 1 when it holds. Four letters fit and give four changes; the fifth
    // gives the one EN_MAXTEXT and no change.
    changes += l == "command 9 " + std::to_string(EN_CHANGE);
    maxed += l == "command 9 " + std::to_string(EN_MAXTEXT);
  }
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(maxed, 1);
  // The limit holds for typing only.
  SetWindowText(e, "longer text");
  EXPECT_EQ(GetWindowText(e), "longer text");
  Send(e, EM_SETREADONLY, 1);
  // Typing into a read-only edit must leave the text alone, while the program's own SetWindowText
  // above was accepted.
  Send(e, WM_CHAR, 'x');
  EXPECT_EQ(GetWindowText(e), "longer text");
}

TEST_F(ControlsTest, ComboBoxDropDownList) {
  Hwnd cb = Make(kComboBoxClass, CBS_DROPDOWNLIST | CBS_SORT);
  for (const char* s : {"Weekly", "Daily", "Monthly"}) Send(cb, CB_ADDSTRING, 0, reinterpret_cast<Lparam>(s));
  // Sorting gives Daily 0, Monthly 1, Weekly 2, which the indexes below rely on.
  EXPECT_EQ(ComboText(cb, 0), "Daily");
  EXPECT_EQ(Send(cb, CB_SETCURSEL, 2), 2);
  EXPECT_EQ(GetWindowText(cb), "Weekly");
  SetWindowText(cb, "Monthly");
  // Setting the text of a drop-down list selects the item with that text.
  EXPECT_EQ(Send(cb, CB_GETCURSEL), 1);
  // As with the list box, clearing answers with the error value, and the shown text goes too.
  EXPECT_EQ(Send(cb, CB_SETCURSEL, static_cast<Wparam>(-1)), CB_ERR);
  EXPECT_EQ(GetWindowText(cb), "");
}

TEST_F(ControlsTest, ProgressBarRangeAndStep) {
  Hwnd p = Make(kProgressClass, 0);
  // The answer is the previous range, here the initial 0 to 100, packed into one value.
  EXPECT_EQ(Send(p, PBM_SETRANGE, 0, MakeLong(0, 50)), static_cast<Lresult>(MakeLong(0, 100)));
  Send(p, PBM_SETSTEP, 20);
  Send(p, PBM_STEPIT);
  Send(p, PBM_STEPIT);
  // Each step returns the position before it: the third starts at 40, reaches 60, passes the end
  // at 50 and comes out at 10.
  EXPECT_EQ(Send(p, PBM_STEPIT), 40);
  EXPECT_EQ(automation::Progress(p).pos, 10);  // past the end it starts over
  // Returns the old position 10; 99 is held at 50 and does not wrap as a step does.
  EXPECT_EQ(Send(p, PBM_SETPOS, 99), 10);
  EXPECT_EQ(automation::Progress(p).pos, 50);
}

// A scroll bar keeps its position inside its range; the user's scrolling only tells the parent
// (vertical or horizontal by the bar's style), which moves the bar itself.
TEST_F(ControlsTest, ScrollBarRangePositionAndUserScrolling) {
  // Id 9 makes HostProc add " bar" to this bar's log lines; the horizontal one below has id 10 and
  // gets no suffix.
  Hwnd v = Make(kScrollBarClass, SBS_VERT, "", 9);
  EXPECT_EQ(Send(v, SBM_SETRANGE, 0, 5), 0);
  EXPECT_EQ(Send(v, SBM_SETPOS, 9), 0);
  EXPECT_EQ(Send(v, SBM_GETPOS), 5);  // held at the end of the range
  // Narrowing the range from 0 to 5 down to 2 to 3 pulls the position from 5 to 3.
  Send(v, SBM_SETRANGE, 2, 3);
  EXPECT_EQ(automation::ScrollBar(v).pos, 3);
  int lo = -1, hi = -1;
  Send(v, SBM_GETRANGE, reinterpret_cast<Wparam>(&lo), reinterpret_cast<Lparam>(&hi));
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 3);
  // Returns the old position 3, and -4 is raised to the lower end, 2.
  EXPECT_EQ(Send(v, SBM_SETPOS, -4), 3);
  EXPECT_EQ(Send(v, SBM_GETPOS), 2);
  Hwnd hz = Make(kScrollBarClass, SBS_HORZ, "", 10);
  log_.clear();
  struct Case {
    Hwnd bar;
    int code, pos;
    // The expected log line: the scroll code, then the position, which is 0 except for the thumb
    // codes.
    std::string heard;
  } cases[] = {
      {v, SB_LINEDOWN, 0, "vscroll 1 0 bar"},     {v, SB_LINEUP, 0, "vscroll 0 0 bar"},
      {v, SB_PAGEDOWN, 0, "vscroll 3 0 bar"},     {v, SB_PAGEUP, 0, "vscroll 2 0 bar"},
      {v, SB_THUMBTRACK, 3, "vscroll 5 3 bar"},   {v, SB_THUMBPOSITION, 3, "vscroll 4 3 bar"},
      {hz, SB_LINEDOWN, 0, "hscroll 1 0"},
  };
  std::vector<std::string> want;
  for (const Case& c : cases) {
    EXPECT_TRUE(automation::Scroll(c.bar, c.code, c.pos));
    want.push_back(c.heard);
  }
  // The queue is emptied before the comparison, so that scroll messages waiting in it reach the
  // host first.
  Msg m;
  while (PeekMessage(&m)) DispatchMessage(m);
  EXPECT_EQ(log_, want);
  EXPECT_EQ(Send(v, SBM_GETPOS), 2);  // the parent here moved nothing
  EnableWindow(v, false);
  // A disabled bar does not accept the user's scrolling.
  EXPECT_FALSE(automation::Scroll(v, SB_LINEDOWN));
}

TEST_F(ControlsTest, TreeViewInsertOrderAndDeleteNotifications) {
  Hwnd tv = Make(kTreeViewClass, 0);
  auto insert = [&](TreeItem parent, TreeItem after, const char* text, Lparam param) {
    // Each item gets its own param, since HostProc logs that number when the item is deleted.
    TreeInsert ins;
    ins.parent = parent;
    ins.after = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.text = text;
    ins.item.param = param;
    return static_cast<TreeItem>(Send(tv, TVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&ins)));
  };
  TreeItem c = insert(kTreeRoot, kTreeLast, "C:", 1);
  TreeItem a = insert(kTreeRoot, kTreeFirst, "A:", 2);
  // Inserted behind A:, not at the end, so the top level reads A:, B:, C: though C: came first.
  TreeItem b = insert(kTreeRoot, a, "B:", 3);
  TreeItem dos = insert(c, kTreeSort, "DOS", 4);
  insert(c, kTreeSort, "BIN", 5);
  insert(c, kTreeSort, "WINDOWS", 6);
  // 999 is no item of this tree; a bad parent gives item 0 and adds nothing, as the list below
  // confirms.
  EXPECT_EQ(insert(999, kTreeLast, "bad", 0), 0u);
  std::vector<std::string> lines;
  // One blank per level of depth lets a flat list of strings check the tree's shape as well.
  for (auto& l : automation::Tree(tv)) lines.push_back(std::string(l.depth, ' ') + l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"A:", "B:", "C:", " BIN", " DOS", " WINDOWS"}));
  EXPECT_EQ(static_cast<TreeItem>(Send(tv, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<Lparam>(a))), b);
  EXPECT_EQ(static_cast<TreeItem>(Send(tv, TVM_GETNEXTITEM, TVGN_PARENT, static_cast<Lparam>(dos))), c);
  EXPECT_EQ(TreeText(tv, dos), "DOS");
  log_.clear();
  EXPECT_TRUE(Send(tv, TVM_SELECTITEM, TVGN_CARET, static_cast<Lparam>(dos)));
  EXPECT_EQ(log_, (std::vector<std::string>{"notify " + std::to_string(TVN_SELCHANGING),
                                            "notify " + std::to_string(TVN_SELCHANGED)}));
  log_.clear();
  Send(tv, TVM_DELETEITEM, 0, static_cast<Lparam>(c));
  std::string del = "notify " + std::to_string(TVN_DELETEITEM) + " ";
  // Children are reported before their parent and in sorted order: BIN 5, DOS 4, WINDOWS 6, then
  // C: itself.
  EXPECT_EQ(log_, (std::vector<std::string>{del + "5", del + "4", del + "6", del + "1"}));
  // The selected item DOS went with its parent, so no selection is left.
  EXPECT_EQ(Send(tv, TVM_GETNEXTITEM, TVGN_CARET), 0);
  // Destroying the control deletes the rest, with notifications.
  log_.clear();
  DestroyWindow(tv);
  EXPECT_EQ(log_, (std::vector<std::string>{del + "2", del + "3"}));
}

TEST_F(ControlsTest, ListViewReportItemsAndRefusedChange) {
  Hwnd lv = Make(kListViewClass, LVS_REPORT | LVS_SINGLESEL);
  for (const char* col : {"Location", "Virus", "Status"}) {
    ListViewColumn c;
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.text = col;
    c.cx = 80;
    // 9 is past the last column, so each column is appended and the order of the names is kept.
    Send(lv, LVM_INSERTCOLUMN, 9, reinterpret_cast<Lparam>(&c));
  }
  for (int i = 0; i < 2; ++i) {
    ListViewItem it;
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    // Both rows go in at index 0, so the second pushes the first down and B.COM ends above A.COM.
    it.item = 0;  // at the top
    it.text = i ? "C:\\B.COM" : "C:\\A.COM";
    it.param = i ? 2 : 1;
    it.image = 0;
    EXPECT_EQ(Send(lv, LVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&it)), 0);
    // Subitem 1 is the second column; the item's own text fills the first.
    it.subItem = 1;
    it.text = "Jerusalem";
    Send(lv, LVM_SETITEMTEXT, 0, reinterpret_cast<Lparam>(&it));
  }
  EXPECT_EQ(automation::Columns(lv), (std::vector<std::string>{"Location", "Virus", "Status"}));
  EXPECT_EQ(automation::Rows(lv), (std::vector<std::vector<std::string>>{{"C:\\B.COM", "Jerusalem"}, {"C:\\A.COM", "Jerusalem"}}));
  EXPECT_EQ(ListViewText(lv, 1, 1), "Jerusalem");
  ListViewItem st;
  // The mask names the bits to change and state gives their values, so this selects and leaves the
  // other state bits alone.
  st.state = st.stateMask = LVIS_SELECTED;
  log_.clear();
  Send(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<Lparam>(&st));
  Send(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<Lparam>(&st));
  // Selecting row 1 took the selection from row 0; with single selection the two do not add up.
  EXPECT_EQ(Send(lv, LVM_GETSELECTEDCOUNT), 1);  // single selection
  EXPECT_EQ(Send(lv, LVM_GETNEXTITEM, static_cast<Wparam>(-1), LVNI_SELECTED), 1);
  // The host now refuses the change, so selecting row 0 must leave row 1 selected.
  refuseChanging_ = true;
  Send(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<Lparam>(&st));
  refuseChanging_ = false;
  EXPECT_EQ(Send(lv, LVM_GETNEXTITEM, static_cast<Wparam>(-1), LVNI_SELECTED), 1);
  Send(lv, LVM_SETTEXTCOLOR, 0, Rgb(255, 0, 0));
  EXPECT_EQ(Send(lv, LVM_GETTEXTCOLOR), static_cast<Lresult>(Rgb(255, 0, 0)));
}

TEST_F(ControlsTest, TabControlItemsAndSelection) {
  Hwnd tab = Make(kTabClass, 0);
  for (const char* t : {"Scan", "Alert", "Report"}) {
    TabItem it;
    it.mask = TCIF_TEXT;
    it.text = t;
    // An index past the end appends, so the tabs keep the order of the list.
    Send(tab, TCM_INSERTITEM, 99, reinterpret_cast<Lparam>(&it));
  }
  EXPECT_EQ(Send(tab, TCM_GETITEMCOUNT), 3);
  // No tab was selected by the test: the first one inserted becomes current.
  EXPECT_EQ(Send(tab, TCM_GETCURSEL), 0);
  log_.clear();
  // Returns the previous selection, 0.
  EXPECT_EQ(Send(tab, TCM_SETCURSEL, 2), 0);
  EXPECT_TRUE(log_.empty());  // a program's selection is not notified
  EXPECT_EQ(automation::Items(tab), (std::vector<std::string>{"Scan", "Alert", "Report"}));
}

// Every tab's text shows whole. Tabs that do not fit one row wrap into rows (multi-line style)
// that fill the width, the selected tab's row by the page; a single row scrolls instead, keeping
// the selected tab in view left of its arrows.
TEST_F(ControlsTest, TabsThatDoNotFitWrapOrScroll) {
  const std::vector<std::string> names = {"Scanning", "Reporting", "Managing infections", "Additional options",
                                          "User-specified extensions"};
  struct Case {
    uint32_t style;
    int width;
    int rows;
    bool arrows;
  };
  const Case cases[] = {
      {TCS_MULTILINE, 440, 2, false},
      {TCS_MULTILINE, 200, 4, false},
      {TCS_MULTILINE, 800, 1, false},
      {0, 440, 1, true},
      {0, 800, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.width));
    Hwnd tab = Make(kTabClass, c.style);
    // The width has to be set before the rows are asked for, since the layout depends on it.
    MoveWindow(tab, 0, 0, c.width, 200);
    for (const std::string& t : names) {
      TabItem it;
      it.mask = TCIF_TEXT;
      it.text = t;
      Send(tab, TCM_INSERTITEM, 99, reinterpret_cast<Lparam>(&it));
    }
    EXPECT_EQ(Send(tab, TCM_GETROWCOUNT), c.rows);
    Rect page{0, 0, c.width, 200};
    // wParam 0 turns the window's rectangle into the page area, so page.top is the lower edge of
    // the rows of tabs.
    Send(tab, TCM_ADJUSTRECT, 0, reinterpret_cast<Lparam>(&page));
    // First, last, then middle: this makes a single row scroll forward and then back, and moves
    // different rows next to the page. The checks after the loop rely on 2 being last.
    for (int sel : {0, 4, 2}) {
      Send(tab, TCM_SETCURSEL, static_cast<Wparam>(sel));
      TabGeometry g = GetTabGeometry(tab);
      ASSERT_EQ(g.items.size(), names.size());
      EXPECT_EQ(g.rows, c.rows);
      EXPECT_EQ(g.arrows.right > g.arrows.left, c.arrows);
      // With arrows, the space they cover does not count as visible.
      int shownRight = c.arrows ? g.arrows.left : c.width;
      for (size_t i = 0; i < names.size(); ++i) {
        const Rect& r = g.items[i];
        Rect got;
        ASSERT_TRUE(Send(tab, TCM_GETITEMRECT, i, reinterpret_cast<Lparam>(&got)));
        EXPECT_EQ(got.left, r.left);
        EXPECT_EQ(got.top, r.top);
        // Room for the text and a margin either side; no two tabs of a row overlap.
        EXPECT_GE(r.Width(), static_cast<int>(names[i].size()) * kBaseUnitX + 12) << names[i];
        for (size_t j = 0; j < i; ++j) {
          const Rect& o = g.items[j];
          // Equal tops mean the same row; tabs in different rows may share horizontal positions.
          if (o.top == r.top) EXPECT_TRUE(o.right <= r.left || r.right <= o.left) << names[j] << " / " << names[i];
        }
        // All tabs lie above the page.
        EXPECT_LE(r.bottom, page.top);
      }
      // The selected tab shows whole, in the row next to the page.
      const Rect& s = g.items[static_cast<size_t>(sel)];
      EXPECT_GE(s.left, 0);
      EXPECT_LE(s.right, shownRight);
      // Touching the page, not just lying above it, proves that the selected tab's row is the
      // lowest.
      EXPECT_EQ(s.bottom, page.top);
      // More than one row: each row reaches the control's right end.
      if (c.rows > 1) {
        for (const Rect& r : g.items) {
          bool last = true;
          // A tab is the last of its row when no tab with the same top starts further right.
          for (const Rect& o : g.items) last = last && !(o.top == r.top && o.left > r.left);
          // The 2 is the margin kept free at the control's edge.
          if (last) EXPECT_EQ(r.right, c.width - 2);
        }
      }
    }
    if (c.arrows) {
      // The arrows scroll the row back without changing the selection.
      Send(tab, WM_HSCROLL, MakeLong(SB_THUMBPOSITION, 0));
      // Scrolled back to the first tab, the row starts at the left margin of 2 again.
      EXPECT_EQ(GetTabGeometry(tab).items[0].left, 2);
      EXPECT_EQ(Send(tab, TCM_GETCURSEL), 2);
    }
    DestroyWindow(tab);
  }
}

}  // namespace
}  // namespace plat::ui::test
