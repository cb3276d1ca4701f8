#pragma once
// The application, its single-document template, frame, document, view and the bars.
//
// Commands are routed view -> document -> frame -> application: the first message map with a
// handler (ON_COMMAND / ON_UPDATE_COMMAND_UI) for the id takes it.
#include <string>
#include <vector>

#include "platform/fw/wnd.h"

namespace plat::fw {

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  CString m_pszAppName;
  CString m_pszExeName;
  ui::Module m_hInstance = 0;
  CString m_lpCmdLine;             // the arguments after the program name, separated by blanks
  std::vector<std::string> m_argv;  // the arguments one by one
  int m_nCmdShow = ui::SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitApplication() { return TRUE; }
  virtual BOOL InitInstance() { return TRUE; }
  // The message loop; returns ExitInstance().
  virtual int Run();
  virtual int ExitInstance() { return 0; }
  virtual BOOL OnIdle(long count);
  virtual BOOL PreTranslateMessage(ui::Msg* m);

  void AddDocTemplate(CDocTemplate* t) { m_templates.push_back(t); }
  void OnFileNew();
  ui::Icon LoadIcon(UINT id) const { return ui::LoadIcon(m_hInstance, static_cast<int>(id)); }
  CString GetProfileString(const char*, const char*, const char* def = "") const { return def; }

 protected:
  std::vector<CDocTemplate*> m_templates;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
ui::Module AfxGetResourceHandle();
// The program's start: fills the application from the command line, then InitApplication,
// InitInstance and Run. Returns the exit code.
int AfxWinMain(int argc, char** argv);

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  virtual BOOL OnNewDocument() { return TRUE; }
  void SetTitle(const char* t) { m_strTitle = t; }
  const CString& GetTitle() const { return m_strTitle; }
  void AddView(CView* v);
  void RemoveView(CView* v);
  const std::vector<CView*>& Views() const { return m_views; }
  void UpdateAllViews(CView* sender, Lparam hint = 0);
  void SetModifiedFlag(BOOL on = TRUE) { m_bModified = on; }
  BOOL IsModified() const { return m_bModified; }
  CDocTemplate* m_pDocTemplate = nullptr;

 protected:
  CString m_strTitle;
  std::vector<CView*> m_views;
  BOOL m_bModified = FALSE;
  DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
  virtual void OnUpdate(CView*, Lparam) { Invalidate(); }
  BOOL OnCmdMsg(UINT id, int code, void* pExtra) override;
  CDocument* m_pDocument = nullptr;

 protected:
  void OnPaint() override;
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};

// Bars along the frame's edges.
constexpr UINT CBRS_TOOLTIPS = 0x0010;
constexpr UINT CBRS_FLYBY = 0x0020;
constexpr UINT CBRS_TOP = 0x1000;
constexpr UINT CBRS_BOTTOM = 0x2000;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

class CControlBar : public CWnd {
 public:
  UINT GetBarStyle() const { return m_dwStyle; }
  // CBRS_TOOLTIPS shows tool tips (the tool bar's TBSTYLE_TOOLTIPS); with CBRS_FLYBY the frame
  // shows a button's prompt while the pointer rests on it.
  void SetBarStyle(UINT style);
  // Brings its buttons into line with the commands' CCmdUI handlers.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    (void)target;
    (void)disableIfNoHandler;
  }

 protected:
  UINT m_dwStyle = CBRS_TOP;
};

class CToolBar : public CControlBar {
 public:
  BOOL Create(CWnd* parent, UINT style = ui::WS_CHILD | ui::WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL LoadBitmap(UINT id);
  // Commands of the buttons in order; ID_SEPARATOR makes a gap. Tips come from the string
  // table ("prompt\ntip" under the command id).
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const;
  UINT GetItemID(int i) const;
  // The fly-by prompt and the tip of a command.
  static CString Prompt(UINT id);
  static CString Tip(UINT id);
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 private:
  ui::Bitmap m_strip = 0;
};

class CStatusBar : public CControlBar {
 public:
  BOOL Create(CWnd* parent, UINT style = ui::WS_CHILD | ui::WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // Panes in order, each showing the string of its id (ID_SEPARATOR: the message pane).
  BOOL SetIndicators(const UINT* ids, int count);
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)

 public:
  // Creates the window with the menu, accelerators and title (string id's first line) of a
  // resource id.
  virtual BOOL LoadFrame(UINT resourceId, UINT style = ui::WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
  BOOL PreCreateWindow(ui::CreateParams& cs) override;
  BOOL PreTranslateMessage(ui::Msg* m) override;
  BOOL OnCmdMsg(UINT id, int code, void* pExtra) override;
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* v) { m_pViewActive = v; }
  CDocument* GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }
  virtual void RecalcLayout(BOOL notify = TRUE);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  void AddControlBar(CControlBar* bar) { m_bars.push_back(bar); }
  // The status bar's message pane text (fly-by prompts).
  void SetMessageText(const char* text);
  // Fly-by prompts of the bars' buttons (TBN_HOTITEMCHANGE), then the message maps.
  BOOL OnNotify(Wparam wp, Lparam lp, Lresult* result) override;
  ui::Accel m_hAccelTable = 0;
  UINT m_nIDHelp = 0;
  CString m_strTitle;

 protected:
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  Lresult OnInitMenuPopup(Wparam wp, Lparam lp);
  // Fly-by prompts: the prompt of the highlighted item, the idle message when the menu closes.
  Lresult OnMenuSelect(Wparam wp, Lparam lp);
  void PostNcDestroy() override { delete this; }
  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_bars;
  DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
 public:
  CDocTemplate(UINT resourceId, const CRuntimeClass* doc, const CRuntimeClass* frame, const CRuntimeClass* view)
      : m_nIDResource(resourceId), m_pDocClass(doc), m_pFrameClass(frame), m_pViewClass(view) {}
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  // Makes the document, the frame (LoadFrame of the resource id) and the view in it, calls
  // OnNewDocument and the initial update, and shows the frame.
  CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
  CDocument* m_pOnlyDoc = nullptr;
};

}  // namespace plat::fw
