/*
 * Turns records of the loaded signature database into VirusResult entries, for walking the list or
 * looking one up. The four walking calls move one shared cursor and skip records that are not
 * visible; a lookup leaves the cursor alone. Both ways go through FillVirusResult, which builds
 * the display name and translates the record's flag bits. A variant stores only its own part of
 * the name, so building it reads earlier records.
 */
#include "engine/virus_records.h"

#include <cstring>
#include <string>

#include "engine/db_format.h"
#include "engine/db_scramble.h"
#include "engine/signature_db.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"

namespace engine {
namespace {

uint16_t g_cursor = 0;

const uint8_t* Record(uint32_t r) { return g_database.recordIndex[r]; }

// The last record counts as present here, while the walks and lookups stop before it.
bool HasRecord(uint32_t r) {
  return g_database.loaded && g_database.recordIndex && static_cast<int64_t>(r) <= g_database.last;
}

// The unscrambled name of a record's entry, or "?" when unreadable.
std::string RecordName(uint32_t r) {
  NameEntry entry;
  if (!HasRecord(r) || ReadNameEntry(&entry, RecordNameOffset(Record(r))) != 0) return "?";
  char name[kMaxNameLength + 1];
  uint8_t length = entry.length > kMaxNameLength ? kMaxNameLength : entry.length;
  DescrambleVirusName(name, entry.name, length);
  return name;
}

// A variant's full name: the family (the nearest earlier record not starting with "-"; the
// first record stops the walk) joined with the variant text.
std::string VariantName(uint32_t r, const std::string& own) {
  // own must start with "-", as its first character is dropped. With "Fam:ily" in record 0 and
  // "-Var" in record 1, record 2's "-[X]" passes over record 1 and gives "Fam[X]", while "-Var"
  // gives "Fam.Var". An unreadable name reads as "?" and ends the walk as the family.
  std::string family = own;
  for (uint32_t k = r; k > 0;) {
    family = RecordName(--k);
    if (family.empty() || family[0] != '-') break;
  }
  std::string variant = own.substr(1);
  bool dotted = !variant.empty() && variant[0] != '[';
  size_t colon = family.find(':');
  if (colon != std::string::npos) {
    family = dotted ? family.substr(0, colon) + "." : family.substr(0, colon);
  } else if (dotted) {
    family += ".";
  }
  return family + variant;
}

bool Visible(uint32_t r) {
  if (RecordFlags(Record(r)) == 0) return false;
  NameEntry entry;
  return ReadNameEntry(&entry, RecordNameOffset(Record(r))) == 0 && entry.variants != 0;
}

int Produce(VirusResult* v, uint32_t r) {
  FillVirusResult(v, r, true);
  v->status = kStatusOk;
  return 1;
}

int EndOfList(VirusResult* v) {
  v->status = kStatusEndOfList;
  return 0;
}

// Walks forward from the cursor to the next visible record.
int WalkForward(VirusResult* v) {
  // Finding a record leaves the cursor on it; running out leaves it on last, so a following
  // PreviousVirusRecord starts at the record before that.
  for (; static_cast<int32_t>(g_cursor) < g_database.last; ++g_cursor) {
    if (Visible(g_cursor)) return Produce(v, g_cursor);
  }
  return EndOfList(v);
}

// Walks back from the cursor to the previous visible record, the cursor's own included.
int WalkBack(VirusResult* v) {
  for (;;) {
    if (static_cast<int32_t>(g_cursor) < g_database.last && Visible(g_cursor)) return Produce(v, g_cursor);
    // Zero is tested before the step down, as the unsigned cursor would wrap to 65535.
    if (g_cursor == 0) return EndOfList(v);
    --g_cursor;
  }
}

bool NotLoaded(VirusResult* v) {
  if (g_database.loaded) return false;
  v->status = kStatusNotLoaded;
  return true;
}

}  // namespace

void DescrambleVirusName(char* out, const uint8_t* scrambled, uint8_t length) {
  if (length > kMaxNameLength) length = kMaxNameLength;
  for (int j = 0; j < length; ++j) out[j] = static_cast<char>(scramble::UnscrambleNameByte(scrambled[j], j));
  out[length] = '\0';
}

void BuildVirusName(VirusResult* v, uint32_t record) {
  std::string name = RecordName(record);
  if (!name.empty() && name[0] == '-') {
    name = VariantName(record, name);
  } else if (size_t colon = name.find(':'); colon != std::string::npos) {
    // "A:B" becomes "A.B", but "A:[B]" and "A:" keep their colon.
    if (colon + 1 < name.size() && name[colon + 1] != '[') name[colon] = '.';
  }
  // At most 31 characters fit the name field.
  plat::core::CopyBounded(v->name, name);
}

// The name is written even when the answer is 0, and status is left to the caller. Without
// requireVariants an unreadable name entry is accepted and leaves v->variants as it was.
int FillVirusResult(VirusResult* v, uint32_t record, bool requireVariants) {
  BuildVirusName(v, record);
  if (!HasRecord(record)) return 0;
  uint16_t flags = RecordFlags(Record(record));
  if (flags == 0) return 0;
  NameEntry entry;
  if (ReadNameEntry(&entry, RecordNameOffset(Record(record))) == 0) {
    v->variants = entry.variants;
    if (requireVariants && entry.variants == 0) return 0;
  } else if (requireVariants) {
    return 0;
  }
  static const struct {
    uint16_t from;
    uint32_t to;
  } kResultBits[] = {{kRecordBit0, kResultRecordBit0},
                     {kRecordResident, kResultResident},
                     {kRecordFastPropagator, kResultFastPropagator},
                     {kRecordStealth, kResultStealth},
                     {kRecordPayload, kResultPayload}};
  for (const auto& b : kResultBits) {
    if (flags & b.from) v->resultFlags |= b.to;
  }
  static const struct {
    uint16_t from, to;
  } kKindBits[] = {{kRecordKind04, kInfectsKind04},        {kRecordInfectsCom, kInfectsCom},
                   {kRecordInfectsExe, kInfectsExe},       {kRecordKind20, kInfectsKind20},
                   {kRecordInfectsOther, kInfectsOther},   {kRecordBoot, kInfectsBoot},
                   {kRecordLowMemory, kInfectsLowMemory}, {kRecordHighMemory, kInfectsHighMemory}};
  v->infectionKinds = 0;
  for (const auto& b : kKindBits) {
    if (flags & b.from) v->infectionKinds |= b.to;
  }
  v->recordNumber = static_cast<uint16_t>(record);
  v->reserved40 = v->reserved42 = v->reserved45 = 0;
  v->reserved44 = 0;
  v->searchStart = 0;
  return 1;
}

int FirstVirusRecord(VirusResult* v) {
  if (NotLoaded(v)) return 0;
  g_cursor = 0;
  return WalkForward(v);
}

int NextVirusRecord(VirusResult* v) {
  if (NotLoaded(v)) return 0;
  if (static_cast<int32_t>(g_cursor) < g_database.last) ++g_cursor;
  return WalkForward(v);
}

int LastVirusRecord(VirusResult* v) {
  if (NotLoaded(v)) return 0;
  // Without this test a last of 0 would put the cursor at 65535.
  if (g_database.last < 1) return EndOfList(v);
  g_cursor = static_cast<uint16_t>(g_database.last - 1);
  return WalkBack(v);
}

int PreviousVirusRecord(VirusResult* v) {
  if (NotLoaded(v)) return 0;
  if (g_cursor == 0) return EndOfList(v);
  --g_cursor;
  return WalkBack(v);
}

int FindVirusRecord(VirusResult* v) {
  if (NotLoaded(v)) return 0;
  // Zero selects the search by name, so record 0 cannot be asked for by number. The number search
  // takes the first record from there with nonzero flags, variants or not; success clears
  // searchStart.
  if (v->searchStart != 0) {
    for (; static_cast<int32_t>(v->searchStart) < g_database.last; ++v->searchStart) {
      if (FillVirusResult(v, v->searchStart, false)) {
        v->status = kStatusOk;
        return 1;
      }
    }
    return EndOfList(v);
  }
  char key[31];
  plat::core::CopyBounded(key, plat::core::FieldText(v->name));
  plat::core::MakeUpper(key);
  size_t keyLength = strlen(key);

  VirusResult found;
  bool any = false;
  for (uint32_t r = 0; static_cast<int32_t>(r) < g_database.last; ++r) {
    if (!Visible(r)) continue;
    // FillVirusResult adds to resultFlags without clearing it, so bits of the previous record
    // would stay without this.
    memset(&found, 0, sizeof found);
    FillVirusResult(&found, r, true);
    any = true;
    size_t nameLength = plat::core::BoundedLength(found.name, sizeof found.name);
    int verdict = 0;  // 0 equal so far, 1 record greater: stop here, -1 record smaller: next
    size_t i = 0;
    for (; i < keyLength && i < nameLength; ++i) {
      char c = plat::core::AsciiUpper(found.name[i]);
      // In the record's name "_", "-" and a space match whatever key character stands there: "A-B"
      // fits the key "AXB".
      if (c == '_' || c == '-' || c == ' ' || c == key[i]) continue;
      verdict = c > key[i] ? 1 : -1;
      break;
    }
    // The walk ends at the first name not smaller than the key. If one text ends while both agree,
    // they count as equal, so an empty key takes the first visible record. If every name is
    // smaller, found still holds the last visible one.
    if (verdict >= 0) break;
  }
  if (!any) return EndOfList(v);
  memcpy(v, &found, sizeof found);
  v->status = kStatusOk;
  return 1;
}

}  // namespace engine
