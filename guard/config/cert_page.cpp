// The Certified Macros page, the "Certify Macros" and "Comment" dialogs, and the saving of the
// list to QTXMACRO.CRT.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/macro_db.h"
#include "engine/ole2/ole2.h"
#include "guard/common/guard_records.h"
#include "guard/config/cert_file.h"
#include "guard/config/config_state.h"
#include "guard/config/pages.h"
#include "guard/config/resource_ids.h"
#include "platform/core/bounded.h"
#include "platform/core/le.h"
#include "platform/devices/device.h"
#include "platform/fs/attrib.h"
#include "platform/fs/file.h"
#include "platform/fs/ops.h"
#include "platform/registry/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/shell.h"

namespace pelxcfg {
namespace {

namespace fs = plat::fs;
namespace reg = plat::registry;

// Status bits in the low half of a row's data; the macro kind is in the upper 16 bits.
constexpr uint32_t kStatusViral = 1;
constexpr uint32_t kStatusCertified = 2;
constexpr uint32_t kFileFlagDeleteOnClose = 0x04000000;

struct Column {
  int width;
  int format;
};
constexpr Column kColumns[5] = {{120, 0}, {39, 2}, {70, 2}, {50, 1}, {100, 0}};  // left, centre, right

// The page's list and the document dialog's list share this layout and differ only in their
// titles, which come from one resource string split at '|'. A field that is missing there gives an
// empty title.
void InsertColumns(ui::Hwnd list, int titles) {
  char text[128], field[32];
  LoadText(titles, text, sizeof text);
  for (int i = 0; i < 5; ++i) {
    ui::ListViewColumn c;
    c.mask = ui::LVCF_FMT | ui::LVCF_WIDTH | ui::LVCF_TEXT | ui::LVCF_SUBITEM;
    c.fmt = kColumns[i].format;
    c.cx = kColumns[i].width;
    c.text = GetListField(text, '|', i, field, sizeof field) ? field : "";
    c.subItem = i;
    ui::Send(list, ui::LVM_INSERTCOLUMN, i, reinterpret_cast<ui::Lparam>(&c));
  }
}

// Null for other kinds. The callers put their own text in its place: "?" in the certified list,
// nothing in the document list.
const char* TypeText(uint32_t kind) {
  switch (kind) {
    case engine::kMacroWordBasic: return "WB";
    case engine::kMacroExcel5: return "VBA3";
    case engine::kMacroWord97:
    case engine::kMacroExcel97: return "VBA5";
  }
  return nullptr;
}

// Appends a row; its index, or -1.
int AppendRow(ui::Hwnd list, const std::string& name, ui::Lparam data, const std::string& type, uint32_t crc,
              uint32_t length, const std::string& last) {
  ui::ListViewItem it;
  it.mask = ui::LVIF_TEXT | ui::LVIF_PARAM;
  // The item count as index puts the new row at the end.
  it.item = static_cast<int>(ui::Send(list, ui::LVM_GETITEMCOUNT));
  it.text = name;
  it.param = data;
  int row = static_cast<int>(ui::Send(list, ui::LVM_INSERTITEM, 0, reinterpret_cast<ui::Lparam>(&it)));
  if (row < 0) return -1;
  char crcText[16], lengthText[16];
  // These two cells are more than display. SaveCertList and CertifySelected parse them back, and
  // IsMacroCertified compares them as text, so a change of format here has to be made in all of
  // those places.
  plat::core::FormatBounded(crcText, sizeof crcText, "%08X", crc);
  plat::core::FormatBounded(lengthText, sizeof lengthText, "%d", static_cast<int>(length));
  const std::string texts[4] = {type, crcText, lengthText, last};
  for (int sub = 1; sub <= 4; ++sub) {
    ui::ListViewItem s;
    s.subItem = sub;
    s.text = texts[sub - 1];
    if (!ui::Send(list, ui::LVM_SETITEMTEXT, row, reinterpret_cast<ui::Lparam>(&s))) return -1;
  }
  return row;
}

std::string CellText(ui::Hwnd list, int row, int column) {
  ui::ListViewItem it;
  it.subItem = column;
  ui::Send(list, ui::LVM_GETITEMTEXT, row, reinterpret_cast<ui::Lparam>(&it));
  return it.text;
}

// The row's kind and status bits in one value. A row that cannot be read gives 0, which means kind
// 0 and no status.
ui::Lparam RowData(ui::Hwnd list, int row) {
  ui::ListViewItem it;
  it.mask = ui::LVIF_PARAM;
  it.item = row;
  return ui::Send(list, ui::LVM_GETITEM, 0, reinterpret_cast<ui::Lparam>(&it)) ? it.param : 0;
}

int SelectedCount(ui::Hwnd list) { return static_cast<int>(ui::Send(list, ui::LVM_GETSELECTEDCOUNT)); }

fs::FileHandle OpenCertForReading(const char* path) {
  return fs::OpenFile(path, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
}

bool Exists(const char* path) { return fs::GetAttributes(path) != fs::kInvalidAttributes; }

// A certificate file that is there but cannot be read: the page starts empty, and the file is
// remembered so that OK does not replace it unasked.
void CannotRead(const char* path) {
  ui::MessageBeep(0);
  plat::core::CopyBounded(State().unreadableCertFile, path);
}

// Fills the list from the program directory's file, or from the parent directory's if the first
// does not exist. A file that exists but does not open is not passed over in favour of the
// parent's.
void LoadCertList(ui::Hwnd list) {
  // An empty path means that saving may go ahead without a question, so a mark left by an earlier
  // load has to go first.
  State().unreadableCertFile[0] = '\0';
  char path[kPathSize];
  InProgramDirectory("QTXMACRO.CRT", path, sizeof path);
  fs::FileHandle h = OpenCertForReading(path);
  if (h == fs::kInvalidFile && !Exists(path)) {
    InParentDirectory("QTXMACRO.CRT", path, sizeof path);
    h = OpenCertForReading(path);
  }
  if (h == fs::kInvalidFile) {
    // With no file in either place the list just starts empty, without a beep.
    if (Exists(path)) CannotRead(path);
    return;
  }
  int64_t size = fs::SeekFile(h, 0, fs::kSeekEnd);
  fs::SeekFile(h, 0, fs::kSeekBegin);
  // Catches a failed seek and sizes over 16 MB before the size is used for the allocation and cut
  // to 32 bits.
  if (size < 0 || size > 0x1000000) {
    fs::CloseFile(h);
    CannotRead(path);
    return;
  }
  // The extra byte keeps the buffer from being empty when the file is.
  std::vector<uint8_t> buffer(static_cast<size_t>(size) + 1);
  uint32_t length = static_cast<uint32_t>(size);
  int rc = ReadCertFile(h, buffer.data(), &length);
  fs::CloseFile(h);
  // CertSum starts from the constant and not from the file's first four bytes, so a wrong magic
  // would pass the sum and is tested separately.
  if (rc < 0 || length < sizeof(CertFileHeader) || plat::core::Le32(buffer.data()) != kCertMagic) {
    CannotRead(path);
    return;
  }
  // A last record the file does not hold whole is dropped.
  uint32_t count = plat::core::Le32(buffer.data() + 12);
  // length is at least 16 here, so the subtraction cannot wrap. With 178 bytes, (178 - 16) / 76
  // gives 2 whole records, and a stored count of 3 becomes 2.
  uint32_t whole = (length - sizeof(CertFileHeader)) / sizeof(CertRecord);
  if (count > whole) count = whole;
  for (uint32_t i = 0; i < count; ++i) {
    CertRecord r;
    std::memcpy(&r, buffer.data() + sizeof(CertFileHeader) + i * sizeof(CertRecord), sizeof r);
    // A record may fill all 32 characters without a terminator. Setting the last one to 0 keeps
    // the reads below inside the field.
    r.name[kCertTextSize - 1] = 0;
    r.comment[kCertTextSize - 1] = 0;
    const char* type = TypeText(r.kind);
    // The kind goes into the upper half with the status bits clear; kind 2 is stored as 0x20000.
    AppendRow(list, r.name, static_cast<ui::Lparam>(static_cast<uintptr_t>(r.kind) << 16), type ? type : "?", r.crc,
              r.length, r.comment);
  }
}

// A free name beside the file for keeping it: QTXMACRO.BAD, else QTXMACRO.B01 to .B99; empty
// when all are taken.
std::string KeptName(const std::string& path) {
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the folder is empty.
  std::string folder = path.substr(0, path.rfind('\\') + 1);
  for (int n = 0; n < 100; ++n) {
    char name[16];
    if (n == 0) plat::core::CopyBounded(name, "QTXMACRO.BAD");
    else plat::core::FormatBounded(name, sizeof name, "QTXMACRO.B%02d", n);
    std::string candidate = folder + name;
    if (!Exists(candidate.c_str())) return candidate;
  }
  return {};
}

// Asks before the list takes the place of a file that could not be read; with the user's yes the
// old file is kept under another name beside it and the file is created anew. The new file's
// handle, or kInvalidFile when nothing is to be written (the user said no, or the old file could
// not be set aside: beep).
fs::FileHandle ReplaceUnreadable(char (&path)[kPathSize]) {
  std::string kept = KeptName(path);
  if (kept.empty()) {
    ui::MessageBeep(0);
    return fs::kInvalidFile;
  }
  char format[256];
  LoadText(kIdsCertUnreadable, format, sizeof format);
  std::string text = format;
  // The first %s takes the present path and the second the name under which the old file is kept.
  // A text with fewer places is shown with what fits.
  for (const std::string& name : {std::string(path), kept}) {
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
  }
  std::string caption = ui::GetWindowText(State().mainWindow);
  if (ui::MessageBox(State().tabDialog, text, caption, ui::MB_YESNO | ui::MB_ICONEXCLAMATION) != ui::IDYES)
    return fs::kInvalidFile;
  // The move comes first because it frees the name for the create-new open below.
  if (!fs::MoveFile(path, kept)) {
    ui::MessageBeep(0);
    return fs::kInvalidFile;
  }
  fs::FileHandle h = fs::OpenFile(path, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateNew);
  if (h != fs::kInvalidFile) path[0] = '\0';  // from now on the file is this list
  return h;
}

// Builds the file from the rows themselves: the kind comes from the row data, everything else from
// the cell texts. The page keeps no other copy of the records.
void SaveCertList(ui::Hwnd list) {
  int rows = static_cast<int>(ui::Send(list, ui::LVM_GETITEMCOUNT));
  // The whole image is put together in memory before any file is opened, since opening for writing
  // empties the file.
  std::vector<uint8_t> buffer(sizeof(CertFileHeader) + sizeof(CertRecord) * static_cast<size_t>(rows));
  CertFileHeader head{kCertMagic, 0, kCertFormat, static_cast<uint32_t>(rows)};
  std::memcpy(buffer.data(), &head, sizeof head);
  for (int i = 0; i < rows; ++i) {
    // Zeroed, so that no uninitialised bytes can reach the file.
    CertRecord r{};
    plat::core::CopyBounded(r.name, CellText(list, i, 0));
    r.kind = static_cast<uint32_t>(static_cast<uintptr_t>(RowData(list, i)) >> 16);
    r.crc = static_cast<uint32_t>(std::strtoul(CellText(list, i, 2).c_str(), nullptr, 16));
    // A length over 0x7FFFFFFF is shown as a negative number. strtoul accepts the sign, and the
    // cast to 32 bits brings back the original: 0xFFFFFFFF is shown as -1 and read as 0xFFFFFFFF.
    r.length = static_cast<uint32_t>(std::strtoul(CellText(list, i, 3).c_str(), nullptr, 10));
    plat::core::CopyBounded(r.comment, CellText(list, i, 4));
    std::memcpy(buffer.data() + sizeof head + i * sizeof r, &r, sizeof r);
  }
  fs::FileHandle h = fs::kInvalidFile;
  // Set when LoadCertList found a file that it could not read. That file, wherever it was found,
  // is then the one to replace.
  if (State().unreadableCertFile[0]) {
    h = ReplaceUnreadable(State().unreadableCertFile);
    if (h == fs::kInvalidFile) return;
  } else {
    char path[kPathSize];
    InProgramDirectory("QTXMACRO.CRT", path, sizeof path);
    // The program directory is used only when the file is already there and opens for writing.
    // Otherwise the file in the parent directory is emptied or created.
    h = fs::OpenFile(path, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kTruncateExisting);
    if (h == fs::kInvalidFile) {
      InParentDirectory("QTXMACRO.CRT", path, sizeof path);
      h = fs::OpenFile(path, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
    }
  }
  if (h == fs::kInvalidFile) {
    ui::MessageBeep(0);
    return;
  }
  // This scrambles the buffer in place, so it is of no use for anything after the call.
  if (WriteCertFile(h, buffer.data(), static_cast<uint32_t>(buffer.size())) != 0) ui::MessageBeep(0);
  fs::CloseFile(h);
}

// Delete works on any number of selected rows, Comment on exactly one. Needed after whatever
// changes the selection, deleting included.
void UpdatePageButtons(ui::Hwnd page) {
  int selected = SelectedCount(ui::GetDlgItem(page, kIdList));
  ui::EnableWindow(ui::GetDlgItem(page, kIdDelete), selected >= 1);
  ui::EnableWindow(ui::GetDlgItem(page, kIdComment), selected == 1);
}

// Passed by pointer from CommentRow's stack to CommentDlgProc, which keeps the pointer as the
// window's user data. It stays valid because DialogBox returns only when the dialog has ended.
// list, row and column name the cell that receives the new text.
struct CommentParams {
  char name[kCertTextSize];
  char comment[kCertTextSize];
  ui::Hwnd list;
  int row;
  int column;
};

void CommentRow(ui::Hwnd page) {
  ui::Hwnd list = ui::GetDlgItem(page, kIdList);
  if (SelectedCount(list) != 1) return;
  CommentParams p{};
  p.list = list;
  // Starting at -1 makes the search begin with the first row.
  p.row = static_cast<int>(ui::Send(list, ui::LVM_GETNEXTITEM, static_cast<ui::Wparam>(-1), ui::LVNI_SELECTED));
  p.column = 4;
  if (p.row < 0) return;
  plat::core::CopyBounded(p.name, CellText(list, p.row, 0));
  plat::core::CopyBounded(p.comment, CellText(list, p.row, 4));
  ui::DialogBox(0, kIddComment, State().tabDialog, &CommentDlgProc, reinterpret_cast<ui::Lparam>(&p));
}

// What CertifyMacrosDlgProc needs from AddMacros: the open document, its path for the title, and
// the page's list, to which certified rows are added. The dialog's own list is a different one.
// The struct lives on the caller's stack for as long as the dialog runs.
struct CertifyParams {
  uint32_t document;
  const char* path;
  ui::Hwnd list;
};

// The result is dropped, so a driver that refuses the word does not keep the user from choosing a
// document.
void SendControl(plat::devices::DeviceHandle driver, uint32_t word) {
  uint32_t returned = 0;
  plat::devices::DeviceIoControl(driver, guard::kIoctlPelxControl, &word, sizeof word, nullptr, 0, &returned);
}

// Lets the user pick a document and certify macros from it. The choosing and reading are enclosed
// by a begin and an end word to the guard driver. If the driver does not open, both words are left
// out and the rest runs as usual.
void AddMacros(ui::Hwnd page) {
  char file[kPathSize + 1];
  ReadString(kOpenFileNameKey, "strFile", file, sizeof file);
  uint32_t filterIndex = ReadDword(kOpenFileNameKey, "nFilterIndex", 1);
  plat::devices::DeviceHandle driver = plat::devices::OpenDevice(guard::kGuardDevicePath, kFileFlagDeleteOnClose);
  if (driver != plat::devices::kInvalidDevice) SendControl(driver, guard::kPelxControlBeginRead);
  char filter[200];
  LoadText(kIdsOpenFilter, filter, sizeof filter);
  // Trailing '|' characters are removed from the resource text before it is used as the filter.
  std::string f = filter;
  while (!f.empty() && f.back() == '|') f.pop_back();
  ui::FileDialog d;
  d.owner = State().tabDialog;
  d.filter = f;
  d.filterIndex = static_cast<int>(filterIndex);
  d.file = file;
  d.flags = ui::OFN_FILEMUSTEXIST | ui::OFN_HIDEREADONLY;
  if (ui::GetOpenFileName(d)) {
    reg::Key key = 0;
    // The choice is stored before the document is opened, so it is offered again next time even if
    // the opening fails.
    if (reg::CreateKey(reg::kLocalMachine, kOpenFileNameKey, reg::kAllAccess, &key) == reg::kOk) {
      reg::SetString(key, "strFile", d.file.substr(0, kPathSize - 1));
      reg::SetDword(key, "nFilterIndex", static_cast<uint32_t>(d.filterIndex));
      reg::CloseKey(key);
    }
    fs::FileHandle doc = fs::OpenFile(d.file, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
    if (doc == fs::kInvalidFile) {
      ui::MessageBeep(0);
    } else {
      CertifyParams p{doc, d.file.c_str(), ui::GetDlgItem(page, kIdList)};
      // The document has to stay open until the dialog ends, because the dialog reads the macros
      // through this handle.
      ui::DialogBox(0, kIddCertify, State().tabDialog, &CertifyMacrosDlgProc, reinterpret_cast<ui::Lparam>(&p));
      fs::CloseFile(doc);
    }
  }
  // Every way through the function arrives here, cancelling and a failed open included, so a begin
  // word is followed by its end word. An early return added above would break that.
  if (driver != plat::devices::kInvalidDevice) {
    SendControl(driver, guard::kPelxControlEndRead);
    plat::devices::CloseDevice(driver);
  }
}

// Formats the numbers just as AppendRow does and compares the cell texts. The name plays no part:
// a macro with the same kind, CRC and length counts as certified under any name.
int IsMacroCertified(ui::Hwnd list, uint32_t kind, uint32_t crc, uint32_t length) {
  char crcText[16], lengthText[16];
  plat::core::FormatBounded(crcText, sizeof crcText, "%08X", crc);
  plat::core::FormatBounded(lengthText, sizeof lengthText, "%d", static_cast<int>(length));
  int rows = static_cast<int>(ui::Send(list, ui::LVM_GETITEMCOUNT));
  for (int i = 0; i < rows; ++i)
    if ((static_cast<uintptr_t>(RowData(list, i)) >> 16) == kind && CellText(list, i, 2) == crcText &&
        CellText(list, i, 3) == lengthText)
      return 1;
  return 0;
}

// Fills the dialog's list with the document's macros and marks each as viral, certified or
// neither. If the document cannot be opened as OLE2, the list stays empty.
void ListDocument(ui::Hwnd dlg, const CertifyParams& p) {
  ConfigState& s = State();
  ui::Hwnd list = ui::GetDlgItem(dlg, kIdList);
  engine::Ole2MatchContext m{};
  FillOle2Slots(&m.context);
  // The opcode tables come from the virus database, so without it these two pointers stay as they
  // were set above.
  if (s.haveDatabase) {
    m.context.opcodesExcel5 = engine::MacroChunkData(&s.database, engine::kChunkOpcodesExcel5);
    m.context.opcodesVba97 = engine::MacroChunkData(&s.database, engine::kChunkOpcodesVba97);
  }
  if (engine::Ole2Open(&m.context, p.document) != 1) return;
  std::string title = ui::GetWindowText(dlg);
  size_t at = title.find("%s");
  if (at != std::string::npos) title.replace(at, 2, p.path);
  ui::SetWindowText(dlg, title);
  engine::Ole2Process(&m.context, engine::kOle2List);
  uint32_t count = m.context.macroCount;
  // The count is capped before it is used to index macros.
  if (count > static_cast<uint32_t>(engine::kOle2MaxMacros)) count = engine::kOle2MaxMacros;
  char unknown[32], viral[32], certified[32];
  LoadText(kIdsUnknown, unknown, sizeof unknown);
  LoadText(kIdsViral, viral, sizeof viral);
  LoadText(kIdsCertified, certified, sizeof certified);
  for (uint32_t i = 0; m.context.macros && i < count; ++i) {
    const engine::Ole2MacroEntry& e = m.context.macros[i];
    // An entry with a CRC of 0 is not listed.
    if (e.crc == 0) continue;
    uint32_t kind = e.flags & engine::kOle2KindMask;
    uint32_t status = 0;
    // A database match makes a macro viral unless the built-in table exempts the same kind, CRC
    // and length.
    if (s.haveDatabase && engine::FindMacroByKind(kind, e.crc, e.length, &s.database) == 1 &&
        !IsMacroExempt(kind, e.crc, e.length))
      status |= kStatusViral;
    // p.list is the page's list, so macros added there but not yet saved count as certified too.
    if (IsMacroCertified(p.list, kind, e.crc, e.length)) status |= kStatusCertified;
    std::string name;
    const char* type = TypeText(kind);
    // Names are shown for WordBasic macros only. The local copy is one byte longer than the field,
    // so a name that fills the field still ends in a 0. Other known types get the "unknown" text,
    // and unknown types an empty name.
    if (kind == engine::kMacroWordBasic) {
      char n[sizeof e.name + 1] = {};
      std::memcpy(n, e.name, sizeof e.name);
      name = n[0] ? n : unknown;
    } else if (type) {
      name = unknown;
    }
    // Both bits can be set at once; the text then says viral.
    const char* statusText = (status & kStatusViral) ? viral : (status & kStatusCertified) ? certified : "";
    AppendRow(list, name, static_cast<ui::Lparam>((static_cast<uintptr_t>(kind) << 16) | status), type ? type : "",
              e.crc, e.length, statusText);
  }
  engine::Ole2Close(&m.context);
}

// Copies the selected rows into the page's list. Nothing is written to disk here; that happens
// when the page handles OK.
void CertifySelected(ui::Hwnd dlg, const CertifyParams& p) {
  ui::Hwnd list = ui::GetDlgItem(dlg, kIdList);
  int rows = static_cast<int>(ui::Send(list, ui::LVM_GETITEMCOUNT));
  for (int i = 0; i < rows; ++i) {
    if (!(ui::Send(list, ui::LVM_GETITEMSTATE, i, ui::LVIS_SELECTED) & ui::LVIS_SELECTED)) continue;
    uintptr_t data = static_cast<uintptr_t>(RowData(list, i));
    // Viral macros cannot be certified, and certified ones would be added twice. Such rows are
    // skipped without a message even when selected.
    if (data & (kStatusViral | kStatusCertified)) continue;
    uint32_t crc = static_cast<uint32_t>(std::strtoul(CellText(list, i, 2).c_str(), nullptr, 16));
    uint32_t length = static_cast<uint32_t>(std::strtoul(CellText(list, i, 3).c_str(), nullptr, 10));
    // The mask keeps the kind and clears the status bits, giving the same row data as LoadCertList
    // does.
    if (AppendRow(p.list, CellText(list, i, 0), static_cast<ui::Lparam>(data & 0xFFFF0000u), CellText(list, i, 1), crc,
                  length, "") < 0)
      ui::MessageBeep(0);
  }
}

}  // namespace

intptr_t CertMacrosPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_INITDIALOG: {
      // Without the database ListDocument could not mark a macro as viral, so adding is switched
      // off.
      if (!State().haveDatabase) ui::EnableWindow(ui::GetDlgItem(h, kIdButton1), false);
      CenterPageInTab(h);
      ui::Hwnd list = ui::GetDlgItem(h, kIdList);
      InsertColumns(list, kIdsCertColumns);
      LoadCertList(list);
      // Comes after the loading so that the buttons match the filled list.
      UpdatePageButtons(h);
      return 1;
    }
    case ui::WM_NOTIFY: {
      auto* n = reinterpret_cast<const ui::ListViewNotify*>(lp);
      if (n && n->hdr.idFrom == static_cast<uintptr_t>(kIdList) && n->hdr.code == ui::LVN_ITEMCHANGED && n->item >= 0)
        UpdatePageButtons(h);
      return 0;
    }
    case ui::WM_COMMAND:
      switch (ui::LoWord(wp)) {
        case kIdOk:
          if (WritingFile(lp)) SaveCertList(ui::GetDlgItem(h, kIdList));
          return 1;
        case kIdButton1:
          AddMacros(h);
          return 1;
        case kIdDelete: {
          ui::Hwnd list = ui::GetDlgItem(h, kIdList);
          // Goes from the last row to the first, because deleting a row moves those behind it up;
          // a forward loop would skip the row after each deleted one.
          for (int i = static_cast<int>(ui::Send(list, ui::LVM_GETITEMCOUNT)) - 1; i >= 0; --i)
            if (ui::Send(list, ui::LVM_GETITEMSTATE, i, ui::LVIS_SELECTED) & ui::LVIS_SELECTED)
              ui::Send(list, ui::LVM_DELETEITEM, i);
          UpdatePageButtons(h);
          return 1;
        }
        case kIdComment:
          CommentRow(h);
          return 1;
      }
      return 0;
  }
  return 0;
}

intptr_t CertifyMacrosDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_INITDIALOG: {
      // Kept for WM_COMMAND, which does not receive the pointer again.
      ui::SetUserData(h, static_cast<uintptr_t>(lp));
      InsertColumns(ui::GetDlgItem(h, kIdList), kIdsDocColumns);
      // Nothing is selected yet; the LVN_ITEMCHANGED handler below enables the button once a row
      // is.
      ui::EnableWindow(ui::GetDlgItem(h, kIdButton1), false);
      if (lp) ListDocument(h, *reinterpret_cast<const CertifyParams*>(lp));
      return 1;
    }
    case ui::WM_NOTIFY: {
      auto* n = reinterpret_cast<const ui::ListViewNotify*>(lp);
      if (n && n->hdr.idFrom == static_cast<uintptr_t>(kIdList) && n->hdr.code == ui::LVN_ITEMCHANGED)
        ui::EnableWindow(ui::GetDlgItem(h, kIdButton1), SelectedCount(ui::GetDlgItem(h, kIdList)) > 0);
      return 0;
    }
    case ui::WM_COMMAND: {
      auto* p = reinterpret_cast<const CertifyParams*>(ui::GetUserData(h));
      switch (ui::LoWord(wp)) {
        case kIdButton1:
          // Must run before EndDialog, since it reads the selection from the dialog's list.
          if (p) CertifySelected(h, *p);
          ui::EndDialog(h, kIdButton1);
          return 1;
        case kIdClose:
        case kIdCancel:
          ui::EndDialog(h, kIdClose);
          return 1;
        case kIdHelp: {
          char help[kPathSize];
          InProgramDirectory("PELX95.HLP", help, sizeof help);
          ui::WinHelp(h, help, ui::HELP_CONTEXT, kHelpCertify);
          return 1;
        }
      }
      return 0;
    }
  }
  return 0;
}

intptr_t CommentDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_INITDIALOG: {
      ui::SetUserData(h, static_cast<uintptr_t>(lp));
      auto* p = reinterpret_cast<CommentParams*>(lp);
      if (!p) return 1;
      std::string title = ui::GetWindowText(h);
      size_t at = title.find("%s");
      if (at != std::string::npos) title.replace(at, 2, p->name);
      ui::SetWindowText(h, title);
      // 31 characters and the terminator fill the comment field of a record, so what the user
      // types is stored uncut.
      ui::SendDlgItemMessage(h, kIdEdit, ui::EM_LIMITTEXT, kCertTextSize - 1);
      ui::SetDlgItemText(h, kIdEdit, p->comment);
      return 1;
    }
    case ui::WM_COMMAND: {
      auto* p = reinterpret_cast<CommentParams*>(ui::GetUserData(h));
      switch (ui::LoWord(wp)) {
        case kIdOk:
          if (p) {
            // The new comment goes into the parameter block and from there into the list cell. The
            // file gets it when the page is saved; Cancel leaves the cell as it was.
            plat::core::CopyBounded(p->comment, ui::GetDlgItemText(h, kIdEdit));
            ui::ListViewItem it;
            it.subItem = p->column;
            it.text = p->comment;
            ui::Send(p->list, ui::LVM_SETITEMTEXT, p->row, reinterpret_cast<ui::Lparam>(&it));
          }
          ui::EndDialog(h, kIdOk);
          return 1;
        case kIdCancel:
          ui::EndDialog(h, kIdCancel);
          return 1;
        case kIdHelp:
          return 1;
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace pelxcfg
