/*
 * Loads and saves the monitor's options and lists as sections of "key = value" lines. Reads go
 * through CfgSection, which gets the unscrambling filter when the source is kCfgFile. A save
 * builds the whole section as text and passes it to ReplaceSection, which works on kTmpFile. The
 * order is CreateUserTmp, any number of writers, then CommitUserFile; loads never look at
 * kTmpFile, so a saved value can be loaded only after the commit.
 */
#include "monitor/lib/settings.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "monitor/lib/cfg_scramble.h"
#include "monitor/lib/helpers/ini_reader.h"
#include "monitor/lib/helpers/streams.h"
#include "monitor/lib/helpers/text.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/file.h"
#include "platform/fs/path.h"

namespace umx::settings {
namespace {

// Indexed by UmxListId, so the order must follow that enum; entry 0 is a filler because the lists
// count from 1.
const char* const kSys[10] = {nullptr,          "SYS|Ios|BootExc", "SYS|Ios|BootInc", "SYS|Ifs|FileExt", "SYS|Ifs|FileExc",
                              "SYS|Ifs|FileInc", "SYS|Dos|MemExc", "SYS|Dos|MemInc", "SYS|Ios|ComIds",  "SYS|Ifs|Module"};
const char* const kMonSection = "USR|Opt|UmxMonitor";
const char* const kAlrSection = "USR|Opt|UmxOnAlarm";
// Both key tables run parallel to the leading bytes of MonOpt and AlrOpt: entry i names byte i.
// Reordering a table or a struct alone would load and save values under the wrong keys.
const char* const kMonKeys[6] = {"ProtLevel", "FileIoAcc", "DiskIoAcc", "IoPortAcc", "DosKrnAcc", "UsrIncExc"};
const char* const kAlrKeys[5] = {"Interactive", "Continue", "SoundAlarm", "LogIncident", "DumpBootSect"};

bool Exists(const char* name) { return plat::fs::GetAttributes(name) != plat::fs::kInvalidAttributes; }

// The file a user-settings read goes to.
const char* UserSource(bool factory) { return factory || !Exists(kIniFile) ? kCfgFile : kIniFile; }
// Compares pointers, not text, so callers must pass kCfgFile itself; a copy of the name would be
// read without the filter.
ByteFilter FilterOf(const char* file) { return file == kCfgFile ? &UnscrambleCfg : nullptr; }

int ReadByte(CfgSection& s, const char* key, uint8_t* out) {
  uint32_t v = 0;
  if (s.ReadHex(&v, key) != 0) return -1;
  *out = static_cast<uint8_t>(v);
  return 0;
}

// The old contents of out survive if the section cannot be opened, but a failure after Clear
// leaves the entries read so far. A null section, from a list number out of range, gives -1.
int ReadList(const char* file, const char* section, bool comIds, RecordArray& out) {
  if (!section || out.RecordSize() != sizeof(ListEntry)) return -1;
  CfgSection s(file, section, FilterOf(file));
  if (s.Status() != 0 || out.Clear() != 0) return -1;
  // One pass more than kMaxListEntries, so that a section of exactly 128 entries still reaches its
  // end and returns 0.
  for (int i = 0; i <= kMaxListEntries; ++i) {
    ListEntry e{};
    if (s.ReadNextText(e.text, sizeof e.text, "") != 0) return 0;  // end of the section
    if (comIds) {
      char number[sizeof e.text], text[sizeof e.text];
      // An entry that does not split ends the list successfully with those before it, whereas a
      // number that is not hexadecimal fails the whole read.
      if (IniReader::SplitComma(number, text, sizeof number, e.text) != 0) return 0;
      auto n = ParseHex(number);
      if (!n) return -1;
      e.number = *n;
      plat::core::CopyBounded(e.text, text);
    }
    if (out.Append(&e) != 0) return -1;  // a 129th entry
  }
  return -1;
}

// Rewrites UMXMON.TMP without the named section and with the new one at its end.
int ReplaceSection(const std::string& name, const std::string& body) {
  FileStream f(kTmpFile, kModeUpdate);
  if (f.Status() != 0) return -1;
  int64_t size = f.Size();
  // Limits the file held in memory to 16 MiB; a negative size is a failed query.
  if (size < 0 || size > (16 << 20)) return -1;
  std::string old(static_cast<size_t>(size), '\0');
  uint32_t got = 0;
  // A short read must fail here, before the file is truncated, or the sections not read would be
  // lost.
  if (size && (f.Read(old.data(), static_cast<uint32_t>(size), &got) != 0 || got != size)) return -1;
  std::string kept;
  bool skipping = false;
  size_t at = 0;
  while (at < old.size()) {
    size_t nl = old.find('\n', at);
    std::string line = old.substr(at, nl == std::string::npos ? std::string::npos : nl + 1 - at);
    at = nl == std::string::npos ? old.size() : nl + 1;
    std::string header;
    // Each header decides for the lines up to the next one, so lines ahead of the first header are
    // kept and every section of this name is dropped. Replacing A in A, B, A leaves B followed by
    // the new A.
    if (IniReader::SectionName(line, &header)) skipping = plat::core::EqualNoCase(header, name);
    if (!skipping) kept += line;
  }
  std::string text = kept;
  // Only the new body needs its line ends turned into CR LF; kept lines are copied with the ends
  // they had.
  for (char c : body) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (f.Truncate(0) != 0) return -1;
  return f.Write(text.data(), static_cast<uint32_t>(text.size()));
}

std::string Format(const char* format, const char* key, const char* value) {
  char line[400];
  snprintf(line, sizeof line, format, key, value);
  return line;
}

// The line of a file name, or nothing when the reader would not give the same name back from
// it: a section that cannot be read again would stop the next start.
std::optional<std::string> NameLine(const char* key, const char (&field)[32]) {
  std::string name(plat::core::FieldText(field));
  // A name may fill at most 31 of the 32 bytes; a field without a terminator is refused.
  if (name.size() >= sizeof field || !IsValidBareName(name)) return std::nullopt;
  std::string line = Format("%-15s = %-32s\n", key, EscapePercent(name).c_str()), k, v;
  // The key may differ in case, but the value must equal the unescaped name exactly, so both the
  // percent escaping and the padding have to vanish in reading.
  if (!IniReader::KeyValueLine(line, &k, &v) || !plat::core::EqualNoCase(k, key) || v != name) return std::nullopt;
  return line;
}

}  // namespace

// User lists stop at 7, so kComIds and kModule have a system section but no user section.
const char* SysListSection(int list) { return list >= 1 && list <= 9 ? kSys[list] : nullptr; }
const char* UserListSection(int list) {
  static const char* const kUsr[8] = {nullptr,          "USR|Ios|BootExc", "USR|Ios|BootInc", "USR|Ifs|FileExt",
                                      "USR|Ifs|FileExc", "USR|Ifs|FileInc", "USR|Dos|MemExc", "USR|Dos|MemInc"};
  return list >= 1 && list <= 7 ? kUsr[list] : nullptr;
}

int ReadClientPass(uint8_t* pass) {
  CfgSection s(kCfgFile, "SYS|All|Option", &UnscrambleCfg);
  return s.Status() == 0 ? ReadByte(s, "ClientPass", pass) : -1;
}

int ReadIosOptions(IosOptions* out) {
  CfgSection s(kCfgFile, "SYS|Ios|Option", &UnscrambleCfg);
  if (s.Status() != 0) return -1;
  // Fields and keys are parallel arrays. A missing key fails the call, with the fields before it
  // already stored.
  uint32_t* fields[6] = {&out->com1, &out->inv1, &out->rri1, &out->com2, &out->inv2, &out->rri2};
  const char* keys[6] = {"Com1", "Inv1", "Rri1", "Com2", "Inv2", "Rri2"};
  for (int i = 0; i < 6; ++i) {
    uint32_t v = 0;
    if (s.ReadHex(&v, keys[i]) != 0) return -1;
    std::memcpy(fields[i], &v, 4);  // packed fields
  }
  return 0;
}

int ReadIfsOptions(IfsOptions* out) {
  CfgSection s(kCfgFile, "SYS|Ifs|Option", &UnscrambleCfg);
  if (s.Status() != 0) return -1;
  uint8_t* bytes[7] = {&out->trkMod, &out->trkDev, &out->trkDel, &out->trkRen, &out->trkCrt, &out->trkOvr, &out->trkOwc};
  const char* keys[7] = {"IfsTrkMod", "IfsTrkDev", "IfsTrkDel", "IfsTrkRen", "IfsTrkCrt", "IfsTrkOvr", "IfsTrkOwc"};
  for (int i = 0; i < 7; ++i)
    if (ReadByte(s, keys[i], bytes[i]) != 0) return -1;
  // The time is four bytes wide, so it cannot go through the byte table above.
  uint32_t time = 0;
  if (s.ReadHex(&time, "IfsTrkTime") != 0) return -1;
  std::memcpy(&out->trkTime, &time, 4);
  return 0;
}

int ReadSysList(int list, RecordArray& out) { return ReadList(kCfgFile, SysListSection(list), list == kComIds, out); }

// An existing UMXMON.INI that lacks a key fails the load; the factory defaults stand in only when
// the file is absent. On failure out may be partly or, with a bad protLevel, completely filled.
int LoadMonOpt(MonOpt* out, bool factory) {
  const char* file = UserSource(factory);
  CfgSection s(file, kMonSection, FilterOf(file));
  if (s.Status() != 0) return -1;
  uint8_t* fields = reinterpret_cast<uint8_t*>(out);
  for (int i = 0; i < 6; ++i)
    if (ReadByte(s, kMonKeys[i], &fields[i]) != 0) return -1;
  return out->protLevel == 1 || out->protLevel == 2 ? 0 : -1;
}

int LoadAlrOpt(AlrOpt* out, bool factory) {
  const char* file = UserSource(factory);
  CfgSection s(file, kAlrSection, FilterOf(file));
  if (s.Status() != 0) return -1;
  uint8_t* fields = reinterpret_cast<uint8_t*>(out);
  for (int i = 0; i < 5; ++i)
    if (ReadByte(s, kAlrKeys[i], &fields[i]) != 0) return -1;
  // File names are checked on loading as well as on saving, since the user's file may have been
  // edited in between.
  if (s.ReadText(out->logFilename, sizeof out->logFilename, "LogFilename") != 0 || !IsValidBareName(out->logFilename))
    return -1;
  if (s.ReadText(out->dumpFilename, sizeof out->dumpFilename, "DumpFilename") != 0 ||
      !IsValidBareName(out->dumpFilename))
    return -1;
  return 0;
}

// User lists carry no numbers, so the number of each entry stays 0.
int LoadUserList(int list, RecordArray& out, bool factory) {
  return ReadList(UserSource(factory), UserListSection(list), false, out);
}

int CreateUserTmp() {
  FileStream f(kTmpFile, kModeCreate | kModeClearAttributes);
  return f.Status();
}

int WriteMonOptSection(const MonOpt& opt) {
  if (opt.protLevel != 1 && opt.protLevel != 2) return -1;  // would not read back
  std::string body = std::string("[") + kMonSection + "]\n";
  const uint8_t* fields = reinterpret_cast<const uint8_t*>(&opt);
  for (int i = 0; i < 6; ++i) body += Format("%-15s = %s\n", kMonKeys[i], std::to_string(fields[i]).c_str());
  return ReplaceSection(kMonSection, body + "\n");
}

int WriteAlrOptSection(const AlrOpt& opt) {
  std::string body = std::string("[") + kAlrSection + "]\n";
  const uint8_t* fields = reinterpret_cast<const uint8_t*>(&opt);
  for (int i = 0; i < 5; ++i) body += Format("%-15s = %s\n", kAlrKeys[i], std::to_string(fields[i]).c_str());
  // Both names are turned into lines before anything is written; if either is refused, UMXMON.TMP
  // keeps its earlier section.
  auto log = NameLine("LogFilename", opt.logFilename), dump = NameLine("DumpFilename", opt.dumpFilename);
  if (!log || !dump) return -1;
  body += *log + *dump;
  return ReplaceSection(kAlrSection, body + "\n");
}

int WriteListSection(int list, RecordArray& entries) {
  const char* section = UserListSection(list);
  if (!section || entries.RecordSize() != sizeof(ListEntry)) return -1;
  std::string body = std::string("[") + section + "]\n";
  ListEntry e;
  // The array keeps its own read position, so without the rewind entries already read would be
  // missing. An empty list still writes its header and reads back as an empty list.
  entries.Rewind();
  while (entries.ReadNext(&e) == 0) body += "SID = " + EscapePercent(plat::core::FieldText(e.text)) + "\n";
  return ReplaceSection(section, body + "\n");
}

// After a successful rename UMXMON.TMP is gone, so a second call returns -1 until CreateUserTmp
// has run again.
int CommitUserFile() {
  auto tmp = plat::fs::HostFromDos(plat::fs::FullPath(kTmpFile).value_or(""));
  auto ini = plat::fs::HostFromDos(plat::fs::FullPath(kIniFile).value_or(""));
  if (!tmp || !ini || !Exists(kTmpFile)) return -1;
  // One rename over the old file: a crash leaves either the old or the new settings.
  return std::rename(tmp->c_str(), ini->c_str()) == 0 ? 0 : -1;
}

}  // namespace umx::settings
