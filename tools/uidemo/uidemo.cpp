// A small program on the framework: a frame with menu, tool bar and status bar; a modal dialog
// with every kind of control; a property sheet; a worker thread whose modal dialog is owned by
// a dialog of the main thread. Used by the tests and to look at the on-screen backend.
//
//   ui-demo            runs until its window is closed
//   ui-demo --tour     opens each dialog in turn (answered by the responder with
//                      ULBREK_UI=auto, or after a few seconds each on screen), then exits
//   ui-demo --trace    also prints each status-bar text ("status: TEXT") and each message of
//                      its tray icon ("tray: ID MOUSE-MESSAGE", in hexadecimal)
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/fw/fw.h"
#include "platform/ui/shell.h"

namespace ui = plat::ui;
using namespace plat::fw;

namespace {

// This number keys the frame's caption string, menu, accelerator table and icon in kResources, and
// InitInstance hands it to the document template, so the entries must change together.
constexpr UINT kFrameRes = 128;
constexpr UINT kCmdDialog = 32771, kCmdSheet = 32772, kCmdWorker = 32773, kCmdAbout = 32774, kCmdTour = 32775;
// A command nothing handles: its menu item is grey.
constexpr UINT kCmdPrint = 32776;
// Shared by the File menu and the tray menu, so a single message map entry serves both.
constexpr UINT kCmdExit = 57665;
constexpr int kControlsDlg = 200, kOwnerDlg = 201, kWorkerDlg = 202, kPage1 = 203, kPage2 = 204;
// Private message of the main window: sets the title to "Got N" and answers 2N.
constexpr uint32_t kMsgPing = ui::WM_USER + 25;
// Posted by the worker thread to CWorkerOwnerDlg, not to the frame.
constexpr uint32_t kMsgWorkerDone = ui::WM_USER + 1;
// Goes to the frame like kMsgPing, so the two must stay different.
constexpr uint32_t kMsgTray = ui::WM_USER + 10;
constexpr uint32_t kTrayId = 1;
constexpr uintptr_t kTourTimer = 1;

using ui::DialogItem;
// A namespace-scope object, so the resources are registered before main runs, and before theApp is
// built further down. In the controls dialog, item 1004 has WS_GROUP and so starts the radio group
// that 1005 belongs to; inserting another control between them would change what DDX_Radio counts.
const ui::ResourceRegistrar kResources(
    "UIDEMO",
    ui::Resources{
        .dialogs =
            {
                ui::DialogTemplate{
                    .id = kControlsDlg, .title = "Every control", .cx = 260, .cy = 170,
                    .style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU,
                    .items = {{1000, ui::kStaticClass, "Name:", 7, 9, 30, 8, 0, 0},
                              {1001, ui::kEditClass, "", 40, 7, 80, 12, ui::WS_TABSTOP | ui::WS_BORDER, 0},
                              {1002, ui::kButtonClass, "&Subfolders", 7, 25, 80, 10, ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP, 0},
                              {1003, ui::kButtonClass, "Options", 7, 38, 110, 40, ui::BS_GROUPBOX, 0},
                              {1004, ui::kButtonClass, "&Report", 12, 50, 80, 10, ui::BS_AUTORADIOBUTTON | ui::WS_GROUP, 0},
                              {1005, ui::kButtonClass, "&Delete", 12, 62, 80, 10, ui::BS_AUTORADIOBUTTON, 0},
                              {1006, ui::kListBoxClass, "", 130, 7, 60, 50, ui::LBS_SORT | ui::LBS_NOTIFY | ui::WS_BORDER, 0},
                              {1007, ui::kComboBoxClass, "", 130, 62, 60, 50, ui::CBS_DROPDOWNLIST, 0},
                              {1008, ui::kProgressClass, "", 7, 85, 183, 10, 0, 0},
                              {1009, ui::kListViewClass, "", 7, 100, 183, 40, ui::LVS_REPORT | ui::WS_BORDER, 0},
                              {1010, ui::kTreeViewClass, "", 195, 7, 58, 90, ui::WS_BORDER, 0},
                              {ui::IDOK, ui::kButtonClass, "OK", 145, 148, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
                              {ui::IDCANCEL, ui::kButtonClass, "Cancel", 203, 148, 50, 14, ui::WS_TABSTOP, 0}}},
                ui::DialogTemplate{.id = kOwnerDlg, .title = "Main thread dialog", .cx = 180, .cy = 60,
                                   .style = ui::WS_POPUP | ui::WS_CAPTION,
                                   .items = {{1100, ui::kStaticClass, "Waiting for the worker", 7, 7, 160, 8, 0, 0},
                                             {ui::IDOK, ui::kButtonClass, "OK", 65, 38, 50, 14, ui::BS_DEFPUSHBUTTON, 0}}},
                ui::DialogTemplate{.id = kWorkerDlg, .title = "Worker thread dialog", .cx = 180, .cy = 60,
                                   .style = ui::WS_POPUP | ui::WS_CAPTION,
                                   .items = {{1200, ui::kStaticClass, "Shown by the worker thread", 7, 7, 160, 8, 0, 0},
                                             {ui::IDOK, ui::kButtonClass, "OK", 65, 38, 50, 14, ui::BS_DEFPUSHBUTTON, 0}}},
                ui::DialogTemplate{.id = kPage1, .title = "Scanning", .cx = 160, .cy = 60,
                                   .items = {{1300, ui::kButtonClass, "&Memory", 7, 7, 80, 10, ui::BS_AUTOCHECKBOX, 0}}},
                ui::DialogTemplate{.id = kPage2, .title = "Reporting", .cx = 160, .cy = 60,
                                   .items = {{1400, ui::kEditClass, "ULBREK.RPT", 7, 7, 100, 12, ui::WS_BORDER, 0}}},
            },
        .strings = {{kFrameRes, "Window system demo\nDemo"},
                    {kCmdDialog, "Shows every control\nControls"},
                    {kCmdSheet, "Shows a property sheet\nSheet"},
                    {kCmdWorker, "A worker thread's dialog\nWorker"},
                    {kCmdPrint, "Printing is not part of the demo\nPrint"},
                    {0xE001, "Ready"}},
        .menus = {{kFrameRes, ui::MenuTemplate{{{"&File", 0, 0,
                                                 {{"&Controls...", static_cast<int>(kCmdDialog), 0, {}},
                                                  {"&Property sheet...", static_cast<int>(kCmdSheet), 0, {}},
                                                  {"&Worker dialog...", static_cast<int>(kCmdWorker), 0, {}},
                                                  {"&Print...", static_cast<int>(kCmdPrint), 0, {}},
                                                  {"", 0, 0, {}},
                                                  {"E&xit", static_cast<int>(kCmdExit), 0, {}}}},
                                                {"&Help", 0, 0, {{"&About...", static_cast<int>(kCmdAbout), 0, {}}}}}}}},
        .accelerators = {{kFrameRes, {{ui::FVIRTKEY | ui::FCONTROL, 'D', static_cast<uint16_t>(kCmdDialog)}}}},
        .icons = {{kFrameRes, "uidemo.ico"}},
    },
    true);

// InitInstance must set this before it creates the frame, because OnCreate looks at it once to
// decide whether to hook the status bar.
bool g_trace = false;

void Trace(const char* what, const std::string& text) {
  if (!g_trace) return;
  std::printf("%s: %s\n", what, text.c_str());
  // Without the flush, lines written to a pipe would sit in the buffer and a reader would see them
  // late.
  std::fflush(stdout);
}

// The status bar's procedure, watched for --trace.
ui::WndProc g_statusProc = nullptr;
Lresult TraceStatus(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  // The low byte of wp is the pane number, so text for other panes is not printed. The message
  // itself goes on to the original procedure in every case, so tracing does not alter what the bar
  // shows.
  if (msg == ui::SB_SETTEXT && (wp & 0xFF) == 0) Trace("status", lp ? reinterpret_cast<const char*>(lp) : "");
  return ui::CallWindowProc(g_statusProc, h, msg, wp, lp);
}

// The members hold what the dialog starts with, and after OK what the user left there, which is
// how OnControls can read m_name once the window is gone.
class CControlsDlg : public CDialog {
 public:
  CControlsDlg() : CDialog(kControlsDlg) {}
  CString m_name = "Drive C:";
  int m_sub = 1;
  // Index within the radio group: 0 is the Report button, 1 is Delete.
  int m_action = 0;
  CListCtrl m_list;
  CTreeCtrl m_tree;
  // The order matters. The list and combo boxes are filled through their control ids, which works
  // at once, but m_list and m_tree are attached to their windows only by DoDataExchange, which the
  // base call runs. Their member functions must come after it.
  BOOL OnInitDialog() override {
    for (const char* s : {"*.EXE", "*.COM", "*.SYS"}) SendDlgItemMessage(1006, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(s));
    for (const char* s : {"Daily", "Weekly"}) SendDlgItemMessage(1007, ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(s));
    // The combo box does not sort, so index 0 is Daily, the first string added. The list box has
    // LBS_SORT and shows *.COM first although *.EXE was added first.
    SendDlgItemMessage(1007, ui::CB_SETCURSEL, 0);
    SendDlgItemMessage(1008, ui::PBM_SETPOS, 40);
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, "Location", 0, 100);
    m_list.InsertColumn(1, "Virus", 0, 80);
    m_list.InsertItem(0, "C:\\DEMO.COM");
    // Row 0 must already exist, since this fills column 1 of the row inserted just before.
    m_list.SetItemText(0, 1, "none");
    ui::TreeItem c = m_tree.InsertItem("C:", 0, 0);
    m_tree.InsertItem("WINDOWS", 0, 0, c);
    // Expanded after the child is added, because an item without children has nothing to open.
    m_tree.Expand(c, ui::TVE_EXPAND);
    return TRUE;
  }
  // Used in both directions: dx decides whether members are written to the controls or read back.
  // The radio line names only the first button of the group and covers both.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, m_name);
    DDX_Check(dx, 1002, m_sub);
    DDX_Radio(dx, 1004, m_action);
    DDX_Control(dx, 1009, m_list);
    DDX_Control(dx, 1010, m_tree);
  }
};

class CWorkerOwnerDlg : public CDialog {
 public:
  CWorkerOwnerDlg() : CDialog(kOwnerDlg) {}
  // Started in OnInitDialog and joined in OnOK. It must be joined before this object goes away, as
  // destroying a joinable std::thread ends the program.
  std::thread m_worker;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The worker gets a copy of the window handle and never touches the C++ object, which belongs
    // to the main thread.
    Hwnd self = m_hWnd;
    // The worker's modal dialog is owned by this dialog of the main thread and disables it.
    m_worker = std::thread([self] {
      // DialogBox blocks the worker until EndDialog is called, so the post below happens only
      // after the worker's dialog has closed. The procedure answers non-zero for the two messages
      // it handles.
      ui::DialogBox(0, kWorkerDlg, self, [](Hwnd h, uint32_t msg, Wparam wp, Lparam) -> intptr_t {
        if (msg == ui::WM_COMMAND && ui::LoWord(wp) == ui::IDOK) ui::EndDialog(h, ui::IDOK);
        return msg == ui::WM_INITDIALOG || msg == ui::WM_COMMAND;
      });
      // Posted, not sent: a send would wait for the main thread, which may itself be waiting for
      // this thread in the join of OnOK, and both would hang.
      ui::Post(self, kMsgWorkerDone);
    });
    return TRUE;
  }
  // Runs on the main thread, which owns the control, when its message loop takes the posted
  // message.
  Lresult OnWorkerDone(Wparam, Lparam) {
    SetDlgItemText(1100, "The worker has finished");
    return 0;
  }
  void OnOK() override {
    // Only once the worker's dialog is gone (this dialog is disabled until then).
    if (m_worker.joinable()) m_worker.join();
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CWorkerOwnerDlg, CDialog)
  ON_MESSAGE(kMsgWorkerDone, OnWorkerDone)
END_MESSAGE_MAP()

class CDemoDoc : public CDocument {
  DECLARE_DYNCREATE(CDemoDoc)
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

class CDemoView : public CView {
  DECLARE_DYNCREATE(CDemoView)
 public:
  void OnDraw(CDC* dc) override { dc->TextOut(8, 8, "Use the File menu to open the dialogs."); }
};
IMPLEMENT_DYNCREATE(CDemoView, CView)

class CDemoFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CDemoFrame)
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  int m_tourStep = 0;
  // The base call goes first because cs.cls has to name the framework's class before it can be
  // looked up and copied. Only the name changes, so the window keeps the framework's procedure.
  BOOL PreCreateWindow(ui::CreateParams& cs) override {
    CFrameWnd::PreCreateWindow(cs);
    // The frame's own class, copied from the framework's, so other programs can find it.
    ui::WindowClass c;
    ui::GetClassInfo(cs.cls, &c);
    c.name = "UiDemoFrame";
    ui::RegisterClass(c);
    cs.cls = c.name;
    return TRUE;
  }
  // Returning -1 makes the creation of the window fail. The tray icon and its menu come last, so
  // the earlier failures leave neither behind.
  int OnCreate(ui::CreateParams* cs) override {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The separator counts as an entry, hence 4 in SetButtons. The single pane below carries the
    // message text.
    static const UINT buttons[] = {kCmdDialog, kCmdSheet, ID_SEPARATOR, kCmdWorker};
    static const UINT panes[] = {ID_SEPARATOR};
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.SetButtons(buttons, 4)) return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 1)) return -1;
    // Needs the bar's window, so it follows Create. The old procedure is kept because TraceStatus
    // passes each message on to it.
    if (g_trace) g_statusProc = ui::SetWindowProc(m_wndStatusBar.m_hWnd, TraceStatus);
    // Mouse events over the icon come back to this window as kMsgTray, with the id in wParam and
    // the mouse message in lParam, as OnTray reads them.
    ui::TrayAdd(ui::TrayIcon{m_hWnd, kTrayId, kMsgTray, ui::LoadIcon(0, kFrameRes), "Window system demo"});
    // Built once and reused for each right click until OnDestroy frees it.
    m_trayMenu = ui::CreatePopupMenu();
    ui::AppendMenu(m_trayMenu, 0, kCmdAbout, "&About...");
    ui::AppendMenu(m_trayMenu, ui::MF_SEPARATOR, 0, "");
    ui::AppendMenu(m_trayMenu, 0, kCmdExit, "E&xit");
    return 0;
  }
  // The icon is identified by window and id, so it is removed while the window still exists.
  void OnDestroy() override {
    ui::TrayDelete(m_hWnd, kTrayId);
    ui::DestroyMenu(m_trayMenu);
    CFrameWnd::OnDestroy();
  }
  // The tray icon: a double click brings the frame forward, the right button opens its menu;
  // every mouse message is shown.
  Lresult OnTray(Wparam id, Lparam mouse) {
    char text[40];
    // A double click of the left button on icon 1 gives "1 0x0203".
    std::snprintf(text, sizeof text, "%u 0x%04X", static_cast<unsigned>(id), static_cast<unsigned>(mouse));
    // Moves are left out, as they would flood the trace.
    if (mouse != ui::WM_MOUSEMOVE) Trace("tray", text);
    if (mouse == ui::WM_LBUTTONDBLCLK) ui::SetForegroundWindow(m_hWnd);
    if (mouse == ui::WM_RBUTTONUP) ui::TrackPopupMenu(m_trayMenu, 0, 0, 0, m_hWnd);
    return 0;
  }
  ui::Menu m_trayMenu = 0;
  void OnControls() {
    CControlsDlg d;
    if (d.DoModal() == ui::IDOK) SetMessageText(d.m_name);
  }
  void OnSheet() {
    // Declared before the sheet and so destroyed after it: the sheet is given their addresses.
    CPropertyPage scanning(kPage1), reporting(kPage2);
    CPropertySheet sheet("Scanning options", this);
    sheet.AddPage(&scanning);
    sheet.AddPage(&reporting);
    sheet.DoModal();
  }
  void OnWorker() {
    CWorkerOwnerDlg d;
    d.DoModal();
  }
  void OnAbout() { AfxMessageBox("Window system demo", ui::MB_OK | ui::MB_ICONINFORMATION); }
  void OnExit() { DestroyWindow(); }
  Lresult OnPing(Wparam wp, Lparam) {
    CString t;
    t.Format("Got %u", static_cast<unsigned>(wp));
    SetWindowText(t);
    // Doubles the full wp, while the title shows it cut to unsigned.
    return static_cast<Lresult>(wp * 2);
  }
  // The tour: one dialog per tick, then the end.
  void OnTimer(uintptr_t id) override {
    if (id != kTourTimer) return;
    // Stopped while a dialog is open, because a modal dialog runs its own message loop, which
    // would deliver more ticks and stack the next dialog on top.
    KillTimer(kTourTimer);
    // The step advances before the dialog opens. Ticks one to four see 0 to 3 and open a dialog
    // each; the fifth sees 4 and ends the program.
    switch (m_tourStep++) {
      case 0: OnControls(); break;
      case 1: OnSheet(); break;
      case 2: OnWorker(); break;
      case 3: OnAbout(); break;
      // Returns at once, as there is no window left to set a timer on.
      default: DestroyWindow(); return;
    }
    SetTimer(kTourTimer, 10);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_COMMAND(kCmdDialog, OnControls)
  ON_COMMAND(kCmdSheet, OnSheet)
  ON_COMMAND(kCmdWorker, OnWorker)
  ON_COMMAND(kCmdAbout, OnAbout)
  ON_COMMAND(kCmdExit, OnExit)
  ON_MESSAGE(kMsgPing, OnPing)
  ON_MESSAGE(kMsgTray, OnTray)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
 public:
  CDemoApp() : CWinApp("UiDemo") {}
  BOOL InitInstance() override {
    // Or-ed together, so an argument after --trace does not switch it off again.
    for (const std::string& a : m_argv) g_trace |= a == "--trace";
    AddDocTemplate(new CSingleDocTemplate(kFrameRes, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                          RUNTIME_CLASS(CDemoView)));
    // Creates the document, frame and view from the template, which runs CDemoFrame::OnCreate, and
    // so must follow the --trace scan.
    OnFileNew();
    if (!m_pMainWnd) return FALSE;
    for (const std::string& a : m_argv) {
      // The timer belongs to the frame, so this has to wait until the frame is known to exist.
      if (a == "--tour") m_pMainWnd->SetTimer(kTourTimer, 10);
    }
    return TRUE;
  }
};
// Built before main, so that AfxWinMain finds the application object without being passed it.
CDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
