/*
 * Converts option sets between flags in memory and text values under one registry key. Two tables
 * tie each stored switch to a value and a character position, and both directions run through
 * them: a load goes from ReadRecord through m_record to ConvertSwitches, a save from BuildSwitches
 * through m_record to the registry. LoadOptions and SaveOptions work on the process-wide set,
 * LoadStyle and SaveStyle on the caller's set with a name prefix. m_record is a work area that
 * each of these four calls fills again, so nothing should rely on it between calls. Defaults stand
 * in for missing values, so a load ends with a complete set even without a usable key.
 */
#include "scanner/options/settings_store.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/bounded.h"
#include "platform/fs/path.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "scanner/options/app_values.h"

namespace qtx {

namespace reg = plat::registry;
using plat::core::CopyBounded;

// A position is part of the stored format: moving one would make values already saved switch other
// options. Each pair of value and position must stay unique, because BuildSwitches only sets
// characters to '1' and two fields on one place would merge. A new last position also needs its
// count raised in the constants below, or BuildSwitches would write over the terminating NUL.
// ExternalUnpackersOnly and Reserved have no entry, so neither conversion touches them.
const FlagPosition kFlagPositions[22] = {
    {&OptionFlags::MultipleDiskettes, SwitchValue::kScanOptNBool, 0},
    {&OptionFlags::MemoryScan, SwitchValue::kScanOptNBool, 9},
    {&OptionFlags::DontStopOnVirus, SwitchValue::kScanOptNBool, 1},
    {&OptionFlags::IgnoreLockedFiles, SwitchValue::kScanOptNBool, 2},
    {&OptionFlags::ScanArchives, SwitchValue::kScanOptNBool, 3},
    {&OptionFlags::LookForExeHeader, SwitchValue::kScanOptNBool, 4},
    {&OptionFlags::ExitUponCompletion, SwitchValue::kScanOptNBool, 5},
    {&OptionFlags::CompressedPrograms, SwitchValue::kScanOptNBool, 6},
    {&OptionFlags::FloatingOptionBar, SwitchValue::kScanOptNBool, 7},
    {&OptionFlags::Tooltips, SwitchValue::kScanOptNBool, 8},
    {&OptionFlags::ReportOnlyIfInfection, SwitchValue::kRepOptNBool, 0},
    {&OptionFlags::ReportToPrinter, SwitchValue::kRepOptNBool, 1},
    {&OptionFlags::ReportToFile, SwitchValue::kRepOptNBool, 2},
    {&OptionFlags::LogInfectedFiles, SwitchValue::kRepOptNBool, 3},
    {&OptionFlags::LogDirectories, SwitchValue::kRepOptNBool, 4},
    {&OptionFlags::LogFiles, SwitchValue::kRepOptNBool, 5},
    {&OptionFlags::OverwritePreviousReport, SwitchValue::kRepOptNBool, 6},
    {&OptionFlags::NoAction, SwitchValue::kInfOptNBool, 0},
    {&OptionFlags::DeleteInfected, SwitchValue::kInfOptNBool, 1},
    {&OptionFlags::OverwriteBeforeDelete, SwitchValue::kInfOptNBool, 2},
    {&OptionFlags::RepairFiles, SwitchValue::kInfOptNBool, 3},
    {&OptionFlags::MoveInfected, SwitchValue::kInfOptNBool, 4},
};

// These positions all belong to ScanOptABool, so no value is named here. UserTypesInEffect has no
// entry and a load leaves it as it was; UserDefTypes travels as a text of its own.
const AdditionalPosition kAdditionalPositions[6] = {
    {&AdditionalOptions::MoreSpecificNames, 0},   {&AdditionalOptions::ScanAllFiles, 1},
    {&AdditionalOptions::IgnoreSystemAreas, 2},   {&AdditionalOptions::DelayBetweenFiles, 3},
    {&AdditionalOptions::BeepUponInfection, 4},   {&AdditionalOptions::MinimizeWhileScanning, 5},
};

namespace {

constexpr const char* kDefaultReportName = "ULBREK.RPT";
// How many positions the writers write.
constexpr int kScanSwitches = 10, kReportSwitches = 7, kInfectionSwitches = 5, kAdditionalSwitches = 6;
// SaveStyle pairs these names with its texts by index, so the order here and in its array must
// stay the same. DeleteStyles goes over the same list, so a name added here is also removed with
// the styles.
constexpr const char* kValueNames[7] = {"ScanOptNBool", "RepOptNBool", "RepOptFName", "InfOptNBool",
                                        "InfOptMDir",   "ScanOptABool", "UserDefTypes"};

void ShowCreateFailed() { plat::ui::MessageBox(0, "RegCreateKeyex failed", "Ulbrek QTX for Windows 95", plat::ui::MB_OK); }

// Opens the key for the reading operations, creating it when missing.
bool OpenForReading(reg::Key* key, bool* created) {
  // The caller learns through created whether the key is new and therefore has no values to read.
  // The pointer may be null for callers that don't care.
  reg::Disposition disposition = reg::kOpenedExistingKey;
  // The right to set values is asked for along with reading because DeleteStyles deletes through a
  // key opened here.
  if (reg::CreateKey(reg::kCurrentUser, kSettingsKey, reg::kQueryValue | reg::kSetValue, key, &disposition) != reg::kOk)
    return false;
  if (created) *created = disposition == reg::kCreatedNewKey;
  return true;
}

// The text of a value up to its first NUL; false when the value is missing.
bool ReadText(reg::Key key, std::string_view name, std::string* text) {
  // The type is fetched but not checked: the bytes of any value are taken as text.
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (reg::ReadValue(key, name, &type, &data) != reg::kOk) return false;
  // The view is bounded by the data size, so a value stored without a NUL is taken whole and one
  // of length 0 gives an empty text.
  std::string_view raw(reinterpret_cast<const char*>(data.data()), data.size());
  *text = std::string(raw.substr(0, raw.find('\0')));
  return true;
}

// A missing value keeps the field's default; so does an empty one when keepWhenEmpty.
template <size_t N>
void ReadField(reg::Key key, const std::string& name, char (&field)[N], bool keepWhenEmpty) {
  std::string text;
  if (!ReadText(key, name, &text)) return;
  if (text.empty() && keepWhenEmpty) return;
  CopyBounded(field, text);
}

// Expects the record to hold the defaults already, since a missing value leaves its field alone.
// An empty switch string may replace its default because SwitchAt then falls back position by
// position; the file name, move folder and type list have no such fallback and keep the default
// instead.
void ReadRecord(reg::Key key, const std::string& prefix, OptionsRecord* r) {
  ReadField(key, prefix + "ScanOptNBool", r->ScanOptNBool, false);
  ReadField(key, prefix + "RepOptNBool", r->RepOptNBool, false);
  ReadField(key, prefix + "RepOptFName", r->RepOptFName, true);
  ReadField(key, prefix + "InfOptNBool", r->InfOptNBool, false);
  ReadField(key, prefix + "InfOptMDir", r->InfOptMDir, true);
  ReadField(key, prefix + "ScanOptABool", r->ScanOptABool, false);
  ReadField(key, prefix + "UserDefTypes", r->UserDefTypes, true);
}

// Both texts are cleared first, so a value that has been removed from the registry reads as empty
// and does not leave the previous text standing.
void ReadScheduleTexts(reg::Key key) {
  g_nextScanText[0] = g_nextStyleText[0] = '\0';
  ReadField(key, "NextScan", g_nextScanText, false);
  ReadField(key, "NextStyle", g_nextStyleText, false);
}

// The returned pointer leads into the record itself. BuildSwitches relies on this when it writes
// characters through the overload below.
const char* SwitchText(const OptionsRecord& r, SwitchValue v) {
  switch (v) {
    case SwitchValue::kScanOptNBool: return r.ScanOptNBool;
    case SwitchValue::kRepOptNBool: return r.RepOptNBool;
    case SwitchValue::kInfOptNBool: return r.InfOptNBool;
    case SwitchValue::kScanOptABool: return r.ScanOptABool;
  }
  return "";
}
// std::as_const picks the const overload; without it this function would call itself. The cast
// only takes back the const added here, as r comes in as non-const.
char* SwitchText(OptionsRecord& r, SwitchValue v) { return const_cast<char*>(SwitchText(std::as_const(r), v)); }

// The switch part of a text: ScanOptNBool carries the drive letters after "@".
std::string_view SwitchPart(const char* text) {
  // "0110000011@CD" gives "0110000011". Without an "@" find returns npos and the whole text is the
  // switch part. The cut keeps drive letters or a style name from being read as switches, since
  // any character but '0' counts as on.
  std::string_view t(text);
  return t.substr(0, t.find('@'));
}

// A stored text shorter than its positions takes each missing position from the defaults, so
// that a truncated value cannot switch on options nobody chose; positions missing from both
// read as on. Any character other than '0' is on.
int32_t SwitchAt(const char* stored, const char* defaults, int position) {
  // With stored "01" and defaults "0110000011", position 1 is on from the stored text, position 3
  // is off and position 8 is on from the defaults.
  std::string_view s = SwitchPart(stored), d = SwitchPart(defaults);
  size_t p = static_cast<size_t>(position);
  if (p < s.size()) return s[p] != '0';
  if (p < d.size()) return d[p] != '0';
  return 1;
}

// The defaults must be a copy taken before the registry was read into r, otherwise a short stored
// text would be its own fallback and its missing positions would read as on.
void ConvertSwitches(const OptionsRecord& r, const OptionsRecord& defaults, OptionFlags* f, AdditionalOptions* a) {
  for (const FlagPosition& fp : kFlagPositions)
    f->*fp.field = SwitchAt(SwitchText(r, fp.value), SwitchText(defaults, fp.value), fp.position);
  // Overwriting has a meaning only together with deleting, so a stored "10100" loads with
  // OverwriteBeforeDelete off. BuildSwitches applies the same rule when saving.
  if (!f->DeleteInfected) f->OverwriteBeforeDelete = 0;
  for (const AdditionalPosition& ap : kAdditionalPositions)
    a->*ap.field = SwitchAt(r.ScanOptABool, defaults.ScanOptABool, ap.position);
}

// Fills the four switch strings and the type list; the report name and the move folder follow
// different rules for options and styles, so SaveOptions and SaveStyle set them afterwards.
void BuildSwitches(const OptionFlags& f, const AdditionalOptions& a, OptionsRecord* r) {
  std::memset(r->ScanOptNBool, '0', kScanSwitches);
  // The terminator also cuts off an "@" tail that an earlier load left in the record, so the
  // string holds switches only.
  r->ScanOptNBool[kScanSwitches] = '\0';
  std::memset(r->RepOptNBool, '0', kReportSwitches);
  r->RepOptNBool[kReportSwitches] = '\0';
  std::memset(r->InfOptNBool, '0', kInfectionSwitches);
  r->InfOptNBool[kInfectionSwitches] = '\0';
  std::memset(r->ScanOptABool, '0', kAdditionalSwitches);
  r->ScanOptABool[kAdditionalSwitches] = '\0';
  for (const FlagPosition& fp : kFlagPositions)
    if (f.*fp.field) SwitchText(*r, fp.value)[fp.position] = '1';
  // Position 2 is OverwriteBeforeDelete in kFlagPositions. The loop above may have set it, so the
  // correction has to come after it.
  if (!f.DeleteInfected) r->InfOptNBool[2] = '0';
  for (const AdditionalPosition& ap : kAdditionalPositions)
    if (a.*ap.field) r->ScanOptABool[ap.position] = '1';
  CopyBounded(r->UserDefTypes, a.UserDefTypes);
}

// The zeroed record leaves UserDefTypes empty. "10000" turns on NoAction alone, and "000010" turns
// on BeepUponInfection alone.
void FillRecord(OptionsRecord* r, const char* scan, const char* report, const char* moveDir) {
  std::memset(r, 0, sizeof *r);
  CopyBounded(r->ScanOptNBool, scan);
  CopyBounded(r->RepOptNBool, report);
  CopyBounded(r->RepOptFName, kDefaultReportName);
  CopyBounded(r->InfOptNBool, "10000");
  CopyBounded(r->InfOptMDir, moveDir);
  CopyBounded(r->ScanOptABool, "000010");
}

// Writes a text; with emptyAsZeroLength an empty text is written with length 0.
void WriteText(reg::Key key, const std::string& name, std::string_view text, bool emptyAsZeroLength) {
  if (text.empty() && emptyAsZeroLength)
    reg::SetValue(key, name, reg::kTypeString, "", 0);
  else
    reg::SetString(key, name, text);
}

}  // namespace

int SettingsStore::LoadOptions() {
  // The parent of the program folder, or the folder itself when it has none.
  std::string parent = ProgramParentFolder();
  std::string moveDefault = (parent.empty() ? std::string(g_programDirectory) : parent) + "\\INFECTED";
  // By kFlagPositions "0110000011" turns on DontStopOnVirus, IgnoreLockedFiles, Tooltips and
  // MemoryScan, and "00110000" turns on ReportToFile and LogInfectedFiles.
  FillRecord(&m_record, "0110000011", "00110000", moveDefault.c_str());
  reg::Key key = 0;
  bool created = false;
  bool opened = OpenForReading(&key, &created);
  if (!opened) ShowCreateFailed();
  // Without earlier settings the report string gains position 6, so OverwritePreviousReport starts
  // on. An existing key that merely lacks RepOptNBool keeps it off.
  if (!opened || created) CopyBounded(m_record.RepOptNBool, "0011001");
  // Taken after the adjustment above and before ReadRecord overwrites the record, so
  // ConvertSwitches can compare stored texts with untouched defaults.
  OptionsRecord defaults = m_record;
  if (opened && !created) {
    ReadRecord(key, "", &m_record);
    std::string_view scan(m_record.ScanOptNBool);
    // "0110000011@CD" selects "CD", and a text ending in "@" empties the selection. Without an "@"
    // the selection in force stays as it is.
    if (size_t at = scan.find('@'); at != std::string_view::npos) CopyBounded(g_selectedDrives.text, scan.substr(at + 1));
    ReadScheduleTexts(key);
  }
  if (opened) reg::CloseKey(key);

  OptionFlags& f = g_optionFlags;
  ConvertSwitches(m_record, defaults, &f, &g_additionalOptions);
  // With ReportToFile off, the file name already in force is left alone; LoadStyle clears it in
  // that case.
  if (f.ReportToFile) CopyBounded(f.ReportFileName, m_record.RepOptFName[0] ? m_record.RepOptFName : kDefaultReportName);
  CopyBounded(f.MoveDirectory, m_record.InfOptMDir[0] ? std::string(m_record.InfOptMDir) : plat::fs::CurrentDirectory());
  CopyBounded(g_additionalOptions.UserDefTypes, m_record.UserDefTypes);
  return 1;
}

// Only opens the key and never creates it, so the result is 0 when no load has created the key
// yet. The record has been rebuilt by then, but nothing is written.
int SettingsStore::SaveOptions() {
  const OptionFlags& f = g_optionFlags;
  BuildSwitches(f, g_additionalOptions, &m_record);
  // A chosen file name is stored only while ReportToFile is on; otherwise the default name takes
  // its place in the registry.
  CopyBounded(m_record.RepOptFName, f.ReportToFile ? f.ReportFileName : kDefaultReportName);
  CopyBounded(m_record.InfOptMDir, f.MoveDirectory);
  reg::Key key = 0;
  if (reg::OpenKey(reg::kCurrentUser, kSettingsKey, reg::kWrite, &key) != reg::kOk) return 0;
  // The drives are joined in a separate string because the record field holds 49 characters, while
  // ten switches, the "@" and a full selection of 51 come to 62.
  std::string scan = m_record.ScanOptNBool;
  if (g_selectedDrives.text[0]) scan += std::string("@") + g_selectedDrives.text;
  WriteText(key, "ScanOptNBool", scan, false);
  WriteText(key, "RepOptNBool", m_record.RepOptNBool, false);
  WriteText(key, "RepOptFName", m_record.RepOptFName, false);
  WriteText(key, "InfOptNBool", m_record.InfOptNBool, false);
  WriteText(key, "InfOptMDir", m_record.InfOptMDir, false);
  WriteText(key, "ScanOptABool", m_record.ScanOptABool, false);
  WriteText(key, "UserDefTypes", m_record.UserDefTypes, false);
  // These are the texts as last read by a load, written back unchanged by this class.
  WriteText(key, "NextScan", g_nextScanText, false);
  WriteText(key, "NextStyle", g_nextStyleText, false);
  reg::CloseKey(key);
  return 1;
}

// Loads into the caller's set only, except that the process-wide scheduler texts are read again
// too. Drive letters after "@" are ignored here; callers that need them read the value themselves.
int SettingsStore::LoadStyle(OptionFlags* flags, AdditionalOptions* additional, const char* prefix) {
  FillRecord(&m_record, "0110000011", "0011000", "");
  reg::Key key = 0;
  bool created = false;
  bool opened = OpenForReading(&key, &created);
  if (!opened) ShowCreateFailed();
  if (!opened || created) {
    // These strings are one position short, and the defaults copied from them are equally short.
    // SwitchAt therefore reads the missing last position as on: MemoryScan at 9 and
    // OverwritePreviousReport at 6. Position 7 also turns on FloatingOptionBar, which the strings
    // for an existing key leave off.
    CopyBounded(m_record.ScanOptNBool, "011000011");
    CopyBounded(m_record.RepOptNBool, "001100");
  }
  OptionsRecord defaults = m_record;
  if (opened && !created) {
    // A null or empty prefix reads the plain values, which FindStyleByName uses as its fallback.
    // With "S3" the first value read is "S3ScanOptNBool".
    ReadRecord(key, prefix ? prefix : "", &m_record);
    ReadScheduleTexts(key);
  }
  if (opened) reg::CloseKey(key);

  ConvertSwitches(m_record, defaults, flags, additional);
  if (flags->ReportToFile)
    CopyBounded(flags->ReportFileName, m_record.RepOptFName[0] ? m_record.RepOptFName : kDefaultReportName);
  else
    flags->ReportFileName[0] = '\0';
  std::string cwd = plat::fs::CurrentDirectory();
  // The condition groups as (MoveInfected and a stored folder), so a style that does not move
  // files gets the current directory whatever is stored.
  CopyBounded(flags->MoveDirectory, flags->MoveInfected && m_record.InfOptMDir[0] ? std::string(m_record.InfOptMDir) : cwd);
  CopyBounded(additional->UserDefTypes, m_record.UserDefTypes);
  return 1;
}

// Writes bare switch strings, so a name or drive letters that stood after "@" under this prefix
// are lost. SaveStyleWithTails puts them back afterwards.
int SettingsStore::SaveStyle(const OptionFlags* flags, const AdditionalOptions* additional, const char* prefix) {
  BuildSwitches(*flags, *additional, &m_record);
  // Unlike SaveOptions, a report name or move folder whose switch is off is stored empty, and
  // LoadStyle then falls back to its own default.
  CopyBounded(m_record.RepOptFName, flags->ReportToFile ? flags->ReportFileName : "");
  CopyBounded(m_record.InfOptMDir, flags->MoveInfected ? flags->MoveDirectory : "");
  reg::Key key = 0;
  if (reg::OpenKey(reg::kCurrentUser, kSettingsKey, reg::kWrite, &key) != reg::kOk) return 0;
  std::string p = prefix ? prefix : "";
  const char* texts[7] = {m_record.ScanOptNBool, m_record.RepOptNBool, m_record.RepOptFName, m_record.InfOptNBool,
                          m_record.InfOptMDir,   m_record.ScanOptABool, m_record.UserDefTypes};
  for (int i = 0; i < 7; ++i) WriteText(key, p + kValueNames[i], texts[i], true);
  WriteText(key, "NextScan", g_nextScanText, true);
  WriteText(key, "NextStyle", g_nextStyleText, true);
  reg::CloseKey(key);
  return 1;
}

int SettingsStore::DeleteStyles() {
  reg::Key key = 0;
  if (!OpenForReading(&key, nullptr)) {
    ShowCreateFailed();
    return 1;
  }
  // Twenty numbers with seven names make 140 deletions, from "S1ScanOptNBool" to
  // "S20UserDefTypes". Results are ignored because most numbers may have no values. The bound has
  // to match kMaxStyles in the style lookup, which this loop does not use.
  for (int n = 1; n <= 20; ++n)
    for (const char* name : kValueNames) reg::DeleteValue(key, "S" + std::to_string(n) + name);
  reg::CloseKey(key);
  return 1;
}

int SettingsStore::ReadSetting(const char* name, char* buffer, size_t capacity) {
  reg::Key key = 0;
  if (!OpenForReading(&key, nullptr)) return 0;
  std::string text;
  bool found = ReadText(key, name, &text) && !text.empty();
  reg::CloseKey(key);
  // Checked after the key is closed, so this early return does not leave it open.
  if (capacity == 0) return 0;
  CopyBounded(buffer, capacity, found ? text : std::string());
  return found ? 1 : 0;
}

// The key must exist already: it is opened and not created. A null text is written as an empty
// one, which ReadSetting reports like a missing value.
int SettingsStore::WriteSetting(const char* name, const char* text) {
  reg::Key key = 0;
  if (reg::OpenKey(reg::kCurrentUser, kSettingsKey, reg::kWrite, &key) != reg::kOk) return 0;
  reg::SetString(key, name, text ? text : "");
  reg::CloseKey(key);
  return 1;
}

int SettingsStore::DeleteSetting(const char* name) {
  reg::Key key = 0;
  // 1 also when the key cannot be opened: callers only tidy up and act on no failure.
  if (reg::OpenKey(reg::kCurrentUser, kSettingsKey, reg::kAllAccess, &key) != reg::kOk) return 1;
  reg::DeleteValue(key, name);
  reg::CloseKey(key);
  return 1;
}

void SettingsStore::SetOptionDefaults(OptionFlags* f, AdditionalOptions* a) {
  // The three fields that are never stored are put aside because the clearing below would wipe
  // them.
  int32_t external = f->ExternalUnpackersOnly, reserved = f->Reserved;
  uint32_t userTypes = a->UserTypesInEffect;
  std::memset(f, 0, sizeof *f);
  std::memset(a, 0, sizeof *a);
  f->ExternalUnpackersOnly = external;
  f->Reserved = reserved;
  a->UserTypesInEffect = userTypes;
  // This set differs from what the loaders assume for an existing key: RepairFiles and
  // FloatingOptionBar are on here, and IgnoreLockedFiles is off.
  f->MemoryScan = f->DontStopOnVirus = f->ReportToFile = f->LogInfectedFiles = 1;
  f->NoAction = f->RepairFiles = f->FloatingOptionBar = f->Tooltips = 1;
  CopyBounded(f->MoveDirectory, plat::fs::CurrentDirectory());
  CopyBounded(f->ReportFileName, kDefaultReportName);
  a->BeepUponInfection = 1;
}

}  // namespace qtx
