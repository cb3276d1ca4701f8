// ARJ extraction: methods 0 to 4 against the system's arj, skipped members, the header walk,
// and crafted headers and streams for the bounds.
#include <gtest/gtest.h>

#include <string>

#include "extract/tests/fixtures.h"
#include "platform/core/crc32.h"
#include "platform/core/le.h"

namespace extract::testing {
namespace {

struct ArjMember {
  std::string name;
  uint8_t method = 0;
  uint8_t fileType = 0;
  uint8_t flags = 0;
  Bytes packed;
  uint32_t originalSize = 0;
  uint32_t originalCrc = 0;
  uint8_t firstHeaderSize = 30;
  bool nameTerminated = true;
};

ArjMember Stored(const std::string& name, const Bytes& data) {
  ArjMember m;
  m.name = name;
  m.packed = data;
  m.originalSize = static_cast<uint32_t>(data.size());
  m.originalCrc = plat::core::Crc32(data.data(), data.size());
  return m;
}

void PutHeader(Bytes& out, const Bytes& basic) {
  out.push_back(0x60);
  out.push_back(0xEA);
  uint8_t le[4];
  plat::core::PutLe16(le, static_cast<uint16_t>(basic.size()));
  out.insert(out.end(), le, le + 2);
  out.insert(out.end(), basic.begin(), basic.end());
  plat::core::PutLe32(le, plat::core::Crc32(basic.data(), basic.size()));
  out.insert(out.end(), le, le + 4);
  out.push_back(0);  // no extended header
  out.push_back(0);
}

Bytes BasicHeader(const ArjMember& m, uint8_t fileType) {
  Bytes b(m.firstHeaderSize, 0);
  b[0] = m.firstHeaderSize;
  b[1] = 11;
  b[2] = 1;
  b[4] = m.flags;
  b[5] = m.method;
  b[6] = fileType;
  plat::core::PutLe32(&b[12], static_cast<uint32_t>(m.packed.size()));
  plat::core::PutLe32(&b[16], m.originalSize);
  plat::core::PutLe32(&b[20], m.originalCrc);
  b.insert(b.end(), m.name.begin(), m.name.end());
  if (m.nameTerminated) b.insert(b.end(), {0, 0});  // name and empty comment
  return b;
}

// The main header, the members, and the end-of-archive header unless told otherwise.
Bytes BuildArj(const std::vector<ArjMember>& members, bool endHeader = true) {
  Bytes out;
  ArjMember main;
  main.name = "T.ARJ";
  PutHeader(out, BasicHeader(main, 2));
  for (const ArjMember& m : members) {
    PutHeader(out, BasicHeader(m, m.fileType));
    out.insert(out.end(), m.packed.begin(), m.packed.end());
  }
  if (endHeader) out.insert(out.end(), {0x60, 0xEA, 0, 0});
  return out;
}

// Bits from the most significant end, as ARJ's compressed methods read them.
class MsbBits {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        out_.push_back(acc_);
        count_ = 0;
      }
    }
  }
  Bytes Finish() {
    while (count_) Put(0, 1);
    return out_;
  }

 private:
  Bytes out_;
  uint8_t acc_ = 0;
  int count_ = 0;
};

TEST(ArjMethods, MatchTheOriginalsAndArj) {
  const std::string src = ScratchDir("arjsrc");
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"text.txt", TextSample(120000, 31)}, {"random.bin", RandomSample(30000, 32)}, {"small.doc", TextSample(300, 33)}};
  for (const auto& [name, data] : files) WriteFile(src + "/" + name, data);
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE(method);
    const std::string dir = ScratchDir("arjm");
    const std::string arj = dir + "/a.arj";
    ASSERT_EQ(Shell("cd '" + src + "' && arj a -m" + std::to_string(method) + " -y '" + arj + "' text.txt random.bin small.doc"), 0);
    MakeDir(dir + "/ours");
    MakeDir(dir + "/oracle");
    EXPECT_EQ(RunArj(arj, dir + "/ours").result, 1);
    ASSERT_EQ(Shell("arj e -y '" + arj + "' '" + dir + "/oracle/'"), 0);
    for (const auto& [name, data] : files) {
      EXPECT_EQ(ReadFile(dir + "/ours/" + name), data) << name;
      EXPECT_EQ(ReadFile(dir + "/ours/" + name), ReadFile(dir + "/oracle/" + name)) << name;
    }
  }
}

TEST(ArjWalk, MembersArjSkips) {
  const std::string src = ScratchDir("arjskip");
  WriteFile(src + "/text.txt", TextSample(5000, 41));
  WriteFile(src + "/prog.exe", RandomSample(3000, 42));
  struct Case {
    const char* what;
    std::string add;  // arj a switches and files, into one archive in turn
    int result;
    std::vector<std::string> files;
  } cases[] = {
      {"text mode only", "-t1 -m1 text.txt", 0, {}},
      {"garbled only", "-gsecret -m1 prog.exe", 0, {}},
      {"binary beside text mode", "-t1 text.txt && arj a -y -m2 ARJ prog.exe", 1, {"prog.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("arjs");
    std::string cmd = "cd '" + src + "' && arj a -y '" + dir + "/a.arj' " + c.add;
    const size_t at = cmd.find("ARJ prog");
    if (at != std::string::npos) cmd.replace(at, 3, "'" + dir + "/a.arj'");
    ASSERT_EQ(Shell(cmd), 0);
    MakeDir(dir + "/out");
    EXPECT_EQ(RunArj(dir + "/a.arj", dir + "/out").result, c.result);
    EXPECT_EQ(ListDir(dir + "/out"), c.files);
  }
}

TEST(ArjWalk, HeadersAndWhereTheWalkStops) {
  const Bytes a = TextSample(2000, 51), b = RandomSample(1500, 52);
  const ArjMember ma = Stored("a.txt", a), mb = Stored("b.bin", b);
  ArjMember badCrc = mb;
  badCrc.originalCrc ^= 1;
  ArjMember nameOutside = mb;
  nameOutside.firstHeaderSize = 200;
  nameOutside.name = "";
  nameOutside.nameTerminated = false;
  ArjMember unterminated = mb;
  unterminated.nameTerminated = false;
  Bytes hugeHeader = BuildArj({ma}, false);
  hugeHeader.insert(hugeHeader.end(), {0x60, 0xEA, 0x28, 0x09});  // basic header size 2344
  hugeHeader.resize(hugeHeader.size() + 2400, 0);
  const Bytes plain = BuildArj({ma, mb});
  Bytes junkInside = BuildArj({ma}, false);
  junkInside.insert(junkInside.end(), 60, 'J');
  const Bytes rest = BuildArj({mb});
  struct Case {
    const char* what;
    Bytes archive;
    int result;
    std::vector<std::string> files;
  } cases[] = {
      {"plain", plain, 1, {"a.txt", "b.bin"}},
      {"one garbage byte ahead", Concat({0x33}, plain), 1, {"a.txt", "b.bin"}},
      {"60 garbage bytes ahead", Concat(Bytes(60, 0x33), plain), 0, {}},
      {"behind our MS-DOS program", Concat(DosStub(2, 300), plain), 1, {"a.txt", "b.bin"}},
      {"wrong original CRC", BuildArj({ma, badCrc}), 0, {"a.txt", "b.bin"}},
      {"basic header size 2344", hugeHeader, 0, {"a.txt"}},
      {"junk instead of a header", junkInside, 0, {"a.txt"}},
      {"name offset outside the header", BuildArj({ma, nameOutside, mb}), 0, {"a.txt"}},
      {"name not terminated in the header", BuildArj({ma, unterminated, mb}), 0, {"a.txt"}},
      {"no end header, ends after a member", BuildArj({ma, mb}, false), 1, {"a.txt", "b.bin"}},
      {"traversal and device names", BuildArj({ma, Stored("..\\..\\evil.bin", b), Stored("sub/AUX.exe", b)}), 1,
       {"QTX00001.EXE", "a.txt", "evil.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("arjh");
    WriteFile(dir + "/h.arj", c.archive);
    MakeDir(dir + "/out");
    EXPECT_EQ(RunArj(dir + "/h.arj", dir + "/out").result, c.result);
    EXPECT_EQ(ListDir(dir + "/out"), c.files);
    if (!c.files.empty()) {
      EXPECT_EQ(ReadFile(dir + "/out/a.txt"), a);
    }
  }
  // The member whose CRC is wrong is written whole.
  const std::string dir = ScratchDir("arjcrc");
  WriteFile(dir + "/c.arj", BuildArj({badCrc}));
  EXPECT_EQ(RunArj(dir + "/c.arj", dir).result, 0);
  EXPECT_EQ(ReadFile(dir + "/b.bin"), b);
}

TEST(ArjWalk, CraftedSizesCannotLoopOrOverrun) {
  // A skipped member claims 4 GB of packed data: the walk ends at the archive's end.
  ArjMember text = Stored("t.txt", {'t'});
  text.fileType = 1;
  Bytes header;
  Bytes basic = BasicHeader(text, 1);
  plat::core::PutLe32(&basic[12], 0xFFFFFFFF);
  PutHeader(header, basic);
  Bytes crafted = BuildArj({Stored("a.txt", {'a'})}, false);
  crafted.insert(crafted.end(), header.begin(), header.end());
  crafted.insert(crafted.end(), {'t', 0x60, 0xEA, 0, 0});
  const std::string dir = ScratchDir("arjwrap");
  WriteFile(dir + "/w.arj", crafted);
  MakeDir(dir + "/out");
  const Extraction e = RunArj(dir + "/w.arj", dir + "/out");
  EXPECT_EQ(e.result, 1);
  EXPECT_EQ(ListDir(dir + "/out"), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(e.members.size(), 2u);
}

// Runs of zeros pack far tighter than deflate's: members come out as long as they stay under the
// bounds, the member's own and the archive's, and are refused as bombs beyond; a member that
// declares more than its packed bytes can hold is refused before anything is written.
TEST(ArjBounds, BombsAreRefused) {
  const std::string dir = ScratchDir("arjbomb");
  WriteFile(dir + "/zeros.bin", Bytes(10u << 20, 0));
  ASSERT_EQ(Shell("cd '" + dir + "' && cp zeros.bin z1.bin && cp zeros.bin z2.bin && arj a -m1 -y z.arj z1.bin z2.bin "
                  ">/dev/null 2>&1 </dev/null"),
            0);
  MakeDir(dir + "/out");
  const Extraction z = RunArj(dir + "/z.arj", dir + "/out");
  EXPECT_EQ(z.OutcomeOf("z1.bin"), MemberOutcome::kExtracted);
  EXPECT_EQ(z.Of("z2.bin").why, Failure::kBomb);
  EXPECT_EQ(ListDir(dir + "/out"), (std::vector<std::string>{"z1.bin"}));

  ArjMember bomb = Stored("bomb.bin", {1, 2, 3});
  bomb.method = 1;
  bomb.originalSize = 0x7FFFFFFF;
  WriteFile(dir + "/b.arj", BuildArj({bomb, Stored("a.txt", {'a'})}));
  MakeDir(dir + "/outb");
  const Extraction b = RunArj(dir + "/b.arj", dir + "/outb");
  EXPECT_EQ(b.Of("bomb.bin").text, "bomb: 2147483647 bytes from 3");
  EXPECT_EQ(ListDir(dir + "/outb"), (std::vector<std::string>{"a.txt"}));
}

// Matches that reach beyond the window or before the member's first byte fail the member.
TEST(ArjDecoders, PositionsOutsideTheWindowFail) {
  auto run = [](uint8_t method, const Bytes& packed, const Bytes& out) {
    ArjMember m;
    m.name = "m.bin";
    m.method = method;
    m.packed = packed;
    m.originalSize = static_cast<uint32_t>(out.size());
    m.originalCrc = plat::core::Crc32(out.data(), out.size());
    const std::string dir = ScratchDir("arjd");
    WriteFile(dir + "/d.arj", BuildArj({m}));
    const int result = RunArj(dir + "/d.arj", dir).result;
    return std::make_pair(result, ReadFile(dir + "/m.bin"));
  };
  // Method 4: literal 'A' (0 bit, 8 bits), then length code 1 (bits 1 0, one more bit 0: 3
  // bytes) at position p (0 bit, 9 bits): p = 0 copies the 'A'; p = 5 reaches before it.
  for (const auto& [p, good] : {std::pair<uint32_t, bool>{0, true}, {5, false}}) {
    MsbBits w;
    w.Put(0, 1);
    w.Put('A', 8);
    w.Put(2, 2);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(p, 9);
    const auto r = run(4, w.Finish(), {'A', 'A', 'A', 'A'});
    EXPECT_EQ(r.first, good ? 1 : 0) << p;
    if (good) {
      EXPECT_EQ(r.second, (Bytes{'A', 'A', 'A', 'A'}));
    }
  }
  // Method 1, one block whose three tables each have a single code ("count 0"): first all
  // literals 'x', then pre-codes,
  // literal code 256 (a 3-byte match) and position code k, whose match needs k - 1 more bits.
  // k = 16 gives a position of 32768 or more, beyond the 26624-byte window.
  {
    MsbBits w;
    w.Put(3, 16);
    w.Put(0, 10);
    w.Put(0, 9);
    w.Put('x', 9);
    w.Put(0, 10);
    EXPECT_EQ(run(1, w.Finish(), {'x', 'x', 'x'}), std::make_pair(1, Bytes{'x', 'x', 'x'}));
  }
  for (const auto& [k, extra] : {std::pair<uint32_t, uint32_t>{16, 0}, {15, 0x3FFF}}) {
    MsbBits w;
    w.Put(1, 16);
    w.Put(0, 5);
    w.Put(0, 5);
    w.Put(0, 9);
    w.Put(256, 9);
    w.Put(0, 5);
    w.Put(k, 5);
    w.Put(extra, static_cast<int>(k - 1));
    EXPECT_EQ(run(1, w.Finish(), {'x', 'y', 'z'}).first, 0) << k;
  }
  // Bad tables: a single position code beyond the 17 there are, and lengths that are not a code.
  MsbBits w;
  w.Put(1, 16);
  w.Put(0, 5);
  w.Put(0, 5);
  w.Put(0, 9);
  w.Put(65, 9);
  w.Put(0, 5);
  w.Put(20, 5);
  EXPECT_EQ(run(1, w.Finish(), {'A'}).first, 0);
  MsbBits v;
  v.Put(1, 16);
  v.Put(3, 5);  // three pre-code lengths of 1 bit: over-subscribed
  v.Put(1, 3);
  v.Put(1, 3);
  v.Put(1, 3);
  v.Put(0, 2);
  EXPECT_EQ(run(1, v.Finish(), {'A'}).first, 0);
}

}  // namespace
}  // namespace extract::testing
