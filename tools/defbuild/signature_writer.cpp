// QTXBIN.DEF: banner, header, record segments, name segment, emulation segment.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/db_format.h"
#include "engine/db_scramble.h"
#include "platform/core/le.h"
#include "tools/defbuild/defbuild.h"

namespace defbuild {

namespace sc = engine::scramble;

void XorSegment(std::vector<uint8_t>& bytes) { sc::XorSegment(bytes.data(), bytes.size(), sc::kSegmentStartKey); }

// The sum wraps at 65536: 258 bytes of 0xFF add up to 65790 and give 254.
uint16_t Sum16(const uint8_t* bytes, size_t n) {
  uint16_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint16_t>(s + bytes[i]);
  return s;
}

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// Name entries, shared by records with the same name and variant count.
class NameSegment {
 public:
  // Returns the offset of the entry, adding it on first use. The same name with another variant
  // count gets an entry of its own, because the count is stored inside the entry.
  uint16_t Offset(const std::string& name, uint8_t variants) {
    auto key = std::make_pair(name, variants);
    auto it = offsets_.find(key);
    if (it != offsets_.end()) return it->second;
    // An offset past 65535 would be cut here; BuildSignatureDb rejects a name segment of that size
    // afterwards, so no such offset gets into a file.
    uint16_t at = static_cast<uint16_t>(bytes_.size());
    bytes_.push_back(variants);
    bytes_.push_back(static_cast<uint8_t>(name.size()));
    for (size_t j = 0; j < name.size(); ++j)
      bytes_.push_back(sc::ScrambleNameByte(static_cast<uint8_t>(name[j]), static_cast<int>(j)));
    offsets_[key] = at;
    maxOffset_ = at;
    return at;
  }
  // Padding: every entry reads as 50 bytes, and every name page of 1024 bytes lies whole inside.
  std::vector<uint8_t> Finish() {
    // The last entry is placed 512 bytes into a page where possible: with its offset at 2000 the
    // page starts at 1488 and the segment grows to 2512 bytes. With an offset of 300 the page
    // starts at 0 and 1024 bytes are enough.
    size_t pageStart = maxOffset_ < 512 ? 0 : maxOffset_ - 512;
    size_t size = pageStart + 1024;
    if (bytes_.size() < size) bytes_.resize(size, 0);
    return bytes_;
  }
  size_t Size() const { return bytes_.size(); }

 private:
  std::map<std::pair<std::string, uint8_t>, uint16_t> offsets_;
  std::vector<uint8_t> bytes_;
  size_t maxOffset_ = 0;
};

// Record bytes with the match and record layers applied; t runs on over the whole file.
std::vector<uint8_t> EncodeRecord(const Record& r, uint16_t nameOffset, int* t) {
  // The layout is flags, second flags, search length and name offset, then the parts, each as a
  // length byte and its bytes. From the second part on, a gap word comes before the length.
  std::vector<uint8_t> out;
  uint16_t flags = r.flags;
  uint16_t search = r.search;
  if (r.kind != RecordKind::kVirus) flags |= engine::kRecordExclusion;
  // A window of 40 is stored as 1040, which sets a known program apart from an ordinary exclusion.
  if (r.kind == RecordKind::kKnown) search = static_cast<uint16_t>(search + engine::kKnownProgramSearchBase);
  Put16(out, flags);
  out.push_back(r.second);
  Put16(out, search);
  Put16(out, nameOffset);
  for (size_t p = 0; p < r.parts.size(); ++p) {
    const Part& part = r.parts[p];
    if (p > 0) Put16(out, part.gap);
    out.push_back(static_cast<uint8_t>(part.bytes.size()));
    for (size_t j = 0; j < part.bytes.size(); ++j) {
      // Two layers: the position j starts again with each part, while the table position t runs on
      // through all records. Records therefore have to be encoded in file order, and an added byte
      // changes the encoding of everything behind it.
      uint8_t m = sc::MatchLayerByte(part.bytes[j], static_cast<int>(j));
      out.push_back(sc::ScrambleRecordByte(m, static_cast<int>(j), *t));
      *t = sc::NextRecordTablePosition(*t);
    }
  }
  // A zero where the next gap would stand ends the record, so parts after the first need a gap
  // other than 0.
  Put16(out, 0);
  return out;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// The emulation segment: the assembled one (size word, system code, patch list) with the
// source's patches appended, or a bare IRET.
bool EmulationSegment(const Source& s, std::vector<uint8_t>* seg, std::string* error) {
  // The first word is the offset of the patch list, here 3: the word itself and one code byte come
  // before it. The last two bytes are a patch count of 0.
  if (s.emulationFile.empty()) {
    *seg = {0x03, 0x00, 0xCF, 0x00, 0x00};
  } else if (!ReadFile(s.emulationFile, seg)) {
    *error = "cannot read " + s.emulationFile;
    return false;
  }
  // Four bytes are the least that can hold the offset word and the patch count.
  if (seg->size() < 4) {
    *error = "the emulation segment is too short";
    return false;
  }
  uint16_t n = plat::core::Le16(seg->data());
  if (n < 2 || n + 2u > seg->size()) {
    *error = "the emulation segment's patch-list offset lies outside it";
    return false;
  }
  uint16_t m = plat::core::Le16(seg->data() + n);
  // Each patch takes four bytes. The list has to end the segment, because the source's patches are
  // simply appended behind it.
  if (n + 2u + 4u * m != seg->size()) {
    *error = "the emulation segment must end with its patch list";
    return false;
  }
  if (4u * (n / 4) + 8 > engine::kSystemCodeRoom) {
    *error = "the system code does not fit its page";
    return false;
  }
  for (const Patch& p : s.patches) {
    // The byte-patch flag shares a word with the target address.
    Put16(*seg, static_cast<uint16_t>(p.target | (p.bytePatch ? engine::kPatchBytePatch : 0)));
    Put16(*seg, p.value);
  }
  // Raises the stored count to cover the appended patches: 2 in the file and 3 from the source
  // give 5.
  plat::core::PutLe16(seg->data() + n, static_cast<uint16_t>(m + s.patches.size()));
  return true;
}

}  // namespace

bool BuildSignatureDb(const Source& src, Output* out, std::string* error) {
  Manifest& man = out->manifest;
  NameSegment names;
  // The builder's own closing records: the final exclusion record (never tried as an
  // exclusion) and the final record (never matched or listed).
  std::vector<Record> records = src.records;
  Record finalExclusion;
  finalExclusion.kind = RecordKind::kExclusion;
  // The record still needs one part, since the counting below looks at parts[0] of records that
  // are not exclusions and every record is encoded alike.
  finalExclusion.parts = {Part{0, {0x00}}};
  // Placing the closing records in the last requested segment also opens the segments before it
  // that have no records.
  finalExclusion.segment = src.segments - 1;
  Record finalRecord;
  finalRecord.variants = 0;
  finalRecord.parts = {Part{0, {0x00}}};
  finalRecord.segment = src.segments - 1;
  records.push_back(finalExclusion);
  records.push_back(finalRecord);

  std::vector<std::vector<uint8_t>> segments(1);
  int t = 0;
  int segment = 0;
  uint32_t indexed = 0;
  for (const Record& r : records) {
    // Segments only move forward: a record that asks for an earlier segment than the current one
    // goes into the current one. Skipped segments stay empty but for their end marker.
    while (segment < r.segment) {
      ++segment;
      segments.emplace_back();
    }
    // Exclusions and known programs carry no name; their offset is 0 and they add nothing to the
    // name segment.
    uint16_t nameOffset = r.kind == RecordKind::kVirus ? names.Offset(r.name, r.variants) : 0;
    std::vector<uint8_t> bytes = EncodeRecord(r, nameOffset, &t);
    // A full segment moves on to the next one (each keeps room for its end marker).
    if (segments.back().size() + bytes.size() + 7 > 0xFFFF) {
      // The 7 in the test is the size of the end marker. The bytes encoded above can move to the
      // new segment unchanged, because their encoding depends on the order of records and not on
      // the segment.
      if (segments.size() == 4) {
        *error = "the records do not fit four segments";
        return false;
      }
      segments.emplace_back();
      ++segment;
    }
    segments.back().insert(segments.back().end(), bytes.begin(), bytes.end());
    uint16_t flags = static_cast<uint16_t>(r.flags | (r.kind != RecordKind::kVirus ? engine::kRecordExclusion : 0));
    // The flag decides, not the kind, so a virus record that has it set in its own flags counts as
    // an exclusion too. Exclusions are not part of the record index.
    if (flags & engine::kRecordExclusion) {
      ++man.exclusions;
      continue;
    }
    ++indexed;
    if (flags & engine::kRecordBoot) ++man.boot;
    if (flags & engine::kRecordFileKinds) ++man.file;
    if (!(flags & engine::kRecordNotMemoryOnly) && (flags & engine::kRecordResident)) ++man.memory;
    if (flags & engine::kRecordAlternative) {
      ++man.alternative;
    } else {
      // Goes by the length of the first part and the search window, not by how many parts there
      // are. Alternative records add neither here nor to the variants.
      if (r.parts[0].bytes.size() > 1 && r.search != 0) ++man.multiPart;
      man.variants += r.variants;
    }
    // Comparing addresses works because r refers to the element inside records; it leaves out the
    // final record.
    if (&r != &records.back() && flags != 0 && r.variants != 0) ++man.visible;
  }
  for (std::vector<uint8_t>& seg : segments) {
    Put16(seg, 0);  // end marker: flags 0, second flags, search length, name offset 0xFFFF
    seg.push_back(0);
    Put16(seg, 0);
    Put16(seg, engine::kEndMarkerNameOffset);
  }
  man.records = indexed;

  std::vector<uint8_t> nameSeg = names.Finish();
  std::vector<uint8_t> emuSeg;
  if (!EmulationSegment(src, &emuSeg, error)) return false;
  if (nameSeg.size() > 0xFFFF || emuSeg.size() > 0xFFFF) {
    *error = "the name or emulation segment is larger than 65535 bytes";
    return false;
  }

  engine::SignatureDbHeader h{};
  h.marker = engine::kBannerEnd;
  // The name and emulation segments are counted as well, so one record segment gives 3 and four
  // give 6.
  h.segmentCount = static_cast<uint8_t>(segments.size() + 2);
  std::vector<std::vector<uint8_t>*> all;
  for (auto& s : segments) all.push_back(&s);
  all.push_back(&nameSeg);
  all.push_back(&emuSeg);
  for (size_t i = 0; i < all.size(); ++i) {
    h.segmentSize[i] = static_cast<uint16_t>(all[i]->size());
    // Sums are taken before the XOR layer goes on, so a loader has to remove that layer before it
    // compares them.
    h.segmentSum[i] = Sum16(all[i]->data(), all[i]->size());
  }
  h.recordLimit = static_cast<uint16_t>(src.recordLimit >= 0 ? src.recordLimit : indexed + 16);
  h.emulationLimit = src.emulationLimit;
  h.areaAEntries = src.areaA;
  h.areaBEntries = src.areaB;
  h.signatureVersion = src.version;
  h.signatureDate = src.date;
  h.minEngineVersion = src.minEngine;
  // Has to come after the fields it covers have been set.
  h.headerSum = Sum16(&h.marker, engine::kHeaderSummedBytes);

  std::vector<uint8_t>& f = out->signatureDb;
  f.clear();
  // A 0x1A inside the text would read as the end of the banner.
  if (src.banner.find('\x1A') != std::string::npos) {
    *error = "the banner must not hold the byte 0x1A";
    return false;
  }
  f.insert(f.end(), src.banner.begin(), src.banner.end());
  f.push_back('\r');
  f.push_back('\n');
  f.push_back(engine::kBannerEnd);
  // The line end and the end byte are included: a banner of 25 characters puts the header at 28.
  man.headerOffset = static_cast<uint32_t>(f.size());
  const uint8_t* hb = reinterpret_cast<const uint8_t*>(&h);
  // The struct is copied as it lies in memory, so its field order and packing are the file format.
  f.insert(f.end(), hb, hb + sizeof h);
  man.segmentCount = h.segmentCount;
  for (size_t i = 0; i < all.size(); ++i) {
    // Works on a copy, since XorSegment changes its argument. Only the record segments, which come
    // first in the list, get this layer; the name and emulation segments are stored as built.
    std::vector<uint8_t> stored = *all[i];
    if (i < segments.size()) XorSegment(stored);
    man.segments.push_back({static_cast<uint32_t>(f.size()), static_cast<uint32_t>(stored.size())});
    f.insert(f.end(), stored.begin(), stored.end());
  }
  return true;
}

}  // namespace defbuild
