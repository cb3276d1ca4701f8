/*
 * Holds the single state object shared by the main window, dialog and pages, and the helpers that
 * build paths, read the registry and write settings lines. Paths start from the program directory
 * kept in that state, so it must be filled in before the database is loaded. The database and OLE2
 * code reach files and memory through function slots, which are filled here with adapters over the
 * platform's file calls. Settings are read from the registry but written as lines of registration
 * text to a file that the caller opens and closes.
 */
#include "guard/config/config_state.h"

#include <cstring>
#include <string>

#include "engine/host/host_memory.h"
#include "engine/macro_db.h"
#include "guard/common/append_path.h"
#include "guard/common/reg_import.h"
#include "platform/core/bounded.h"
#include "platform/fs/file.h"
#include "platform/registry/registry.h"
#include "platform/ui/controls.h"

namespace pelxcfg {
namespace {

namespace reg = plat::registry;

// Folds a failed seek and any position too large for the 32-bit result into the one error value,
// so a large offset is never silently truncated.
uint32_t ENGINE_HOSTCALL HostSeek(uint32_t handle, int32_t offset, uint16_t origin) {
  int64_t pos = plat::fs::SeekFile(handle, offset, origin);
  if (pos < 0 || pos >= static_cast<int64_t>(engine::kHostBadPosition)) return engine::kHostBadPosition;
  return static_cast<uint32_t>(pos);
}

// A failed read reports 0 bytes, the same as end of file.
uint32_t ENGINE_HOSTCALL HostRead(uint32_t handle, void* buffer, uint32_t count) {
  uint32_t done = 0;
  return plat::fs::ReadFile(handle, buffer, count, &done) ? done : 0;
}

// Failure is all ones, which keeps it distinct from a write of 0 bytes.
uint32_t ENGINE_HOSTCALL HostWrite(uint32_t handle, const void* buffer, uint32_t count) {
  uint32_t done = 0;
  return plat::fs::WriteFile(handle, buffer, count, &done) ? done : 0xFFFFFFFFu;
}

plat::fs::FileHandle OpenShared(const char* path) {
  return plat::fs::OpenFile(path, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
}

}  // namespace

// Constructed on the first call, so it is ready whichever caller comes first.
ConfigState& State() {
  static ConfigState state;
  return state;
}

void InProgramDirectory(const char* name, char* out, uint32_t outSize) {
  plat::core::CopyBounded(out, outSize, State().programDirectory);
  guard::AppendPath(out, outSize, name);
}

// From C:\APP\CFG the cut leaves C:\APP before the name is added. A directory without a backslash
// is used uncut.
void InParentDirectory(const char* name, char* out, uint32_t outSize) {
  plat::core::CopyBounded(out, outSize, State().programDirectory);
  if (char* cut = std::strrchr(out, '\\')) *cut = 0;
  guard::AppendPath(out, outSize, name);
}

// Works on a local copy because it writes terminators into the text. For "a||b" with separator
// '|', field 1 is "b": the loop skips both bars. Empty fields therefore cannot be expressed, and
// text beyond the 1024-byte buffer is ignored.
bool GetListField(const char* text, char separator, int n, char* out, uint32_t outSize) {
  char work[1024];
  plat::core::CopyBounded(work, text);
  char* p = work;
  for (int field = 0;; ++field) {
    while (*p == separator) ++p;
    if (!*p) return false;
    char* end = std::strchr(p, separator);
    if (end) *end = 0;
    if (field == n) {
      plat::core::CopyBounded(out, outSize, p);
      return true;
    }
    if (!end) return false;
    p = end + 1;
  }
}

int GetCheckedRadio(ui::Hwnd dialog, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (ui::IsDlgButtonChecked(dialog, id) == ui::BST_CHECKED) return id;
  return last + 1;
}

void CenterPageInTab(ui::Hwnd page) {
  ui::Hwnd tab = ui::GetParent(page);
  ui::Rect t = ui::GetWindowRect(tab);
  // Starting at 0,0 gives coordinates relative to the tab control, as MoveWindow expects for its
  // child. TCM_ADJUSTRECT with wParam 0 then shrinks the rectangle to the display area.
  ui::Rect area{0, 0, t.Width(), t.Height()};
  ui::Send(tab, ui::TCM_ADJUSTRECT, 0, reinterpret_cast<ui::Lparam>(&area));
  area.top += 2;
  ui::Rect p = ui::GetWindowRect(page);
  int cx = p.Width(), cy = p.Height(), x, y;
  if (cx > area.Width()) {
    ui::MessageBeep(0);
    cx = area.Width();
    x = area.left;
  } else {
    // With area.left 4, an area 200 wide and a page 150 wide, x is 4 + 25 = 29.
    x = area.left + (area.Width() - cx) / 2;
  }
  if (cy > area.Height()) {
    ui::MessageBeep(0);
    cy = area.Height();
    y = area.top;
  } else {
    y = area.top + (area.Height() - cy) / 2;
  }
  ui::MoveWindow(page, x, y, cx, cy);
}

void LoadText(int id, char* out, uint32_t outSize) { plat::core::CopyBounded(out, outSize, ui::LoadString(0, id)); }

uint32_t ReadDword(const char* keyPath, const char* name, uint32_t fallback) {
  reg::Key key = 0;
  if (reg::OpenKey(reg::kLocalMachine, keyPath, reg::kQueryValue, &key) != reg::kOk) return fallback;
  uint32_t value = 0, type = 0, size = sizeof value;
  int32_t rc = reg::QueryValue(key, name, &type, &value, &size);
  reg::CloseKey(key);
  // A value of another type or size counts as missing, so the caller gets the fallback.
  return rc == reg::kOk && type == reg::kTypeDword && size == sizeof value ? value : fallback;
}

bool ReadString(const char* keyPath, const char* name, char* out, uint32_t outSize) {
  out[0] = 0;
  reg::Key key = 0;
  if (reg::OpenKey(reg::kLocalMachine, keyPath, reg::kQueryValue, &key) != reg::kOk) return false;
  std::vector<uint8_t> data;
  uint32_t type = 0;
  int32_t rc = reg::ReadValue(key, name, &type, &data);
  reg::CloseKey(key);
  if (rc != reg::kOk) return false;
  std::string text(data.begin(), data.end());
  // Registry strings usually include their terminator; the text ends at the first NUL, or runs to
  // the end of the data if there is none.
  text = text.substr(0, text.find('\0'));
  plat::core::CopyBounded(out, outSize, text);
  return true;
}

// WM_COMMAND can also arrive with an ordinary lParam, such as a control's handle. Comparing with
// the state's pointer rejects that before it is used as a file, and outside a save nothing
// matches.
guard::TextFile* WritingFile(ui::Lparam lp) {
  guard::TextFile* file = reinterpret_cast<guard::TextFile*>(lp);
  return file && file == State().writing ? file : nullptr;
}

void WriteDwordLine(guard::TextFile* file, const char* name, uint32_t value) {
  char line[128];
  // Eight hex digits with leading zeros: 10 is written as 0000000A.
  plat::core::FormatBounded(line, sizeof line, "\"%s\"=dword:%08X", name, value);
  guard::TextFileWriteLine(file, line);
}

void WriteStringLine(guard::TextFile* file, const char* name, const char* text) {
  char escaped[2 * kPathSize + 2];
  // Escaping happens in place and can double the length. Limiting the copy to half of the 522
  // bytes leaves at most 260 characters, which grow to 520 plus the terminator.
  plat::core::CopyBounded(escaped, sizeof escaped / 2, text);
  guard::EscapeRegString(escaped);
  std::string line = std::string("\"") + name + "\"=\"" + escaped + "\"";
  guard::TextFileWriteLine(file, line.c_str());
}

void FillDatabaseSlots(engine::MacroDatabase* db) {
  db->HostAlloc = &engine::host::Alloc;
  db->HostFree = &engine::host::Free;
  db->HostRead = &HostRead;
  db->HostSeek = &HostSeek;
}

void FillOle2Slots(engine::Ole2Context* ctx) {
  ctx->alloc = &engine::host::Alloc;
  ctx->free = &engine::host::Free;
  ctx->read = &HostRead;
  ctx->write = &HostWrite;
  ctx->seek = &HostSeek;
}

// The program directory wins over its parent. When neither has the file, haveDatabase stays false
// and the program carries on.
void LoadDatabase() {
  ConfigState& s = State();
  char path[kPathSize];
  InProgramDirectory("QTXMACRO.DEF", path, sizeof path);
  plat::fs::FileHandle h = OpenShared(path);
  if (h == plat::fs::kInvalidFile) {
    InParentDirectory("QTXMACRO.DEF", path, sizeof path);
    h = OpenShared(path);
  }
  s.haveDatabase = false;
  if (h != plat::fs::kInvalidFile) {
    // Reset first, then give it its host functions, which must be in place before the loader runs.
    s.database = engine::MacroDatabase{};
    FillDatabaseSlots(&s.database);
    s.haveDatabase = engine::LoadMacroDatabase(&s.database, h) == 1;
    plat::fs::CloseFile(h);
  }
  // Built even when no database was loaded, as it does not depend on one.
  engine::Ole2BuildCrcTable();
}

void FreeDatabase() {
  ConfigState& s = State();
  // The flag guards against freeing a database that never loaded, and makes a second call
  // harmless.
  if (s.haveDatabase) engine::FreeMacroDatabase(&s.database);
  s.haveDatabase = false;
}

}  // namespace pelxcfg
