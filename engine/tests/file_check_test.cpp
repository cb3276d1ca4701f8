// The file check over programs assembled by nasm, through the test host, with the emulation
// checks and the OLE2 module linked.
#include <cstring>

#include "engine/byte_pairs.h"
#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/tests/db_fixture.h"
#include "engine/tests/dos_fixtures.h"

namespace engine::testing {
namespace {

// Each record's marker is searched only where the file check should look for it.
const char kSource[] = R"(
record Com-Mark
  flags com
  second com1
  search 64
  pattern "ULBREK-COM-MARK"
record Mz-Mark
  flags exe payload
  second mz1
  search 64
  pattern "ULBREK-MZ-MARK"
record Entry-Mark
  flags exe
  second mz23
  search 8
  pattern "ULBREK-ENTRY"
record Padding-Mark
  flags com
  second com1
  search 2048
  pattern "PADEND" 62 62 62 62 62 62 62 62
record Alt-Mark
  flags com alternative
  second com1
  search 64
  pattern "ULBREK-ALT"
record Test-File
  flags com
  second com1
  search 1
  pattern "X5O!P%@AP[4\PZX54(P^)7CC)7}$EICA"
  pattern gap 1 "-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*"
exclude
  search 64
  pattern "ULBREK-CLEAN"
known
  second mz23
  search 16
  pattern "ULBREK-KNOWN-MZ"
known
  second com23
  search 16
  pattern "ULBREK-KNOWN-COM"
)";

// COM images are checked under this .EXE name as well, so the results show that the kind of a file
// comes from its bytes and not from its extension.
const char kFile[] = "C:\\SCAN\\FILE.EXE";

// The result alone is ambiguous: 0 stands for a virus found and also for a file that could not be
// checked. The status tells them apart.
struct Outcome {
  int result;
  uint16_t status;
  VirusResult virus;
};

class FileCheck : public EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    db_ = BuildDb(kSource);
    ASSERT_EQ(Load(db_), 1);
    baseHandles_ = host().OpenHandles();  // the database file stays open for its names
  }

  Outcome Check(const Bytes& bytes, uint16_t options = 0, uint32_t flags = 0, const char* path = kFile) {
    host().PutFile(path, bytes);
    return CheckPath(path, options, flags);
  }
  // Checks whatever lies at the path, without writing a file first, so tests can pass a missing
  // path, a null path or a file with a planned failure. With handle 0 the file check opens the
  // path itself; any other handle stays the caller's to close.
  Outcome CheckPath(const char* path, uint16_t options = 0, uint32_t flags = 0, uint32_t handle = 0) {
    FileCheckRecord r{};
    r.handle = handle;
    r.path = path;
    r.requestOptions = options;
    Outcome o{};
    o.virus.resultFlags = flags;
    o.result = ScanFileRecord(&r, &o.virus);
    o.status = r.status;
    return o;
  }
  // Expects result 0 exactly when a virus was found, so it is meant for files that open. A clean
  // file gives an empty name.
  std::string Found(const Bytes& bytes, uint16_t options = 0) {
    Outcome o = Check(bytes, options);
    EXPECT_EQ(o.result, o.status == kStatusVirusFound ? 0 : 1);
    return o.status == kStatusVirusFound ? std::string(o.virus.name) : std::string();
  }

  // The classification of a file, with the context the check would build.
  uint16_t Classify(const Bytes& bytes, FileScanContext* ctx) {
    host().PutFile(kFile, bytes);
    // ClassifyFile gets a context that is zero apart from the handle and the size. Both must be
    // set first, since the kind depends on the size as well as on the first bytes.
    memset(ctx, 0, sizeof *ctx);
    ctx->handle = g_host.host.HostOpenRead(kFile);
    ctx->fileSize = static_cast<uint32_t>(bytes.size());
    int checkable = ClassifyFile(ctx);
    g_host.host.HostClose(ctx->handle);
    // 0xFFFF stands for a file that is not to be checked and cannot be mistaken for one of the
    // kinds expected here. The bytes read stay in the work memory after the close, where a test
    // can look at them.
    return checkable ? ctx->fileKind : 0xFFFF;
  }

  defbuild::Output db_;
  size_t baseHandles_ = 0;
};

// Copies by length and not up to the first zero, so zero bytes inside the text are kept.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Cuts as well as pads: the result has exactly the given size. For example, a 15-character marker
// sized to 21 gets six fill bytes.
Bytes Sized(std::string start, size_t size, char fill = 0) {
  start.resize(size, fill);
  return Text(start);
}

// The default marks in these tests are mostly 15 characters long, so images with and without a
// virus differ in the marker and not in their layout.
Bytes Com(const std::string& mark, int pad = 40) { return Assemble(kComSource, {{"MARK", mark}, {"PAD", std::to_string(pad)}}); }

TEST_F(FileCheck, ClassificationBoundaries) {
  // The same value that Classify returns for a file the check passes over.
  const uint16_t kNotChecked = 0xFFFF;
  Bytes mzToNe = Assemble(kNeSource, {{"IP", "0"},
                                      {"NEWHEADER", "0x80"},
                                      {"LEN1", "0x80"},
                                      {"SEG1SIZE", "0x80"},
                                      {"RELOC", "0"},
                                      {"MARK1", "x"},
                                      {"MARK2", "x"}});
  Bytes pe = Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", "0"}, {"MARK1", "x"}, {"MARK2", "x"}});
  Bytes le = Assemble(kLeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"OBJECT", "1"}, {"PAGE1", "1"}, {"MARK1", "x"}, {"MARK2", "x"}});
  Bytes beyond = Sized("MZ", 100);
  beyond[60] = 0x00;
  beyond[61] = 0x10;  // new header at 4096, past the end
  Bytes zm = Sized("ZM", 300);
  // The new header offset is 64, inside the 300 bytes, but only zeros lie there. Without a known
  // signature the file stays a plain MZ program.
  zm[60] = 0x40;
  // Far longer than the 65278 bytes allowed for a COM image, so the signature must decide before
  // the size limit does.
  Bytes ole = Sized("\xD0\xCF\x11\xE0", 70000);
  Bytes driver = Assemble(kDriverSource, {{"MARK", "x"}});
  // The pairs of cases sit on both sides of a limit: 64 and 65 bytes for a file that starts with
  // MZ, 65278 and 65279 bytes for one without a header. A new executable keeps the MZ bit and adds
  // its own.
  struct Case {
    const char* what;
    Bytes bytes;
    uint16_t kind;
  } cases[] = {
      {"22 bytes", Sized("", 22), kFileCom},
      {"64 bytes starting MZ: a COM image", Sized("MZ", 64), kFileCom},
      {"65 bytes starting MZ", Sized("MZ", 65), kFileMz},
      {"ZM", zm, kFileMz},
      {"new header beyond the file", beyond, kFileMz},
      {"NE", mzToNe, kFileMz | kFileNe},
      {"PE", pe, kFileMz | kFilePe},
      {"LE", le, kFileMz | kFileLe},
      {"65278 bytes without a header", Sized("", 65278, 'a'), kFileCom},
      {"65279 bytes without a header", Sized("", 65279, 'a'), kNotChecked},
      {"device driver", driver, kFileDriver},
      {"OLE2 signature", ole, kFileOle2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileScanContext ctx;
    EXPECT_EQ(Classify(c.bytes, &ctx), c.kind);
  }
}

TEST_F(FileCheck, SmallFilesAreCleanUnread) {
  host().PutFile(kFile, Sized("ULBREK-COM-MARK", 21));
  // Compared after the check, to prove that a file of 21 bytes is passed as clean from its size
  // alone, although it holds a complete marker.
  int reads = host().readCalls;
  Outcome o = CheckPath(kFile);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.status, kStatusOk);
  EXPECT_EQ(host().readCalls, reads);
  // One byte more and the file is read. The marker starts at offset 2, well inside the record's
  // window of 64.
  EXPECT_EQ(Found(Sized("..ULBREK-COM-MARK", 22)), "Com-Mark");
}

TEST_F(FileCheck, ComImagesArePaddedWith0x62) {
  Bytes small = Sized("", 100, 'a');
  FileScanContext ctx;
  ASSERT_EQ(Classify(small, &ctx), kFileCom);
  // Classify has closed the file by now, but the image is still in the page area until the next
  // check overwrites it.
  const uint8_t* image = g_database.work.pageArea + kClassifyOffset;
  EXPECT_EQ(image[99], 'a');
  // The padding must run to the end of the classified area. ASSERT stops at the first wrong byte
  // instead of reporting each of them.
  for (uint32_t i = 100; i < kClassifyBytes; ++i) ASSERT_EQ(image[i], 0x62) << i;
  // A pattern reaching into the padding matches; the same file of full length does not.
  std::string tail(90, 'a');
  // The file has 96 bytes: 90 of filler and the six of PADEND. The eight bytes 0x62 that the
  // pattern wants next, at offsets 96 to 103, exist only as padding.
  EXPECT_EQ(Found(Text(tail + "PADEND")), "Padding-Mark");
  // Here the file itself supplies the bytes after PADEND, and they are 0x61, so the pattern fails
  // although its start is in the same place.
  EXPECT_EQ(Found(Sized(tail + "PADEND", 3000, 'a')), "");
}

TEST_F(FileCheck, DosProgramsAndTheTestFile) {
  // The moved test file is clean because its record has a window of 1: the pattern may start at
  // the first byte of the image and nowhere else. The MZ program with the COM marker is clean
  // because that record carries only the com flag.
  struct Case {
    const char* what;
    Bytes bytes;
    uint16_t options;
    std::string found;
  } cases[] = {
      {"COM marker", Com("ULBREK-COM-MARK"), 0, "Com-Mark"},
      {"COM without marker", Com("ULBREK-NOTHING!"), 0, ""},
      {"MZ load module", Assemble(kMzSource, {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK-MZ-MARK"}}), 0,
       "Mz-Mark"},
      {"MZ marker is not a COM marker",
       Assemble(kMzSource, {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK-COM-MARK"}}), 0, ""},
      {"anti-virus test file", Text(AntivirusTestFile()), 0, "Test-File"},
      {"test file moved by a byte", Text(" " + AntivirusTestFile()), 0, ""},
      {"alternative record without option", Com("ULBREK-ALT-MARK"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(c.bytes, c.options), c.found);
  }
  // Alternative records with option bit 0x0001.
  info.optionWord = kOptionAlternativeRecords;
  // The database is verified again after the option word changes, so that the next check runs with
  // it. The same image was clean in the table above.
  ASSERT_EQ(VerifyDatabase(&info), 1);
  EXPECT_EQ(Found(Com("ULBREK-ALT-MARK")), "Alt-Mark");
}

// A database large enough for the byte-pair filter: records are still found in every DOS
// buffer and at the entry of a PE program, and the filter passes over the rest.
TEST_F(FileCheck, LargeDatabaseFindsThroughThePairFilter) {
  // A hundred records, Decoy-000 to Decoy-099, for COM and MZ programs alike. They differ only in
  // the three digits, so a find must come from the right record and not from a shared beginning.
  std::string decoys;
  for (int i = 0; i < 100; ++i) {
    char name[16];
    snprintf(name, sizeof name, "%03d", i);
    decoys += std::string("record Decoy-") + name + "\n  flags com exe\n  second com1 mz23\n  search 64\n  pattern \"DECOY-" +
              name + "\"\n";
  }
  std::string source = kSource;
  // Put in before the first exclusion, which keeps all the records together and leaves the six
  // from kSource with their old numbers.
  source.insert(source.find("exclude\n"), decoys);
  defbuild::Output big = BuildDb(source);
  // The fixture has already loaded the small database, which must go before the large one is
  // loaded.
  ASSERT_EQ(UnloadDatabase(&info), 1);
  ASSERT_EQ(Load(big), 1) << info.status;
  // If the database were too small for the filter, the cases below would still pass while testing
  // only the plain search. This makes such a case fail instead.
  ASSERT_TRUE(BytePairs::Worth(g_database.last));
  // As long as the entry marker and sharing its first seven characters, but matching no record:
  // the filter and the search have to pass over it.
  const std::string X = "ULBREK-XXXXX";
  struct Case {
    const char* what;
    Bytes bytes;
    std::string found;
  } cases[] = {
      {"COM marker", Com("ULBREK-COM-MARK"), "Com-Mark"},
      {"decoy in a COM image", Com("DECOY-077      "), "Decoy-077"},
      {"no marker", Com("ULBREK-NOTHING!"), ""},
      {"PE entry", Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", "0x2010"}, {"MARK1", X}, {"MARK2", "ULBREK-ENTRY"}}),
       "Entry-Mark"},
      {"decoy at a PE entry", Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", "0x2010"}, {"MARK1", X}, {"MARK2", "DECOY-042   "}}),
       "Decoy-042"},
  };
  for (const Case& c : cases) {
    // The decoys are filled with blanks to the length of the usual markers, 15 characters in a COM
    // image and 12 at a PE entry, so the programs keep their layout.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(c.bytes), c.found);
  }
}

TEST_F(FileCheck, EntryCodeOfNePeAndLe) {
  // E is the marker of Entry-Mark and X a text of the same length that matches nothing. The record
  // searches only 8 positions, so E is found only if the check starts at the true entry code; a
  // marker in the other place stays unseen.
  const std::string E = "ULBREK-ENTRY", X = "ULBREK-XXXXX";
  // len1 is the length written in the segment table and size1 the real size of the segment. They
  // part ways only for 64 KiB, which the table stores as 0. Relocations follow the segment's data,
  // so reading 0 as empty would look for them in the wrong place.
  auto ne = [&](const char* len1, const char* size1, const char* reloc, const std::string& m1, const std::string& m2) {
    return Assemble(kNeSource, {{"IP", "0"},
                                {"NEWHEADER", "0x80"},
                                {"LEN1", len1},
                                {"SEG1SIZE", size1},
                                {"RELOC", reloc},
                                {"MARK1", m1},
                                {"MARK2", m2}});
  };
  // Both markers stay in the file whatever the entry is, so moving the entry address alone decides
  // which of them is searched.
  auto pe = [&](const char* entry, const std::string& m1, const std::string& m2) {
    return Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", entry}, {"MARK1", m1}, {"MARK2", m2}});
  };
  auto le = [&](const char* object, const char* page1, const std::string& m1, const std::string& m2) {
    return Assemble(kLeSource,
                    {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"OBJECT", object}, {"PAGE1", page1}, {"MARK1", m1}, {"MARK2", m2}});
  };
  // Where the entry lies in no section, both places carry the marker, so falling back to either
  // section would show up as a find. The relocation flag 0x100 is likewise tested with and
  // without, on otherwise equal files.
  struct Case {
    const char* what;
    Bytes bytes;
    bool found;
  } cases[] = {
      {"NE entry in its segment", ne("0x80", "0x80", "0", E, X), true},
      {"NE entry elsewhere", ne("0x80", "0x80", "0", X, E), false},
      {"NE entry through a far pointer into the last segment", ne("0x80", "0x80", "0x100", X, E), true},
      {"NE relocations ignored without the flag", ne("0x80", "0x80", "0", X, E), false},
      {"NE segment length 0 is 64 KiB", ne("0", "0x10000", "0x100", X, E), true},
      {"PE entry in the second section", pe("0x2010", X, E), true},
      {"PE entry at a section's end belongs to it", pe("0x1100", E, X), true},
      {"PE entry in no section", pe("0x3000", E, E), false},
      {"LE entry object 2", le("2", "1", X, E), true},
      {"LE object and page index 0 are the first", le("0", "0", E, X), true},
      {"LE entry elsewhere", le("1", "1", X, E), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(c.bytes), c.found ? "Entry-Mark" : "");
  }
}

TEST_F(FileCheck, ExclusionsClearAHit) {
  // The exclusion has a window of 64. In the second case it starts 16 bytes after the start of the
  // marker and clears the hit. In the third it starts at 15 + 60 = 75 bytes after it, out of
  // reach, and the hit stands.
  struct Case {
    const char* what;
    std::string mark;
    std::string found;
  } cases[] = {
      {"hit", "ULBREK-COM-MARK.........", "Com-Mark"},
      {"exclusion in the hit buffer", "ULBREK-COM-MARK ULBREK-CLEAN", ""},
      {"exclusion outside its window", "ULBREK-COM-MARK" + std::string(60, '.') + "ULBREK-CLEAN", "Com-Mark"},
      {"a known-program record is no exclusion", "ULBREK-COM-MARK ULBREK-KNOWN-COM", "Com-Mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(Com(c.mark)), c.found);
  }
}

TEST_F(FileCheck, KnownPrograms) {
  // The record numbers run through exclusions and known programs together: the exclusion is 0, the
  // MZ program 1, the COM program 2. A window counts starting positions, so the first case matches
  // at offset 4 although its 15 bytes end at 19, beyond the window of 16.
  struct Case {
    const char* what;
    std::string code;
    uint16_t kind;
    int matched;
    uint32_t record;
  } cases[] = {
      {"MZ known program", "....ULBREK-KNOWN-MZ", kFileMz, 1, 1},
      {"outside its window", ".................ULBREK-KNOWN-MZ", kFileMz, 0, 0},
      {"COM known program", "ULBREK-KNOWN-COM", kFileCom, 1, 2},
      {"a COM record is not an MZ record", "ULBREK-KNOWN-COM", kFileMz, 0, 0},
      {"both kinds", "ULBREK-KNOWN-COM", kFileMz | kFileCom, 1, 2},
      {"an exclusion is no known program", "ULBREK-CLEAN", kFileMz | kFileCom, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes code = Sized(c.code, 64, '.');
    // Set to the number of the plain exclusion, which no case expects for a match, so a number
    // left from the round before cannot pass.
    g_currentExclusion = 0;
    EXPECT_EQ(MatchKnownPrograms(MatchBuffer{code.data(), code.data() + code.size()}, c.kind), c.matched);
    // Without a match the number has no meaning and is not compared.
    if (c.matched) {
      EXPECT_EQ(g_currentExclusion, c.record);
    }
  }
}

// Only the update bit of the caller's flags survives; the result carries the record's bits.
TEST_F(FileCheck, ResultFlagsAndTheUpdateBit) {
  // The caller's stealth and macro bits must vanish, while the payload bit is new and comes from
  // the flags of Mz-Mark. That record is the second in kSource, so its number, counted from zero,
  // is 1.
  Outcome o = Check(Assemble(kMzSource, {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK-MZ-MARK"}}), 0,
                    kResultUpdate | kResultStealth | kResultMacroVirus);
  EXPECT_EQ(o.status, kStatusVirusFound);
  EXPECT_EQ(uint32_t{o.virus.resultFlags}, kResultUpdate | kResultPayload);
  EXPECT_EQ(uint16_t{o.virus.infectionKinds}, kInfectsExe);
  EXPECT_EQ(uint16_t{o.virus.recordNumber}, 1);

  // A clean file clears the bits too, so old flags cannot be read as a result.
  o = Check(Com("ULBREK-NOTHING!"), 0, kResultStealth);
  EXPECT_EQ(o.status, kStatusOk);
  EXPECT_EQ(uint32_t{o.virus.resultFlags}, 0u);

  // The update bit asks for an open for update; a failed open clears it.
  static int updateOpens = 0;
  // The lambda captures nothing, so its count has to live in a static variable. It passes the call
  // on to the test host, so the file is really opened.
  info.host.HostOpenUpdate = [](const char* path) -> uint32_t {
    ++updateOpens;
    return TestHost::OpenUpdate(path);
  };
  ASSERT_EQ(VerifyDatabase(&info), 1);
  o = Check(Com("ULBREK-COM-MARK"), 0, kResultUpdate);
  EXPECT_EQ(updateOpens, 1);
  EXPECT_EQ(o.status, kStatusVirusFound);
  // Without the update bit the count must not move: the file is opened for reading only.
  o = Check(Com("ULBREK-COM-MARK"), 0, 0);
  EXPECT_EQ(updateOpens, 1);
  // The failed open takes away the update bit and nothing else: the caller's payload bit is still
  // there, unlike after a check that got through.
  o = CheckPath("C:\\SCAN\\MISSING.COM", 0, kResultUpdate | kResultPayload);
  EXPECT_EQ(o.status, kStatusCannotOpen);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(uint32_t{o.virus.resultFlags}, kResultPayload);
}

TEST_F(FileCheck, CannotOpenAndNotLoaded) {
  Outcome o = CheckPath("C:\\SCAN\\MISSING.COM");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.status, kStatusCannotOpen);
  // A locked file: the host refuses the open.
  host().PutFile(kFile, Com("ULBREK-COM-MARK"));
  // Counts from the calls made so far, so the very next open is the one refused, although the file
  // exists.
  host().failOpenAt = host().openCalls + 1;
  o = CheckPath(kFile);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.status, kStatusCannotOpen);
  // No handle and no path gives the same status as a missing file.
  o = CheckPath(nullptr);
  EXPECT_EQ(o.status, kStatusCannotOpen);

  // The file is still there, so the status comes from the missing database and not from the open.
  ASSERT_EQ(UnloadDatabase(&info), 1);
  o = CheckPath(kFile);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.status, kStatusNotLoaded);
}

TEST_F(FileCheck, CallersHandleIsRewoundAndKeptOpen) {
  host().PutFile(kFile, Com("ULBREK-COM-MARK"));
  uint32_t handle = TestHost::OpenRead(kFile);
  // Leaves the file position inside the program. Reading on from there would miss the start of the
  // image, so the find below shows that the check went back to 0 first.
  ASSERT_NE(TestHost::Seek(handle, 30, kSeekStart), kHostBadPosition);
  Outcome o = CheckPath(kFile, 0, 0, handle);
  EXPECT_EQ(o.status, kStatusVirusFound);
  // One handle more than the database keeps open: the caller's. Closing it must still succeed,
  // which would fail if the check had closed it.
  EXPECT_EQ(host().OpenHandles(), baseHandles_ + 1);
  EXPECT_EQ(TestHost::Close(handle), 0);

  // The caller's size stands: a size below 22 is not read.
  uint32_t reads = static_cast<uint32_t>(host().readCalls);
  // Opened again, as the first handle is closed. The file is longer than 21 bytes, so only the
  // size given in the record can make the check skip it.
  handle = TestHost::OpenRead(kFile);
  FileCheckRecord r{};
  r.handle = handle;
  r.path = kFile;
  r.size = 21;
  VirusResult v{};
  EXPECT_EQ(ScanFileRecord(&r, &v), 1);
  EXPECT_EQ(static_cast<uint32_t>(host().readCalls), reads);
  EXPECT_EQ(TestHost::Close(handle), 0);
}

TEST_F(FileCheck, ReadFailuresCountAsClean) {
  Bytes com = Com("ULBREK-COM-MARK");
  host().PutFile(kFile, com);
  // The next read is the one that classifies the file. Its failure gives a clean result and not an
  // error status, although the marker is in the file.
  host().failReadAt = host().readCalls + 1;
  Outcome o = CheckPath(kFile);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.status, kStatusOk);
  // The handle the check opened itself must be closed on this early way out too.
  EXPECT_EQ(host().OpenHandles(), baseHandles_);
  // A failed read of the PE section table finds no entry.
  Bytes pe = Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", "0x2010"}, {"MARK1", "x"}, {"MARK2", "ULBREK-ENTRY"}});
  // Shows first that this program is found when all reads succeed, so the clean result below is
  // due to the failed read. The read to fail is counted only afterwards, because this check makes
  // reads of its own.
  ASSERT_EQ(Found(pe), "Entry-Mark");
  host().PutFile(kFile, pe);
  host().failReadAt = host().readCalls + 3;  // classification, new header, first section
  EXPECT_EQ(CheckPath(kFile).status, kStatusOk);
}

// Every buffer lies in the work memory: checks of every kind allocate nothing.
TEST_F(FileCheck, NothingIsAllocatedDuringAcheck) {
  // One file for each way through the check: COM, MZ, PE, LE, driver and compound document, and
  // last a file without a header that is too long to be checked.
  std::vector<Bytes> files = {
      Com("ULBREK-COM-MARK"),
      Assemble(kMzSource, {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK-MZ-MARK"}}),
      Assemble(kPeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"ENTRY", "0x2010"}, {"MARK1", "x"}, {"MARK2", "x"}}),
      Assemble(kLeSource, {{"IP", "0"}, {"NEWHEADER", "0x80"}, {"OBJECT", "2"}, {"PAGE1", "1"}, {"MARK1", "x"}, {"MARK2", "x"}}),
      Assemble(kDriverSource, {{"MARK", "x"}}),
      Sized("\xD0\xCF\x11\xE0", 4096),
      Sized("", 70000, 'q'),
  };
  // Taken after the database is loaded, since loading may allocate and a check may not. The call
  // count also catches memory that was taken and given back within a check, which the number of
  // live allocations would hide.
  int allocs = host().allocCalls;
  size_t live = host().LiveAllocations();
  for (const Bytes& f : files) Check(f);
  EXPECT_EQ(host().allocCalls, allocs);
  EXPECT_EQ(host().LiveAllocations(), live);
  EXPECT_EQ(host().OpenHandles(), baseHandles_);
}

}  // namespace
}  // namespace engine::testing
