// The text source: one statement per line, '#' starts a comment outside quotes.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/crc32.h"
#include "tools/defbuild/defbuild.h"

namespace defbuild {

namespace {

// One word of a statement, with a mark telling whether it stood in quotes.
struct Token {
  std::string text;
  // Pattern depends on this mark: "90" in quotes gives the two characters 9 and 0, while a bare 90
  // gives the single byte 0x90.
  bool quoted = false;
};

// Splits a line into words and "raw strings" (no escapes: a quote in a pattern is hex 22).
bool Tokenize(const std::string& line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The cast keeps bytes from 0x80 up from reaching isspace as negative values. A carriage
    // return counts as space, so lines ending in CR LF split cleanly.
    if (isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      // The test applies where a new token would start, so a '#' in the middle of a bare word
      // stays part of that word.
      break;
    } else if (c == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "unterminated string";
        return false;
      }
      // With the opening quote at 5 and the closing one at 8, this takes two characters from 6. An
      // empty pair of quotes still yields a token, with empty text.
      out->push_back({line.substr(i + 1, end - i - 1), true});
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !isspace(static_cast<unsigned char>(line[end]))) ++end;
      out->push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return true;
}

// Reads a whole string as a number no greater than max; *v is written only on success.
bool Number(const std::string& s, uint32_t max, uint32_t* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 takes decimal, 0x hexadecimal and octal after a leading 0, so "010" is 8 and "08" fails
  // because parsing stops at the 8. A value too large for the type comes back as its maximum,
  // which the range test below rejects.
  unsigned long long n = strtoull(s.c_str(), &end, 0);
  if (*end != 0 || n > max) return false;
  *v = static_cast<uint32_t>(n);
  return true;
}

// "4.35" -> 0x0423, or a plain number.
bool Version(const std::string& s, uint16_t* v) {
  unsigned major = 0, minor = 0;
  char dot = 0;
  // The separator must be checked: "0x0423" also yields three fields here, with 'x' as the
  // separator, and has to fall through to Number. The minor part is a plain number, so "1.5"
  // becomes 0x0105.
  if (sscanf(s.c_str(), "%u%c%u", &major, &dot, &minor) == 3 && dot == '.' && major < 256 && minor < 256) {
    *v = static_cast<uint16_t>((major << 8) | minor);
    return true;
  }
  uint32_t n = 0;
  if (!Number(s, 0xFFFF, &n)) return false;
  *v = static_cast<uint16_t>(n);
  return true;
}

// Packs a date as DOS does: seven bits of years since 1980, four of month, five of day. 1998-03-15
// gives 18 << 9 | 3 << 5 | 15 = 0x246F. The year limits are those that fit seven bits.
bool DosDate(const std::string& s, uint16_t* v) {
  unsigned y = 0, m = 0, d = 0;
  if (sscanf(s.c_str(), "%u-%u-%u", &y, &m, &d) != 3 || y < 1980 || y > 2107 || m < 1 || m > 12 || d < 1 || d > 31)
    return false;
  *v = static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
  return true;
}

// A name usable in a flags or second statement, and the bits it sets.
struct Word {
  const char* name;
  uint32_t bits;
};
// Bit 0x2000 has no name here; a source that needs it gives the number, which Bits accepts beside
// the names.
constexpr Word kFlagWords[] = {
    {"bit0", 0x0001},  {"resident", 0x0002}, {"kind04", 0x0004},  {"com", 0x0008},      {"exe", 0x0010},
    {"kind20", 0x0020}, {"other", 0x0040},    {"boot", 0x0080},    {"low", 0x0100},      {"high", 0x0200},
    {"fast", 0x0400},  {"stealth", 0x0800},  {"payload", 0x1000}, {"alternative", 0x4000}, {"around", 0x8000},
};
// Bit 0x10 has no name and is likewise given as a number.
constexpr Word kSecondWords[] = {
    {"com1", 0x01}, {"com23", 0x02}, {"mz1", 0x04}, {"mz23", 0x08}, {"driver", 0x20}, {"emu-com", 0x40}, {"emu-mz", 0x80},
};

// ORs together the words and numbers after the keyword, so "flags com exe" gives 0x0008 | 0x0010 =
// 0x0018. The array size is deduced, which lets one function serve both tables.
template <size_t N>
bool Bits(const std::vector<Token>& t, const Word (&words)[N], uint32_t max, uint32_t* v) {
  *v = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    uint32_t n = 0;
    bool found = false;
    for (const Word& w : words) {
      if (t[i].text == w.name) {
        n = w.bits;
        found = true;
      }
    }
    // Names are tried first and anything else must be a number up to max. Callers pass the width
    // of the target field as max, so their narrowing casts lose no bits.
    if (!found && !Number(t[i].text, max, &n)) return false;
    *v |= n;
  }
  return true;
}

// Takes exactly two hexadecimal digits, with or without 0x: "4D" and "0x4D" are equal, and a lone
// "5" is refused.
bool HexByte(const std::string& s, uint8_t* b) {
  std::string h = s.size() == 4 && (s[1] == 'x' || s[1] == 'X') && s[0] == '0' ? s.substr(2) : s;
  if (h.size() != 2 || !isxdigit(static_cast<unsigned char>(h[0])) || !isxdigit(static_cast<unsigned char>(h[1])))
    return false;
  *b = static_cast<uint8_t>(strtoul(h.c_str(), nullptr, 16));
  return true;
}

// Pattern items: "text", hex bytes, "gap N" (a new part N bytes after the previous).
bool Pattern(const std::vector<Token>& t, Record* r, std::string* error) {
  // Bytes go to the last part, so a further pattern line of the same record continues where the
  // previous one ended.
  if (r->parts.empty()) r->parts.emplace_back();
  for (size_t i = 1; i < t.size(); ++i) {
    // Quoted text is tested first, which lets a pattern contain the word "gap" as characters.
    if (t[i].quoted) {
      r->parts.back().bytes.insert(r->parts.back().bytes.end(), t[i].text.begin(), t[i].text.end());
    } else if (t[i].text == "gap") {
      uint32_t g = 0;
      // The ++i consumes the length, so the loop does not read it again as a hex byte. For 4D "Z"
      // gap 2 90 the result is a part 4D 5A and a part 90 with gap 2.
      if (i + 1 >= t.size() || !Number(t[++i].text, 0xFFFF, &g) || g == 0) {
        *error = "gap needs a length from 1 to 65535";
        return false;
      }
      Part p;
      p.gap = static_cast<uint16_t>(g);
      // The new part starts empty. If no bytes follow, here or on a later pattern line, the
      // closing checks of ParseSource reject the record.
      r->parts.push_back(p);
    } else {
      uint8_t b = 0;
      if (!HexByte(t[i].text, &b)) {
        *error = "not a hex byte: " + t[i].text;
        return false;
      }
      r->parts.back().bytes.push_back(b);
    }
  }
  return true;
}

// Returns the raw text after the keyword, so inner spacing survives, unlike in the tokens. The
// keyword must occur in the line; callers pass the first token.
std::string RestOfLine(const std::string& line, const std::string& keyword) {
  size_t p = line.find(keyword);
  std::string rest = line.substr(p + keyword.size());
  size_t a = rest.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = rest.find_last_not_of(" \t\r");
  rest = rest.substr(a, b - a + 1);
  // One pair of enclosing quotes is removed; the size test keeps a single quote character from
  // counting as both ends.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  return rest;
}

}  // namespace

// Reads the statements in one pass, then checks the finished records and macro viruses. The first
// error stops it with a line number in *error, and *src keeps whatever was stored until then.
bool ParseSource(const std::string& text, const std::string& baseDir, Source* src, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // The open block that later statements fill. Opening a record closes a macro virus and the
  // reverse, so at most one of the two is set.
  Record* record = nullptr;
  MacroVirus* virus = nullptr;
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<Token> t;
    std::string tokError;
    if (!Tokenize(line, &t, &tokError)) return fail(tokError);
    if (t.empty()) continue;
    const std::string& k = t[0].text;
    uint32_t n = 0;
    // Accepts a statement with exactly one argument and leaves its value in n.
    auto one = [&](uint32_t max) { return t.size() == 2 && Number(t[1].text, max, &n); };

    if (k == "record" || k == "exclude" || k == "known") {
      Record r;
      r.kind = k == "record" ? RecordKind::kVirus : k == "exclude" ? RecordKind::kExclusion : RecordKind::kKnown;
      r.name = RestOfLine(line, k);
      if (r.name.size() > 48) return fail("a name holds at most 48 characters");
      // Segments are counted from 1 but records store an index from 0.
      r.segment = src->segments - 1;
      r.line = lineNo;
      src->records.push_back(r);
      // Taken again after each push_back, because growth of the vector can move the records and
      // leave an older pointer dangling.
      record = &src->records.back();
      virus = nullptr;
    } else if (k == "macro-virus") {
      MacroVirus v;
      v.name = RestOfLine(line, k);
      v.line = lineNo;
      src->macroViruses.push_back(v);
      virus = &src->macroViruses.back();
      record = nullptr;
    } else if (k == "segment") {
      if (src->segments == 4) return fail("at most 4 record segments");
      ++src->segments;
      // Closes the record, so a pattern line cannot add to a record of the previous segment.
      record = nullptr;
    } else if (k == "banner") {
      src->banner = RestOfLine(line, k);
    } else if (k == "version" && t.size() == 2) {
      if (!Version(t[1].text, &src->version)) return fail("bad version");
    } else if (k == "date" && t.size() == 2) {
      if (!DosDate(t[1].text, &src->date)) return fail("date is YYYY-MM-DD");
    } else if (k == "min-engine" && t.size() == 2) {
      if (!Version(t[1].text, &src->minEngine)) return fail("bad version");
    } else if (k == "record-limit") {
      if (!one(0xFFFF)) return fail("record-limit needs a number");
      src->recordLimit = static_cast<int>(n);
    } else if (k == "emulation-limit") {
      if (!one(0xFFFF)) return fail("emulation-limit needs a number");
      src->emulationLimit = static_cast<uint16_t>(n);
    } else if (k == "area-a" || k == "area-b") {
      if (!one(0xFFFF)) return fail(k + " needs a number");
      (k == "area-a" ? src->areaA : src->areaB) = static_cast<uint16_t>(n);
    } else if (k == "emulation") {
      std::string f = RestOfLine(line, k);
      // A path that does not start with '/' is taken relative to baseDir; an empty one stays
      // empty.
      src->emulationFile = f.empty() || f[0] == '/' ? f : baseDir + "/" + f;
    } else if (k == "patch") {
      uint32_t target = 0, value = 0;
      // The width word sets the limit of the value: 0x1FF passes for word and fails for byte. The
      // count is tested first because the other tests index the tokens.
      if (t.size() != 4 || (t[1].text != "word" && t[1].text != "byte") || !Number(t[2].text, 0x7FFF, &target) ||
          !Number(t[3].text, t[1].text == "byte" ? 0xFF : 0xFFFF, &value))
        return fail("patch word|byte TARGET VALUE");
      src->patches.push_back({static_cast<uint16_t>(target), static_cast<uint16_t>(value), t[1].text == "byte"});
    } else if (k == "macro-version" && t.size() == 2) {
      if (!Version(t[1].text, &src->macroVersion)) return fail("bad version");
    } else if (k == "macro-created") {
      src->created = RestOfLine(line, k);
      if (src->created.size() > 31) return fail("the creation text holds at most 31 characters");
    } else if (k == "macro-alphabet") {
      src->alphabet = RestOfLine(line, k);
      if (src->alphabet.size() > 31) return fail("the alphabet holds at most 31 characters");
    } else if (k == "macro-size-mask") {
      if (!one(0xFFFFFFFF)) return fail("macro-size-mask needs a number");
      src->sizeMask = n;
    } else if (k == "macro-prefix" && t.size() == 3) {
      // The range test also bounds the index used on prefixes.
      if (!Number(t[1].text, 5, &n) || n < 2) return fail("macro-prefix KIND TEXT, kind 2 to 5");
      src->prefixes[n] = t[2].text;
    } else if (k == "opcodes") {
      // opcodes 0x60|0x61 at INDEX BYTE...
      uint32_t id = 0, at = 0;
      if (t.size() < 4 || !Number(t[1].text, 0x61, &id) || (id != 0x60 && id != 0x61) || t[2].text != "at" ||
          !Number(t[3].text, 255, &at))
        return fail("opcodes 0x60|0x61 at INDEX BYTE...");
      std::vector<uint8_t>& table = id == 0x60 ? src->opcodes60 : src->opcodes61;
      for (size_t i = 4; i < t.size(); ++i) {
        uint8_t b = 0;
        if (!HexByte(t[i].text, &b)) return fail("not a hex byte: " + t[i].text);
        // The table grows as far as needed, filling skipped places with 0. "opcodes 0x60 at 4 0A
        // 0B" makes six bytes, with 0A at 4 and 0B at 5; a later line may overwrite them.
        if (table.size() < at + 1) table.resize(at + 1);
        table[at++] = b;
      }
    } else if (k == "extra-chunk") {
      uint32_t id = 0;
      if (t.size() != 3 || !Number(t[1].text, 0xFFFE, &id) || !Number(t[2].text, 0xFFFF, &n))
        return fail("extra-chunk ID BYTES");
      src->extraChunks.push_back({static_cast<uint16_t>(id), n});
    } else if (record) {
      // Reached when no general keyword matched. General statements are therefore allowed inside a
      // record and leave it open, apart from those that start a block or segment.
      if (k == "variants") {
        if (!one(255)) return fail("variants 0 to 255");
        record->variants = static_cast<uint8_t>(n);
      } else if (k == "flags") {
        if (t.size() < 2 || !Bits(t, kFlagWords, 0xFFFF, &n)) return fail("bad flags");
        record->flags = static_cast<uint16_t>(n);
      } else if (k == "second") {
        if (t.size() < 2 || !Bits(t, kSecondWords, 0xFF, &n)) return fail("bad second flags");
        record->second = static_cast<uint8_t>(n);
      } else if (k == "search") {
        if (!one(0xFFFF)) return fail("search needs a number");
        record->search = static_cast<uint16_t>(n);
      } else if (k == "pattern") {
        std::string e;
        // Pattern reports into its own string so that fail can put the line number in front.
        if (!Pattern(t, record, &e)) return fail(e);
      } else {
        return fail("unknown record statement: " + k);
      }
    } else if (virus) {
      if (k == "kind") {
        if (!one(5) || n < 2) return fail("kind 2 to 5");
        virus->kind = n;
      } else if (k == "minimum") {
        if (!one(255)) return fail("minimum 0 to 255");
        virus->minimum = static_cast<uint8_t>(n);
      } else if (k == "remove-all") {
        virus->removeAll = true;
      } else if (k == "macro") {
        uint32_t crc = 0, len = 0;
        if (t.size() != 3 || !Number(t[1].text, 0xFFFFFFFF, &crc) || !Number(t[2].text, 0xFFFF, &len))
          return fail("macro CRC LENGTH");
        virus->macros.push_back({crc, static_cast<uint16_t>(len)});
      } else if (k == "macro-text" && t.size() == 2 && t[1].quoted) {
        // Computes the checksum and length from the text itself, sparing the source a separate
        // macro line with both numbers.
        const std::string& s = t[1].text;
        virus->macros.push_back({plat::core::Crc32(s.data(), s.size()), static_cast<uint16_t>(s.size())});
      } else {
        return fail("unknown macro-virus statement: " + k);
      }
    } else {
      return fail("unknown statement: " + k);
    }
  }
  for (const Record& r : src->records) {
    // fail reads lineNo, so setting it makes the message point at the line that opened the record.
    lineNo = r.line;
    if (r.parts.empty() || r.parts[0].bytes.empty()) return fail("a record needs a pattern");
    for (const Part& p : r.parts) {
      if (p.bytes.empty() || p.bytes.size() > 64) return fail("every part holds 1 to 64 bytes");
    }
    // The limit is 64535, which keeps search + 1000 within 16 bits.
    if (r.kind == RecordKind::kKnown && r.search > 0xFFFF - 1000) return fail("search too long for a known program");
  }
  for (const MacroVirus& v : src->macroViruses) {
    lineNo = v.line;
    // The kind statement stores only 2 to 5, so 0 marks a block that never gave one.
    if (v.kind == 0) return fail("a macro virus needs its kind");
    if (v.macros.size() > 255) return fail("at most 255 macros");
  }
  return true;
}

}  // namespace defbuild
