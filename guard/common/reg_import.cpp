/*
 * Reads a settings text line by line and writes its keys and values to the registry as it goes,
 * without a first pass to check the whole. A four-state loop in ImportRegFile expects the header,
 * one empty line, and then key blocks that an empty line ends. It gives key lines to OpenKeyLine
 * and value lines to SetValueLine, which strips the escapes from quoted text. The first line that
 * does not fit stops the loop. EscapeRegString makes the form that UnescapeRegString takes apart.
 */
#include "guard/common/reg_import.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "guard/common/text_file.h"
#include "platform/core/ascii.h"
#include "platform/registry/registry.h"

namespace guard {
namespace {

namespace reg = plat::registry;

constexpr uint32_t kLineBuffer = 256;  // lines of up to 255 characters; longer ones are cut

struct Root {
  const char* prefix;
  reg::Key key;
};
constexpr Root kRoots[] = {{"[HKEY_LOCAL_MACHINE\\", reg::kLocalMachine},
                           {"[HKEY_CURRENT_USER\\", reg::kCurrentUser},
                           {"[HKEY_CLASSES_ROOT\\", reg::kClassesRoot},
                           {"[HKEY_USERS\\", reg::kUsers}};

// The caller has seen the ']' at the end, so there is a character to remove. The prefixes are
// matched with case and include the backslash, so a root alone, such as [HKEY_USERS], is refused.
bool OpenKeyLine(std::string line, reg::Key* key) {
  line.pop_back();  // the ']'
  for (const Root& root : kRoots) {
    size_t n = strlen(root.prefix);
    if (line.compare(0, n, root.prefix) != 0) continue;
    return reg::CreateKey(root.key, line.substr(n), reg::kAllAccess, key) == reg::kOk;
  }
  return false;
}

// A value line of the open key: "@=" text, or "name"= text.
bool SetValueLine(reg::Key key, const std::string& line) {
  std::string name;
  std::string text;
  bool isDefault = line.compare(0, 2, "@=") == 0;
  if (isDefault) {
    text = line.substr(2);
  } else {
    // The search starts at 1 to pass over the opening quote, which the caller has checked.
    size_t end = line.find("\"=", 1);
    if (end == std::string::npos) return false;
    name = line.substr(1, end - 1);  // taken as it stands
    text = line.substr(end + 2);
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string value = text.substr(1, text.size() - 2);
    UnescapeRegString(value.data());
    // Unescaping shortens the text but not the std::string, so the string is cut at the new
    // terminator.
    value.resize(strlen(value.c_str()));
    return reg::SetString(key, name, value) == reg::kOk;
  }
  // A default value can only be text: @=dword:1 is refused.
  if (isDefault || text.compare(0, 6, "dword:") != 0) return false;
  uint32_t value = 0;
  for (size_t i = 6; i < text.size(); ++i) {
    char c = text[i];
    const int digit = plat::core::AsciiHexDigit(c);
    // The digits end at the first other character; 0000003F gives 3 * 16 + 15 = 63.
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return reg::SetDword(key, name, value) == reg::kOk;
}

}  // namespace

int ImportRegFile(const char* path) {
  TextFile* file = TextFileOpen(path, kGenericRead);
  if (file == kInvalidTextFile) return -1;
  enum { kHeader, kAfterHeader, kBetweenKeys, kInKey } state = kHeader;
  reg::Key key = 0;
  bool failed = false;
  char buffer[kLineBuffer];
  int length;
  while (!failed && (length = TextFileReadLine(file, buffer, sizeof buffer)) >= 0) {
    std::string line(buffer, static_cast<size_t>(length));
    switch (state) {
      case kHeader:
        failed = line != "REGEDIT4";
        state = kAfterHeader;
        break;
      case kAfterHeader:
        failed = !line.empty();
        state = kBetweenKeys;
        break;
      case kBetweenKeys:
        if (line.empty()) break;
        failed = line.back() != ']' || !OpenKeyLine(line, &key);
        if (!failed) state = kInKey;
        break;
      case kInKey:
        if (line.empty()) {
          reg::CloseKey(key);
          key = 0;
          state = kBetweenKeys;
        } else if (line.compare(0, 2, "@=") == 0 || line.front() == '"') {
          failed = !SetValueLine(key, line);
        } else {
          failed = true;
        }
        break;
    }
  }
  if (key) reg::CloseKey(key);
  TextFileClose(file);
  // The end of the file is accepted between keys or inside one, but not before the empty line
  // after the header has been read.
  return failed || state == kHeader || state == kAfterHeader ? -1 : 0;
}

void UnescapeRegString(char* text) {
  char* out = text;
  for (char* in = text; *in; ++in) {
    if (*in == '\\') {
      if (!in[1]) break;  // a backslash at the very end is dropped
      ++in;
    }
    *out++ = *in;
  }
  *out = '\0';
}

// extra is the number of backslashes still to be inserted, and so the distance the current
// character moves. For a"b it starts at 1: b goes from 2 to 3, the quote from 1 to 2, the
// backslash into 1, and a stays.
void EscapeRegString(char* text) {
  size_t n = strlen(text);
  size_t extra = 0;
  for (size_t i = 0; i < n; ++i) extra += text[i] == '\\' || text[i] == '"';
  text[n + extra] = '\0';
  // From the end, so every character moves once.
  for (size_t i = n; i-- > 0;) {
    text[i + extra] = text[i];
    if (text[i] == '\\' || text[i] == '"') text[i + --extra] = '\\';
  }
}

}  // namespace guard
