// The application, document template, frame, document, view and bars.
#include "platform/fw/app.h"

#include <unistd.h>

#include <algorithm>

namespace plat::fw {

namespace {
// Set by the CWinApp constructor and null until an application object exists, which is why the
// accessors below test it.
CWinApp* g_app = nullptr;

constexpr const char* kFrameClass = "AfxFrameOrView";

// Runs at program start and again before each frame is created, so registering the same class
// repeatedly has to stay harmless.
void RegisterFrameworkClasses() {
  ui::WindowClass c;
  c.name = kFrameClass;
  c.proc = CWnd::FrameworkProc;
  // Frames and views draw under their bars and controls.
  c.style = ui::kClassSurface;
  ui::RegisterClass(c);
}

// A command's resource string holds a prompt and a tip with a newline between them: "Open a
// file\nOpen" gives "Open a file" here and "Open" in CToolBar::Tip. Window titles are cut the same
// way.
CString FirstLine(const CString& s) {
  size_t nl = s.find('\n');
  return nl == std::string::npos ? s : CString(s.substr(0, nl));
}

}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
ui::Module AfxGetResourceHandle() { return g_app ? g_app->m_hInstance : 0; }

// ---- application ----

IMPLEMENT_DYNAMIC(CWinApp, CObject)
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "") { g_app = this; }

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templates) delete t;  // the application owns its templates
  // If another application object has been constructed since, g_app points to that one and is left
  // alone.
  if (g_app == this) g_app = nullptr;
}

// Expects the application object to exist already, normally as a global, and returns 1 without it.
// Names, program folder and arguments are filled in before InitApplication and InitInstance run,
// so both can use them.
int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  RegisterFrameworkClasses();
  std::string exe = argc > 0 ? argv[0] : "";
  size_t slash = exe.rfind('/');
  app->m_pszExeName = slash == std::string::npos ? exe : exe.substr(slash + 1);
  if (app->m_pszAppName.empty()) app->m_pszAppName = app->m_pszExeName;
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminating zero, so the string is built from the returned length. If the
  // link cannot be read, argv[0] stands in for it.
  std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : exe;
  slash = self.rfind('/');
  app->m_programFolder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
  app->m_argv.clear();
  app->m_lpCmdLine.clear();
  // The arguments are joined by single spaces without quotes, so one that contains a space can be
  // recognised only in m_argv.
  for (int i = 1; i < argc; ++i) {
    app->m_argv.push_back(argv[i]);
    if (i > 1) app->m_lpCmdLine += ' ';
    app->m_lpCmdLine += argv[i];
  }
  if (!app->InitApplication() || !app->InitInstance()) {
    // ExitInstance also runs after a failed start; a 0 from it is turned into 1, so that the
    // failure reaches the exit status.
    int code = app->ExitInstance();
    return code ? code : 1;
  }
  return app->Run();
}

namespace {
// A paint changes no command state: after one the idle work is not done again (it would
// repaint what it touched and run once more, for ever).
bool RearmsIdle(const ui::Msg& m) { return m.message != ui::WM_PAINT; }
}  // namespace

// Alternates between idle work and messages. The queue is checked before each idle pass, so
// waiting input goes ahead of further passes.
int CWinApp::Run() {
  ui::Msg m;
  bool idle = true;
  long count = 0;
  for (;;) {
    // Idle work (layout, tool bar states) once the queue has emptied, until OnIdle wants no more.
    while (idle && !ui::PeekMessage(&m, 0, ui::PM_NOREMOVE)) {
      // The count numbers the passes since the last message that re-armed idle work, which lets
      // OnIdle do its work in pass 0 alone.
      if (!OnIdle(count++)) idle = false;
    }
    if (!ui::GetMessage(&m)) break;
    if (!PreTranslateMessage(&m)) {
      ui::TranslateMessage(m);
      ui::DispatchMessage(m);
    }
    if (RearmsIdle(m)) {
      idle = true;
      count = 0;
    }
  }
  int code = ExitInstance();
  // m still holds the message that ended the loop; its wParam is the exit code unless ExitInstance
  // returns something other than 0.
  return code ? code : static_cast<int>(m.wParam);
}

BOOL CWinApp::OnIdle(long count) {
  if (count == 0) {
    // The layout pass also refreshes the command states of the bars. With no main window the cast
    // gives null and nothing is done.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->RecalcLayout(FALSE);
  }
  return FALSE;
}

// Offers the message to its window and then to each parent, ending at the first window that is not
// a child. A key pressed in a view therefore reaches the accelerators of its frame, but a key in a
// top-level dialog does not reach the dialog's owner. Windows without a CWnd are passed over.
BOOL CWinApp::PreTranslateMessage(ui::Msg* m) {
  for (Hwnd h = m->hwnd; h; h = ui::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(m)) return TRUE;
    }
    if (!(ui::GetStyle(h) & ui::WS_CHILD)) break;
  }
  return FALSE;
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

// ---- document and view ----

IMPLEMENT_DYNAMIC(CDocument, CObject)
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

void CDocument::AddView(CView* v) {
  m_views.push_back(v);
  v->m_pDocument = this;
}

// The view's destructor calls this, so that UpdateAllViews cannot reach a deleted view. A view
// that is not in the list changes nothing.
void CDocument::RemoveView(CView* v) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), v), m_views.end());
}

// The sender is left out because it made the change itself; with a null sender each view is told.
// OnUpdate must not add or remove views, since that would invalidate the loop over m_views.
void CDocument::UpdateAllViews(CView* sender, Lparam hint) {
  for (CView* v : m_views) {
    if (v != sender) v->OnUpdate(sender, hint);
  }
}

IMPLEMENT_DYNAMIC(CView, CWnd)
BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

// The view's own handlers win over those of the document, which is asked only when the view has
// none.
BOOL CView::OnCmdMsg(UINT id, int code, void* pExtra) {
  if (CWnd::OnCmdMsg(id, code, pExtra)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, pExtra);
}

void CView::OnPaint() {
  ui::PaintInfo ps;
  ui::BeginPaint(m_hWnd, &ps);
  // The device context belongs to this paint, so OnDraw must not keep it after EndPaint.
  CDC dc(ps.dc);
  OnDraw(&dc);
  ui::EndPaint(m_hWnd, &ps);
}

// ---- frame ----

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_MESSAGE(ui::WM_INITMENUPOPUP, OnInitMenuPopup)
  ON_MESSAGE(ui::WM_MENUSELECT, OnMenuSelect)
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(ui::CreateParams& cs) {
  RegisterFrameworkClasses();
  // A class name that a derived frame has already chosen is kept.
  if (cs.cls.empty()) cs.cls = kFrameClass;
  return TRUE;
}

// One resource id serves for the title string, the menu and the accelerator table. The
// accelerators are loaded last, so a frame whose window could not be created has none.
BOOL CFrameWnd::LoadFrame(UINT resourceId, UINT style, CWnd* parent) {
  ui::Module m = AfxGetResourceHandle();
  m_nIDHelp = resourceId;
  CString title;
  title.LoadString(resourceId);
  m_strTitle = FirstLine(title);
  ui::CreateParams cs;
  cs.title = m_strTitle;
  cs.style = style;
  cs.cx = 640;
  cs.cy = 480;
  cs.parent = parent ? parent->m_hWnd : 0;
  cs.menu = ui::LoadMenu(m, static_cast<int>(resourceId));
  cs.module = m;
  if (!CreateEx(cs)) return FALSE;
  m_hAccelTable = ui::LoadAccelerators(m, static_cast<int>(resourceId));
  return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(ui::Msg* m) {
  // The frame's handle is passed instead of m->hwnd, so a key pressed in the view arrives as a
  // command at the frame, where OnCmdMsg routes it.
  return m_hAccelTable && ui::TranslateAccelerator(m_hWnd, m_hAccelTable, *m);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* pExtra) {
  // The view (and through it the document) first, then the frame, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, pExtra)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, pExtra)) return TRUE;
  return AfxGetApp() && AfxGetApp()->OnCmdMsg(id, code, pExtra);
}

// Item states are worked out each time a menu opens, along the command route that starts at this
// frame; TRUE asks for items without a handler to be disabled.
Lresult CFrameWnd::OnInitMenuPopup(Wparam wp, Lparam) {
  ui::Menu popup = static_cast<ui::Menu>(wp);
  int n = ui::GetMenuItemCount(popup);
  for (int i = 0; i < n; ++i) {
    uint32_t id = ui::GetMenuItemID(popup, i);
    if (id == 0 || id == 0xFFFFFFFF) continue;  // separators and pop-ups
    CCmdUI state;
    state.m_nID = id;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_pMenu = popup;
    state.DoUpdate(this, TRUE);
  }
  return 0;
}

Lresult CFrameWnd::OnMenuSelect(Wparam wp, Lparam lp) {
  UINT id = ui::LoWord(wp), flags = ui::HiWord(wp);
  CString text;
  // All flag bits set and no menu handle mean that the menu has closed, so the idle text returns.
  // For a pop-up or a separator the text stays empty and the line is cleared.
  if (flags == 0xFFFF && lp == 0) {
    text.LoadString(AFX_IDS_IDLEMESSAGE);
  } else if (!(flags & (ui::MF_POPUP | ui::MF_SEPARATOR)) && id != 0) {
    text = CToolBar::Prompt(id);
  }
  SetMessageText(text);
  return 0;
}

BOOL CFrameWnd::OnNotify(Wparam wp, Lparam lp, Lresult* result) {
  auto* nh = reinterpret_cast<ui::NotifyHeader*>(lp);
  if (nh && nh->code == ui::TBN_HOTITEMCHANGE) {
    for (CControlBar* bar : m_bars) {
      // The bar has to be the sender and must have asked for prompts under the mouse with
      // CBRS_FLYBY. An idNew of 0 means that the pointer has left the buttons.
      if (bar->m_hWnd != nh->hwndFrom || !(bar->GetBarStyle() & CBRS_FLYBY)) continue;
      int id = reinterpret_cast<ui::ToolBarHotItem*>(lp)->idNew;
      CString text;
      if (id) {
        text = CToolBar::Prompt(static_cast<UINT>(id));
      } else {
        text.LoadString(AFX_IDS_IDLEMESSAGE);
      }
      SetMessageText(text);
    }
  }
  return CWnd::OnNotify(wp, lp, result);
}

// Stacks the bars in the order they were added, 28 pixels each from the top or 20 from the bottom,
// and gives the view the rest. In a client area 480 high with one tool bar and one status bar, the
// view starts at 28 and is 432 high.
void CFrameWnd::RecalcLayout(BOOL) {
  ui::Rect client = ui::GetClientRect(m_hWnd);
  int top = 0, bottom = client.bottom;
  for (CControlBar* bar : m_bars) {
    if (!bar->m_hWnd) continue;
    // Done before the visibility test, so a hidden bar has current states when it is shown again.
    bar->OnUpdateCmdUI(this, TRUE);
    if (!bar->IsWindowVisible()) continue;
    if (bar->GetBarStyle() & CBRS_BOTTOM) {
      bottom -= 20;
      bar->MoveWindow(0, bottom, client.right, 20);
    } else {
      bar->MoveWindow(0, top, client.right, 28);
      top += 28;
    }
  }
  // In a window too low for its bars bottom - top is negative, and the view gets height 0.
  if (m_pViewActive && m_pViewActive->m_hWnd) m_pViewActive->MoveWindow(0, top, client.right, std::max(0, bottom - top));
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
  // The view is filled before the window is shown, so that the first paint finds it ready.
  if (m_pViewActive) m_pViewActive->OnInitialUpdate();
  if (makeVisible) {
    ShowWindow(AfxGetApp() ? AfxGetApp()->m_nCmdShow : ui::SW_SHOW);
    UpdateWindow();
  }
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar || !bar->m_hWnd) return;
  bar->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
  // A hidden bar takes no room, so the view has to be resized after either change.
  RecalcLayout();
}

void CFrameWnd::SetMessageText(const char* text) {
  for (CControlBar* bar : m_bars) {
    if (auto* sb = dynamic_cast<CStatusBar*>(bar)) sb->SetPaneText(0, text);
  }
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
  CWinApp* app = AfxGetApp();
  // Closing another frame must not end the program. For the main window the pointer is cleared
  // first, so that AfxGetMainWnd no longer returns it, and the quit message then ends the loop in
  // Run.
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ui::PostQuitMessage(0);
  }
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// ---- template ----

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// The first call builds document, frame and view; later calls keep these objects and just start
// the document afresh through OnNewDocument.
CDocument* CSingleDocTemplate::OpenDocumentFile(const char*, BOOL makeVisible) {
  if (!m_pOnlyDoc) {
    m_pOnlyDoc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    if (!m_pOnlyDoc) return nullptr;
    m_pOnlyDoc->m_pDocTemplate = this;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame) return nullptr;
    if (!frame->LoadFrame(m_nIDResource)) {
      delete frame;
      return nullptr;
    }
    auto* view = dynamic_cast<CView*>(m_pViewClass->CreateObject());
    if (view) {
      // Attached before its window is created, so that the view can reach its document from its
      // first message on.
      m_pOnlyDoc->AddView(view);
      ui::CreateParams cs;
      cs.cls = kFrameClass;
      cs.style = ui::WS_CHILD | ui::WS_VISIBLE;
      cs.parent = frame->m_hWnd;
      cs.id = static_cast<int>(AFX_IDW_PANE_FIRST);
      view->CreateEx(cs);
      frame->SetActiveView(view);
    }
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd) {
      // CFrameWnd::OnDestroy compares itself with this pointer to decide whether the program ends.
      app->m_pMainWnd = frame;
      ui::SetMainWindow(frame->m_hWnd);
    }
    frame->RecalcLayout();
    // The document gets its starting content before InitialUpdateFrame has the view read it.
    if (!m_pOnlyDoc->OnNewDocument()) return nullptr;
    frame->InitialUpdateFrame(m_pOnlyDoc, makeVisible);
  } else if (!m_pOnlyDoc->OnNewDocument()) {
    return nullptr;
  }
  return m_pOnlyDoc;
}

// ---- bars ----

void CControlBar::SetBarStyle(UINT style) {
  m_dwStyle = style;
  // Before the window exists the style is only stored; CToolBar::Create calls this again
  // afterwards, which carries the tool tip bit over to the window.
  if (!m_hWnd || ui::GetClassName(m_hWnd) != ui::kToolBarClass) return;
  uint32_t ws = ui::GetStyle(m_hWnd);
  uint32_t want = (style & CBRS_TOOLTIPS) ? (ws | ui::TBSTYLE_TOOLTIPS) : (ws & ~ui::TBSTYLE_TOOLTIPS);
  if (want != ws) ui::SetStyle(m_hWnd, want);
}

BOOL CToolBar::Create(CWnd* parent, UINT style, UINT id) {
  ui::CreateParams cs;
  cs.cls = ui::kToolBarClass;
  cs.style = (style & (ui::WS_VISIBLE | ui::WS_CHILD)) | ui::WS_CHILD;
  cs.parent = parent ? parent->m_hWnd : 0;
  cs.id = static_cast<int>(id);
  m_dwStyle = style & 0xFFFF;
  if (!CreateEx(cs)) return FALSE;
  SetBarStyle(m_dwStyle);
  // Joins the frame's layout only after the window has been created, so a bar that failed is not
  // listed.
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->AddControlBar(this);
  return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT id) {
  // Has to come before SetButtons, which passes this strip on together with the buttons.
  m_strip = ui::LoadBitmap(AfxGetResourceHandle(), static_cast<int>(id));
  return m_strip != 0;
}

CString CToolBar::Prompt(UINT id) {
  CString s;
  s.LoadString(id);
  return FirstLine(s);
}

CString CToolBar::Tip(UINT id) {
  CString s;
  s.LoadString(id);
  size_t nl = s.find('\n');
  return nl == std::string::npos ? CString() : CString(s.substr(nl + 1));
}

// Separators use up no image: for the ids new, separator, open, the two buttons get images 0 and 1
// of the strip. A separator keeps the default values of ToolBarButton.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  std::vector<ui::ToolBarButton> buttons;
  int image = 0;
  for (int i = 0; i < count; ++i) {
    ui::ToolBarButton b;
    if (ids[i] != ID_SEPARATOR) {
      b.bitmap = image++;
      b.command = static_cast<int>(ids[i]);
      b.tip = Tip(ids[i]);
    }
    buttons.push_back(b);
  }
  return ui::ToolBarSetButtons(m_hWnd, m_strip, buttons);
}

int CToolBar::GetCount() const { return static_cast<int>(ui::ToolBarButtons(m_hWnd).size()); }

UINT CToolBar::GetItemID(int i) const {
  auto b = ui::ToolBarButtons(m_hWnd);
  return (i >= 0 && i < static_cast<int>(b.size())) ? static_cast<UINT>(b[i].command) : 0;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  for (const ui::ToolBarButton& b : ui::ToolBarButtons(m_hWnd)) {
    // A negative image index marks an entry that has no command state to refresh.
    if (b.bitmap < 0) continue;
    CCmdUI state;
    state.m_nID = static_cast<UINT>(b.command);
    state.m_pOther = m_hWnd;
    state.DoUpdate(target, disableIfNoHandler);
  }
}

BOOL CStatusBar::Create(CWnd* parent, UINT style, UINT id) {
  ui::CreateParams cs;
  cs.cls = ui::kStatusBarClass;
  cs.style = (style & ui::WS_VISIBLE) | ui::WS_CHILD;
  cs.parent = parent ? parent->m_hWnd : 0;
  cs.id = static_cast<int>(id);
  // CBRS_BOTTOM is added whatever the caller passes, so that RecalcLayout places the bar at the
  // lower edge.
  m_dwStyle = (style & 0xFFFF) | CBRS_BOTTOM;
  if (!CreateEx(cs)) return FALSE;
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->AddControlBar(this);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count <= 0) return FALSE;
  std::vector<int> edges;
  // These are right edges, not widths: three panes give 200, 280 and -1, where -1 stretches the
  // last pane to the end of the bar.
  for (int i = 0; i < count; ++i) edges.push_back(i + 1 == count ? -1 : 200 + 80 * i);
  SendMessage(ui::SB_SETPARTS, static_cast<Wparam>(count), reinterpret_cast<Lparam>(edges.data()));
  for (int i = 0; i < count; ++i) {
    CString s;
    // ID_SEPARATOR stands for the message pane, which starts with the idle text.
    s.LoadString(ids[i] == ID_SEPARATOR ? AFX_IDS_IDLEMESSAGE : ids[i]);
    SetPaneText(i, s);
  }
  return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
  return static_cast<BOOL>(SendMessage(ui::SB_SETTEXT, static_cast<Wparam>(index), reinterpret_cast<Lparam>(text)));
}

CString CStatusBar::GetPaneText(int index) const {
  auto texts = ui::StatusBarTexts(m_hWnd);
  return (index >= 0 && index < static_cast<int>(texts.size())) ? CString(texts[index]) : CString();
}

}  // namespace plat::fw
