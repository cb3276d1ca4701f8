/*
 * Takes settings lines apart: trimming, splitting at the equals sign, expanding variables and
 * reading numbers. SplitKeyValue joins Trim and ExpandVariables, and EscapePercent is the
 * counterpart for writing. Failure shows as an empty optional or false, and no state is kept
 * between calls.
 */
#include "monitor/lib/helpers/text.h"

#include <cstdlib>

#include "platform/core/ascii.h"

namespace umx {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
std::optional<uint32_t> Parse(std::string_view t, int base) {
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  // The length limit keeps the 64-bit sum from overflowing. Leading zeros count, so an
  // eleven-digit decimal number is refused whatever its value.
  if (t.empty() || t.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * base + d;
  }
  if (v > 0xFFFFFFFFull) return std::nullopt;
  uint32_t r = static_cast<uint32_t>(v);
  // A minus sign gives the two's complement: "-1" becomes 0xFFFFFFFF.
  return negative ? 0u - r : r;
}
}  // namespace

std::optional<std::string> Trim(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpace(text[a])) ++a;
  while (b > a && IsSpace(text[b - 1])) --b;
  if (a == b) return std::nullopt;
  return std::string(text.substr(a, b - a));
}

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!IsSpace(c)) return false;
  return true;
}

std::optional<std::string> ExpandVariables(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    size_t close = text.find('%', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string name(text.substr(i + 1, close - i - 1));
    if (name.empty()) {
      out += '%';
    } else {
      const char* value = getenv(name.c_str());
      if (!value) return std::nullopt;
      out += value;
    }
    // Goes on behind the closing '%'. The inserted value is not scanned again, so a '%' inside it
    // stays as it is.
    i = close;
  }
  return out;
}

std::string EscapePercent(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

bool SplitKeyValue(std::string_view line, std::string* key, std::string* value) {
  // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  auto k = Trim(line.substr(0, eq));
  auto v = Trim(line.substr(eq + 1));
  if (!k || !v) return false;
  auto expanded = ExpandVariables(*v);
  // A variable that is set but empty can leave nothing of the value; the line then counts as
  // having none, and the outputs stay untouched.
  if (!expanded || expanded->empty()) return false;
  *key = *k;
  *value = *expanded;
  return true;
}

bool IsValidBareName(std::string_view name) {
  return !name.empty() && name.find_first_of("\\/:*?<>|") == std::string_view::npos;
}

std::optional<uint32_t> ParseHex(std::string_view text) { return Parse(text, 16); }
std::optional<uint32_t> ParseDec(std::string_view text) { return Parse(text, 10); }

std::optional<uint32_t> ParseSettingNumber(std::string_view text, bool hex) {
  // These words hold in either base; none of them could be read as a hexadecimal number.
  if (plat::core::EqualNoCase(text, "on") || plat::core::EqualNoCase(text, "yes") || plat::core::EqualNoCase(text, "true")) return 1;
  if (plat::core::EqualNoCase(text, "off") || plat::core::EqualNoCase(text, "no") || plat::core::EqualNoCase(text, "false")) return 0;
  return Parse(text, hex ? 16 : 10);
}

}  // namespace umx
