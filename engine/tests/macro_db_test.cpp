// The macro database on its own: load, lookups, matching, damaged files.
#include <cstring>

#include "engine/macro_db.h"
#include "engine/tests/db_fixture.h"
#include "platform/core/crc32.h"

namespace engine::testing {
namespace {

// Builds a macro database from a short text source, serves it to the loader through a fake host,
// and checks what the lookups and the matcher find in it. The fixture holds one database that a
// load clears and refills, so whatever an earlier load allocated must be gone by then. The failure
// tests damage one thing at a time in a good file, or make one host call fail. They then expect
// the loader itself to have released everything, since nothing is freed between the failed load
// and the check.
const char kMacroSource[] = R"SRC(
macro-alphabet ABCDEFGHIJKLMNOPQRSTUVWXYZ0123-
macro-version 3.14
macro-created Fri Jun 20 12:00:00 1997
macro-prefix 2 WM.
macro-prefix 4 W97M.
opcodes 0x61 at 0xF0 00 00 40
macro-virus CONCEPT
  kind 2
  minimum 2
  macro 0x11111111 100
  macro 0x22222222 200
macro-virus NUCLEAR
  kind 2
  minimum 3
  macro 0x33333333 30
  macro 0x44444444 40
macro-virus WIPE
  kind 2
  minimum 1
  remove-all
  macro 0x55555555 50
macro-virus CLASS
  kind 4
  minimum 1
  macro-text "Private Sub Document_Open()"
extra-chunk 0x700 40
)SRC";

class MacroDbTest : public EngineDbTest {
 protected:
  int LoadMacros(const std::vector<uint8_t>& file) {
    host().PutFile(kMacroPath, file);
    // Clearing drops the pointers of an earlier load without freeing them, so free the database or
    // reset the host before loading again.
    memset(&db, 0, sizeof db);
    db.HostAlloc = &TestHost::Alloc;
    db.HostFree = &TestHost::Free;
    db.HostRead = &TestHost::Read;
    db.HostSeek = &TestHost::Seek;
    uint32_t h = TestHost::OpenRead(kMacroPath);
    int ok = LoadMacroDatabase(&db, h);
    // The handle is closed whatever the result, so the lookups that follow work on the loaded
    // chunks alone.
    TestHost::Close(h);
    return ok;
  }
  // Runs after a failed load, after a test that freed db itself and after one that never loaded,
  // so FreeMacroDatabase has to accept a database that holds nothing.
  void TearDown() override {
    FreeMacroDatabase(&db);
    EngineDbTest::TearDown();
  }
  // A chunk's offset in the file, from the manifest.
  uint32_t ChunkOffset(const defbuild::Output& out, uint32_t id) {
    for (const auto& [cid, place] : out.manifest.macroChunks)
      if (cid == id) return place.first;
    // ADD_FAILURE does not stop the test; the caller goes on with offset 0.
    ADD_FAILURE() << "no chunk " << id;
    return 0;
  }
  MacroDatabase db{};
};

TEST_F(MacroDbTest, LoadsChunksAndInfo) {
  defbuild::Output out = BuildDb(kMacroSource);
  ASSERT_EQ(LoadMacros(out.macroDb), 1);
  EXPECT_EQ(+db.majorVersion, 3);
  EXPECT_EQ(+db.minorVersion, 14);
  EXPECT_STREQ(db.creationTime, "Fri Jun 20 12:00:00 1997");
  EXPECT_STREQ(db.alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123-");
  EXPECT_EQ(+db.sizeMask, 0x00A5C35Au);
  // CONCEPT and NUCLEAR give two items each, WIPE and CLASS one each.
  EXPECT_EQ(+db.itemTotal, 6u);
  EXPECT_EQ(+db.kindMask, kKindBitWordBasic | kKindBitWord97);  // no Excel chunks
  for (uint16_t id : {0x60, 0x61, 0x610, 0x611, 0x622, 0x623}) EXPECT_EQ(MacroChunkPresent(&db, id), 1) << id;
  for (uint16_t id : {0x630, 0x631, 0x642, 0x643, 0x700}) EXPECT_EQ(MacroChunkPresent(&db, id), 0) << id;
  // Six kept chunks, one allocation each; the unknown chunk was skipped without one.
  EXPECT_EQ(host().LiveAllocations(), 6u);
  // The source puts 00 00 40 at 0xF0, so the 0x40 lands at 0xF2.
  EXPECT_EQ(MacroChunkData(&db, 0x61)[0xF2], 0x40);
  EXPECT_EQ(MacroChunkSize(&db, 0x61), 256u);
  EXPECT_EQ(MacroChunkData(&db, 0x642), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(FindMacroChunk(&db, 0x610) + 6), "WM.");

  EXPECT_EQ(MacroKindToChunk(2), 0x610);
  EXPECT_EQ(MacroKindToChunk(3), 0x630);
  EXPECT_EQ(MacroKindToChunk(4), 0x622);
  EXPECT_EQ(MacroKindToChunk(5), 0x642);
  // Kinds 3 and 5 map to ids even though this database lacks those chunks; 0xFFFF means the kind
  // has no id at all.
  EXPECT_EQ(MacroKindToChunk(6), 0xFFFF);
  const char text[] = "Private Sub Document_Open()";
  // A macro-text line is stored as the CRC-32 and length of its text without the terminator. A
  // lookup must agree on kind, CRC and length together.
  uint32_t crc = plat::core::Crc32(text, strlen(text));
  EXPECT_EQ(FindMacroByKind(4, crc, strlen(text), &db), 1);
  EXPECT_EQ(FindMacroByKind(4, crc, strlen(text) + 1, &db), 0);
  EXPECT_EQ(FindMacroByKind(2, crc, strlen(text), &db), 0);
  EXPECT_EQ(FindMacroByKind(2, 0x44444444, 40, &db), 1);
  EXPECT_EQ(FindMacroByKind(5, 0x44444444, 40, &db), 0);
  EXPECT_EQ(FindMacroByKind(9, 0x44444444, 40, &db), 0);

  FreeMacroDatabase(&db);
  EXPECT_EQ(host().LiveAllocations(), 0u);
}

TEST_F(MacroDbTest, PackedNamesAndCrcTable) {
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123-";
  // A byte below 0x80 is copied as it stands. One with the top bit set joins the next byte to hold
  // three five-bit indices, high bits first: 0x84 0x43 gives 1, 2, 3. Index i means alphabet[i -
  // 1], so 31 is the dash. Index 0 adds nothing and does not end the name.
  struct Case {
    std::vector<uint8_t> packed;
    const char* name;
  } cases[] = {
      {{0x80 | (1 << 2), (2 << 5) | 3}, "ABC"},              // indices 1, 2, 3
      {{'X', 0x80 | (31 << 2) | 0, 0}, "X-"},               // 31, then two empty indices
      {{'W', 'M', '.', 0xFC, 0x1F}, "WM.--"},               // 31, 0, 31
      {{0x80 | 4}, ""},                                      // a pair cut off at the end
  };
  for (const Case& c : cases) {
    char out[32];
    UnpackMacroName(c.packed.data(), static_cast<uint32_t>(c.packed.size()), alphabet, out, sizeof out);
    EXPECT_STREQ(out, c.name);
  }
  // Room for three characters and the terminator, so the name is cut, not overrun.
  char small[4];
  const uint8_t longName[] = {'A', 'B', 'C', 'D', 'E', 'F'};
  UnpackMacroName(longName, 6, alphabet, small, sizeof small);
  EXPECT_STREQ(small, "ABC");

  Ole2BuildCrcTable();
  const char check[] = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for these nine digits; the raw routine leaves
  // the final inversion to the caller.
  EXPECT_EQ(~plat::core::Crc32Raw(Ole2CrcTable(), 0xFFFFFFFFu, check, 9), 0xCBF43926u);
}

TEST_F(MacroDbTest, MatchesDocumentMacros) {
  defbuild::Output out = BuildDb(kMacroSource);
  ASSERT_EQ(LoadMacros(out.macroDb), 1);
  struct Macro {
    uint32_t kind, group, crc, length;
  };
  struct Case {
    const char* what;
    std::vector<Macro> macros;
    uint32_t result;
    const char* name;
    // In the remove-all case marks spread to other groups and kinds but pass over the entries with
    // CRC 0 or kind 0, while markedCount stays 1. In the later-group case NUCLEAR's 0x33333333 is
    // marked and counted along with CONCEPT's two macros.
    std::vector<bool> marked;
    uint32_t markedCount;
    uint32_t lastGroup;  // group of the last marked macro of the matching group
  } cases[] = {
      {"every macro of the record", {{2, 1, 0x11111111, 100}, {2, 1, 0x22222222, 200}, {2, 1, 0x99, 5}}, 3, "WM.CONCEPT",
       {true, true, false}, 2, 1},
      {"one macro of the record missing", {{2, 1, 0x11111111, 100}, {2, 1, 0x99, 5}}, 0, "", {false, false}, 0, 0},
      {"length must match too", {{2, 1, 0x11111111, 100}, {2, 1, 0x22222222, 201}}, 0, "", {false, false}, 0, 0},
      {"minimum not reached", {{2, 1, 0x33333333, 30}, {2, 1, 0x44444444, 40}}, 0, "", {false, false}, 0, 0},
      // CONCEPT fails on its second macro; its hit on the first must not lift NUCLEAR to three.
      {"a failed record lends no marks",
       {{2, 1, 0x11111111, 100}, {2, 1, 0x33333333, 30}, {2, 1, 0x44444444, 40}}, 0, "", {false, false, false}, 0, 0},
      {"later group matches",
       {{2, 1, 0x99, 5}, {2, 7, 0x11111111, 100}, {2, 7, 0x22222222, 200}, {2, 7, 0x33333333, 30}},
       3, "WM.CONCEPT", {false, true, true, true}, 3, 7},
      {"remove every macro",
       {{2, 1, 0x11111111, 100}, {2, 2, 0x55555555, 50}, {4, 0x80, 0x1234, 9}, {4, 0x80, 0, 9}, {0, 3, 0x77, 1}},
       1 | 2 | 8, "WM.WIPE", {true, true, true, false, false}, 1, 2},
      {"kind without chunks", {{3, 0x80, 0x11111111, 100}, {3, 0x80, 0x22222222, 200}}, 0, "", {false, false}, 0, 0},
      {"empty list", {}, 0, "", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // MatchMacros is given only the inner context yet fills in mc.match, so the context must be
    // the one embedded in an Ole2MatchContext.
    Ole2MatchContext mc{};
    Ole2MacroEntry entries[kOle2MaxMacros]{};
    for (size_t i = 0; i < c.macros.size(); ++i)
      entries[i] = Ole2MacroEntry{c.macros[i].kind, c.macros[i].group, 0, c.macros[i].crc, c.macros[i].length, {}, 0, 0, 0, 0, 0};
    mc.context.macros = entries;
    mc.context.macroCount = static_cast<uint32_t>(c.macros.size());
    EXPECT_EQ(MatchMacros(&mc.context, &db), c.result);
    EXPECT_STREQ(mc.match.name, c.name);
    for (size_t i = 0; i < c.macros.size(); ++i) EXPECT_EQ((entries[i].flags & kOle2MatchMark) != 0, c.marked[i]) << i;
    EXPECT_EQ(+mc.context.markedCount, c.markedCount);
    if (c.result) {
      // The first letter picks the later-group case, whose last marked macro is entry 3; the other
      // matching cases end at entry 1. The length case also starts with l but has result 0 and
      // never gets here.
      EXPECT_EQ(+mc.match.lastGroup, c.macros[c.what[0] == 'l' ? 3 : 1].group);
    }
  }
}

TEST_F(MacroDbTest, DamagedFiles) {
  defbuild::Output out = BuildDb(kMacroSource);
  const std::vector<uint8_t>& good = out.macroDb;
  auto patched = [&](uint32_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  uint32_t crc611 = ChunkOffset(out, 0x611), ext = ChunkOffset(out, 0x700), op61 = ChunkOffset(out, 0x61);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"first stored id not 0", patched(4, 1)},
      {"CRC partner missing", patched(crc611 + 4, static_cast<uint8_t>(good[crc611 + 4] + 1))},
      {"a kept id twice", [&] {
         // The unknown chunk takes the id of the chunk before it: one kept chunk too many.
         std::vector<uint8_t> f = good;
         uint32_t prev = ChunkOffset(out, 0x623);
         uint16_t idPrev = plat::core::Le16(f.data() + prev + 4);
         uint16_t stepPrev = plat::core::Le16(f.data() + prev + 8);
         // Stored ids carry a running offset: the previous stored id plus the previous step field
         // is the same id as stored one chunk later.
         plat::core::PutLe16(f.data() + ext + 4, static_cast<uint16_t>(idPrev + stepPrev));
         return f;
       }()},
      {"opcode table without an end byte", [&] {
         std::vector<uint8_t> f = good;
         uint32_t payload = op61 + 16;
         // The header field at +6 selects a key byte from the table at file offset 36. Payload
         // bytes are XORed with it, so writing the key decodes to 0 and key ^ 0x40 to 0x40.
         uint8_t key = f[36 + plat::core::Le16(f.data() + op61 + 6)];
         for (uint32_t i = 0; i < 256; ++i) f[payload + i] = key;  // every byte 0
         f[payload + 255] = static_cast<uint8_t>(key ^ 0x40);   // beyond the first 255
         return f;
       }()},
      {"chunk shorter than its header", patched(ext, static_cast<uint8_t>(good[ext] ^ 0x7F))},
      {"no terminator", std::vector<uint8_t>(good.begin(), good.end() - 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().Reset();
    EXPECT_EQ(LoadMacros(c.file), 0);
    ExpectNothingHeld();
  }
  // Cut at every chunk boundary and inside every chunk header.
  for (const auto& [id, place] : out.manifest.macroChunks) {
    for (uint32_t cut : {place.first, place.first + 1, place.first + 15, place.first + place.second - 1}) {
      // A cut at or past the end would leave the file whole or run the iterator beyond it. Shorter
      // cuts lose at least part of the terminator, so even one on a chunk boundary must fail.
      if (cut >= good.size()) continue;
      SCOPED_TRACE("cut at " + std::to_string(cut));
      host().Reset();
      EXPECT_EQ(LoadMacros(std::vector<uint8_t>(good.begin(), good.begin() + cut)), 0);
      ExpectNothingHeld();
    }
  }
  // Every failed allocation and read.
  host().Reset();
  ASSERT_EQ(LoadMacros(good), 1);
  FreeMacroDatabase(&db);
  // A clean run gives the number of calls, so the loops below can fail each one in turn, counting
  // from 1.
  int allocs = host().allocCalls, reads = host().readCalls;
  for (int n = 1; n <= allocs; ++n) {
    host().Reset();
    host().failAllocAt = n;
    EXPECT_EQ(LoadMacros(good), 0);
    ExpectNothingHeld();
  }
  for (int n = 1; n <= reads; ++n) {
    host().Reset();
    host().shortReadAt = n;
    EXPECT_EQ(LoadMacros(good), 0) << n;
    ExpectNothingHeld();
  }
}

// Item counts are taken only as far as the payload holds items.
TEST_F(MacroDbTest, ItemCountBoundedByPayload) {
  defbuild::Output out = BuildDb(kMacroSource);
  std::vector<uint8_t> f = out.macroDb;
  uint32_t crc611 = ChunkOffset(out, 0x611);
  // The 16 skips the chunk header, the 2 the size field.
  plat::core::PutLe32(f.data() + crc611 + 16 + 2, 0x7FFFFFFF);  // header part: u16 size, u32 count
  ASSERT_EQ(LoadMacros(f), 1);
  // WIPE's macro is the last kind 2 item in the source; finding it shows the bound does not cut
  // off real items.
  EXPECT_EQ(FindMacroByKind(2, 0x55555555, 50, &db), 1);
  // A miss has to walk the whole list, so it would run past the payload if the stored count were
  // believed.
  EXPECT_EQ(FindMacroByKind(2, 0xDEADBEEF, 1, &db), 0);
  Ole2MatchContext mc{};
  Ole2MacroEntry entries[kOle2MaxMacros]{};
  entries[0] = Ole2MacroEntry{2, 1, 0, 0xDEADBEEF, 1, {}, 0, 0, 0, 0, 0};
  mc.context.macros = entries;
  mc.context.macroCount = 1;
  // The matcher must keep to the same bound when no record fits.
  EXPECT_EQ(MatchMacros(&mc.context, &db), 0u);
}

}  // namespace
}  // namespace engine::testing
