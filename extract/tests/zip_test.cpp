// ZIP extraction: every method against the system's unzip, crafted streams for the decoder
// bounds, and the walk's edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "extract/tests/fixtures.h"
#include "platform/core/crc32.h"
#include "platform/core/le.h"
#include "tools/zipenc/bit_writer.h"
#include "tools/zipenc/zipenc.h"

namespace extract::testing {
namespace {

using zipenc::BitWriter;
using zipenc::Member;

Member Raw(const std::string& name, uint16_t method, uint16_t flags, const Bytes& packed, const Bytes& output) {
  Member m;
  m.name = name;
  m.method = method;
  m.flags = flags;
  m.packed = packed;
  m.size = static_cast<uint32_t>(output.size());
  m.crc = plat::core::Crc32(output.data(), output.size());
  return m;
}

Member Encoded(const std::string& method, const std::string& name, const Bytes& data) {
  Member m;
  EXPECT_TRUE(zipenc::Encode(method, name, data, m));
  return m;
}

Bytes Text(const char* s) { return Bytes(s, s + strlen(s)); }

// One member of packed bytes: what came out, and the extractor's answer.
struct Single {
  int result;
  Bytes out;
  bool created;
};
Single ExtractSingle(uint16_t method, uint16_t flags, const Bytes& packed, const Bytes& expected) {
  const std::string dir = ScratchDir("single");
  WriteFile(dir + "/s.zip", zipenc::WriteZip({Raw("m.bin", method, flags, packed, expected)}));
  const Extraction e = RunZip(dir + "/s.zip", dir);
  return {e.result, ReadFile(dir + "/m.bin"), Exists(dir + "/m.bin")};
}

struct Samples {
  std::string dir = ScratchDir("samples");
  std::vector<std::pair<std::string, Bytes>> files = {
      {"text.txt", TextSample(90000, 3)}, {"random.bin", RandomSample(20000, 4)}, {"small.doc", TextSample(700, 5)}};
  Samples() {
    for (const auto& [name, data] : files) WriteFile(dir + "/" + name, data);
  }
};

// Each method's output equals the originals and what unzip makes of the same archive.
TEST(ZipMethods, MatchTheOriginalsAndUnzip) {
  const Samples s;
  struct Case {
    std::string method;     // ours, or "zip ARGS" for Info-ZIP's zip
    bool unzipReads;
  } cases[] = {{"zip -0", true},        {"zip -6", true},        {"zip -9 -fd", true},   {"zip -1 -fd -0", true},
               {"shrink", true},        {"shrink-clear", true},  {"implode4k2", true},   {"implode4k3", true},
               {"implode8k2", true},    {"implode8k3", true},    {"reduce1", false},     {"reduce2", false},
               {"reduce3", false},      {"reduce4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const std::string dir = ScratchDir("method");
    const std::string zip = dir + "/a.zip";
    if (c.method.rfind("zip ", 0) == 0) {
      ASSERT_EQ(Shell("cd '" + s.dir + "' && " + c.method + " -q '" + zip + "' text.txt random.bin small.doc"), 0);
    } else {
      std::vector<Member> members;
      for (const auto& [name, data] : s.files) members.push_back(Encoded(c.method, name, data));
      WriteFile(zip, zipenc::WriteZip(members));
    }
    MakeDir(dir + "/ours");
    MakeDir(dir + "/oracle");
    const Extraction e = RunZip(zip, dir + "/ours");
    EXPECT_EQ(e.result, 1);
    if (c.unzipReads) {
      ASSERT_EQ(Shell("unzip -qo '" + zip + "' -d '" + dir + "/oracle'"), 0);
    }
    for (const auto& [name, data] : s.files) {
      EXPECT_EQ(ReadFile(dir + "/ours/" + name), data) << name;
      if (c.unzipReads) {
        EXPECT_EQ(ReadFile(dir + "/ours/" + name), ReadFile(dir + "/oracle/" + name)) << name;
      }
    }
  }
}

// Stored, fixed and dynamic blocks as zlib writes them.
TEST(ZipMethods, DeflateBlockTypesFromZlib) {
  const Samples s;
  const std::string dir = ScratchDir("zlib");
  const char* kinds[] = {"stored", "fixed", "dynamic"};
  ASSERT_EQ(Shell("cd '" + dir + "' && python3 -c \"\n"
                  "import zlib\n"
                  "data = open('" + s.dir + "/text.txt', 'rb').read()\n"
                  "for name, level, strategy in (('stored', 0, 0), ('fixed', 6, zlib.Z_FIXED), ('dynamic', 9, 0)):\n"
                  "    c = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)\n"
                  "    open(name + '.raw', 'wb').write(c.compress(data) + c.flush())\n\""),
            0);
  std::vector<Member> members;
  for (const char* kind : kinds) members.push_back(Raw(std::string(kind) + ".txt", 8, 0, ReadFile(dir + "/" + kind + ".raw"), s.files[0].second));
  WriteFile(dir + "/z.zip", zipenc::WriteZip(members));
  MakeDir(dir + "/out");
  EXPECT_EQ(RunZip(dir + "/z.zip", dir + "/out").result, 1);
  for (const char* kind : kinds) EXPECT_EQ(ReadFile(dir + "/out/" + kind + ".txt"), s.files[0].second) << kind;
}

// Fixed-table codes for a hand-made deflate stream.
void FixedLiteral(BitWriter& w, int sym) {
  uint32_t code;
  int len;
  if (sym < 144) code = 0x30 + sym, len = 8;
  else if (sym < 256) code = 0x190 + sym - 144, len = 9;
  else if (sym < 280) code = sym - 256, len = 7;
  else code = 0xC0 + sym - 280, len = 8;
  for (int i = len - 1; i >= 0; --i) w.Put((code >> i) & 1, 1);
}
void FixedDistance(BitWriter& w, int code) {
  for (int i = 4; i >= 0; --i) w.Put((code >> i) & 1, 1);
}

// A dynamic block whose literal 0 has the one-bit code 0 and that stops right after its tables:
// the zero bits that follow the packed bytes would decode as literals for ever.
Bytes DryDynamicBlock() {
  BitWriter w;
  w.Put(1, 1);   // last block
  w.Put(2, 2);   // dynamic
  w.Put(0, 5);   // 257 literal/length codes
  w.Put(0, 5);   // 1 distance code
  w.Put(14, 4);  // 18 code-length codes: 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
  const uint8_t clLengths[18] = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (uint8_t l : clLengths) w.Put(l, 3);
  // Code-length codes: 1 is "0", 0 is "10", 18 is "11" (sent from the first bit of the code).
  auto one = [&] { w.Put(0, 1); };
  auto zeros = [&](uint32_t n) {
    w.Put(1, 1);
    w.Put(1, 1);
    w.Put(n - 11, 7);
  };
  one();       // literal 0: length 1
  zeros(138);  // 1 to 138
  zeros(117);  // 139 to 255
  one();       // 256: length 1
  one();       // distance 0: length 1
  return w.Finish();
}

// What comes out is bounded: by the input (a decoder that has run out of packed bytes stops) and
// by the declared size against the packed bytes.
TEST(ZipBounds, DryInputAndBombsEndAtOnce) {
  const std::string dir = ScratchDir("bomb");
  const Bytes eightMiB(8u << 20, 0);
  Member dry = Raw("dry.bin", 8, 0, DryDynamicBlock(), eightMiB);
  Member bomb = Raw("bomb.bin", 8, 0, DryDynamicBlock(), {});
  bomb.size = 0x40000000;
  WriteFile(dir + "/d.zip", zipenc::WriteZip({dry}));
  WriteFile(dir + "/b.zip", zipenc::WriteZip({bomb}));
  MakeDir(dir + "/outd");
  MakeDir(dir + "/outb");
  const Extraction d = RunZip(dir + "/d.zip", dir + "/outd");
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.Of("dry.bin").text, "bad data: the packed bytes ran out");
  EXPECT_LE(ReadFile(dir + "/outd/dry.bin").size(), 64u * 1024);
  const Extraction b = RunZip(dir + "/b.zip", dir + "/outb");
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.Of("bomb.bin").outcome, MemberOutcome::kSkipped);
  EXPECT_EQ(b.Of("bomb.bin").text, "bomb: 1073741824 bytes from " + std::to_string(DryDynamicBlock().size()));
  EXPECT_TRUE(ListDir(dir + "/outb").empty());

}

TEST(ZipDecoders, DeflateRefusesCodesOutsideItsTables) {
  struct Case {
    const char* what;
    std::function<void(BitWriter&)> body;  // after the block header
    bool good;
  } cases[] = {
      {"literal then match", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 'b'); FixedLiteral(w, 257); FixedDistance(w, 1); FixedLiteral(w, 256); }, true},
      {"length code 286", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 286); FixedDistance(w, 0); }, false},
      {"length code 287", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 287); FixedDistance(w, 0); }, false},
      {"distance code 30", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 257); FixedDistance(w, 30); }, false},
      {"distance code 31", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 257); FixedDistance(w, 31); }, false},
      {"distance before the start", [](BitWriter& w) { FixedLiteral(w, 'a'); FixedLiteral(w, 257); FixedDistance(w, 1); }, false},
      {"no end of block", [](BitWriter& w) { FixedLiteral(w, 'a'); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    w.Put(1, 1);  // last block
    w.Put(1, 2);  // fixed tables
    c.body(w);
    const Bytes packed = w.Finish();
    const Single r = ExtractSingle(8, 0, packed, Text("ababa"));
    EXPECT_EQ(r.result, c.good ? 1 : 0);
    // One byte more than the member declares fails it.
    if (c.good) {
      EXPECT_EQ(ExtractSingle(8, 0, packed, Text("abab")).result, 0);
    }
    if (c.good) {
      EXPECT_EQ(r.out, Text("ababa"));
    }
  }
  // Block type 3, and a stored block whose length and complement disagree.
  BitWriter type3;
  type3.Put(7, 3);
  EXPECT_EQ(ExtractSingle(8, 0, type3.Finish(), Text("x")).result, 0);
  const Bytes badStored = {0x01, 0x01, 0x00, 0xFF, 0xFE, 'x'};
  EXPECT_EQ(ExtractSingle(8, 0, badStored, Text("x")).result, 0);
  const Bytes goodStored = {0x01, 0x01, 0x00, 0xFE, 0xFF, 'x'};
  EXPECT_EQ(ExtractSingle(8, 0, goodStored, Text("x")).out, Text("x"));
}

// Shrink streams by hand: nine-bit codes, 257 and up made from the codes read.
TEST(ZipDecoders, UnshrinkCodesAndTheirBounds) {
  struct Case {
    const char* what;
    std::vector<uint32_t> codes;
    const char* out;  // nullptr: the member fails
  } cases[] = {
      {"made code", {'A', 'B', 257}, "ABAB"},
      {"code made by this very step", {'A', 'B', 258}, "ABBB"},
      {"first code above a byte", {300}, nullptr},
      {"a code never made", {'A', 'B', 400}, nullptr},
      {"unknown control", {'A', 256, 3, 'B'}, nullptr},
      // 258 ("ABC") is a leaf and goes; 257 is its parent and stays; 258 is made anew as "CD".
      {"partial clear", {'A', 'B', 257, 'C', 256, 2, 'D', 258, 257}, "ABABCDCDAB"},
      {"cleared code", {'A', 'B', 257, 'C', 256, 2, 'D', 259}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    for (uint32_t code : c.codes) w.Put(code, 9);
    const Bytes expected = c.out ? Text(c.out) : Text("ABABAB");
    const Single r = ExtractSingle(1, 0, w.Finish(), expected);
    EXPECT_EQ(r.result, c.out ? 1 : 0);
    if (c.out) {
      EXPECT_EQ(r.out, expected);
    }
  }
  // Code size beyond 13 bits.
  BitWriter w;
  w.Put('A', 9);
  for (int size = 9; size <= 13; ++size) {
    w.Put(256, static_cast<unsigned>(size));
    w.Put(1, static_cast<unsigned>(size));
  }
  w.Put('B', 14);
  EXPECT_EQ(ExtractSingle(1, 0, w.Finish(), Text("AB")).result, 0);
}

// Reduce vectors worked out by hand from the method's description: follower sets first (a
// 6-bit count for byte values 255 down to 0, then the followers), then the byte stream where
// DLE (144) starts a match or, followed by 0, stands for itself.
TEST(ZipDecoders, UnreduceHandCheckedVectors) {
  auto emptySets = [](BitWriter& w, int except = -1, std::vector<uint8_t> set = {}) {
    for (int j = 255; j >= 0; --j) {
      if (j == except) {
        w.Put(static_cast<uint32_t>(set.size()), 6);
        for (uint8_t c : set) w.Put(c, 8);
      } else {
        w.Put(0, 6);
      }
    }
  };
  struct Case {
    const char* what;
    int factor;
    std::function<void(BitWriter&)> stream;
    Bytes out;  // empty: the member fails
  } cases[] = {
      // "ABC", then V = 1 (length 1 + 3), distance byte 2 (3 back): "ABCABCA"; then DLE 0.
      {"match and escaped DLE", 1,
       [&](BitWriter& w) { emptySets(w); for (int c : std::initializer_list<int>{'A', 'B', 'C', 144, 1, 2, 144, 0}) w.Put(static_cast<uint32_t>(c), 8); },
       Bytes{'A', 'B', 'C', 'A', 'B', 'C', 'A', 144}},
      // Factor 4: V = 0x1F (high 1, length 15: a length byte follows, 5), distance 0xFF: 512
      // back, before the start, so 23 zero bytes.
      {"long match from before the start", 4,
       [&](BitWriter& w) { emptySets(w); for (int c : std::initializer_list<int>{'X', 144, 0x1F, 5, 0xFF}) w.Put(static_cast<uint32_t>(c), 8); },
       Concat(Bytes{'X'}, Bytes(23, 0))},
      // After byte 0 (the start) the set {'Q', 'R'}: bit 0 then a 1-bit index picks 'R'; bit 1
      // sends a plain byte.
      {"follower set", 2,
       [&](BitWriter& w) { emptySets(w, 0, {'Q', 'R'}); w.Put(0, 1); w.Put(1, 1); w.Put('S', 8); },
       Bytes{'R', 'S'}},
      {"follower count above 32", 1, [&](BitWriter& w) { w.Put(33, 6); }, {}},
      {"follower index outside the set", 1,
       [&](BitWriter& w) { emptySets(w, 0, {'Q', 'R', 'T'}); w.Put(0, 1); w.Put(3, 2); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    c.stream(w);
    const Bytes expected = c.out.empty() ? Text("RS") : c.out;
    const Single r = ExtractSingle(static_cast<uint16_t>(c.factor + 1), 0, w.Finish(), expected);
    EXPECT_EQ(r.result, c.out.empty() ? 0 : 1);
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out);
    }
  }
}

TEST(ZipDecoders, ExplodeTreesMustBeExact) {
  // Two trees of 64 codes, each 6 bits: byte 0 says one byte follows, 0xF5 is 16 codes of 6
  // bits; four of them make 64.
  const Bytes tree = {3, 0xF5, 0xF5, 0xF5, 0xF5};
  const Bytes shortTree = {2, 0xF5, 0xF5, 0xF5};
  const Bytes incomplete = {3, 0xF5, 0xF5, 0xF5, 0xF6};
  BitWriter w;
  w.Put(1, 1);
  w.Put('Z', 8);
  const Bytes body = w.Finish();
  EXPECT_EQ(ExtractSingle(6, 0, Concat(Concat(tree, tree), body), Text("Z")).out, Text("Z"));
  EXPECT_EQ(ExtractSingle(6, 0, Concat(Concat(shortTree, tree), body), Text("Z")).result, 0);
  EXPECT_EQ(ExtractSingle(6, 0, Concat(Concat(tree, incomplete), body), Text("Z")).result, 0);
}

// The walk: skipped members, failures, and where it stops.
TEST(ZipWalk, SkipsFailuresAndStops) {
  const Bytes a = TextSample(3000, 11), b = TextSample(2000, 12);
  const Member ma = Encoded("store", "a.txt", a), mb = Encoded("store", "b.txt", b);
  auto localPart = [](const std::vector<Member>& ms) {
    Bytes zip = zipenc::WriteZip(ms);
    const uint32_t directoryAt = plat::core::Le32(&zip[zip.size() - 6]);
    zip.resize(directoryAt);
    return zip;
  };
  Member badCrc = mb;
  badCrc.crc ^= 1;
  Member method9 = mb;
  method9.method = 9;
  Member empty = Encoded("store", "empty.txt", {});
  Member longName = mb;
  longName.name = std::string(261, 'n');
  Member encrypted = mb;
  encrypted.flags = 1;

  Bytes truncated = localPart({ma, mb});
  truncated.resize(truncated.size() - 10);
  Member method12 = mb;
  method12.method = 12;
  Member zip64 = mb;
  zip64.size = 0xFFFFFFFF;
  struct Case {
    const char* what;
    Bytes archive;
    int result;
    std::vector<std::string> files;
    const char* member;  // whose report says why
    const char* why;
  } cases[] = {
      {"empty member passed over", zipenc::WriteZip({empty, ma}), 1, {"a.txt"}, "empty.txt", "empty"},
      {"only member encrypted", zipenc::WriteZip({encrypted}), 0, {}, "b.txt", "encrypted"},
      {"encrypted member skipped", zipenc::WriteZip({encrypted, ma}), 1, {"a.txt"}, "b.txt", "encrypted"},
      {"second member of method 9", zipenc::WriteZip({ma, method9}), 0, {"a.txt"}, "b.txt", "method 9, Deflate64"},
      {"second member of method 12", zipenc::WriteZip({ma, method12}), 0, {"a.txt"}, "b.txt", "method 12, bzip2"},
      {"ZIP64 sizes", zipenc::WriteZip({ma, zip64}), 0, {"a.txt"}, "b.txt", "ZIP64 archive"},
      {"wrong CRC", zipenc::WriteZip({ma, badCrc}), 0, {"a.txt", "b.txt"}, "b.txt", "bad data: CRC differs"},
      {"name over 260", zipenc::WriteZip({ma, longName, mb}), 0, {"a.txt"}, "", "bad name"},
      {"junk behind the members", Concat(localPart({ma}), Bytes(40, 'J')), 0, {"a.txt"}, "a.txt", ""},
      {"no central directory", localPart({ma, mb}), 1, {"a.txt", "b.txt"}, "b.txt", ""},
      {"first record not a header", Concat(Bytes(64, 'J'), zipenc::WriteZip({ma})), 0, {}, "", ""},
      {"truncated member", truncated, 1, {"a.txt"}, "b.txt", "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("walk");
    WriteFile(dir + "/w.zip", c.archive);
    MakeDir(dir + "/out");
    const Extraction e = RunZip(dir + "/w.zip", dir + "/out");
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.Of(c.member).text, c.why);
    EXPECT_EQ(ListDir(dir + "/out"), c.files);
    if (!c.files.empty()) {
      EXPECT_EQ(ReadFile(dir + "/out/a.txt"), a);
    }
  }
  // "wrong CRC": the member is written whole before the check fails.
  const std::string dir = ScratchDir("crc");
  WriteFile(dir + "/c.zip", zipenc::WriteZip({badCrc}));
  EXPECT_EQ(RunZip(dir + "/c.zip", dir).result, 0);
  EXPECT_EQ(ReadFile(dir + "/b.txt"), b);
}

// Sizes that a 32-bit position would wrap: the walk neither loops nor reads past the end.
TEST(ZipWalk, CraftedSizesCannotLoopTheWalk) {
  const Bytes a = TextSample(500, 21);
  Bytes zip = zipenc::WriteZip({Encoded("store", "a.txt", a)});
  const uint32_t directoryAt = plat::core::Le32(&zip[zip.size() - 6]);
  zip.resize(directoryAt);
  // An encrypted member whose packed size brings a 32-bit position back to 0.
  Member skip = Encoded("store", "s.txt", {'s'});
  skip.flags = 1;
  Bytes second = zipenc::WriteZip({skip});
  const uint32_t dataEnd = static_cast<uint32_t>(zip.size() + 30 + 5);
  plat::core::PutLe32(&second[18], 0u - dataEnd);
  second.resize(30 + 5);
  // And a member whose extra field runs past the end.
  Member extra = Encoded("store", "e.txt", {'e'});
  Bytes third = zipenc::WriteZip({extra});
  plat::core::PutLe16(&third[28], 0xFFFF);
  third.resize(30 + 5);
  for (const Bytes& tail : {second, third}) {
    const std::string dir = ScratchDir("wrap");
    WriteFile(dir + "/w.zip", Concat(zip, tail));
    MakeDir(dir + "/out");
    const Extraction e = RunZip(dir + "/w.zip", dir + "/out");
    EXPECT_EQ(e.members.size(), 2u);
    EXPECT_EQ(ListDir(dir + "/out"), (std::vector<std::string>{"a.txt"}));
  }
}

TEST(ZipWalk, InfoZipArchives) {
  const Samples s;
  const std::string dir = ScratchDir("infozip");
  MakeDir(s.dir + "/sub");
  MakeDir(s.dir + "/emptydir");
  WriteFile(s.dir + "/sub/inner.txt", TextSample(100, 9));
  WriteFile(s.dir + "/empty.txt", {});
  ASSERT_EQ(Shell("cd '" + s.dir + "' && zip -q -r '" + dir + "/tree.zip' emptydir empty.txt sub text.txt"), 0);
  ASSERT_EQ(Shell("cd '" + s.dir + "' && zip -q -P secret '" + dir + "/enc.zip' text.txt"), 0);
  ASSERT_EQ(Shell("cd '" + s.dir + "' && zip -q '" + dir + "/mixed.zip' text.txt && zip -q -P secret '" + dir +
                  "/mixed.zip' small.doc"),
            0);
  MakeDir(dir + "/tree");
  EXPECT_EQ(RunZip(dir + "/tree.zip", dir + "/tree").result, 1);
  EXPECT_EQ(ListDir(dir + "/tree"), (std::vector<std::string>{"inner.txt", "text.txt"}));
  MakeDir(dir + "/enc");
  EXPECT_EQ(RunZip(dir + "/enc.zip", dir + "/enc").result, 0);
  EXPECT_EQ(ListDir(dir + "/enc"), std::vector<std::string>{});
  MakeDir(dir + "/mixed");
  EXPECT_EQ(RunZip(dir + "/mixed.zip", dir + "/mixed").result, 1);
  EXPECT_EQ(ListDir(dir + "/mixed"), (std::vector<std::string>{"text.txt"}));
  // A self-extractor: our own MS-DOS program in front, as zip -A leaves it.
  WriteFile(dir + "/sfx.exe", Concat(DosStub(3, 17), ReadFile(dir + "/tree.zip")));
  MakeDir(dir + "/sfx");
  EXPECT_EQ(RunZip(dir + "/sfx.exe", dir + "/sfx").result, 1);
  EXPECT_EQ(ReadFile(dir + "/sfx/text.txt"), s.files[0].second);
}

}  // namespace
}  // namespace extract::testing
