// INSERT, REMOVE, REPLACE, SETINI and GETINI: each reads the whole file, changes the image in
// memory and writes it back over the file. Matching is by text, without regard to letter case
// unless stated. New lines take the line end the file already uses (CR LF for a new file).
#include <optional>
#include <string>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/fs.h"

namespace vorlun {
namespace {

namespace fs = plat::fs;

// Largest file size accepted, itself included. It keeps the casts to uint32_t in ReadImage
// lossless; the message there spells the number out and has to change with it.
constexpr int64_t kMaxFileSize = 65535;
constexpr size_t kMaxValue = 512;
constexpr size_t kMaxGrowth = 1000;

// Owns the open file together with its contents, so every early return closes it. Pass it by
// pointer: a copy would close the same handle twice.
struct Image {
  fs::FileHandle handle = fs::kInvalidFile;
  std::string bytes;
  ~Image() {
    if (handle != fs::kInvalidFile) fs::CloseFile(handle);
  }
};

struct OpenMessages {
  const char* open;
  const char* stat;
  MessageLevel statLevel = kMsgWithReason;
};

// Opens the file and loads all of it. On false the error is already reported and the handle is
// left to the Image destructor; on true it stays open, because WriteImage writes through the same
// handle.
bool ReadImage(const std::string& file, uint32_t access, fs::Disposition disposition, const OpenMessages& m,
               Image* image) {
  image->handle = fs::OpenFile(file, access, fs::kShareRead, disposition);
  if (image->handle == fs::kInvalidFile) {
    ReportError(kMsgWithReason, Fmt(m.open, file.c_str()));
    return false;
  }
  int64_t size = fs::FileSize(image->handle);
  if (size < 0) {
    ReportError(m.statLevel, Fmt(m.stat, file.c_str()));
    return false;
  }
  if (size > kMaxFileSize) {
    ReportError(kMsgNotice, Fmt("File '%s' is larger than 65535 bytes!", file.c_str()));
    return false;
  }
  image->bytes.assign(static_cast<size_t>(size), '\0');
  uint32_t got = 0;
  if (!fs::ReadFile(image->handle, image->bytes.data(), static_cast<uint32_t>(size), &got) || got != size) {
    ReportError(kMsgWithReason, "Cannot read file, ");
    return false;
  }
  return true;
}

// Writes the image from the start and cuts the file after it; a short write is a failure.
bool WriteImage(const std::string& file, Image* image) {
  uint32_t put = 0;
  // The read left the file position at the end, hence the seek. Each step runs only if the one
  // before it succeeded, and the cut comes last because it takes the position the write reached.
  bool ok = fs::SeekFile(image->handle, 0, fs::kSeekBegin) == 0 &&
            fs::WriteFile(image->handle, image->bytes.data(), static_cast<uint32_t>(image->bytes.size()), &put) &&
            put == image->bytes.size() && fs::SetEndOfFile(image->handle);
  if (!ok) ReportError(kMsgWithReason, Fmt("Cannot write specified file '%s', ", file.c_str()));
  return ok;
}

// The first LF decides for the whole text: "a\nb\r\n" gives LF, "a\r\nb\n" gives CR LF. Text
// without an LF, empty or with lone CRs, gets CR LF.
std::string LineEnd(const std::string& text) {
  size_t lf = text.find('\n');
  if (lf != std::string::npos && (lf == 0 || text[lf - 1] != '\r')) return "\n";
  return "\r\n";
}

bool IsEol(char c) { return c == '\r' || c == '\n'; }

// Searches upper-cased copies but returns an index into the original text, which holds only while
// UpperCased keeps the length. An empty part is found at from itself, unless from is past the end.
size_t FindNoCase(const std::string& text, const std::string& part, size_t from = 0) {
  if (part.empty()) return from <= text.size() ? from : std::string::npos;
  return UpperCased(text).find(UpperCased(part), from);
}

size_t LineStart(const std::string& text, size_t at) {
  while (at > 0 && !IsEol(text[at - 1])) --at;
  return at;
}
size_t LineStop(const std::string& text, size_t at) {
  while (at < text.size() && !IsEol(text[at])) ++at;
  return at;
}
// Past one line end (CR LF, LF or CR) at at.
size_t PastLineEnd(const std::string& text, size_t at) {
  // At most one CR and one LF are passed, so "\n\n" moves on by one and the blank line remains.
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

// Makes sure the image ends with a line end (when it holds anything).
void EndLastLine(std::string& text, const std::string& eol) {
  if (!text.empty() && !IsEol(text.back())) text += eol;
}

enum class InsertForm { kFirstLine, kLastLine, kLineStarts, kLineEnds, kSectionStart, kSectionEnd };

// Puts text in place; anchor is the marker or the section header of the forms that have one.
void Insert(std::string& img, InsertForm form, const std::string& anchor, const std::string& text, bool nodup) {
  const std::string eol = LineEnd(img);
  switch (form) {
    case InsertForm::kFirstLine:
      img.insert(0, text + eol);
      return;
    case InsertForm::kLastLine:
      if (!img.empty() && img.back() == 26) img.pop_back();  // Ctrl-Z ends old text files
      EndLastLine(img, eol);
      img += text + eol;
      return;
    default:
      break;
  }
  // With no match, marker and section forms alike append the anchor as a line of its own and the
  // text as the next.
  size_t found = FindNoCase(img, anchor);
  if (found == std::string::npos) {
    EndLastLine(img, eol);
    img += anchor + eol + text + eol;
    return;
  }
  if (form == InsertForm::kSectionEnd) {
    // After the last line of the last such section, before the blank lines that part it from
    // the next one.
    size_t last = found;
    for (size_t at = found; at != std::string::npos; at = FindNoCase(img, anchor, at + 1)) last = at;
    size_t body = last + anchor.size();
    size_t next = img.find('[', body);
    // The section ends at the next '[' or at the end of the file. In "[A]\r\nx=1\r\n\r\n[B]" put
    // moves from 12 back to 8, the end of "x=1", and the text goes in at 10, ahead of the blank
    // line.
    size_t put = next == std::string::npos ? img.size() : next;
    while (put > body && IsEol(img[put - 1])) --put;
    // Matters when the '[' stands inside a line: the insertion then waits for the end of that line
    // and does not split it.
    put = LineStop(img, put);
    if (put == img.size()) img += eol;
    img.insert(PastLineEnd(img, put), text + eol);
    return;
  }
  for (size_t at = found; at != std::string::npos; at = FindNoCase(img, anchor, at)) {
    size_t put;
    if (form == InsertForm::kSectionStart) {
      put = LineStop(img, at + anchor.size());
      if (put == img.size()) img += eol;
      put = PastLineEnd(img, put);
      img.insert(put, text + eol);
      // Resumes behind the inserted line, so an anchor contained in the text itself is not found
      // again.
      at = put + text.size() + eol.size();
    } else {
      put = form == InsertForm::kLineStarts ? LineStart(img, at) : LineStop(img, at);
      img.insert(put, text);
      // In both forms this index still lies in the marker's line, so going on from its end gives
      // each line one insertion, however often it holds the marker. With marker "x" and text ";"
      // at line starts, "x x" becomes ";x x".
      at = LineStop(img, at + text.size());
    }
    if (nodup) break;
  }
}

int InsertText(const std::string& file, const std::string& where, const std::string& w3, const std::string& w4,
               const std::string& w5) {
  const bool nodup = UpperCased(w4) == "NODUP" || UpperCased(w5) == "NODUP";
  // For BEGINNING and END, a fourth word of one character or NODUP leaves w3 as the text of a new
  // first or last line; otherwise w3 is the marker and w4 the text.
  const bool w4Given = w4.size() >= 2 && UpperCased(w4) != "NODUP";
  const std::string up = UpperCased(where);
  InsertForm form;
  std::string anchor, text = w3;
  if (up == "BEGINNING" || up == "END") {
    if (w4Given) {
      form = up == "BEGINNING" ? InsertForm::kLineStarts : InsertForm::kLineEnds;
      anchor = w3;
      text = w4;
    } else {
      form = up == "BEGINNING" ? InsertForm::kFirstLine : InsertForm::kLastLine;
    }
  } else if (!up.empty() && up[0] == '[') {
    // "[boot" and "[boot]" both give "[BOOT]", which is also how a section that has to be created
    // is written.
    anchor = up.back() == ']' ? up : up + "]";
    form = UpperCased(w3) == "END" ? InsertForm::kSectionEnd : InsertForm::kSectionStart;
    if (UpperCased(w3) == "END" || UpperCased(w3) == "BEGINNING") text = w4;
  } else {
    // Rejected before the file is opened, because opening would create a missing one.
    ReportError(kMsgDetail, Fmt("Don't know where to put '%s' (beginning,end,section?)!", up.c_str()));
    return 1;
  }
  Image image;
  if (!ReadImage(file, fs::kAccessReadWrite, fs::Disposition::kOpenAlways,
                 {"Cannot open/create file '%s' for insertion, ", "Cannot 'stat' file '%s' for insertion, "}, &image))
    return 1;
  // Any occurrence counts, even inside a longer line or another section, and the command then
  // succeeds with the file untouched.
  if (nodup && !image.bytes.empty() && FindNoCase(image.bytes, text) != std::string::npos) {
    Verbose(Fmt("No insertion of '%s', duplicate exists.", text.c_str()));
    return 0;
  }
  Insert(image.bytes, form, anchor, text, nodup);
  return WriteImage(file, &image) ? 0 : 1;
}

// Removes the first line that contains text, or with ALL every such line. No match is a success
// and the file is not rewritten.
int RemoveLines(const std::string& file, const std::string& text, const std::string& option) {
  Image image;
  if (!ReadImage(file, fs::kAccessReadWrite, fs::Disposition::kOpenExisting,
                 {"Cannot open/create file '%s' for line removal, ", "Cannot 'stat' file '%s' for line removal, "},
                 &image))
    return 1;
  std::string& img = image.bytes;
  const bool all = UpperCased(option) == "ALL";
  bool removed = false;
  for (size_t at = text.empty() ? std::string::npos : FindNoCase(img, text); at != std::string::npos;
       at = FindNoCase(img, text, at)) {
    size_t begin = LineStart(img, at);
    size_t stop = LineStop(img, at);
    size_t end = stop;
    if (end < img.size()) ++end;
    // Takes the LF of a CR LF pair, but in "\n\n" the second LF is the same character and stays as
    // the next blank line.
    if (end < img.size() && IsEol(img[end]) && img[end] != img[end - 1]) ++end;
    Verbose(Fmt("Removing line '%s' from file '%s'", img.substr(begin, stop - begin).c_str(), file.c_str()));
    img.erase(begin, end - begin);
    removed = true;
    at = begin;
    if (!all) break;
  }
  if (!removed) {
    Verbose(Fmt("Word '%s' not found in file.", text.c_str()));
    return 0;
  }
  return WriteImage(file, &image) ? 0 : 1;
}

int ReplaceWords(const std::string& from, const std::string& to, const std::string& file, const std::string& o1,
                 const std::string& o2) {
  if (from.empty()) {
    // An empty text would be found everywhere and never end.
    ReportError(kMsgNotice, "Nothing to replace: the text to replace is empty!");
    return 1;
  }
  Image image;
  if (!ReadImage(file, fs::kAccessReadWrite, fs::Disposition::kOpenExisting,
                 {"Cannot open file '%s' for word replacement, ", "Cannot 'stat' file '%s' for word replacement, "},
                 &image))
    return 1;
  const bool all = UpperCased(o1) == "ALL" || UpperCased(o2) == "ALL";
  const bool nocase = UpperCased(o1) == "NOCASE" || UpperCased(o2) == "NOCASE";
  // Works on a copy: image.bytes keeps the original size for the growth test, and giving up leaves
  // it unchanged.
  std::string img = image.bytes;
  bool replaced = false;
  for (size_t at = nocase ? FindNoCase(img, from) : img.find(from); at != std::string::npos;
       at = nocase ? FindNoCase(img, from, at) : img.find(from, at)) {
    Verbose(Fmt("Replacing '%s' with '%s'.", from.c_str(), to.c_str()));
    img.replace(at, from.size(), to);
    replaced = true;
    // A file of 200 bytes may grow to 1200; at 1201 the whole replacement is dropped and 0
    // returned, so the command does not count as failed.
    if (img.size() > image.bytes.size() + kMaxGrowth) {
      ReportError(kMsgNotice, "File increases more than 1000 bytes during replacement. Skipping...");
      return 0;
    }
    // Skips the new text, or replacing "a" by "aa" with ALL would keep finding its own output.
    at += to.size();
    if (!all) break;
  }
  if (!replaced) return 0;
  image.bytes = img;
  return WriteImage(file, &image) ? 0 : 1;
}

std::string Unbracketed(const std::string& section) {
  std::string s = section;
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  return s;
}

// The first entry in [from, next '[') whose whole key, at the start of its line (blanks before
// it allowed), is key in any letter case, directly followed by '='. A key that merely ends
// another one (LOAD in RUNLOAD=) is not it.
size_t FindKey(const std::string& img, size_t from, const std::string& key) {
  size_t limit = img.find('[', from);
  if (limit == std::string::npos) limit = img.size();
  const std::string text = UpperCased(img), entry = UpperCased(key + "=");
  for (size_t at = text.find(entry, from); at != std::string::npos && at < limit; at = text.find(entry, at + 1)) {
    size_t start = at;
    while (start > from && (img[start - 1] == ' ' || img[start - 1] == '\t')) --start;
    // Going back stops at from, just behind the header, so an entry on the header line meets the
    // ']' and is passed over. The returned index is that of the key, not of the blanks before it.
    if (start == 0 || img[start - 1] == '\r' || img[start - 1] == '\n') return at;
  }
  return std::string::npos;
}

int SetIniValue(const std::string& file, const std::string& sectionArgument, const std::string& key,
                const std::string& value) {
  Image image;
  if (!ReadImage(file, fs::kAccessReadWrite, fs::Disposition::kOpenAlways,
                 {"Cannot open/create file '%s' for parameter set, ", "Cannot 'stat' file '%s' for parameter set, "},
                 &image))
    return 1;
  std::string& img = image.bytes;
  const std::string eol = LineEnd(img);
  const std::string section = Unbracketed(sectionArgument);
  size_t header = FindNoCase(img, "[" + section + "]");
  if (header == std::string::npos) {
    Verbose(Fmt("Section '%s' not found.", section.c_str()));
    Verbose(Fmt("Creating new section '%s' in file '%s'.", section.c_str(), file.c_str()));
    // The leading eol finishes an open last line or leaves a blank line before the header; an
    // empty file thus begins with a blank line.
    img += eol + "[" + section + "]" + eol + key + "=" + value + eol;
  } else {
    size_t body = header + section.size() + 2;
    size_t at = FindKey(img, body, key);
    if (at != std::string::npos) {
      size_t start = at + key.size() + 1;
      // One blank after '=' is kept, so "k= old" becomes "k= new"; everything after it up to the
      // line end is replaced.
      if (start < img.size() && img[start] == ' ') ++start;
      size_t stop = LineStop(img, start);
      Verbose(Fmt("Changing section [%s]:'%s' from '%s' to '%s'.", section.c_str(), key.c_str(),
                  img.substr(start, stop - start).c_str(), value.c_str()));
      img.replace(start, stop - start, value);
    } else {
      Verbose(Fmt("Section '%s' found, parameter '%s' not found.", section.c_str(), key.c_str()));
      Verbose(Fmt("Creating new parameter '%s' in file '%s'.", key.c_str(), file.c_str()));
      // A new key becomes the first line of the section, directly under its header.
      size_t put = LineStop(img, body);
      if (put == img.size()) img += eol;
      put = PastLineEnd(img, put);
      img.insert(put, key + "=" + value + eol);
    }
  }
  return WriteImage(file, &image) ? 0 : 1;
}

// The file is opened for reading only. A missing section or key is no failure: the variable is set
// to an empty string and 0 returned, so 1 means the file could not be read.
int GetIniValue(const std::string& variable, const std::string& file, const std::string& sectionArgument,
                const std::string& key) {
  Image image;
  if (!ReadImage(file, fs::kAccessRead, fs::Disposition::kOpenExisting,
                 {"Cannot open/create file '%s' for parameter get, ", "Cannot 'stat' file '%s' for parameter get, ", kMsgDetail},
                 &image))
    return 1;
  const std::string section = Unbracketed(sectionArgument);
  const std::string& img = image.bytes;
  size_t header = FindNoCase(img, "[" + section + "]");
  std::optional<std::string> value;
  if (header != std::string::npos) {
    size_t at = FindKey(img, header + section.size() + 2, key);
    if (at != std::string::npos) {
      size_t start = at + key.size() + 1;
      // Unlike SetIniValue this keeps a blank after '=' as part of the value: "k= 5" gives " 5".
      std::string v = img.substr(start, LineStop(img, start) - start);
      // A value of more than 512 bytes counts as not found.
      if (v.size() <= kMaxValue) value = v;
    }
  }
  if (value) {
    Verbose(Fmt("Section '%s', key '%s' contains '%s'.", section.c_str(), key.c_str(), value->c_str()));
  } else if (header == std::string::npos) {
    Verbose(Fmt("Section '%s' not found.", section.c_str()));
  } else {
    Verbose(Fmt("Section '%s' found, parameter '%s' not found.", section.c_str(), key.c_str()));
  }
  SetVariable(variable, value ? *value : std::string());
  return 0;
}

// Fills out[0] to out[count - 1] from words 1 to count, so out needs room for count strings.
// Quotes go after expansion, so that those a variable brings in can go too.
bool ExpandStripped(const Line& line, size_t count, std::string* out) {
  for (size_t i = 0; i < count; ++i) {
    if (!ExpandWord(line, i + 1, &out[i])) return false;
    out[i] = StripQuotes(out[i]);
  }
  return true;
}

}  // namespace

LineResult CmdInsert(Line& line) {
  std::string w[4];
  if (!ExpandStripped(line, 4, w)) return kLineMissingVariable;
  if (InsertText(w[0], w[1], w[2], w[3], StripQuotes(line.Word(5))) != 0)
    return CommandFailed(Fmt("Line %d: Inserting '%s' in file '%s' failed!", line.number, w[2].c_str(), w[0].c_str()));
  return kLineDone;
}

LineResult CmdRemove(Line& line) {
  std::string w[2];
  if (!ExpandStripped(line, 2, w)) return kLineMissingVariable;
  if (RemoveLines(w[0], w[1], line.Word(3)) != 0)
    return CommandFailed(Fmt("Line %d: Removing line '%s' in file '%s' failed!", line.number, w[1].c_str(), w[0].c_str()));
  return kLineDone;
}

// The file is the third word here, after the old and the new text; the options in words 4 and 5
// are not expanded.
LineResult CmdReplace(Line& line) {
  std::string w[3];
  if (!ExpandStripped(line, 3, w)) return kLineMissingVariable;
  if (ReplaceWords(w[0], w[1], w[2], line.Word(4), line.Word(5)) != 0)
    return CommandFailed(Fmt("Line %d: Replacing '%s' in file '%s' failed!", line.number, w[0].c_str(), w[2].c_str()));
  return kLineDone;
}

LineResult CmdSetIni(Line& line) {
  std::string w[4];
  if (!ExpandStripped(line, 4, w)) return kLineMissingVariable;
  if (SetIniValue(w[0], w[1], w[2], w[3]) != 0)
    return CommandFailed(Fmt("Line %d: Could not set variable '%s'!", line.number, w[2].c_str()));
  return kLineDone;
}

// Word 1 names the variable to set and must not be expanded to its value, so ExpandStripped, which
// starts at word 1, does not fit here.
LineResult CmdGetIni(Line& line) {
  std::string w[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!ExpandWord(line, i + 2, &w[i])) return kLineMissingVariable;
    w[i] = StripQuotes(w[i]);
  }
  if (GetIniValue(line.Word(1), w[0], w[1], w[2]) != 0)
    return CommandFailed(Fmt("Line %d: Could not get variable '%s'!", line.number, w[2].c_str()));
  return kLineDone;
}

}  // namespace vorlun
