#pragma once
// Virus records: a matched signature record turned into a VirusResult, virus names built from
// the name segment, and the enumeration of the records for the virus library.
#include <cstdint>

#include "engine/engine_records.h"

namespace engine {

// Fills V from record r (name, variants, result and infection bits); 0 when the record is not
// usable (flags 0, or with `requireVariants` an unreadable entry or one without variants).
int FillVirusResult(VirusResult* v, uint32_t record, bool requireVariants);
// Writes the record's virus name into V's name field ("?" when its entry is unreadable).
void BuildVirusName(VirusResult* v, uint32_t record);
// out[length] = the unscrambled name, then a NUL (out holds at least length + 1 bytes).
void DescrambleVirusName(char* out, const uint8_t* scrambled, uint8_t length);

// Enumeration over the visible records (flags set, entry readable, variants not 0); one cursor.
int FirstVirusRecord(VirusResult* v);
int LastVirusRecord(VirusResult* v);
int NextVirusRecord(VirusResult* v);
int PreviousVirusRecord(VirusResult* v);
// By record number (V's search start, when not 0) or else by name (V's name).
int FindVirusRecord(VirusResult* v);

}  // namespace engine
