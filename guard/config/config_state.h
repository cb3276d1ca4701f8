#pragma once
// pelxcfg's process-wide state and the small helpers its pages share.
#include <cstdint>

#include "engine/macro_records.h"
#include "guard/common/text_file.h"
#include "platform/ui/ui.h"

namespace pelxcfg {

namespace ui = plat::ui;

constexpr uint32_t kPathSize = 260;

struct ConfigState {
  char programDirectory[kPathSize] = {};
  ui::Hwnd mainWindow = 0;
  ui::Hwnd tabDialog = 0;
  ui::Hwnd agentWindow = 0;
  ui::Hwnd pages[5] = {};
  engine::MacroDatabase database = {};
  bool haveDatabase = false;
  uint32_t delay = 0;
  uint32_t yield = 0;
  int currentPage = 0;
  // The settings file while OK has the pages add their lines (the marker when the open failed).
  guard::TextFile* writing = nullptr;
  // A QTXMACRO.CRT that is there but could not be read when the page opened: OK replaces it only
  // with the user's say (empty when the file was read or is missing).
  char unreadableCertFile[kPathSize] = {};
};
ConfigState& State();

// The program directory joined with a name (and its parent: the directory cut before its last
// '\'). Bounded by out's size.
void InProgramDirectory(const char* name, char* out, uint32_t outSize);
void InParentDirectory(const char* name, char* out, uint32_t outSize);

// The n-th field (from 0) of text split at separator, consecutive separators counting as one;
// false when there are fewer fields.
bool GetListField(const char* text, char separator, int n, char* out, uint32_t outSize);
// The id of the first checked button in [first, last], or last + 1.
int GetCheckedRadio(ui::Hwnd dialog, int first, int last);
// Centres the page in its tab control's display area (clipped, with a beep, when too big).
void CenterPageInTab(ui::Hwnd page);
// The string of the program's string table.
void LoadText(int id, char* out, uint32_t outSize);

// Registry values of HKEY_LOCAL_MACHINE below a key path; fallback when missing.
uint32_t ReadDword(const char* keyPath, const char* name, uint32_t fallback);
// Up to outSize - 1 bytes of a string value; false (and empty) when missing.
bool ReadString(const char* keyPath, const char* name, char* out, uint32_t outSize);

// A page writes its lines only when lParam is the file the configuration dialog handed it.
guard::TextFile* WritingFile(ui::Lparam lp);
// "NAME"=dword:%08X and "NAME"="escaped text".
void WriteDwordLine(guard::TextFile* file, const char* name, uint32_t value);
void WriteStringLine(guard::TextFile* file, const char* name, const char* text);

// Host slots for the macro database and the OLE2 module: fresh zero-filled pages and files.
void FillDatabaseSlots(engine::MacroDatabase* db);
void FillOle2Slots(engine::Ole2Context* ctx);
// Loads QTXMACRO.DEF from the program directory or its parent; builds the CRC table.
void LoadDatabase();
void FreeDatabase();

}  // namespace pelxcfg
