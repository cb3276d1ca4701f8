/*
 * Builds small signature and macro databases from source text, alters chosen parts of them, and
 * loads them through the host's in-memory files. A test usually passes the build result, or
 * reworked bytes taken from it, to the fixture, which stores both files under the fixed paths and
 * then calls the loader. The rework helpers return a changed copy and leave the build result
 * alone, so one build can serve several cases.
 */
#pragma once
// Databases made by the builder, loaded through the test host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/db_format.h"
#include "engine/signature_db.h"
#include "engine/tests/test_host.h"
#include "tools/defbuild/defbuild.h"

namespace engine::testing {

inline const char kSigPath[] = "C:\\ULBREK\\QTXBIN.DEF";
inline const char kMacroPath[] = "C:\\ULBREK\\QTXMACRO.DEF";

// A failed build is reported with the builder's message but does not stop the caller, which still
// gets whatever the output then holds.
inline defbuild::Output BuildDb(const std::string& text) {
  defbuild::Output out;
  std::string error;
  EXPECT_TRUE(defbuild::BuildFromText(text, ".", &out, &error)) << error;
  return out;
}

// A small database with one record of each sort, in two record segments.
inline std::string SampleSource() {
  // The "segment" line makes the split: Alpha, -Two and Boot-One come before it, Memory-One,
  // Alt-One and Single after it.
  return R"(
banner Sample
version 2.7
date 1998-02-03
area-a 40
area-b 24
record Alpha
  variants 3
  flags com exe
  second com1 mz1
  search 100
  pattern "ALPHA" gap 3 41 42 gap 1 "C"
record -Two
  variants 2
  flags com
  second com1
  search 0
  pattern "ALPHA-2"
record Boot-One
  flags boot
  search 200
  pattern EB 3C 90 "BOOT"
segment
record Memory-One
  flags resident low
  search 1
  pattern "RESIDENT-ONE"
record Alt-One
  variants 9
  flags com alternative
  second com1
  search 10
  pattern "ALT"
record Single
  variants 0
  flags other
  search 5
  pattern 5A
exclude
  search 20
  pattern "CLEAN"
known
  second mz23
  search 30
  pattern "KNOWN"
macro-prefix 2 WM.
macro-virus Concept
  kind 2
  minimum 2
  macro 0x11111111 100
  macro 0x22222222 200
macro-virus Laroux
  kind 3
  macro 0x33333333 50
)";
}

// Rewrites segment i of a built QTXBIN.DEF through fn, with the segment layer undone around it,
// and fixes the header's size, sum and header sum to match.
inline std::vector<uint8_t> ReworkSegment(const defbuild::Output& out, int i,
                                          const std::function<void(std::vector<uint8_t>&)>& fn) {
  const defbuild::Manifest& m = out.manifest;
  std::vector<uint8_t> file = out.signatureDb;
  SignatureDbHeader h;
  memcpy(&h, file.data() + m.headerOffset, sizeof h);
  auto [offset, size] = m.segments[i];
  std::vector<uint8_t> seg(file.begin() + offset, file.begin() + offset + size);
  // The last two segments are stored without the XOR layer. With a segmentCount of 4, segments 0
  // and 1 are undone and redone here, while 2 and 3 reach fn as they lie in the file.
  bool recordSegment = i < m.segmentCount - 2;
  if (recordSegment) defbuild::XorSegment(seg);
  fn(seg);
  h.segmentSize[i] = static_cast<uint16_t>(seg.size());
  // The segment sum covers the plain bytes, so it is taken after fn and before the XOR layer goes
  // back on.
  h.segmentSum[i] = defbuild::Sum16(seg.data(), seg.size());
  if (recordSegment) defbuild::XorSegment(seg);
  // Comes after the new size and segment sum are set, since the header sum must match the final
  // header.
  h.headerSum = defbuild::Sum16(&h.marker, kHeaderSummedBytes);
  // Written before the splice, while the manifest's offsets still fit the file. If fn changes the
  // segment's length, those offsets may no longer fit the returned bytes.
  memcpy(file.data() + m.headerOffset, &h, sizeof h);
  file.erase(file.begin() + offset, file.begin() + offset + size);
  file.insert(file.begin() + offset, seg.begin(), seg.end());
  return file;
}

// Changes the header through fn and, when asked, keeps its sum right.
inline std::vector<uint8_t> ReworkHeader(const defbuild::Output& out, const std::function<void(SignatureDbHeader&)>& fn,
                                         bool fixSum = true) {
  std::vector<uint8_t> file = out.signatureDb;
  SignatureDbHeader h;
  memcpy(&h, file.data() + out.manifest.headerOffset, sizeof h);
  fn(h);
  // This overwrites any headerSum set by fn; pass fixSum as false to keep a wrong sum in place.
  if (fixSum) h.headerSum = defbuild::Sum16(&h.marker, kHeaderSummedBytes);
  memcpy(file.data() + out.manifest.headerOffset, &h, sizeof h);
  return file;
}

class EngineDbTest : public ::testing::Test {
 protected:
  void SetUp() override { host().Reset(); }
  void TearDown() override {
    // A test may unload the database itself; one still loaded is released here first, so that its
    // holdings do not count as leaks below.
    if (g_database.loaded) {
      EXPECT_EQ(UnloadDatabase(&info), 1);
    }
    ExpectNothingHeld();
    host().Reset();
  }
  static TestHost& host() { return TestHost::Get(); }
  void ExpectNothingHeld() {
    EXPECT_EQ(host().OpenHandles(), 0u);
    EXPECT_EQ(host().LiveAllocations(), 0u);
    EXPECT_EQ(host().badFrees, 0);
    EXPECT_EQ(host().badCloses, 0);
  }
  void Put(const std::vector<uint8_t>& sig, const std::vector<uint8_t>& macro) {
    host().PutFile(kSigPath, sig);
    host().PutFile(kMacroPath, macro);
  }
  // Loads whatever files the host already has under the two paths, so a Put must come first.
  int Load(uint16_t options = 0) {
    host().FillInfo(&info, kSigPath, kMacroPath, options);
    return LoadSignatureDatabase(&info);
  }
  int Load(const defbuild::Output& out, uint16_t options = 0) {
    Put(out.signatureDb, out.macroDb);
    return Load(options);
  }
  // The load must fail with the status, holding nothing.
  void ExpectLoadFails(const std::vector<uint8_t>& sig, const std::vector<uint8_t>& macro, uint16_t status,
                       const std::string& what) {
    SCOPED_TRACE(what);
    Put(sig, macro);
    EXPECT_EQ(Load(), 0);
    // The unary plus hands gtest a promoted copy instead of a reference to the field.
    EXPECT_EQ(+info.status, status);
    EXPECT_FALSE(g_database.loaded);
    ExpectNothingHeld();
  }
  // Shared by load and unload: TearDown passes the same record that the last Load filled.
  EngineInfo info{};
};

}  // namespace engine::testing
