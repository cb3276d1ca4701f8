/*
 * Shows option switches as a small floating bar of buttons and keeps them in step with an
 * OptionFlags set. Commands and images sit in m_buttons, while checked and enabled states live in
 * the platform tool bar behind the window. A click flips the checked state and sends WM_COMMAND to
 * the owner; ToggleOptionCommand does the matching work on the cell table and the option. Changes
 * from the program go through simulated clicks, so they take the same path as the user's.
 * CreateOptionBar must come first, since it builds both the buttons and the cell table.
 */
#include "scanner/options/option_bar.h"

#include "platform/ui/gdi.h"
#include "scanner/resources/resource_ids.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::CDC;
using plat::fw::CToolBar;
using plat::fw::CWnd;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

namespace {

// Cells repeat every 28 pixels: 29-pixel buttons share their edge pixel.
constexpr int kCell = 28;
// The top border holds the 9-pixel caption strip and a 2-pixel gap above the first row.
constexpr int kLeftBorder = 3, kTopBorder = 11, kBottomBorder = 3;
constexpr int kStripHeight = 9;
constexpr uint32_t kWmMouseActivate = 0x0021;
constexpr Lresult kMaNoActivate = 3;
// Inverts what is on the screen, so drawing the same shape a second time restores it.
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr int kMaxButtonsPerRow = 12;

ui::Point PointOf(Lparam lp) {
  // The 16-bit halves are sign-extended: a point left of or above the client area arrives as
  // 0xFFFF and must become -1, not 65535.
  return {static_cast<int16_t>(lp & 0xFFFF), static_cast<int16_t>((static_cast<uintptr_t>(lp) >> 16) & 0xFFFF)};
}

// The bar keeps its button states in the platform tool bar's state behind its own procedure.
bool RegisterBarClass() {
  ui::WindowClass existing;
  if (ui::GetClassInfo(kOptionBarClass, &existing)) return true;
  ui::WindowClass toolBar;
  if (!ui::GetClassInfo(ui::kToolBarClass, &toolBar)) return false;
  ui::WindowClass c;
  c.name = kOptionBarClass;
  c.proc = toolBar.proc;
  c.background = ui::COLOR_BTNFACE + 1;
  // If registering fails, the class may still have come into being meanwhile, so it is looked up
  // once more before giving up.
  return ui::RegisterClass(c) || ui::GetClassInfo(kOptionBarClass, &existing);
}

}  // namespace

BEGIN_MESSAGE_MAP(COptionBar, CToolBar)
  ON_WM_PAINT()
  ON_MESSAGE(ui::WM_LBUTTONDOWN, OnLButtonDownMsg)
  ON_MESSAGE(ui::WM_MOUSEMOVE, OnMouseMoveMsg)
  ON_MESSAGE(ui::WM_LBUTTONUP, OnLButtonUpMsg)
  ON_MESSAGE(kWmMouseActivate, OnMouseActivateMsg)
END_MESSAGE_MAP()

COptionBar::COptionBar() { m_dwStyle = 0; }
COptionBar::~COptionBar() = default;

BOOL COptionBar::Create(CWnd* owner, int x, int y) {
  m_owner = owner;
  if (!RegisterBarClass()) return FALSE;
  ui::CreateParams cs;
  cs.cls = kOptionBarClass;
  // A popup is placed in screen coordinates. Its size is left to Resize, once the number of
  // buttons and columns is known.
  cs.style = ui::WS_POPUP;
  cs.x = x;
  cs.y = y;
  cs.parent = owner ? owner->m_hWnd : 0;
  return CreateEx(cs);
}

BOOL COptionBar::LoadBitmap(UINT id) {
  m_bitmap = ui::LoadBitmap(plat::fw::AfxGetResourceHandle(), static_cast<int>(id));
  return m_bitmap != 0;
}

void COptionBar::Resize() {
  if (!m_hWnd) return;
  int count = static_cast<int>(m_buttons.size());
  int columns = m_columns > 0 ? m_columns : 1;
  // Rounds up, so a partly filled last row gets its full height: 15 buttons in 3 columns make 5
  // rows and a height of 5 * 28 + 11 + 3 + 1 = 155.
  int rows = (count + columns - 1) / columns;
  ui::Rect r = ui::GetWindowRect(m_hWnd);
  ui::MoveWindow(m_hWnd, r.left, r.top, columns * kCell + kLeftBorder + m_rightBorder + 1,
                 rows * kCell + kTopBorder + kBottomBorder + 1);
  Invalidate();
}

BOOL COptionBar::SetButtons(const UINT* ids, int count, int columns) {
  if (!m_hWnd || count < 0) return FALSE;
  m_columns = columns;
  // Throws away earlier check-box marks and images, so SetCheckButton has to be called after this.
  m_buttons.assign(static_cast<size_t>(count), Button{});
  std::vector<ui::ToolBarButton> buttons;
  for (int i = 0; i < count; ++i) {
    m_buttons[i].command = ids[i];
    m_buttons[i].image = i;
    ui::ToolBarButton b;
    b.bitmap = i;
    b.command = static_cast<int>(ids[i]);
    // Command 0 marks a blank button, which gets no tip and ignores clicks.
    b.tip = ids[i] ? Tip(ids[i]) : plat::fw::CString();
    buttons.push_back(b);
  }
  Resize();
  return ui::ToolBarSetButtons(m_hWnd, m_bitmap, buttons);
}

BOOL COptionBar::SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight, int columns) {
  if (!m_hWnd) return FALSE;
  m_columns = columns;
  // Resize depends on the column count but not on the four sizes below, which serve painting and
  // GetItemRect.
  Resize();
  m_buttonWidth = buttonWidth;
  m_buttonHeight = buttonHeight;
  m_imageWidth = imageWidth;
  m_imageHeight = imageHeight;
  return TRUE;
}

void COptionBar::SetCheckButton(int index, int image) {
  if (index < 0 || index >= static_cast<int>(m_buttons.size())) return;
  m_buttons[index].checkBox = true;
  m_buttons[index].image = image;
}

bool COptionBar::IsPressed(int index) const {
  // The checked state is asked of the tool bar each time; m_buttons holds no copy that could go
  // stale.
  std::vector<ui::ToolBarButton> b = ui::ToolBarButtons(m_hWnd);
  return index >= 0 && index < static_cast<int>(b.size()) && b[index].checked;
}

ui::Rect COptionBar::GetItemRect(int index) const {
  int columns = m_columns > 0 ? m_columns : 1;
  ui::Rect r;
  // With 3 columns and 29-pixel buttons, index 4 is column 1, row 1: left 31, top 39, right 60.
  // Index 5 starts at 59, the shared edge pixel.
  r.left = (index % columns) * kCell + kLeftBorder;
  r.right = r.left + m_buttonWidth;
  r.top = (index / columns) * kCell + kTopBorder;
  r.bottom = r.top + m_buttonHeight;
  return r;
}

int COptionBar::HitTest(ui::Point p) const {
  int count = static_cast<int>(m_buttons.size());
  int columns = m_columns > 0 ? m_columns : 1;
  int rows = (count + columns - 1) / columns;
  // Must precede the division, which rounds toward zero and would put x = 2 into column 0.
  if (p.x < kLeftBorder || p.y < kTopBorder || count == 0) return -1;
  // The edge pixel two cells share belongs to the right (lower) one; the last column and row
  // keep their own right and lower edge.
  int column = (p.x - kLeftBorder) / kCell, row = (p.y - kTopBorder) / kCell;
  // With 3 columns, x = 87 divides to column 3 but is still the right edge of column 2; x = 88
  // lies outside.
  if (column == columns && p.x <= (columns - 1) * kCell + kLeftBorder + kCell) column = columns - 1;
  if (row == rows && p.y <= (rows - 1) * kCell + kTopBorder + kCell) row = rows - 1;
  if (column >= columns || row >= rows) return -1;
  int index = row * columns + column;
  return index < count ? index : -1;
}

void COptionBar::OnPaint() {
  ui::PaintInfo ps;
  CDC dc(ui::BeginPaint(m_hWnd, &ps));
  DoPaint(&dc);
  ui::EndPaint(m_hWnd, &ps);
}

void COptionBar::DoPaint(CDC* dc) {
  ui::Rect client = ui::GetClientRect(m_hWnd);
  ui::GdiObject face = ui::GetSysColorBrush(ui::COLOR_BTNFACE);
  ui::GdiObject frame = ui::GetSysColorBrush(ui::COLOR_WINDOWFRAME);
  ui::GdiObject caption = ui::GetSysColorBrush(ui::COLOR_ACTIVECAPTION);
  ui::GdiObject shadow = ui::GetSysColorBrush(ui::COLOR_BTNSHADOW);
  ui::FillRect(dc->m_hDC, client, face);
  ui::FrameRect(dc->m_hDC, client, frame);
  ui::Rect strip{client.left, client.top, client.right, client.top + kStripHeight};
  ui::FrameRect(dc->m_hDC, strip, frame);
  ui::FillRect(dc->m_hDC, ui::Rect{strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1}, caption);

  std::vector<ui::ToolBarButton> states = ui::ToolBarButtons(m_hWnd);
  ui::Dc images = ui::CreateCompatibleDC(dc->m_hDC);
  // The button images lie side by side in one bitmap, so image n starts at n * m_imageWidth.
  ui::GdiObject strip23 = ui::CreateBitmapObject(m_bitmap, m_imageWidth * static_cast<int>(m_buttons.size()), m_imageHeight);
  ui::GdiObject old = ui::SelectObject(images, strip23);
  int columns = m_columns > 0 ? m_columns : 1;
  int perRow = columns < kMaxButtonsPerRow ? columns : kMaxButtonsPerRow;
  int count = static_cast<int>(m_buttons.size());
  for (int top = kTopBorder, i = 0; i < count; top += kCell) {
    for (int n = 0, left = kLeftBorder; n < perRow && i < count; ++n, ++i, left += kCell) {
      ui::Rect r{left, top, left + m_buttonWidth, top + m_buttonHeight};
      // The tool bar's list may be shorter than m_buttons; a button without a state is drawn as
      // not pressed.
      bool pressed = i < static_cast<int>(states.size()) && states[i].checked;
      ui::FillRect(dc->m_hDC, r, pressed ? shadow : face);
      ui::FrameRect(dc->m_hDC, r, frame);
      if (m_buttons[i].image >= 0) {
        // A 23-pixel image in a 29-pixel button is inset by 3, or by 4 when pressed, which makes
        // it seem to sink.
        int inset = (m_buttonWidth - m_imageWidth) / 2 + (pressed ? 1 : 0);
        ui::BitBlt(dc->m_hDC, left + inset, top + inset, m_imageWidth, m_imageHeight, images,
                   m_buttons[i].image * m_imageWidth, 0, ui::SRCCOPY);
      }
    }
  }
  // The bitmap must be out of the memory DC before it is deleted, as GDI does not delete a
  // selected object.
  ui::SelectObject(images, old);
  ui::DeleteDC(images);
  for (ui::GdiObject o : {strip23, face, frame, caption, shadow}) ui::DeleteObject(o);
}

ui::Point COptionBar::ToScreen(ui::Point client) const {
  // The window's corner serves as the client origin, because a plain popup has no border or title
  // of its own.
  ui::Rect r = ui::GetWindowRect(m_hWnd);
  return {r.left + client.x, r.top + client.y};
}

// The outline of the bar, two pixels thick, inverted on the screen.
void COptionBar::DrawDragFrame(ui::Point screen) {
  ui::Rect r = ui::GetWindowRect(m_hWnd);
  int w = r.Width(), h = r.Height();
  // Subtracting the grab offset keeps the grabbed point of the outline under the pointer.
  int x = screen.x - m_dragOffset.x, y = screen.y - m_dragOffset.y;
  ui::Dc dc = ui::GetDC(0);
  // The four strips meet without overlapping, since a corner inverted twice would vanish. That is
  // why the left one starts at y + 2 and is only h - 2 tall.
  ui::PatBlt(dc, x, y, w, 2, kPatInvert);
  ui::PatBlt(dc, x + w, y, 2, h, kPatInvert);
  ui::PatBlt(dc, x, y + h, w + 2, 2, kPatInvert);
  ui::PatBlt(dc, x, y + 2, 2, h - 2, kPatInvert);
  ui::ReleaseDC(0, dc);
}

Lresult COptionBar::OnLButtonDownMsg(Wparam, Lparam lp) {
  ui::Point p = PointOf(lp);
  // Everything down to the top border acts as the drag handle; a press below it only remembers the
  // button, and the release decides.
  if (p.y <= kTopBorder) {
    m_dragging = true;
    m_dragOffset = p;
    m_lastDrag = ToScreen(p);
    DrawDragFrame(m_lastDrag);
    return 0;
  }
  m_pressedIndex = HitTest(p);
  return 0;
}

Lresult COptionBar::OnMouseMoveMsg(Wparam, Lparam lp) {
  if (!m_dragging) return Default();
  // The outline at the old place is inverted away before m_lastDrag changes, else it would stay on
  // the screen.
  DrawDragFrame(m_lastDrag);
  m_lastDrag = ToScreen(PointOf(lp));
  DrawDragFrame(m_lastDrag);
  return 0;
}

Lresult COptionBar::OnLButtonUpMsg(Wparam, Lparam lp) {
  ui::Point p = PointOf(lp);
  if (m_dragging) {
    m_dragging = false;
    DrawDragFrame(m_lastDrag);
    // Converted before the move, because ToScreen uses the window's present place. Grabbed at
    // (10,5) with the bar at (100,100) and released at client (30,25), the bar goes to (120,120).
    ui::Point at = ToScreen(p);
    ui::Rect r = ui::GetWindowRect(m_hWnd);
    ui::MoveWindow(m_hWnd, at.x - m_dragOffset.x, at.y - m_dragOffset.y, r.Width(), r.Height());
    ui::ShowWindow(m_hWnd, ui::SW_SHOWNA);
    return 0;
  }
  int index = HitTest(p);
  // Press and release must hit the same button, so sliding off it cancels the click.
  bool click = index >= 0 && index == m_pressedIndex;
  m_pressedIndex = -1;
  if (!click) return 0;
  const Button& b = m_buttons[index];
  std::vector<ui::ToolBarButton> states = ui::ToolBarButtons(m_hWnd);
  if (b.command == 0 || index >= static_cast<int>(states.size()) || !states[index].enabled) return 0;
  // Flipped before the owner hears of the command, so an owner that calls IsPressed sees the new
  // state.
  if (b.checkBox) SendMessage(ui::TB_CHECKBUTTON, b.command, ui::MakeLong(states[index].checked ? 0 : 1, 0));
  Invalidate();
  if (m_owner && m_owner->m_hWnd) ui::Send(m_owner->m_hWnd, ui::WM_COMMAND, b.command, static_cast<Lparam>(m_hWnd));
  return 0;
}

// Keeps a click on the bar from activating it, so the active window stays as it was.
Lresult COptionBar::OnMouseActivateMsg(Wparam, Lparam) { return kMaNoActivate; }

// ---- the frame's side ----

void OptionCellTable::Build() {
  // Listed column by column, five to a column, and must agree with kButtons in CreateOptionBar:
  // entry 6 is column 1, row 1, which is button 1 * 3 + 1 = 4 there.
  static const UINT kCommands[kCount] = {
      kCmdToggleMultipleDiskettes, kCmdToggleDontStop, kCmdToggleIgnoreLocked, kCmdToggleExeHeader, kCmdToggleArchives,
      kCmdToggleToPrinter, kCmdToggleToFile, kCmdToggleLogInfected, kCmdToggleLogDirectories, kCmdToggleLogFiles,
      kCmdToggleNoAction, kCmdToggleDelete, kCmdToggleMove};
  for (int i = 0; i < kCount; ++i) cells[i] = OptionCell{kCommands[i], 0, i / 5, i % 5};
}

OptionCell* OptionCellTable::Find(UINT command) {
  for (OptionCell& c : cells)
    if (c.command == command) return &c;
  return nullptr;
}

// Returns a pointer into the caller's set, so writing through it changes the option; null for a
// command without one.
int32_t* OptionOfCommand(UINT command, OptionFlags* f) {
  switch (command) {
    case kCmdToggleMultipleDiskettes: return &f->MultipleDiskettes;
    case kCmdToggleDontStop: return &f->DontStopOnVirus;
    case kCmdToggleIgnoreLocked: return &f->IgnoreLockedFiles;
    case kCmdToggleExeHeader: return &f->LookForExeHeader;
    case kCmdToggleArchives: return &f->ScanArchives;
    case kCmdToggleToPrinter: return &f->ReportToPrinter;
    case kCmdToggleToFile: return &f->ReportToFile;
    case kCmdToggleLogInfected: return &f->LogInfectedFiles;
    case kCmdToggleLogDirectories: return &f->LogDirectories;
    case kCmdToggleLogFiles: return &f->LogFiles;
    case kCmdToggleNoAction: return &f->NoAction;
    case kCmdToggleDelete: return &f->DeleteInfected;
    case kCmdToggleMove: return &f->MoveInfected;
    default: return nullptr;
  }
}

bool CreateOptionBar(COptionBar* bar, CWnd* frame, OptionCellTable* cells) {
  // Three columns, row by row.
  static const UINT kButtons[15] = {kCmdToggleMultipleDiskettes, kCmdToggleToPrinter,      kCmdToggleNoAction,
                                    kCmdToggleDontStop,          kCmdToggleToFile,         kCmdToggleDelete,
                                    kCmdToggleIgnoreLocked,      kCmdToggleLogInfected,    kCmdToggleMove,
                                    kCmdToggleExeHeader,         kCmdToggleLogDirectories, kCmdOptionBarSpare,
                                    kCmdToggleArchives,          kCmdToggleLogFiles,       0};
  ui::Rect r = ui::GetWindowRect(frame->m_hWnd);
  int x = r.left + (r.Width() * 7) / 8 + 50;
  int y = r.top + r.Height() / 2 - 30;
  // The order matters: SetButtons needs the window and hands the loaded bitmap to the tool bar.
  if (!bar->Create(frame, x, y) || !bar->LoadBitmap(kIdbOptionBar) || !bar->SetButtons(kButtons, 15, 3)) return false;
  bar->SetBarStyle(bar->GetBarStyle() | plat::fw::CBRS_TOOLTIPS | plat::fw::CBRS_FLYBY);
  bar->SetSizes(29, 29, 23, 23, 3);
  // The fifteenth button has command 0 and is left out; the others keep their own index as image.
  for (int i = 0; i < 14; ++i) bar->SetCheckButton(i, i);
  cells->Build();
  return true;
}

void ClickOptionCell(COptionBar* bar, const OptionCell& cell) {
  // Aims near the middle of the cell: column 1, row 2 gives (42,70), which HitTest maps back to
  // it. Even in row 0, y = 14 lies below the drag handle.
  Lparam at = ui::MakeLong(static_cast<uint16_t>(cell.column * kCell + 14), static_cast<uint16_t>(cell.row * kCell + 14));
  bar->SendMessage(ui::WM_LBUTTONDOWN, 0, at);
  bar->SendMessage(ui::WM_LBUTTONUP, 0, at);
}

namespace {
bool InGroup(UINT command, const UINT (&group)[3]) {
  for (UINT g : group)
    if (g == command) return true;
  return false;
}
}  // namespace

void ToggleOptionCommand(COptionBar* bar, OptionCellTable* cells, UINT command, OptionFlags* flags) {
  static const UINT kDetail[3] = {kCmdToggleLogInfected, kCmdToggleLogDirectories, kCmdToggleLogFiles};
  static const UINT kAction[3] = {kCmdToggleNoAction, kCmdToggleDelete, kCmdToggleMove};
  OptionCell* cell = cells->Find(command);
  int32_t* option = OptionOfCommand(command, flags);
  if (!cell || !option) return;  // repair and the blank buttons
  // The cell flips blindly, so it matches the button only while each click on the bar leads to
  // exactly one call here.
  cell->pressed = !cell->pressed;
  *option = cell->pressed;
  const UINT(*group)[3] = InGroup(command, kDetail) ? &kDetail : InGroup(command, kAction) ? &kAction : nullptr;
  // Switching an option off leaves its group alone, so a group can end up with nothing selected.
  if (!group || !cell->pressed) return;
  for (UINT other : *group) {
    OptionCell* o = cells->Find(other);
    // The click sends the other command to the owner. If that comes back here, the cell goes to 0
    // and the call returns above, so the clicks do not chase each other.
    if (other != command && o && o->pressed) ClickOptionCell(bar, *o);
  }
}

void SyncOptionBar(COptionBar* bar, OptionCellTable* cells, const OptionFlags& flags) {
  for (OptionCell& cell : cells->cells) {
    // OptionOfCommand wants a set it may point into, and flags is const. Copying anew for each
    // cell also picks up changes that an earlier click made to flags.
    OptionFlags copy = flags;
    int32_t* option = OptionOfCommand(cell.command, &copy);
    int wanted = option && *option ? 1 : 0;
    // Only cells that differ are clicked, as a click toggles and would upset one that is already
    // right.
    if (cell.pressed != wanted) ClickOptionCell(bar, cell);
  }
}

}  // namespace qtx
