/*
 * Splits INI text into a list of classified lines, answers lookups from that list and edits it in
 * place. The raw text of each line is kept beside its parsed name and value, so writing back needs
 * no reformatting of lines that were not edited. The file functions hold nothing between calls:
 * each loads the file into a new Document and queries or edits it, and the writing ones then put
 * the whole text back through a temporary file and a rename.
 */
#include "platform/ini/ini.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/ascii.h"

namespace plat::ini {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ReadFile(const std::string& path, std::string& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return true;
}

// The temporary file lies beside the target, so the rename stays within one file system and a
// reader finds either the old content or the new, not a half-written file. The process id in the
// name keeps two processes from writing the same temporary file.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts because buffered data may fail only when it is flushed here.
  ok = (fclose(f) == 0) && ok;
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
  unlink(tmp.c_str());
  return false;
}

// A file that cannot be opened leaves the Document in its default state, with no lines and CRLF
// ends, so lookups find nothing and a first write creates a CRLF file.
Document Load(const std::string& file) {
  Document d;
  std::string text;
  if (ReadFile(file, text)) d.Parse(text);
  return d;
}

}  // namespace

void Document::Parse(std::string_view text) {
  lines_.clear();
  // A single CRLF anywhere selects CRLF for the whole document, since Text puts the same end after
  // every line: "a\r\nb\n" comes back as "a\r\nb\r\n".
  eol_ = text.find("\r\n") != std::string_view::npos || text.empty() ? "\r\n" : "\n";
  finalEol_ = text.empty() || text.back() == '\n' || text.back() == '\r';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    // CRLF is one line end, while a lone CR or LF also ends a line. In "a\r\nb" the CR is at 1,
    // pos becomes 2, and this step moves it to 3, so no empty line appears between a and b.
    if (end != std::string_view::npos && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    Line line;
    line.raw = std::string(raw);
    std::string_view t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      line.kind = 1;
      // For "[ Main ]" close is 7, so six characters are taken from index 1 and trimmed to "Main".
      // Text after the bracket is ignored here but survives in raw. Without a closing bracket the
      // rest of the line is the name.
      line.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
      size_t eq = t.find('=');
      // A line without '=' stays kind 0: lookups pass over it, but Text still writes it.
      if (eq != std::string_view::npos) {
        line.kind = 2;
        line.name = std::string(Trim(t.substr(0, eq)));
        std::string_view v = Trim(t.substr(eq + 1));
        // The length check keeps a single quote character from serving as both ends. Trimming came
        // before this, so blanks inside the quotes are kept.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        line.value = std::string(v);
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::string Document::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

// Finds the first header of that name, even when the section is repeated further down.
long Document::SectionStart(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == 1 && core::EqualNoCase(lines_[i].name, section)) return static_cast<long>(i);
  }
  return -1;
}

// Blank lines and comments before the next header belong to the section, so this may lie well past
// its last key.
size_t Document::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != 1) ++i;
  return i;
}

// Goes through every section of that name in file order, and the first matching key wins. The
// pointer refers into lines_, so it must not be used after the Document is changed, parsed again
// or destroyed.
const std::string* Document::Find(std::string_view section, std::string_view key) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != 1 || !core::EqualNoCase(lines_[i].name, section)) continue;
    for (size_t j = i + 1, end = SectionEnd(i); j < end; ++j) {
      if (lines_[j].kind == 2 && core::EqualNoCase(lines_[j].name, key)) return &lines_[j].value;
    }
  }
  return nullptr;
}

std::vector<std::string> Document::Sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.kind != 1) continue;
    bool seen = false;
    // Compares with the names already collected, so the spelling and position of the first
    // occurrence are the ones returned.
    for (const std::string& s : out) seen = seen || core::EqualNoCase(s, l.name);
    if (!seen) out.push_back(l.name);
  }
  return out;
}

std::vector<std::string> Document::Keys(std::string_view section) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != 1 || !core::EqualNoCase(lines_[i].name, section)) continue;
    for (size_t j = i + 1, end = SectionEnd(i); j < end; ++j) {
      if (lines_[j].kind != 2) continue;
      bool seen = false;
      for (const std::string& k : out) seen = seen || core::EqualNoCase(k, lines_[j].name);
      if (!seen) out.push_back(lines_[j].name);
    }
  }
  return out;
}

void Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  Line entry;
  entry.kind = 2;
  entry.name = std::string(key);
  entry.value = std::string(value);
  entry.raw = entry.name + "=" + entry.value;
  long header = SectionStart(section);
  if (header < 0) {
    // Sets the new section apart with a blank line, unless the document is empty or already ends
    // in one.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    Line h;
    h.kind = 1;
    h.name = std::string(section);
    h.raw = "[" + h.name + "]";
    lines_.push_back(h);
    lines_.push_back(entry);
    finalEol_ = true;
    return;
  }
  size_t end = SectionEnd(static_cast<size_t>(header));
  // Starting at the header puts the first key of an empty section right below it. With [A], x=1, a
  // blank line and [B], lastKey ends as 1 and the new key goes in at 2, ahead of the blank line.
  size_t lastKey = static_cast<size_t>(header);
  for (size_t j = static_cast<size_t>(header) + 1; j < end; ++j) {
    if (lines_[j].kind != 2) continue;
    if (core::EqualNoCase(lines_[j].name, key)) {
      entry.name = lines_[j].name;  // keep the case the file has
      // The line is rebuilt from name and value, so indentation, quotes and blanks around '=' are
      // not carried over from the old one.
      entry.raw = entry.name + "=" + entry.value;
      lines_[j] = entry;
      return;
    }
    lastKey = j;
  }
  lines_.insert(lines_.begin() + static_cast<long>(lastKey) + 1, entry);
  // When the new key has become the last line, it gets a line end even if the old last line had
  // none.
  if (lastKey + 1 == lines_.size() - 1) finalEol_ = true;
}

bool Document::Remove(std::string_view section, std::string_view key) {
  long header = SectionStart(section);
  if (header < 0) return false;
  size_t end = SectionEnd(static_cast<size_t>(header));
  for (size_t j = static_cast<size_t>(header) + 1; j < end; ++j) {
    if (lines_[j].kind == 2 && core::EqualNoCase(lines_[j].name, key)) {
      lines_.erase(lines_.begin() + static_cast<long>(j));
      return true;
    }
  }
  return false;
}

bool Document::RemoveSection(std::string_view section) {
  long header = SectionStart(section);
  if (header < 0) return false;
  size_t end = SectionEnd(static_cast<size_t>(header));
  // Takes everything up to the next header, including comments and blank lines that stand just
  // above that header.
  lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<long>(end));
  return true;
}

std::string GetString(const std::string& file, std::string_view section, std::string_view key, std::string_view def) {
  Document d = Load(file);
  const std::string* v = d.Find(section, key);
  // The value is copied out here because v points into d, which is destroyed on return.
  return v ? *v : std::string(def);
}

bool HasKey(const std::string& file, std::string_view section, std::string_view key) {
  return Load(file).Find(section, key) != nullptr;
}

// "42abc" gives 42 and "-7" gives -7. A '-' without a digit after it, a leading '+' or an empty
// value gives def, and the terminator of c_str stops the digit loop.
long GetInt(const std::string& file, std::string_view section, std::string_view key, long def) {
  Document d = Load(file);
  const std::string* v = d.Find(section, key);
  if (!v) return def;
  const char* s = v->c_str();
  bool neg = *s == '-';
  if (neg) ++s;
  if (*s < '0' || *s > '9') return def;
  long n = 0;
  while (*s >= '0' && *s <= '9') n = n * 10 + (*s++ - '0');
  return neg ? -n : n;
}

std::vector<std::string> Sections(const std::string& file) { return Load(file).Sections(); }

std::vector<std::string> Keys(const std::string& file, std::string_view section) { return Load(file).Keys(section); }

bool WriteString(const std::string& file, std::string_view section, std::string_view key, std::string_view value) {
  Document d = Load(file);
  d.Set(section, key, value);
  return WriteFileAtomically(file, d.Text());
}

bool DeleteKey(const std::string& file, std::string_view section, std::string_view key) {
  Document d = Load(file);
  // A key that is not found counts as success and the file is not rewritten, so deleting from a
  // missing file does not create it.
  if (!d.Remove(section, key)) return true;
  return WriteFileAtomically(file, d.Text());
}

bool DeleteSection(const std::string& file, std::string_view section) {
  Document d = Load(file);
  if (!d.RemoveSection(section)) return true;
  return WriteFileAtomically(file, d.Text());
}

}  // namespace plat::ini
