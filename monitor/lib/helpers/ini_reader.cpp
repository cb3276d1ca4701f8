/*
 * Looks up settings by scanning the file anew for each request, without caching any line.
 * FindSection has to succeed first: it records the position behind the header, and ReadValue
 * either returns there or carries on from the last line read. A scan ends at the next header or at
 * the end of the file. CfgSection does the opening, the filter setup and the section search in its
 * constructor.
 */
#include "monitor/lib/helpers/ini_reader.h"

#include "monitor/lib/helpers/text.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/file.h"

namespace umx {
namespace {
// Room for a key, " = " and a value of 259 characters; longer lines are read in pieces.
constexpr uint32_t kLine = 520;
// An upper bound on the lines of one file, so that a damaged file cannot keep a reader going.
constexpr int kMaxLines = 1 << 20;
}  // namespace

IniReader::IniReader(const std::string& dosPath) : text_(dosPath, kModeReadShared, 256) {}

bool IniReader::SectionName(const std::string& line, std::string* name) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] != '[') return false;
  size_t close = line.find(']', first + 1);
  if (close == std::string::npos) return false;
  *name = line.substr(first + 1, close - first - 1);
  return true;
}

bool IniReader::IsComment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == ';';
}

bool IniReader::KeyValueLine(const std::string& line, std::string* key, std::string* value) {
  std::string name;
  // The header test comes before the split, or "[a=b]" would pass as key "[a" with value "b]".
  return !IsBlank(line) && !IsComment(line) && !SectionName(line, &name) && SplitKeyValue(line, key, value);
}

int IniReader::FindSection(const std::string& name) {
  section_ = -1;
  if (Status() != 0 || text_.Seek(0, plat::fs::kSeekBegin) != 0) return -1;
  char buf[kLine];
  for (int i = 0; i < kMaxLines; ++i) {
    int n = text_.ReadLine(buf, sizeof buf);
    if (n <= 0) return -1;
    std::string line(buf, static_cast<size_t>(n)), found;
    if (IsBlank(line) || IsComment(line)) continue;
    if (SectionName(line, &found) && plat::core::EqualNoCase(found, name)) {
      sectionStart_ = text_.Tell();
      section_ = 0;
      finished_ = false;
      return 0;
    }
  }
  return -1;
}

int IniReader::ReadValue(char* out, uint32_t size, const std::string& key, bool fromStart) {
  if (Status() != 0 || section_ != 0) return -1;
  if (fromStart) {
    if (text_.Seek(sectionStart_, plat::fs::kSeekBegin) != 0) return -1;
    finished_ = false;
  }
  if (finished_) return -1;
  char buf[kLine];
  for (int i = 0; i < kMaxLines; ++i) {
    int n = text_.ReadLine(buf, sizeof buf);
    std::string line(buf, n > 0 ? static_cast<size_t>(n) : 0), name, k, v;
    // The header that ends the scan is already consumed, so without finished_ the next call would
    // run on into the lines of the following section.
    if (n <= 0 || SectionName(line, &name)) {
      finished_ = true;
      return -1;
    }
    if (!KeyValueLine(line, &k, &v)) continue;
    if (!key.empty() && !plat::core::EqualNoCase(k, key)) continue;
    // The 1 is for the terminating zero: a size of 8 takes values of up to 7 characters.
    if (v.size() + 1 > size) continue;  // does not fit: skipped as if not there
    plat::core::CopyBounded(out, size, v);
    return 0;
  }
  return -1;
}

int IniReader::ReadNumber(uint32_t* out, const std::string& key, bool hex, bool fromStart) {
  char buf[kLine];
  if (ReadValue(buf, sizeof buf, key, fromStart) != 0) return -1;
  auto v = ParseSettingNumber(buf, hex);
  // A value that is no number fails too, but its line is consumed, so a following "next" read goes
  // on behind it.
  if (!v) return -1;
  *out = *v;
  return 0;
}

int IniReader::SplitComma(char* left, char* right, uint32_t size, const std::string& text) {
  // Only the first comma splits: "a,b,c" gives "a" and "b,c".
  size_t comma = text.find(',');
  if (comma == std::string::npos) return -1;
  auto l = Trim(std::string_view(text).substr(0, comma));
  auto r = Trim(std::string_view(text).substr(comma + 1));
  if (!l || !r) return -1;
  if (!plat::core::CopyBounded(left, size, *l) || !plat::core::CopyBounded(right, size, *r)) return -1;
  return 0;
}

CfgSection::CfgSection(const std::string& dosPath, const std::string& section, ByteFilter readFilter) : ini_(dosPath) {
  if (ini_.Status() != 0) return;
  // The filter has to be in place before the search, since the header line is read through it as
  // well.
  ini_.SetFilters(readFilter, nullptr);
  if (ini_.FindSection(section) == 0) status_ = 0;
}

int CfgSection::ReadNextSplit(char* left, char* right, uint32_t size, const std::string& key) {
  char buf[kLine];
  if (ini_.ReadNextText(buf, sizeof buf, key) != 0) return -1;
  return IniReader::SplitComma(left, right, size, buf);
}

}  // namespace umx
