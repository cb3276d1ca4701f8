// Loading, verifying and releasing the signature database, on databases made by the builder.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/db_scramble.h"
#include "engine/engine_state.h"
#include "engine/macro_db.h"
#include "engine/self_tag.h"
#include "engine/tests/db_fixture.h"

namespace engine::testing {
namespace {

std::map<std::string, uint32_t> ReadManifest(const std::string& path) {
  std::map<std::string, uint32_t> m;
  std::ifstream in(path);
  std::string key;
  uint32_t value;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    if (ls >> key >> value) m[key] = value;
  }
  return m;
}

// Records the enumeration would show: before the final one, flags set, entry readable with
// variants.
uint32_t VisibleRecords() {
  uint32_t n = 0;
  for (int32_t i = 0; i < g_database.last; ++i) {
    NameEntry e;
    if (RecordFlags(g_database.recordIndex[i]) != 0 && ReadNameEntry(&e, RecordNameOffset(g_database.recordIndex[i])) == 0 &&
        e.variants != 0)
      ++n;
  }
  return n;
}

std::string EntryName(uint16_t offset) {
  NameEntry e;
  if (ReadNameEntry(&e, offset) != 0) return "?";
  std::string s;
  for (int j = 0; j < e.length && j < kMaxNameLength; ++j) s += static_cast<char>(scramble::UnscrambleNameByte(e.name[j], j));
  return s;
}

void ExpectCountersMatch(const EngineInfo& info, const defbuild::Manifest& m) {
  EXPECT_EQ(+info.variantCount, m.variants);
  EXPECT_EQ(+info.multiPartCount, m.multiPart);
  EXPECT_EQ(+info.alternativeCount, m.alternative);
  EXPECT_EQ(+info.fileRecordCount, m.file);
  EXPECT_EQ(+info.bootRecordCount, m.boot);
  EXPECT_EQ(+info.memoryRecordCount, m.memory);
  EXPECT_EQ(g_database.last + 1, static_cast<int32_t>(m.records));
  EXPECT_EQ(g_database.exclusionLast + 1, static_cast<int32_t>(m.exclusions));
  EXPECT_EQ(VisibleRecords(), m.visible);
}

// The database that ships beside the programs, read through the platform's files.
TEST_F(EngineDbTest, ShippedTestDatabaseLoadsAsItsManifestSays) {
  const char* bin = getenv("ULBREK_BIN");
  const char* build = getenv("ULBREK_BUILD");
  ASSERT_TRUE(bin && build);
  std::string sig = std::string(bin) + "/QTXBIN.DEF", macro = std::string(bin) + "/QTXMACRO.DEF";
  auto m = ReadManifest(std::string(build) + "/data/testdb.dir/testdb.manifest");
  ASSERT_FALSE(m.empty());
  host().FillInfo(&info, sig.c_str(), macro.c_str(), kOptionMemoryCheck);
  ASSERT_EQ(LoadSignatureDatabase(&info), 1) << info.status;
  EXPECT_EQ(+info.variantCount, m["variants"]);
  EXPECT_EQ(+info.multiPartCount, m["multipart"]);
  EXPECT_EQ(+info.alternativeCount, m["alternative"]);
  EXPECT_EQ(+info.fileRecordCount, m["file"]);
  EXPECT_EQ(+info.bootRecordCount, m["boot"]);
  EXPECT_EQ(+info.memoryRecordCount, m["memory"]);
  EXPECT_EQ(static_cast<uint32_t>(g_database.last), m["last"]);
  EXPECT_EQ(static_cast<uint32_t>(g_database.exclusionLast + 1), m["exclusions"]);
  EXPECT_EQ(VisibleRecords(), m["visible"]);
  EXPECT_EQ(+g_database.macroDb.itemTotal, m["macro-items"]);
  EXPECT_EQ(EntryName(RecordNameOffset(g_database.recordIndex[0])), "AV-Test-File");
  // The emulation segment as assembled: its patch list lies inside it.
  uint16_t n = plat::core::Le16(g_database.emulationSegment);
  ASSERT_LT(n + 2u, g_database.emulationSize);
  EXPECT_EQ(n + 2u + 4u * plat::core::Le16(g_database.emulationSegment + n), g_database.emulationSize);
  EXPECT_EQ(g_database.emulationSegment[2], 0xCF);  // the default handler at 1000:0102 is IRET
}

TEST_F(EngineDbTest, LoadFillsTheRecordAndTheLoadedState) {
  defbuild::Output out = BuildDb(SampleSource());
  info.reserved[3] = 0x55;
  ASSERT_EQ(Load(out, kOptionMemoryCheck), 1) << info.status;
  EXPECT_EQ(+info.status, kStatusOk);
  EXPECT_EQ(+info.engineVersion, 0x0423);
  EXPECT_EQ(+info.signatureVersion, 0x0207);
  EXPECT_EQ(+info.signatureDate, (18 << 9) | (2 << 5) | 3);
  EXPECT_EQ(+info.requiredEngineVersion, 0);
  for (uint8_t b : info.reserved) EXPECT_EQ(b, 0);
  ExpectCountersMatch(info, out.manifest);
  EXPECT_EQ(+info.variantCount, 3 + 2 + 1 + 1 + 0 + 3);  // Alt-One's 9 and the final record's 0 excluded
  EXPECT_EQ(g_host.optionWord, kOptionMemoryCheck);
  EXPECT_EQ(g_host.hostWord, 32);
  EXPECT_EQ(g_host.hostByte, 8);

  // Records lie in file order across both segments; exclusions in their own table.
  EXPECT_EQ(EntryName(RecordNameOffset(g_database.recordIndex[0])), "Alpha");
  EXPECT_EQ(EntryName(RecordNameOffset(g_database.recordIndex[1])), "-Two");
  EXPECT_EQ(EntryName(RecordNameOffset(g_database.recordIndex[3])), "Memory-One");
  EXPECT_EQ(g_database.recordIndex[g_database.last + 1], nullptr);
  EXPECT_EQ(g_database.exclusionLast, 2);
  EXPECT_EQ(g_database.exclusionTable[3], nullptr);
  EXPECT_EQ(RecordSearchLength(g_database.exclusionTable[1]), 1030);  // known program: 1000 + window

  // After the two layers the loader undoes, one more (the matcher's) gives the pattern back.
  const uint8_t* alpha = g_database.recordIndex[0];
  ASSERT_EQ(RecordFirstLength(alpha), 5);
  std::string first;
  for (int j = 0; j < 5; ++j) first += static_cast<char>(scramble::MatchLayerByte(RecordFirstPart(alpha)[j], j));
  EXPECT_EQ(first, "ALPHA");
  const uint8_t* second = RecordFirstPart(alpha) + 5;
  EXPECT_EQ(plat::core::Le16(second), 3);
  ASSERT_EQ(second[2], 2);
  EXPECT_EQ(scramble::MatchLayerByte(second[3], 0), 0x41);
  EXPECT_EQ(scramble::MatchLayerByte(second[4], 1), 0x42);
  // The record layer's table position ran on into the second segment.
  const uint8_t* memory = g_database.recordIndex[3];
  std::string resident;
  for (int j = 0; j < RecordFirstLength(memory); ++j)
    resident += static_cast<char>(scramble::MatchLayerByte(RecordFirstPart(memory)[j], j));
  EXPECT_EQ(resident, "RESIDENT-ONE");

  // Work memory: areas A, B, C and the page area, in that order, cleared.
  const WorkMemory& w = g_database.work;
  EXPECT_EQ(w.size, 40u * 8 + 24u * 16 + 200 + 1121812);
  EXPECT_EQ(w.areaA, w.block);
  EXPECT_EQ(w.areaB, w.block + 320);
  EXPECT_EQ(w.areaC, w.block + 320 + 384);
  EXPECT_EQ(w.pageArea, w.block + 320 + 384 + 200);
  EXPECT_EQ(w.areaAEntries, 40);
  EXPECT_EQ(w.areaBEntries, 24);

  // The self tag and the CRC table are ready; the database file stays open.
  EXPECT_EQ(memcmp(g_selfTag, "wgQTXgw", 8), 0);
  EXPECT_EQ(Ole2CrcTable()[1], 0x77073096u);
  EXPECT_EQ(host().OpenHandles(), 1u);
  EXPECT_EQ(NameSegmentControl('S'), 1);
  EXPECT_EQ(g_database.fileSize, out.signatureDb.size());
  EXPECT_GE(host().idleCalls, 6);
}

TEST_F(EngineDbTest, VerifyUnloadAndSecondLoad) {
  defbuild::Output out = BuildDb(SampleSource());
  ASSERT_EQ(Load(out), 1);

  // A second load is refused and changes nothing.
  EngineInfo again;
  host().FillInfo(&again, kSigPath, kMacroPath);
  const uint8_t* index0 = g_database.recordIndex[0];
  EXPECT_EQ(LoadSignatureDatabase(&again), 0);
  EXPECT_EQ(+again.status, kStatusAlreadyLoaded);
  EXPECT_EQ(g_database.recordIndex[0], index0);

  // Verify clears the page area and takes the option word again.
  g_database.work.pageArea[0x7C00] = 0xAA;
  info.optionWord = kOptionMemoryCheck | kOptionAlternativeRecords;
  info.status = 99;
  EXPECT_EQ(VerifyDatabase(&info), 1);
  EXPECT_EQ(+info.status, kStatusOk);
  EXPECT_EQ(g_database.work.pageArea[0x7C00], 0);
  EXPECT_EQ(g_host.optionWord, kOptionMemoryCheck | kOptionAlternativeRecords);

  // A flipped byte of a loaded record fails the integrity check until it is put back.
  uint8_t* seg = g_database.recordSegment[1];
  seg[4] ^= 0x01;
  EXPECT_EQ(VerifyDatabase(&info), 0);
  EXPECT_EQ(+info.status, kStatusIntegrity);
  seg[4] ^= 0x01;
  EXPECT_EQ(VerifyDatabase(&info), 1);
  // So does a changed index entry or a changed count.
  const uint8_t* saved = g_database.recordIndex[1];
  g_database.recordIndex[1] = saved + 1;
  EXPECT_EQ(VerifyDatabase(&info), 0);
  EXPECT_EQ(+info.status, kStatusIntegrity);
  g_database.recordIndex[1] = saved;
  --g_database.last;
  EXPECT_EQ(VerifyDatabase(&info), 0);
  ++g_database.last;
  EXPECT_EQ(VerifyDatabase(&info), 1);

  EXPECT_EQ(UnloadDatabase(&info), 1);
  EXPECT_EQ(+info.status, kStatusOk);
  ExpectNothingHeld();
  for (uint8_t b : g_selfTag) EXPECT_EQ(b, 0);
  EXPECT_EQ(UnloadDatabase(&info), 0);
  EXPECT_EQ(+info.status, kStatusNotLoaded);
  EXPECT_EQ(VerifyDatabase(&info), 0);
  EXPECT_EQ(+info.status, kStatusNotLoaded);
  EXPECT_EQ(NameSegmentControl('S'), 0);
  EXPECT_EQ(NameSegmentControl('O'), 0);

  // Loads again after the unload.
  EXPECT_EQ(Load(out), 1);
}

TEST_F(EngineDbTest, NameSegmentControl) {
  defbuild::Output out = BuildDb(SampleSource());
  ASSERT_EQ(Load(out), 1);
  uint16_t alpha = RecordNameOffset(g_database.recordIndex[0]);
  uint16_t memory = RecordNameOffset(g_database.recordIndex[3]);

  EXPECT_EQ(NameSegmentControl('X'), 0);
  EXPECT_EQ(NameSegmentControl('O'), 0);  // already open
  EXPECT_EQ(NameSegmentControl('C'), 1);
  EXPECT_EQ(NameSegmentControl('S'), 0);
  EXPECT_EQ(NameSegmentControl('C'), 0);
  EXPECT_EQ(NameSegmentControl('B'), 0);  // needs the open file
  EXPECT_EQ(host().OpenHandles(), 0u);
  // Closed: only names inside the page window still read.
  EXPECT_EQ(EntryName(memory), "Memory-One");
  g_database.pageStart = g_database.pageEnd = -1;
  EXPECT_EQ(EntryName(alpha), "?");

  EXPECT_EQ(NameSegmentControl('O'), 1);
  EXPECT_EQ(NameSegmentControl('S'), 1);
  EXPECT_EQ(EntryName(alpha), "Alpha");
  EXPECT_EQ(NameSegmentControl('B'), 1);
  EXPECT_EQ(NameSegmentControl('S'), 0);
  EXPECT_TRUE(g_database.namesResident);
  EXPECT_EQ(host().OpenHandles(), 0u);

  // Resident: the file may change on disk; names still read from memory.
  std::vector<uint8_t> longer = out.signatureDb;
  longer.push_back(0);
  host().PutFile(kSigPath, longer);
  EXPECT_EQ(EntryName(alpha), "Alpha");
  // "O" takes only the very size seen at load.
  EXPECT_EQ(NameSegmentControl('O'), 0);
  EXPECT_EQ(host().OpenHandles(), 0u);
  std::vector<uint8_t> same = out.signatureDb;
  host().PutFile(kSigPath, same);
  EXPECT_EQ(NameSegmentControl('O'), 1);
  EXPECT_FALSE(g_database.namesResident);
  EXPECT_EQ(EntryName(memory), "Memory-One");

  // A failed page read closes the file for good until "O".
  g_database.pageStart = g_database.pageEnd = -1;
  host().failReadAt = host().readCalls + 1;
  EXPECT_EQ(EntryName(alpha), "?");
  EXPECT_EQ(NameSegmentControl('S'), 0);
  EXPECT_EQ(host().OpenHandles(), 0u);
  EXPECT_EQ(NameSegmentControl('O'), 1);
  EXPECT_EQ(EntryName(alpha), "Alpha");

  // "B" whose read fails keeps the file open and the names paged.
  host().shortReadAt = host().readCalls + 1;
  EXPECT_EQ(NameSegmentControl('B'), 0);
  EXPECT_EQ(NameSegmentControl('S'), 1);
  EXPECT_FALSE(g_database.namesResident);

  // An entry must lie whole inside the name segment.
  NameEntry e;
  EXPECT_EQ(ReadNameEntry(&e, static_cast<uint16_t>(g_database.nameSegmentSize - 49)), 0xFFFF);
  EXPECT_EQ(ReadNameEntry(&e, static_cast<uint16_t>(g_database.nameSegmentSize - 50)), 0);
  EXPECT_EQ(NameSegmentControl('S'), 1);
}

TEST_F(EngineDbTest, WideBootSearchOption) {
  defbuild::Output out = BuildDb(SampleSource());
  ASSERT_EQ(Load(out, kOptionWideBootSearch), 1);
  const uint8_t* boot = g_database.recordIndex[2];
  EXPECT_EQ(RecordSearchLength(boot), 512);
  EXPECT_EQ(RecordFlags(boot), kRecordBoot | kRecordInfectsCom);
  EXPECT_EQ(RecordSecondFlags(boot), kSecondCom1);
  EXPECT_EQ(+info.bootRecordCount, 1);
  EXPECT_EQ(+info.fileRecordCount, out.manifest.file + 1);  // the boot record now has a file kind
  EXPECT_EQ(VerifyDatabase(&info), 1);  // the load total covers the changed record
}

TEST_F(EngineDbTest, IdleIsCalledEvery500Records) {
  std::string src = "record-limit 1200\n";
  for (int i = 0; i < 1100; ++i) src += "record R" + std::to_string(i % 50) + "\n  flags com\n  search 4\n  pattern 41 42\n";
  defbuild::Output out = BuildDb(src);
  ASSERT_EQ(Load(out), 1) << info.status;
  ExpectCountersMatch(info, out.manifest);
  EXPECT_EQ(g_database.last, 1100);
  // One step at the start, one per segment (one record segment here), one after the version
  // check, two around the index, and the calls at 500 and 1000 records with the same counter.
  EXPECT_EQ(host().idleCalls, 1 + 3 + 1 + 2 + 2);
  EXPECT_EQ(host().lastIdleStep, 7);
}

// Every failure of the host during a load: the documented status, nothing held afterwards.
TEST_F(EngineDbTest, InjectedHostFailuresLeakNothing) {
  defbuild::Output out = BuildDb(SampleSource());
  ASSERT_EQ(Load(out), 1);
  ASSERT_EQ(UnloadDatabase(&info), 1);
  int allocs = host().allocCalls, reads = host().readCalls, opens = host().openCalls;
  for (int n = 1; n <= allocs; ++n) {
    host().Reset();
    host().failAllocAt = n;
    // The index, two record segments and the emulation segment come first, the work memory
    // last; a failure in between is the macro loader's, which fails the load as damaged.
    bool engineOwn = n <= 4 || n == allocs;
    ExpectLoadFails(out.signatureDb, out.macroDb, engineOwn ? kStatusOutOfMemory : kStatusDamaged,
                    "allocation " + std::to_string(n));
  }
  for (uint32_t failure : {0xFFFFu, 0u}) {
    for (int n = 1; n <= reads; ++n) {
      host().Reset();
      host().readFailure = failure;
      host().failReadAt = n;
      ExpectLoadFails(out.signatureDb, out.macroDb, kStatusDamaged, "failed read " + std::to_string(n));
    }
  }
  for (int n = 1; n <= reads; ++n) {
    host().Reset();
    host().shortReadAt = n;
    Put(out.signatureDb, out.macroDb);
    SCOPED_TRACE("short read " + std::to_string(n));
    if (Load() == 1) {
      // Only a name page may come short: it needs just the entry it was read for.
      EXPECT_EQ(UnloadDatabase(&info), 1);
    } else {
      EXPECT_EQ(+info.status, kStatusDamaged);
    }
    ExpectNothingHeld();
  }
  for (int n = 1; n <= opens; ++n) {
    host().Reset();
    host().failOpenAt = n;
    ExpectLoadFails(out.signatureDb, out.macroDb, kStatusFileMissing, "open " + std::to_string(n));
  }
}

// A host that answers more than it was asked for has failed.
TEST_F(EngineDbTest, ReadResultAboveTheCountIsAFailure) {
  defbuild::Output out = BuildDb(SampleSource());
  Put(out.signatureDb, out.macroDb);
  host().FillInfo(&info, kSigPath, kMacroPath);
  info.host.HostRead = [](uint32_t h, void* b, uint32_t n) -> uint32_t {
    uint32_t got = TestHost::Read(h, b, n);
    return n == 42 ? got + 1 : got;  // the header read
  };
  EXPECT_EQ(LoadSignatureDatabase(&info), 0);
  EXPECT_EQ(+info.status, kStatusDamaged);
  ExpectNothingHeld();
}

TEST_F(EngineDbTest, DamagedHeaderFields) {
  defbuild::Output out = BuildDb(SampleSource());
  const defbuild::Manifest& m = out.manifest;
  using H = SignatureDbHeader;
  struct Case {
    const char* what;
    std::function<void(H&)> change;
    bool fixSum;
    uint16_t status;
  } cases[] = {
      {"marker", [](H& h) { h.marker = 0x1B; }, true, kStatusDamaged},
      {"segment count 2", [](H& h) { h.segmentCount = 2; }, true, kStatusDamaged},
      {"segment count 7", [](H& h) { h.segmentCount = 7; }, true, kStatusDamaged},
      {"segment count 5", [](H& h) { h.segmentCount = 5; }, true, kStatusDamaged},
      {"sum 0", [](H& h) { ++h.segmentSum[0]; }, true, kStatusDamaged},
      {"sum 1", [](H& h) { ++h.segmentSum[1]; }, true, kStatusDamaged},
      {"name segment sum", [](H& h) { ++h.segmentSum[2]; }, true, kStatusDamaged},
      {"emulation segment sum", [](H& h) { ++h.segmentSum[3]; }, true, kStatusDamaged},
      {"size 0 shorter", [](H& h) { --h.segmentSize[0]; }, true, kStatusDamaged},
      {"size 1 longer", [](H& h) { ++h.segmentSize[1]; }, true, kStatusDamaged},
      {"emulation size longer", [](H& h) { ++h.segmentSize[3]; }, true, kStatusDamaged},
      {"record limit one short", [&](H& h) { h.recordLimit = static_cast<uint16_t>(m.records - 1); }, true,
       kStatusTooManyRecords},
      {"record limit exact", [&](H& h) { h.recordLimit = static_cast<uint16_t>(m.records); }, true, kStatusOk},
      {"emulation limit", [](H& h) { h.emulationLimit = 1; }, true, kStatusOk},
      {"area A", [](H& h) { h.areaAEntries = 3000; }, true, kStatusOk},
      {"area B", [](H& h) { h.areaBEntries = 0; }, true, kStatusOk},
      {"version", [](H& h) { h.signatureVersion = 0x0309; }, true, kStatusOk},
      {"date", [](H& h) { h.signatureDate = 0x2345; }, true, kStatusOk},
      {"engine needed equal", [](H& h) { h.minEngineVersion = 0x0423; }, true, kStatusOk},
      {"engine needed newer", [](H& h) { h.minEngineVersion = 0x0424; }, true, kStatusEngineTooOld},
      {"header sum", [](H& h) { ++h.headerSum; }, false, kStatusDamaged},
      {"unsummed change", [](H& h) { h.areaAEntries ^= 1; }, false, kStatusDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().Reset();
    std::vector<uint8_t> file = ReworkHeader(out, c.change, c.fixSum);
    if (c.status == kStatusOk) {
      Put(file, out.macroDb);
      ASSERT_EQ(Load(), 1) << info.status;
      H h;
      memcpy(&h, file.data() + m.headerOffset, sizeof h);
      EXPECT_EQ(+info.signatureVersion, +h.signatureVersion);
      EXPECT_EQ(+info.signatureDate, +h.signatureDate);
      EXPECT_EQ(+g_database.header.emulationLimit, +h.emulationLimit);
      EXPECT_EQ(g_database.work.size, h.areaAEntries * 8u + h.areaBEntries * 16u + 200 + 1121812);
      EXPECT_EQ(UnloadDatabase(&info), 1);
      ExpectNothingHeld();
    } else {
      ExpectLoadFails(file, out.macroDb, c.status, c.what);
      EXPECT_EQ(+info.requiredEngineVersion, c.status == kStatusEngineTooOld ? 0x0424 : 0);
    }
  }
}

TEST_F(EngineDbTest, DamagedFileBytes) {
  defbuild::Output out = BuildDb(SampleSource());
  const defbuild::Manifest& m = out.manifest;
  // A flipped byte anywhere in a segment breaks its sum.
  for (int i = 0; i < m.segmentCount; ++i) {
    auto [offset, size] = m.segments[i];
    for (uint32_t at : {offset, offset + size / 2, offset + size - 1}) {
      host().Reset();
      std::vector<uint8_t> file = out.signatureDb;
      file[at] ^= 0x20;
      ExpectLoadFails(file, out.macroDb, kStatusDamaged, "segment " + std::to_string(i) + " byte " + std::to_string(at));
    }
  }
  // Truncation at the banner, inside the header and at every segment boundary.
  std::vector<uint32_t> cuts = {0, m.headerOffset - 1, m.headerOffset, m.headerOffset + 20};
  for (const auto& [offset, size] : m.segments) cuts.insert(cuts.end(), {offset, offset + 1, offset + size - 1});
  for (uint32_t cut : cuts) {
    host().Reset();
    std::vector<uint8_t> file(out.signatureDb.begin(), out.signatureDb.begin() + cut);
    ExpectLoadFails(file, out.macroDb, kStatusDamaged, "cut at " + std::to_string(cut));
  }
  // A banner without its end byte.
  host().Reset();
  std::vector<uint8_t> noBanner(out.signatureDb.begin(), out.signatureDb.begin() + m.headerOffset - 1);
  ExpectLoadFails(noBanner, out.macroDb, kStatusDamaged, "banner without 0x1A");
  // Missing files.
  host().Reset();
  host().PutFile(kMacroPath, out.macroDb);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(+info.status, kStatusFileMissing);
  ExpectNothingHeld();
  host().Reset();
  host().PutFile(kSigPath, out.signatureDb);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(+info.status, kStatusFileMissing);
  ExpectNothingHeld();
  // A damaged macro database fails the whole load.
  host().Reset();
  std::vector<uint8_t> macro(out.macroDb.begin(), out.macroDb.end() - 1);
  ExpectLoadFails(out.signatureDb, macro, kStatusDamaged, "macro database cut");
}

// Record segments that keep their sums but break the record format.
TEST_F(EngineDbTest, DamagedRecordStructure) {
  defbuild::Output out = BuildDb(SampleSource());
  using Seg = std::vector<uint8_t>;
  struct Case {
    const char* what;
    int segment;
    std::function<void(Seg&)> change;
    uint16_t status;
  } cases[] = {
      {"end marker missing", 0, [](Seg& s) { s.resize(s.size() - 7); }, kStatusDamaged},
      {"end marker cut", 1, [](Seg& s) { s.resize(s.size() - 1); }, kStatusDamaged},
      {"first part of 65", 0, [](Seg& s) { s[7] = 65; }, kStatusDamaged},
      {"first part of 0", 0, [](Seg& s) { s[7] = 0; }, kStatusDamaged},
      // Alpha: head 8, "ALPHA" 5, gap 2 bytes, then the second part's length at 15.
      {"later part of 65", 0, [](Seg& s) { s[15] = 65; }, kStatusDamaged},
      {"later part of 0", 0, [](Seg& s) { s[15] = 0; }, kStatusDamaged},
      {"part crossing the end", 1,
       [](Seg& s) {
         s.resize(s.size() - 7);  // drop the end marker
         s.back() = 0x00;
         s[s.size() - 2] = 0x40;  // the last record's closing 0 becomes a gap of 64...
         s.push_back(64);         // ...before a 64-byte part that is not there
       },
       kStatusDamaged},
      {"name entry past the segment", 0, [](Seg& s) { s[5] = 0xF0; s[6] = 0xFF; }, kStatusDamaged},
  };
  for (const Case& c : cases) {
    host().Reset();
    ExpectLoadFails(ReworkSegment(out, c.segment, c.change), out.macroDb, c.status, c.what);
  }
}

TEST_F(EngineDbTest, RecordAndExclusionLimits) {
  auto source = [](int records, int exclusions) {
    std::string s;
    for (int i = 0; i < records; ++i) s += "record V" + std::to_string(i) + "\n  flags com\n  search 2\n  pattern 41 42\n";
    for (int i = 0; i < exclusions; ++i) s += "exclude\n  search 3\n  pattern 43\n";
    return s;
  };
  struct Case {
    int records, exclusions;
    uint16_t status;
  } cases[] = {
      {0, 0, kStatusDamaged},         // only the final record
      {1, 0, kStatusOk},              // a record and the final one
      {1, 39, kStatusOk},             // 40 exclusion records with the builder's final one
      {1, 40, kStatusTooManyRecords}, // a 41st
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.exclusions) + " exclusions");
    host().Reset();
    defbuild::Output out = BuildDb(source(c.records, c.exclusions));
    if (c.status == kStatusOk) {
      ASSERT_EQ(Load(out), 1) << info.status;
      ExpectCountersMatch(info, out.manifest);
      EXPECT_EQ(UnloadDatabase(&info), 1);
      ExpectNothingHeld();
    } else {
      ExpectLoadFails(out.signatureDb, out.macroDb, c.status, "limits");
    }
  }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The emulation segment as nasm assembled it, with the source's patches appended to its list.
TEST_F(EngineDbTest, EmulationSegmentCarriesTheAppendedPatches) {
  const char* build = getenv("ULBREK_BUILD");
  ASSERT_TRUE(build);
  std::string src = std::string("emulation ") + build + "/data/testdb.dir/emulation.bin\n" +
                    "patch word 0x0084 0x1234\npatch byte 0x0500 0x41\n"
                    "record One\n  flags com\n  search 1\n  pattern 41\n";
  defbuild::Output out = BuildDb(src);
  ASSERT_EQ(Load(out), 1) << info.status;
  const uint8_t* seg = g_database.emulationSegment;
  uint16_t n = plat::core::Le16(seg);
  uint16_t m = plat::core::Le16(seg + n);
  ASSERT_EQ(n + 2u + 4u * m, g_database.emulationSize);
  ASSERT_GE(m, 2);
  const uint8_t* last = seg + n + 2 + 4 * (m - 2);
  EXPECT_EQ(plat::core::Le16(last), 0x0084);
  EXPECT_EQ(plat::core::Le16(last + 2), 0x1234);
  EXPECT_EQ(plat::core::Le16(last + 4), 0x8500);  // bit 15: a byte patch
  EXPECT_EQ(plat::core::Le16(last + 6), 0x41);
}

TEST(DefbuildTest, RefusesWhatTheFormatCannotHold) {
  const char* cases[] = {
      "record A\n  pattern \"" "0123456789012345678901234567890123456789012345678901234567890123X\"\n",
      "record A\n  flags com\n",
      "record A\n  pattern 41 gap 0 42\n",
      "record A\n  pattern 4G\n",
      "record A\n  flags nonsense\n  pattern 41\n",
      "record 0123456789012345678901234567890123456789012345678\n  pattern 41\n",
      "segment\nsegment\nsegment\nsegment\n",
      "variants 3\n",
      "macro-virus X\n  macro 1 2\n",
      "emulation /nonexistent/emulation.bin\nrecord A\n  pattern 41\n",
      "banner ok\nversion 4.x5\n",
  };
  for (const char* src : cases) {
    defbuild::Output out;
    std::string error;
    EXPECT_FALSE(defbuild::BuildFromText(src, ".", &out, &error)) << src;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine::testing
