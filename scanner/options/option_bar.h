#pragma once
// The floating option bar: a captionless palette of check-box buttons, one per frequently
// changed option, dragged by the coloured strip along its top. The frame keeps a table of the
// option cells and keeps the buttons in line with the options by simulated clicks.
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/options/options.h"

namespace qtx {

using plat::fw::BOOL;
using plat::fw::FALSE;
using plat::fw::TRUE;
using plat::fw::UINT;

constexpr unsigned kIdbOptionBar = 143;

// The commands of the buttons, one for each option a button switches; each has the button's
// prompt and tooltip as the string of its number. Repair has a prompt but no button.
enum OptionToggleCommand : UINT {
  kCmdToggleMultipleDiskettes = 1008,
  kCmdToggleDontStop = 1009,
  kCmdToggleIgnoreLocked = 1010,
  kCmdToggleExeHeader = 1011,
  kCmdToggleArchives = 1012,
  kCmdToggleToPrinter = 1013,
  kCmdToggleToFile = 1014,
  kCmdToggleLogInfected = 1015,
  kCmdToggleLogDirectories = 1016,
  kCmdToggleLogFiles = 1017,
  kCmdToggleNoAction = 1018,
  kCmdToggleDelete = 1019,
  kCmdToggleRepair = 1020,
  kCmdToggleMove = 1021,
  kCmdToggleFirst = kCmdToggleMultipleDiskettes,
  kCmdToggleLast = kCmdToggleMove,
};
inline constexpr const char* kOptionBarClass = "AfxControlBar";

class COptionBar : public plat::fw::CToolBar {
 public:
  COptionBar();
  ~COptionBar() override;

  // A popup at screen point (x, y) with no size, owned by the frame.
  BOOL Create(plat::fw::CWnd* owner, int x, int y);
  BOOL LoadBitmap(UINT id);
  BOOL SetButtons(const UINT* ids, int count, int columns);
  BOOL SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight, int columns);
  // Makes a button a check-box button with the given image.
  void SetCheckButton(int index, int image);

  virtual void DoPaint(plat::fw::CDC* dc);
  virtual plat::ui::Rect GetItemRect(int index) const;
  virtual int HitTest(plat::ui::Point p) const;

  // The pressed look of button index.
  bool IsPressed(int index) const;
  int ButtonCount() const { return static_cast<int>(m_buttons.size()); }

  bool m_dragging = false;
  plat::ui::Point m_dragOffset;
  plat::ui::Point m_lastDrag;
  int m_columns = 3;
  plat::fw::CWnd* m_owner = nullptr;
  int m_rightBorder = 3;

 protected:
  void OnPaint() override;
  plat::fw::Lresult OnLButtonDownMsg(plat::fw::Wparam wp, plat::fw::Lparam lp);
  plat::fw::Lresult OnMouseMoveMsg(plat::fw::Wparam wp, plat::fw::Lparam lp);
  plat::fw::Lresult OnLButtonUpMsg(plat::fw::Wparam wp, plat::fw::Lparam lp);
  plat::fw::Lresult OnMouseActivateMsg(plat::fw::Wparam wp, plat::fw::Lparam lp);
  DECLARE_MESSAGE_MAP()

 private:
  struct Button {
    UINT command = 0;
    int image = -1;
    bool checkBox = false;
  };
  void Resize();
  void DrawDragFrame(plat::ui::Point screen);
  plat::ui::Point ToScreen(plat::ui::Point client) const;
  std::vector<Button> m_buttons;
  plat::ui::Bitmap m_bitmap = 0;
  int m_buttonWidth = 29, m_buttonHeight = 29, m_imageWidth = 23, m_imageHeight = 23;
  int m_pressedIndex = -1;  // button held down by the mouse
};

// One option button as the frame records it.
struct OptionCell {
  UINT command;
  int pressed;
  int column;
  int row;
};

// The frame's cell table: the five scan buttons, the five report buttons, then no action,
// delete and move.
class OptionCellTable {
 public:
  static constexpr int kCount = 13;
  void Build();
  OptionCell* Find(UINT command);
  OptionCell cells[kCount] = {};
};

// The option a button command switches, or null.
int32_t* OptionOfCommand(UINT command, OptionFlags* flags);

// Creation at the frame's window creation: position beside the frame, bitmap, buttons, styles,
// sizes, check-box buttons and the cell table.
bool CreateOptionBar(COptionBar* bar, plat::fw::CWnd* frame, OptionCellTable* cells);
// A click on the cell's centre, as the user's.
void ClickOptionCell(COptionBar* bar, const OptionCell& cell);
// The frame's handling of a button command (kCmdToggleFirst to kCmdToggleLast).
void ToggleOptionCommand(COptionBar* bar, OptionCellTable* cells, UINT command, OptionFlags* flags);
// Every button ends pressed exactly when its option is on.
void SyncOptionBar(COptionBar* bar, OptionCellTable* cells, const OptionFlags& flags);

}  // namespace qtx
