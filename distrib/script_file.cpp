/*
 * Finds, checks and loads the script, and owns it as a linked list of numbered lines.
 * CheckScriptFormat judges the file by its first bytes only; LoadScript opens it again and reads
 * it whole, LoadScriptBytes cuts it into lines and AddScriptLine appends each one. Pointers from
 * FirstScriptLine stay valid until FreeScript deletes the nodes.
 */
#include <new>
#include <string>

#include "distrib/messages.h"
#include "distrib/script.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "platform/fs/file.h"

namespace vorlun {
namespace {

constexpr size_t kCheckBytes = 1024;
constexpr size_t kLoadLineMax = 1023;
constexpr size_t kCommentColumn = 55;

// Either both pointers are null or both are set, and the next pointer of the last node is null.
ScriptLine* g_first = nullptr;
ScriptLine* g_last = nullptr;

// The script as typed, else under the start directory. Needs its size, as the loader does.
plat::fs::FileHandle OpenScript() {
  // The typed name goes first, so a full path works even though scriptPath puts the start
  // directory in front of it.
  for (const std::string* name : {&g_names.script, &g_names.scriptPath}) {
    plat::fs::FileHandle h = plat::fs::OpenFile(*name, plat::fs::kAccessRead, plat::fs::kShareRead,
                                                plat::fs::Disposition::kOpenExisting);
    if (h == plat::fs::kInvalidFile) continue;
    // Turning away files with a negative size lets LoadScript convert the size to size_t.
    if (plat::fs::FileSize(h) >= 0) return h;
    plat::fs::CloseFile(h);
  }
  return plat::fs::kInvalidFile;
}

bool ReadBytes(plat::fs::FileHandle h, std::string& out, size_t count) {
  out.assign(count, '\0');
  size_t got = 0;
  // One read may deliver less than was asked for, so reading goes on until the count is reached or
  // a read brings nothing.
  while (got < count) {
    uint32_t done = 0;
    if (!plat::fs::ReadFile(h, out.data() + got, static_cast<uint32_t>(count - got), &done)) return false;
    if (done == 0) break;
    got += done;
  }
  // Cuts off the unread rest: a 300-byte file read with a count of 1024 leaves 300 bytes.
  out.resize(got);
  return true;
}

}  // namespace

ScriptFormat CheckScriptFormat() {
  plat::fs::FileHandle h = OpenScript();
  if (h == plat::fs::kInvalidFile) {
    ReportError(kMsgNotice, Fmt("Cannot find specified file: '%s'", g_names.scriptPath.c_str()));
    return ScriptFormat::kUnusable;
  }
  std::string head;
  bool ok = ReadBytes(h, head, kCheckBytes);
  if (!ok) {
    // Reported before the file is closed, as closing could replace the error that the reason is
    // taken from.
    ReportError(kMsgWithReason, Fmt("Cannot read specified file '%s', ", g_names.scriptPath.c_str()));
    plat::fs::CloseFile(h);
    return ScriptFormat::kUnusable;
  }
  plat::fs::CloseFile(h);
  // Only text before the first zero byte counts, and the marker must lie completely within the
  // first 1024 bytes.
  head = UpperCased(head.substr(0, head.find('\0')));
  if (Contains(head, "KJP BEGIN")) return ScriptFormat::kKjp;
  if (Contains(head, "[ULBREKQTX]") || Contains(head, "[ULBREK QTX]")) return ScriptFormat::kObsolete;
  ReportError(kMsgNotice, Fmt("Script file format not reckognized: '%s'", g_names.scriptPath.c_str()));
  return ScriptFormat::kUnusable;
}

void LoadScript() {
  plat::fs::FileHandle h = OpenScript();
  if (h == plat::fs::kInvalidFile) {
    ReportError(kMsgNotice, Fmt("Cannot find inf file: '%s'", g_names.scriptPath.c_str()));
    return;
  }
  int64_t size = plat::fs::FileSize(h);
  // Exactly 64000 bytes are still accepted. The limit also keeps the 16-bit line numbers from
  // wrapping, since every line takes at least one byte.
  if (size > static_cast<int64_t>(kScriptMaxBytes)) {
    plat::fs::CloseFile(h);
    ReportError(kMsgNotice, "Script file is too big!");
    return;
  }
  std::string bytes;
  bool ok = ReadBytes(h, bytes, static_cast<size_t>(size));
  if (!ok) {
    ReportError(kMsgWithReason, "Cannot read script file, ");
    plat::fs::CloseFile(h);
    return;
  }
  plat::fs::CloseFile(h);
  LoadScriptBytes(bytes);
}

void LoadScriptBytes(const std::string& bytes) {
  std::string line;
  uint16_t number = 1;
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i++];
    if (c == '\r' || c == '\n') {
      if (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n')) ++i;
      AddScriptLine(number++, line);
      // Characters beyond the 1023rd are dropped; they do not start a new line.
      line.clear();
    } else if (line.size() < kLoadLineMax) {
      line += c;
    }
  }
  // A last line without its line end is a line all the same.
  if (!line.empty()) AddScriptLine(number, line);
}

void AlignComment(std::string& text) {
  size_t at = text.find("/*");
  // A comment that starts within the first six characters stays where it is.
  if (at == std::string::npos || at < 6) return;
  std::string head = text.substr(0, at);
  if (head.size() < kCommentColumn) head.append(kCommentColumn - head.size(), ' ');
  text = head + text.substr(at);
}

void AddScriptLine(uint16_t number, std::string text) {
  ScriptLine* node = nullptr;
  // When memory runs out the list is left untouched. The number is used up all the same, so the
  // following lines keep theirs.
  try {
    AlignComment(text);
    node = new ScriptLine{number, std::move(text), nullptr};
  } catch (const std::bad_alloc&) {
    ReportError(kMsgOutOfMemory, "");  // the line is lost
    return;
  }
  if (g_last) {
    g_last->next = node;
  } else {
    g_first = node;
  }
  g_last = node;
}

ScriptLine* FirstScriptLine() { return g_first; }

void FreeScript() {
  while (g_first) {
    // The link has to be read before its node is deleted.
    ScriptLine* next = g_first->next;
    delete g_first;
    g_first = next;
  }
  // Otherwise the next AddScriptLine would write into a deleted node.
  g_last = nullptr;
}

}  // namespace vorlun
