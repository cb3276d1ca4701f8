/*
 * Turns REGEDIT4 text into a tree of keys and back, carrying along the lines it cannot interpret.
 * Parsing goes line by line with a current key: values go into that key, and other lines into its
 * kept lines or, with no current key, into the hive's outside lines. Formatting walks the tree
 * depth first and gives each value a spelling that the value reader turns back into the same type
 * and bytes. HiveDamage is a separate check for the caller to make first, as ParseHive itself
 * rejects nothing.
 */
#include "platform/registry/hive_text.h"

#include <cstdio>

#include "platform/registry/registry.h"

namespace plat::registry::detail {
namespace {

constexpr char kHeader[] = "REGEDIT4";
constexpr char kEol[] = "\r\n";
constexpr size_t kHexLineWidth = 76;

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[0] == '"'; a backslash takes the next character literally.
// On success s is left after the closing quote.
bool ReadQuoted(std::string_view& s, std::string* out) {
  if (s.empty() || s[0] != '"') return false;
  out->clear();
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      // A backslash as the last character has nothing to take, so the text counts as unclosed. On
      // failure s has not moved, but out may hold part of the text.
      if (++i == s.size()) return false;
      out->push_back(s[i]);
    } else if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    } else {
      out->push_back(c);
    }
  }
  return false;
}

// Up to 8 hex digits and nothing after them.
bool ReadDword(std::string_view s, uint32_t* out) {
  s = TrimRight(s);
  // Eight digits fill the 32 bits exactly, so the shift below never pushes a digit out.
  if (s.empty() || s.size() > 8) return false;
  uint32_t v = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

// "hex:01,02" or "hex(7):41,00", continuations already joined.
bool ReadHex(std::string_view s, uint32_t* type, std::vector<uint8_t>* data) {
  s.remove_prefix(3);  // "hex"
  *type = kTypeBinary;
  if (!s.empty() && s[0] == '(') {
    size_t close = s.find(')');
    // In "(7):41,00" close is 2 and the type text is "7"; "()" has close 1 and is refused. The
    // type is read as hex, so hex(10) means type 16, matching the %x in FormatValue.
    if (close == std::string_view::npos || close < 2 || !ReadDword(s.substr(1, close - 1), type)) return false;
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s[0] != ':') return false;
  s.remove_prefix(1);
  data->clear();
  s = TrimLeft(TrimRight(s));
  // Each round takes a byte of one or two digits and the comma after it: "1,2f" gives 01 2f. A
  // comma at the very end is accepted, two bytes without a comma between them are not.
  while (!s.empty()) {
    int hi = HexDigit(s[0]);
    if (hi < 0) return false;
    int value = hi;
    size_t used = 1;
    if (s.size() > 1 && HexDigit(s[1]) >= 0) {
      value = hi << 4 | HexDigit(s[1]);
      used = 2;
    }
    data->push_back(static_cast<uint8_t>(value));
    s = TrimLeft(s.substr(used));
    if (s.empty()) break;
    if (s[0] != ',') return false;
    s = TrimLeft(s.substr(1));
  }
  return true;
}

// When this returns false, type and data may already have been written, so the caller must not use
// them.
bool ReadValueText(std::string_view s, uint32_t* type, std::vector<uint8_t>* data) {
  if (!s.empty() && s[0] == '"') {
    std::string text;
    if (!ReadQuoted(s, &text) || !TrimRight(s).empty()) return false;
    *type = kTypeString;
    data->assign(text.begin(), text.end());
    // The text form leaves out the closing NUL, the stored value has it: "ab" becomes the bytes 61
    // 62 00.
    data->push_back(0);
    return true;
  }
  if (core::StartsWithNoCase(s, "dword:")) {
    uint32_t v;
    // The six characters of "dword:" are skipped. The bytes are stored lowest first, so
    // dword:0000002a becomes 2a 00 00 00.
    if (!ReadDword(s.substr(6), &v)) return false;
    *type = kTypeDword;
    *data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
             static_cast<uint8_t>(v >> 24)};
    return true;
  }
  if (core::StartsWithNoCase(s, "hex")) return ReadHex(s, type, data);
  return false;
}

// The inverse of ReadQuoted: C:\a is written as C:\\a.
std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A string value that "..." gives back byte for byte: one NUL, at the end, and no line breaks.
bool QuotedFits(const Value& v) {
  // A string without its closing NUL, with another NUL inside or with a line break fails here, and
  // FormatValue writes it as hex(N) instead.
  if (v.type != kTypeString || v.data.empty() || v.data.back() != 0) return false;
  for (size_t i = 0; i + 1 < v.data.size(); ++i) {
    uint8_t c = v.data[i];
    if (c == 0 || c == '\r' || c == '\n') return false;
  }
  return true;
}

void FormatValue(const Value& v, std::string* out) {
  std::string line = v.name.empty() ? "@=" : "\"" + Escape(v.name) + "\"=";
  char buf[32];
  if (QuotedFits(v)) {
    line += '"';
    line += Escape(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    line += '"';
  } else if (v.type == kTypeDword && v.data.size() == 4) {
    // The top byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted
    // by 24 would not fit an int.
    uint32_t d = v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<uint32_t>(v.data[3]) << 24;
    snprintf(buf, sizeof buf, "dword:%08x", d);
    line += buf;
  } else {
    if (v.type == kTypeBinary) {
      line += "hex:";
    } else {
      snprintf(buf, sizeof buf, "hex(%x):", v.type);
      line += buf;
    }
    for (size_t i = 0; i < v.data.size(); ++i) {
      snprintf(buf, sizeof buf, i + 1 < v.data.size() ? "%02x," : "%02x", v.data[i]);
      // A byte with its comma takes three characters, so a line at 73 still takes one and a line
      // at 76 is broken, the backslash coming on top. The first byte stays on the line with the
      // name however long that is. ParseHive strips the two spaces that open the next line.
      if (i > 0 && line.size() + 3 > kHexLineWidth) {
        *out += line;
        *out += "\\";
        *out += kEol;
        line = "  ";
      }
      line += buf;
    }
  }
  *out += line;
  *out += kEol;
}

void FormatNode(const Node& node, const std::string& path, bool isTop, std::string* out) {
  // The root's own line is left out when it would stand over nothing. Any other key gets its line
  // even when empty, since an empty key has no other trace in the text.
  if (!isTop || !node.values.empty() || !node.keptLines.empty()) {
    *out += "[" + path + "]" + kEol;
    for (const Value& v : node.values) FormatValue(v, out);
    for (const std::string& line : node.keptLines) *out += line + kEol;
    *out += kEol;
  }
  for (const auto& child : node.children) FormatNode(*child, path + "\\" + child->name, false, out);
}

// The views point into text, which must outlive them. A newline at the end adds no empty last
// line, and text after the last newline still counts as a line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

const char* HiveDamage(std::string_view text) {
  // This test comes first because back() further down needs at least one character.
  if (text.empty()) return "is empty (cut short)";
  if (text.find('\0') != std::string_view::npos) return "holds NUL bytes (it is not ANSI text; UTF-16 perhaps)";
  size_t eol = text.find('\n');
  if (TrimRight(text.substr(0, eol)) != kHeader) return "does not begin with the line REGEDIT4";
  if (text.back() != '\n') return "ends inside a line (cut short)";
  std::string_view last = TrimRight(text.substr(0, text.size() - 1));
  // When there is no earlier newline, rfind gives npos and adding 1 wraps to 0, so the whole text
  // is the last line. A continued value followed by a blank line passes, as last is then empty.
  last = last.substr(last.rfind('\n') + 1);
  if (!last.empty() && last.back() == '\\') return "ends inside a continued value (cut short)";
  return nullptr;
}

// Adds to hive without clearing it, so the caller passes a fresh one for a new read.
size_t ParseHive(std::string_view text, std::string_view rootName, Hive* hive) {
  std::vector<std::string_view> lines = Lines(text);
  size_t skipped = 0;
  Node* current = nullptr;  // null: outside a key of this hive
  auto keep = [&](size_t from, size_t to) {  // lines [from, to] as they stood
    std::vector<std::string>& into = current ? current->keptLines : hive->outsideLines;
    // The untrimmed line is stored, so spaces at its end survive. Its line ending does not:
    // FormatHive ends every line with CR LF.
    for (size_t j = from; j <= to; ++j) into.emplace_back(lines[j]);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = TrimRight(lines[i]);
    if (line.empty() || line == kHeader) continue;
    if (line[0] == ';') {
      keep(i, i);
      continue;
    }
    if (line[0] == '[') {
      // Cleared before the key is checked, so that values under a key of another root go outside
      // with it and not into the key before.
      current = nullptr;
      std::string_view inner = line.size() >= 3 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
      size_t slash = inner.find('\\');
      // For [ROOT\A\B] the part before the first backslash is compared with rootName without
      // regard to case. A line without its closing bracket leaves inner empty, and a leading '-'
      // marks a key removal.
      if (inner.empty() || inner[0] == '-' || !core::EqualNoCase(inner.substr(0, slash), rootName)) {
        ++skipped;
        keep(i, i);
        continue;
      }
      current = &hive->top;
      if (slash != std::string_view::npos) {
        for (const std::string& part : SplitPath(inner.substr(slash + 1))) current = &current->AddChild(part);
      }
      continue;
    }
    const size_t first = i;
    std::string name;
    std::string_view rest = line;
    bool named = false;
    if (line.size() >= 2 && line[0] == '@' && line[1] == '=') {
      // name stays empty, which is how the default value is stored; FormatValue turns an empty
      // name back into @=.
      rest.remove_prefix(2);
      named = true;
    } else if (line[0] == '"' && ReadQuoted(rest, &name) && !rest.empty() && rest[0] == '=') {
      rest.remove_prefix(1);
      named = true;
    }
    if (!named || !current) {
      ++skipped;
      keep(i, i);
      continue;
    }
    // Declared outside the if below because rest becomes a view into it and is still read
    // afterwards.
    std::string joined;
    // Only hex values are continued; a backslash at the end of any other line does not draw in the
    // next one.
    if (core::StartsWithNoCase(rest, "hex")) {
      joined = std::string(rest);
      // A blank line ends a continued value, so that one cut short stays apart from what follows.
      while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size() && !TrimRight(lines[i + 1]).empty()) {
        // "hex:01,\" followed by "  02" becomes "hex:01,02". Moving i on keeps the outer loop from
        // reading the joined lines a second time.
        joined.pop_back();
        joined += TrimLeft(TrimRight(lines[++i]));
      }
      rest = joined;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadValueText(rest, &type, &data)) {
      // A value left continued keeps the blank line that ended it (one is added at the end of
      // the text), or it would take in the line that follows it when written back.
      const bool open = !joined.empty() && joined.back() == '\\';
      // If joined still ends in a backslash and a line follows, that line must be blank, as
      // nothing else stops the joining loop there.
      if (open && i + 1 < lines.size()) ++i;
      ++skipped;
      keep(first, i);
      if (open && i + 1 == lines.size() && !TrimRight(lines[i]).empty()) current->keptLines.emplace_back();
      continue;
    }
    current->SetValue(name, type, std::move(data));
  }
  return skipped;
}

std::string FormatHive(const Hive& hive, std::string_view rootName) {
  std::string out = std::string(kHeader) + kEol + kEol;
  // These lines must come before the first key line: after it, a comment or a stray value would be
  // read back as part of that key.
  for (const std::string& line : hive.outsideLines) out += line + kEol;
  if (!hive.outsideLines.empty()) out += kEol;
  FormatNode(hive.top, std::string(rootName), true, &out);
  return out;
}

}  // namespace plat::registry::detail
