// The file check around the engine and the filter that decides which files it sees.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/file_check.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/options.h"
#include "scanner/walk/engine_host.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {

// CheckFile fills both records and the walk reads the status and flags from them afterwards. Each
// check overwrites the last answer, so two checks must not run at once.
engine::FileCheckRecord g_fileCheckRecord{};
engine::VirusResult g_virusResult{};

namespace {

// The counter is a pointer to a member, so one table serves both the dialog's counts and a
// throw-away set.
struct ExtensionEntry {
  const char* text;
  std::atomic<int32_t> ScanCounters::*counter;
};

// Searched in this order; the first one found anywhere in the name decides.
constexpr ExtensionEntry kExtensions[] = {
    {".EXE", &ScanCounters::exeFiles},   {".COM", &ScanCounters::comFiles},   {".OV", &ScanCounters::ovFiles},
    {".APP", &ScanCounters::otherTypes}, {".SYS", &ScanCounters::sysFiles},   {".DLL", &ScanCounters::dllFiles},
    {".VBX", &ScanCounters::otherTypes}, {".BIN", &ScanCounters::otherTypes}, {".386", &ScanCounters::otherTypes},
    {".BAT", &ScanCounters::otherTypes}, {".XTP", &ScanCounters::otherTypes}, {".DRV", &ScanCounters::otherTypes},
    {".DO", &ScanCounters::doFiles},     {".XL", &ScanCounters::xlFiles},     {".FON", &ScanCounters::otherTypes},
    {".CPL", &ScanCounters::otherTypes}, {".SCR", &ScanCounters::otherTypes},
};

// The scanner sets this request bit on every check; the engine reads no meaning into it.
constexpr uint16_t kRequestAlways = 0x0001;

}  // namespace

// Keeps the closing backslash so that a name can be appended directly: "C:\DATA\*.*" gives
// "C:\DATA\", and a pattern without a backslash gives an empty string.
std::string PatternFolder(const std::string& pattern) {
  size_t slash = pattern.rfind('\\');
  return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

FileCheckResult CheckFile(const char* path, uint32_t size, const OptionFlags& options) {
  g_fileCheckRecord = engine::FileCheckRecord{};
  g_fileCheckRecord.path = path;
  g_fileCheckRecord.size = size;
  g_fileCheckRecord.requestOptions =
      kRequestAlways | (options.CompressedPrograms ? engine::kRequestEmulateKnown : uint16_t{0});
  // Cleared before the call because the flags are tested below; an update bit left from the
  // previous file would start a repair on this one.
  g_virusResult.resultFlags = 0;
  if (engine::ScanFileRecord(&g_fileCheckRecord, &g_virusResult) == 1) return FileCheckResult::kClean;
  if (g_virusResult.resultFlags & engine::kResultUpdate) {
    // The second pass uses the same record, so the first pass's status is saved and put back; the
    // walk then still acts on what was found before the repair. Without RepairFiles the update bit
    // is dropped, since it makes the walk report the file as repaired.
    const uint16_t status = g_fileCheckRecord.status;
    if (options.RepairFiles)
      engine::ScanFileRecord(&g_fileCheckRecord, &g_virusResult);  // removes the macros
    else
      g_virusResult.resultFlags &= ~engine::kResultUpdate;
    g_fileCheckRecord.status = status;
  }
  return FileCheckResult::kSeeStatus;
}

int IsScannableFile(char* name, CScanningDlg& dialog, const char* pattern) {
  return IsScannableFile(name, dialog.m_counters, pattern);
}

// Upper-cases the caller's buffer, and the walk builds its paths from that text. The tests run
// from name to content, and the first match returns, so a file raises one type counter at most. A
// refused file raises only filesFound.
int IsScannableFile(char* name, ScanCounters& counters, const char* pattern) {
  plat::core::MakeUpper(name);
  // Host names may begin with a dot (".profile"): they are files like any other.
  ++counters.filesFound;
  for (const ExtensionEntry& e : kExtensions) {
    // "SETUP.COM.EXE" counts as an EXE because that entry comes first, and "LETTER.DOC" matches
    // through ".DO".
    if (std::strstr(name, e.text)) {
      ++(counters.*e.counter);
      ++counters.filesScanned;
      return 1;
    }
  }
  if (g_scanRun.userTypeListInUse) {
    const char* dot = std::strchr(name, '.');
    if (dot && g_scanRun.userTypeList.find(dot) != std::string::npos) {
      ++counters.otherTypes;
      ++counters.filesScanned;
      return 1;
    }
  }
  if (g_scanRun.options.flags.LookForExeHeader) {
    const std::string path = PatternFolder(pattern ? pattern : "") + name;
    uint32_t h = HostOpenRead(path.c_str());
    if (h != engine::kHostBadHandle) {
      char magic[2] = {};
      uint32_t got = HostRead(h, magic, 2);
      // Closed before the bytes are judged, so no outcome leaves the handle open.
      HostClose(h);
      if (got == 2 && magic[0] == 'M' && magic[1] == 'Z') {
        ++counters.exeFiles;
        ++counters.filesScanned;
        return 1;
      }
    }
  }
  if (g_scanRun.options.additional.ScanAllFiles) {
    ++counters.otherTypes;
    ++counters.filesScanned;
    return 1;
  }
  return 0;
}

// The text "TXT;DOC;;" becomes ".TXT.DOC..". Without a double semicolon it returns 0 and leaves
// the old list in place, which the in-use flag then keeps from being searched.
int FormatExtensionList() {
  const std::string types(plat::core::FieldText(g_scanRun.options.additional.UserDefTypes));
  if (types.find(";;") == std::string::npos) return 0;
  std::string list = "." + types;
  for (char& c : list)
    if (c == ';') c = '.';
  g_scanRun.userTypeList = list;
  return 1;
}

void PrepareUserTypeList() {
  g_scanRun.userTypeListInUse = g_scanRun.options.additional.UserDefTypes[0] ? FormatExtensionList() : 0;
}

}  // namespace qtx
