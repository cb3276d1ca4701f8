// COPY, DELETE, MAKEDIR, RENAME and SEARCH.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "distrib/commands.h"
#include "distrib/file_walk.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/fs.h"

extern char** environ;

namespace vorlun {
namespace {

namespace fs = plat::fs;

constexpr uint32_t kCopyPiece = 8192;
// FindPhraseInFile reads at most this many bytes from the start of a file.
constexpr uint32_t kPhraseWindow = 32767;
constexpr size_t kFoundLineMax = 512;

// A path without attributes gives the invalid value, which must be ruled out before its bits mean
// anything.
bool IsDirectory(const std::string& path) {
  uint32_t a = fs::GetAttributes(path);
  return a != fs::kInvalidAttributes && (a & fs::kAttrDirectory);
}

// Name and extension (with its dot) of a path's last component.
void SplitName(const std::string& path, std::string* name, std::string* ext) {
  std::string last = path.substr(DirectoryPart(path).size());
  // The last dot divides the name: "a.tar.gz" gives "a.tar" and ".gz". Without a dot the extension
  // is empty.
  size_t dot = last.rfind('.');
  *name = dot == std::string::npos ? last : last.substr(0, dot);
  *ext = dot == std::string::npos ? std::string() : last.substr(dot);
}

std::string TargetFileName(const std::string& source, std::string target) {
  if (target.size() < 4 && target.size() >= 3 && target[2] == '\\') target.pop_back();
  if (IsDirectory(target) && target.back() != '\\') target += '\\';
  std::string sourceName, sourceExt, targetName, targetExt;
  SplitName(source, &sourceName, &sourceExt);
  SplitName(target, &targetName, &targetExt);
  std::string name = targetName.empty() || targetName[0] == '*' ? sourceName : targetName;
  std::string ext = targetExt.empty() || targetExt.rfind(".*", 0) == 0 ? sourceExt : targetExt;
  return DirectoryPart(target) + name + ext;
}

// Compares long forms without regard to case, so a short 8.3 name and its long name count as one
// file. If either path has no long form the answer is no.
bool SameFile(const std::string& a, const std::string& b) {
  std::optional<std::string> la = fs::LongPath(a), lb = fs::LongPath(b);
  return la && lb && EqualNoCase(*la, *lb);
}

// Equal stamps also count as earlier, so an UPDATE copy is skipped when source and target carry
// the same time.
bool Earlier(plat::core::DosDateTime a, plat::core::DosDateTime b) {
  return a.date < b.date || (a.date == b.date && a.time <= b.time);
}

// Copies one file with its time stamp. Returns 0 when the copy is done or not needed, and 1 after
// reporting a failure. Checks that can refuse the copy come before the target is opened for
// writing, because that open empties an existing file.
int CopyOneFile(const std::string& source, const std::string& targetArgument, const std::string& optionWord) {
  const std::string target = TargetFileName(source, targetArgument);
  const bool update = UpperCased(optionWord) == "UPDATE";
  if (SameFile(source, target)) {
    // Copying a file onto itself would truncate the only copy.
    WriteMessage(kMsgDetail, Fmt("Source and target are the same file: '%s'", source.c_str()));
    return 0;
  }
  fs::FileHandle in = fs::OpenFile(source, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  if (in == fs::kInvalidFile) {
    ReportError(kMsgWithReason, Fmt("Cannot open source file '%s', ", source.c_str()));
    return 1;
  }
  // Size and stamp are taken before the data is read: the size is later compared with the bytes
  // copied, the stamp is put on the target.
  int64_t size = fs::FileSize(in);
  plat::core::DosDateTime stamp;
  if (size < 0 || !fs::GetDosWriteTime(in, &stamp)) {
    ReportError(kMsgWithReason, Fmt("Cannot 'stat' source file '%s', ", source.c_str()));
    fs::CloseFile(in);
    return 1;
  }
  // Must be asked before kCreateAlways, after which the target exists in either case. The size
  // check at the end uses it to decide on removal.
  const bool existed = fs::GetAttributes(target) != fs::kInvalidAttributes;
  if (update && existed) {
    Verbose("Target exists, checking for update");
    fs::FileHandle old = fs::OpenFile(target, fs::kAccessRead, fs::kShareReadWrite, fs::Disposition::kOpenExisting);
    plat::core::DosDateTime targetStamp;
    if (old == fs::kInvalidFile || !fs::GetDosWriteTime(old, &targetStamp)) {
      if (old != fs::kInvalidFile) fs::CloseFile(old);
      ReportError(kMsgWithReason, Fmt("Cannot open target file '%s', ", target.c_str()));
      fs::CloseFile(in);
      return 1;
    }
    fs::CloseFile(old);
    // Only a source strictly newer than the target goes on to the copy.
    if (Earlier(stamp, targetStamp)) {
      Verbose("No update needed");
      fs::CloseFile(in);
      return 0;
    }
  }
  fs::FileHandle out = fs::OpenFile(target, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  if (out == fs::kInvalidFile) {
    ReportError(kMsgWithReason, Fmt(update && existed ? "Cannot open target file: '%s', " : "Cannot open target file '%s', ",
                       target.c_str()));
    fs::CloseFile(in);
    return 1;
  }
  std::vector<uint8_t> piece(kCopyPiece);
  int64_t written = 0;
  for (;;) {
    uint32_t got = 0, put = 0;
    if (!fs::ReadFile(in, piece.data(), kCopyPiece, &got)) {
      ReportError(kMsgWithReason, Fmt("Copy: Error reading source file '%s'!", source.c_str()));
      fs::CloseFile(in);
      fs::CloseFile(out);
      WriteMessage(kMsgDetail, "Removing incomplete file.");
      fs::DeleteFile(target);
      return 1;
    }
    // A write that stores fewer bytes than asked is a failure too. An empty read skips the write.
    if (got > 0 && (!fs::WriteFile(out, piece.data(), got, &put) || put != got)) {
      ReportError(kMsgNotice, Fmt("Copy: Cannot write %u bytes to '%s'!", got, target.c_str()));
      fs::CloseFile(out);
      fs::CloseFile(in);
      WriteMessage(kMsgDetail, "Removing incomplete file.");
      fs::DeleteFile(target);
      return 1;
    }
    written += got;
    // A short piece marks the end. A file of 20000 bytes is read as 8192, 8192 and 3616; one of
    // 16384 needs a third read that returns 0.
    if (got < kCopyPiece) break;
  }
  // Set after the last write, since writing would move the time again, and before the handle is
  // closed.
  fs::SetDosWriteTime(out, stamp);
  fs::CloseFile(out);
  fs::CloseFile(in);
  // Catches a source that grew or shrank while it was being copied.
  if (written != size) {
    ReportError(kMsgNotice, Fmt("Copy: Total size mismatch: %lld bytes - should be: %lld bytes", static_cast<long long>(written),
                       static_cast<long long>(size)));
    // A file that was there before is someone's; only our own half copy goes.
    if (!existed) {
      WriteMessage(kMsgDetail, "Removing incomplete file...");
      fs::DeleteFile(target);
    }
    return 1;
  }
  // Reached only when the data was really copied; a skipped update leaves $UPDATED as it was.
  if (update) SetVariable("$UPDATED", "YES");
  return 0;
}

// Returns 0 in all cases so that the walk goes on past entries that cannot be removed. Failures
// are kept in *result, which stays 1 once set.
int DeleteVisitor(const Visit& v, int* result) {
  if (v.directory) {
    Verbose(Fmt("Removing directory '%s'...", v.path.c_str()));
    if (!fs::RemoveDirectory(v.path)) {
      *result = 1;
      if (g_settings.verbose) ReportError(kMsgWithReason, Fmt("Cannot remove directory '%s', ", v.path.c_str()));
    }
    return 0;
  }
  if (fs::DeleteFile(v.path)) return 0;
  uint32_t a = fs::GetAttributes(v.path);
  // The first delete may have failed on a read-only file, so that bit is cleared before the second
  // try. The mask keeps only attributes that can be stored.
  if (a != fs::kInvalidAttributes) fs::SetAttributes(v.path, a & ~fs::kAttrReadOnly & fs::kStoredAttributes);
  Verbose(Fmt("Deleting file '%s'...", v.path.c_str()));
  if (!fs::DeleteFile(v.path)) {
    *result = 1;
    if (g_settings.verbose) ReportError(kMsgWithReason, Fmt("Cannot delete file '%s', ", v.path.c_str()));
  }
  return 0;
}

// Only RECURSE can return 1. The other forms write a message for each entry that stays and return
// 0, and finding nothing is not a failure.
int DeleteCommand(const std::string& path, const std::string& optionWord) {
  const std::string option = UpperCased(optionWord);
  if (option == "RECURSE") {
    int result = 0;
    WalkTree(path, [&result](const Visit& v) { return DeleteVisitor(v, &result); }, EntryFilter::kTree);
    return result;
  }
  // An unknown or empty option falls through to plain files.
  EntryFilter filter = option == "HIDDEN" ? EntryFilter::kHidden
                       : option == "DIRECTORY" ? EntryFilter::kDirectories
                                               : EntryFilter::kFiles;
  std::vector<ListedEntry> entries = ListEntries(path, filter);
  if (entries.empty()) {
    WriteMessage(kMsgDetail, Fmt("Cannot find file '%s'.", path.c_str()));
    return 0;
  }
  const std::string dir = DirectoryPart(path);
  for (const ListedEntry& e : entries) {
    // These entries stand for the folder itself and its parent, which must not be removed along
    // with its contents.
    if (e.name == "." || e.name == "..") continue;
    const std::string full = dir + e.name;
    if (e.attributes & fs::kAttrDirectory) {
      if (!fs::RemoveDirectory(full)) WriteMessage(kMsgDetail, Fmt("Cannot delete directory '%s'.", full.c_str()));
    } else {
      Verbose(Fmt("Deleting '%s'...", full.c_str()));
      if (!fs::DeleteFile(full)) WriteMessage(kMsgDetail, Fmt("Cannot delete file '%s'.", full.c_str()));
    }
  }
  return 0;
}

bool IsDrive(const std::string& prefix) { return prefix.size() == 2 && prefix[1] == ':'; }

// Creates each missing level from the top down. C:\a\b gets a closing backslash so that the last
// level also ends in one; the prefixes are then C:, which is skipped, C:\a and C:\a\b.
void MakeDirectoryPath(std::string path, int lineNumber) {
  if (path.empty() || path.back() != '\\') path += '\\';
  Verbose(Fmt("Creating directory '%s'.", path.c_str()));
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    // A prefix ends where a backslash follows another character, so doubled backslashes do not
    // yield an extra level.
    if (path[i + 1] != '\\' || path[i] == '\\') continue;
    const std::string prefix = path.substr(0, i + 1);
    // A drive needs no creating; a first level without a drive does.
    if (IsDrive(prefix)) continue;
    if (fs::GetAttributes(prefix) != fs::kInvalidAttributes) {
      Verbose(Fmt("Directory '%s' exists. Skipping...", prefix.c_str()));
      continue;
    }
    // Read straight after the failed query, before another file call can replace it. 5 is access
    // denied, 2 file not found and 3 path not found.
    uint32_t why = fs::LastError();
    if (why == 5) {
      ReportError(kMsgDetail, Fmt("Line %d: Accessing directory '%s' failed. No permission!", lineNumber, prefix.c_str()));
      g_errorFlag = true;
      return;
    }
    if (why != 2 && why != 3) continue;
    if (!fs::CreateDirectory(prefix)) {
      ReportError(kMsgDetail, Fmt("Line %d: Creating directory '%s' failed!", lineNumber, prefix.c_str()));
      g_errorFlag = true;
    }
    Verbose(Fmt("Creating '%s'.", prefix.c_str()));
  }
}

// 0 found, 1 the file cannot be read, 2 not found.
int FindPhraseInFile(const std::string& variable, const std::string& file, const std::string& phraseArgument) {
  const std::string phrase = StripQuotes(phraseArgument);
  fs::FileHandle h = fs::OpenFile(file, fs::kAccessReadWrite, fs::kShareReadWrite, fs::Disposition::kOpenExisting);
  if (h == fs::kInvalidFile) {
    ReportError(kMsgWithReason, Fmt("Cannot open file '%s' for line fetch, ", file.c_str()));
    return 1;
  }
  int64_t size = fs::FileSize(h);
  if (size < 0) {
    ReportError(kMsgWithReason, Fmt("Cannot 'stat' file '%s' for line fetch, ", file.c_str()));
    fs::CloseFile(h);
    return 1;
  }
  // A phrase beyond the first 32767 bytes is not found.
  std::string text(static_cast<size_t>(size < kPhraseWindow ? size : kPhraseWindow), '\0');
  uint32_t got = 0;
  bool read = fs::ReadFile(h, text.data(), static_cast<uint32_t>(text.size()), &got);
  fs::CloseFile(h);
  if (!read) {
    ReportError(kMsgWithReason, "Cannot read file, ");
    return 1;
  }
  // Cut to what was read, so that leftover zero bytes are not searched.
  text.resize(got);
  if (text.empty()) return 2;
  // The position found in the upper-case copy is used as an index into the original text, so both
  // must have the same length.
  size_t at = UpperCased(text).find(UpperCased(phrase));
  if (at == std::string::npos) return 2;
  // Widens the hit to its whole line. In "a=1\r\nPath=x\r\n" the phrase "path" is at 5, the line
  // runs from 5 to 11, and "Path=x" is stored as written in the file.
  size_t begin = at;
  while (begin > 0 && text[begin - 1] != '\r' && text[begin - 1] != '\n') --begin;
  size_t end = text.find_first_of("\r\n", at);
  std::string found = text.substr(begin, (end == std::string::npos ? text.size() : end) - begin);
  if (found.size() > kFoundLineMax) found.resize(kFoundLineMax);
  long lineNumber = 1;
  // Counts only \n, so a \r\n pair is one line end.
  for (size_t i = 0; i < at; ++i) lineNumber += text[i] == '\n';
  if (g_settings.verbose)
    WriteMessage(kMsgDetail, Fmt("Phrase '%s' found in line %ld of '%s'.", phrase.c_str(), lineNumber, file.c_str()));
  SetVariable(variable, found);
  return 0;
}

// 0, or 1 when the variable name does not begin with "$"; *found tells whether it was set.
int FindFileInTree(const std::string& variable, const std::string& pattern, const std::string& name, bool exact,
                   bool* found) {
  *found = false;
  if (variable.empty() || variable[0] != '$') return 1;
  const std::string wanted = exact ? name : UpperCased(name);
  std::string hit;
  // Visits the tree until the last component of a path equals the wanted name as a whole. The
  // visitor returns 0 to go on and 3 to stop at the first hit, and that 3 comes back as the result
  // of the walk.
  int stop = WalkTree(
      pattern,
      [&](const Visit& v) {
        std::string last = v.path.substr(DirectoryPart(v.path).size());
        if ((exact ? last : UpperCased(last)) != wanted) return 0;
        hit = v.path;
        return 3;
      },
      EntryFilter::kTree);
  if (stop == 3) {
    SetVariable(variable, hit);
    *found = true;
  }
  return 0;
}

// Walks environ itself because names match here in any case, which getenv does not do on POSIX.
// The first match wins.
bool EnvironmentValue(const std::string& name, std::string* value) {
  for (char** e = environ; e && *e; ++e) {
    // The first = ends the name, so a value may contain more of them. Entries without one are
    // passed over.
    const char* eq = strchr(*e, '=');
    if (eq && EqualNoCase(std::string_view(*e, static_cast<size_t>(eq - *e)), name)) {
      *value = eq + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

LineResult CmdCopy(Line& line) {
  std::string source, target;
  if (!ExpandWord(line, 1, &source) || !ExpandWord(line, 2, &target)) return kLineMissingVariable;
  if (!source.empty() && source.back() == '\\') source += "*.*";
  const std::string dir = DirectoryPart(source);
  std::vector<ListedEntry> entries = ListEntries(source, EntryFilter::kFiles);
  if (entries.empty()) {
    ReportError(kMsgDetail, Fmt("Invalid source path: '%s'", source.c_str()));
    g_errorFlag = true;
    return kLineDone;
  }
  for (const ListedEntry& e : entries) {
    if (e.name.size() < 3 && e.name[0] == '.') {
      Verbose(Fmt("Skipping '%s'...", e.name.c_str()));
      continue;
    }
    Verbose(Fmt("Copying '%s'...", (dir + e.name).c_str()));
    // A file that fails sets the error flag, and the loop carries on with the rest.
    if (CopyOneFile(dir + e.name, target, line.Word(3)) != 0) {
      ReportError(kMsgDetail, Fmt("Line %d: Copy '%s' to '%s' failed !", line.number, (dir + e.name).c_str(), target.c_str()));
      g_errorFlag = true;
    }
  }
  return kLineDone;
}

LineResult CmdDelete(Line& line) {
  std::string path;
  if (!ExpandWord(line, 1, &path)) return kLineMissingVariable;
  // This failure can come only from the RECURSE form.
  if (DeleteCommand(path, line.Word(2)) != 0) return CommandFailed(Fmt("Failed to remove '%s'!", path.c_str()));
  return kLineDone;
}

LineResult CmdMakeDir(Line& line) {
  std::string path;
  if (!ExpandWord(line, 1, &path)) return kLineMissingVariable;
  MakeDirectoryPath(path, line.number);
  return kLineDone;
}

LineResult CmdRename(Line& line) {
  std::string from, to;
  if (!ExpandWord(line, 1, &from) || !ExpandWord(line, 2, &to)) return kLineMissingVariable;
  // Relative names are made full first, so that both have a drive letter to compare. If either
  // cannot be resolved the rename fails.
  std::optional<std::string> fullFrom = fs::FullPath(from), fullTo = fs::FullPath(to);
  // A rename stays on its drive.
  bool sameDrive = fullFrom && fullTo && plat::core::AsciiUpper((*fullFrom)[0]) == plat::core::AsciiUpper((*fullTo)[0]);
  if (!sameDrive || !fs::MoveFile(from, to))
    return CommandFailed(Fmt("Line %d: Renaming '%s' to '%s' failed!", line.number, from.c_str(), to.c_str()));
  Verbose(Fmt("Renamed '%s' to '%s'.", from.c_str(), to.c_str()));
  return kLineDone;
}

// Has three forms. ENVIRONMENT as the second word looks up an environment variable; a second word
// that exists as a path has its text searched for a phrase; anything else is taken as the pattern
// from which a tree is searched for a file name.
LineResult CmdSearch(Line& line) {
  const std::string& variable = line.Word(1);
  std::string where, what;
  if (UpperCased(line.Word(2)) == "ENVIRONMENT") {
    if (!ExpandWord(line, 3, &what)) return kLineMissingVariable;
    std::string value;
    // A name that is not in the environment leaves the variable unchanged and raises no error
    // flag.
    if (EnvironmentValue(StripQuotes(what), &value)) SetVariable(variable, value);
    return kLineDone;
  }
  if (!ExpandWord(line, 2, &where) || !ExpandWord(line, 3, &what)) return kLineMissingVariable;
  if (fs::GetAttributes(where) != fs::kInvalidAttributes) {
    int result = FindPhraseInFile(variable, where, what);
    // An unreadable file fails the command, while a missing phrase only sets the error flag and
    // the line counts as done.
    if (result == 1) return CommandFailed(Fmt("Line %d: Error searching '%s' !", line.number, where.c_str()));
    if (result == 2) {
      WriteMessage(kMsgDetail, Fmt("Line %d: '%s' not found in '%s'.", line.number, what.c_str(), where.c_str()));
      g_errorFlag = true;
    }
    return kLineDone;
  }
  // CASE affects only the file name search; phrases are matched in any case.
  const bool exact = UpperCased(line.Word(4)) == "CASE";
  Verbose(Fmt("Searching from '%s' for file '%s'", where.c_str(), what.c_str()));
  bool found = false;
  // Nonzero here means a variable name without a leading $. A file that is not found sets the
  // error flag without a message.
  if (FindFileInTree(variable, where, what, exact, &found) != 0) {
    ReportError(kMsgNotice, Fmt("Line %d: '%s' is not a valid variable name!", line.number, variable.c_str()));
    g_errorFlag = true;
  } else if (!found) {
    g_errorFlag = true;
  }
  return kLineDone;
}

}  // namespace vorlun
