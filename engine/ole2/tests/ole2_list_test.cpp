// The OLE2 module over generated documents: olefile and libgsf read the same streams that the
// generator put in, and the module lists the macros the generator made, with their CRCs.
#include <cstring>

#include "engine/ole2/tests/ole2_test_support.h"
#include "platform/core/le.h"
#include "tools/docgen/samples.h"

namespace engine::ole2test {
namespace {

using namespace docgen;

struct Expected {
  uint32_t kind, crc, length;
  std::string name;
};

std::vector<Expected> WordBasicExpected(const std::vector<WordBasicMacro>& macros) {
  std::vector<Expected> e;
  for (const auto& m : macros)
    e.push_back({kMacroWordBasic, plat::core::Crc32(m.text.data(), m.text.size()), static_cast<uint32_t>(m.text.size()), m.name});
  return e;
}

std::vector<Expected> VbaExpected(uint32_t kind, const std::vector<Module>& modules) {
  std::vector<Expected> e;
  for (const Module& m : modules)
    for (const Procedure& p : m.procedures) e.push_back({kind, ProcedureCrc(p), static_cast<uint32_t>(p.lines.size()), ""});
  return e;
}

void ExpectListing(Session& s, const std::vector<Expected>& want) {
  auto got = s.Macros();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(+got[i].flags & kOle2KindMask, want[i].kind);
    EXPECT_EQ(+got[i].crc, want[i].crc);
    EXPECT_EQ(+got[i].length, want[i].length);
    if (want[i].kind == kMacroWordBasic) EXPECT_STREQ(reinterpret_cast<const char*>(got[i].name), want[i].name.c_str());
    else EXPECT_EQ(+got[i].group, 0x80u);
  }
}

// gsf list: "f SIZE PATH" for every stream.
std::map<std::string, uint32_t> GsfStreams(const Bytes& file) {
  std::string path = WriteTemp(file, "gsf_input.doc");
  std::string out = RunCommand("gsf list '" + path + "' 2>&1");
  unlink(path.c_str());
  std::map<std::string, uint32_t> m;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t nl = out.find('\n', pos);
    std::string line = out.substr(pos, nl - pos);
    pos = nl == std::string::npos ? out.size() : nl + 1;
    if (line.size() < 2 || line[0] != 'f') continue;
    size_t a = line.find_first_not_of(' ', 1), b = line.find(' ', a);
    m[line.substr(line.find_first_not_of(' ', b))] = static_cast<uint32_t>(std::stoul(line.substr(a, b - a)));
  }
  return m;
}

struct Case {
  const char* what;
  Document doc;
  std::vector<Expected> want;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto wb = SampleWordBasic();
  cases.push_back({"word6", Word6Document(wb, {}, nullptr), WordBasicExpected(wb)});
  Word6Options big;
  big.minSize = 4096;  // through the FAT
  cases.push_back({"word6 4096", Word6Document(wb, big, nullptr), WordBasicExpected(wb)});
  big.minSize = 4095;  // through the mini stream
  cases.push_back({"word6 4095", Word6Document(wb, big, nullptr), WordBasicExpected(wb)});
  std::vector<Module> w97 = {SampleModule(Dialect::kVba97, "Module1", 7), SampleModule(Dialect::kVba97, "Helpers", 300)};
  cases.push_back({"word97", Word97Document(w97), VbaExpected(kMacroWord97, w97)});
  cases.push_back({"excel97", Excel97Document(w97), VbaExpected(kMacroExcel97, w97)});
  std::vector<Module> x5 = {SampleModule(Dialect::kExcel5, "Module1", 7), SampleModule(Dialect::kExcel5, "Sheet2", 40)};
  cases.push_back({"excel5", Excel5Document(x5), VbaExpected(kMacroExcel5, x5)});
  cases.push_back({"excel5 two batches", Excel5Document(x5, 1), VbaExpected(kMacroExcel5, x5)});
  return cases;
}

TEST(Ole2Listing, GeneratedDocumentsReadAlikeAndListTheirMacros) {
  Bytes t60 = OpcodeTable(Dialect::kExcel5), t61 = OpcodeTable(Dialect::kVba97);
  for (Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Bytes file = BuildCompound(c.doc.entries);
    StreamMap generated = GeneratedStreams(c.doc.entries);
    EXPECT_EQ(OlefileStreams(file), generated);
    std::map<std::string, uint32_t> sizes;
    for (const auto& [path, v] : generated) sizes[path] = v.first;
    EXPECT_EQ(GsfStreams(file), sizes);
    if (c.want[0].kind == kMacroWord97 || c.want[0].kind == kMacroExcel97) {
      // gsf-vba-dump decompresses our dir stream and names each module with its source offset.
      std::string path = WriteTemp(file, "vba_input.doc");
      std::string out = RunCommand("gsf-vba-dump '" + path + "' 2>&1");
      unlink(path.c_str());
      for (const auto& e : c.doc.entries) {
        if (e.name != "Module1" && e.name != "Helpers") continue;
        ModuleLayout l;
        Module m = SampleModule(Dialect::kVba97, e.name, 0);
        BuildVba97Module(m, &l);
        EXPECT_NE(out.find(e.name + " @ " + std::to_string(l.sourceStart)), std::string::npos) << out;
      }
    }
    Session s(file, t60.data(), t61.data());
    s.List();
    EXPECT_EQ(+s.c().resultFlags, 0u);
    ExpectListing(s, c.want);
  }
}

// The same procedure with other variables, calls and special operands gives the same CRC.
TEST(Ole2Listing, OperandsAreLeftOutOfTheProcedureCrc) {
  Bytes t61 = OpcodeTable(Dialect::kVba97);
  Session a(BuildCompound(Word97Document({SampleModule(Dialect::kVba97, "Module1", 7)}).entries), nullptr, t61.data());
  Session b(BuildCompound(Word97Document({SampleModule(Dialect::kVba97, "Module1", 999)}).entries), nullptr, t61.data());
  a.List();
  b.List();
  ASSERT_EQ(+a.c().macroCount, 2u);
  ASSERT_EQ(+b.c().macroCount, 2u);
  EXPECT_EQ(+a.Macros()[0].crc, +b.Macros()[0].crc);
  EXPECT_EQ(+a.Macros()[1].crc, +b.Macros()[1].crc);
  EXPECT_NE(+a.Macros()[0].crc, +a.Macros()[1].crc);
}

// An opcode above the dialect's highest ends the line; the open procedure is recorded with the
// lines walked so far, and the walk goes on with the next line.
TEST(Ole2Listing, OpcodeTableLimits) {
  Bytes t61 = OpcodeTable(Dialect::kVba97);
  for (uint16_t op : {uint16_t{0xF9}, uint16_t{0xFA}, uint16_t{0x3FA}}) {
    SCOPED_TRACE(op);
    Module m = SampleModule(Dialect::kVba97, "Module1", 7);
    Procedure& p = m.procedures[0];
    p.lines.insert(p.lines.begin() + 1, Line{Op(0x03), Op(op)});
    Session s(BuildCompound(Word97Document({m}).entries), nullptr, t61.data());
    s.List();
    auto got = s.Macros();
    if (op <= 0xF9) {
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(+got[0].crc, ProcedureCrc(p));
      EXPECT_EQ(+got[0].length, 5u);
      continue;
    }
    Procedure walked;
    walked.lines = {p.lines[0], Line{Op(0x03)}};
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(+got[0].crc, ProcedureCrc(walked));
    EXPECT_EQ(+got[0].length, 2u);
    EXPECT_EQ(plat::core::Le32(got[0].name), 1u);  // the module's "before" line is line 0
    EXPECT_EQ(+got[1].crc, ProcedureCrc(m.procedures[1]));
  }
}

TEST(Ole2Listing, Word6HeaderCases) {
  auto wb = SampleWordBasic();
  struct {
    const char* what;
    Word6Options o;
    uint32_t flags, count;
  } cases[] = {
      {"protected template", {true, 0x1234, false, false, 0}, kOle2Protected, 0},
      {"key on a plain document", {false, 0x1234, false, false, 0}, 0, 2},
      {"no command table", {false, 0, false, true, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(BuildCompound(Word6Document(wb, c.o, nullptr).entries), nullptr, nullptr);
    s.List();
    EXPECT_EQ(+s.c().resultFlags, c.flags);
    EXPECT_EQ(+s.c().macroCount, c.count);
  }
}

// Only the first 256 entries after the root are looked at; a DIFAT sector names FAT sectors
// past the header's 109.
TEST(Ole2Listing, DirectoryAndFatLimits) {
  auto wb = SampleWordBasic();
  for (uint32_t fillers : {254u, 255u, 299u}) {
    SCOPED_TRACE(fillers);
    Document d;
    for (uint32_t i = 0; i < fillers; ++i) d.entries.push_back({"S" + std::to_string(i), false, 0, Bytes(10, 1)});
    d.entries.push_back({"WordDocument", false, 0, BuildWordDocument6(wb, {}, nullptr)});
    Session s(BuildCompound(d.entries), nullptr, nullptr);
    s.List();
    EXPECT_EQ(+s.c().macroCount, fillers < 256 ? 2u : 0u);
  }
  Document big = Word6Document(wb, {}, nullptr);
  big.entries.insert(big.entries.begin(), {"Filler", false, 0, Bytes(7600000, 0x5A)});
  Bytes file = BuildCompound(big.entries);
  ASSERT_NE(plat::core::Le32(file.data() + 72), 0u);  // a DIFAT sector is needed
  EXPECT_EQ(OlefileStreams(file), GeneratedStreams(big.entries));
  Session s(file, nullptr, nullptr);
  s.List();
  ExpectListing(s, WordBasicExpected(wb));
}

// Bytes the module asked the host for, with a cap that makes later reads fail so that a
// reader doing far too much work ends instead of running for hours.
uint64_t g_readBytes = 0;
uint64_t g_readCap = 0;
uint32_t ENGINE_HOSTCALL CountingRead(uint32_t h, void* buffer, uint32_t count) {
  if (g_readBytes + count > g_readCap) return 0xFFFF;
  g_readBytes += count;
  return MemRead(h, buffer, count);
}

// A WordDocument whose command table holds 65,535 descriptors of macro 1, each pointing at a
// text as long as the stream: the work stays a few times the file, whatever the table repeats.
TEST(Ole2Listing, CraftedMacroTableWorkIsBounded) {
  constexpr uint32_t kTable = 512, kDescriptors = 65535;
  for (bool sameText : {true, false}) {
    SCOPED_TRACE(sameText ? "the same text each time" : "a text at another offset each time");
    Bytes w(kTable, 0);
    plat::core::PutLe16(w.data(), 0xA5DC);
    plat::core::PutLe32(w.data() + 280, kTable);
    w.insert(w.end(), {0xFF, 1, 0xFF, 0xFF});  // the table, then descriptors of type 1
    const uint32_t size = kTable + 4 + kDescriptors * 24 + 3;
    for (uint32_t i = 0; i < kDescriptors; ++i) {
      uint8_t d[24] = {0x55, 0, 1, 0};
      uint32_t offset = sameText ? 0 : i % 4096;
      plat::core::PutLe32(d + 12, size - offset);
      plat::core::PutLe32(d + 16, 1);
      plat::core::PutLe32(d + 20, offset);
      w.insert(w.end(), d, d + 24);
    }
    w.insert(w.end(), {0x40, 0, 0});
    ASSERT_EQ(w.size(), size);
    Bytes file = BuildCompound({{"WordDocument", false, 0, w}});
    Session s(file, nullptr, nullptr);
    s.c().read = &CountingRead;
    g_readBytes = 0;
    g_readCap = 64ull * file.size();
    s.List();
    EXPECT_LT(g_readBytes, 4ull * file.size());
    ASSERT_EQ(+s.c().macroCount, 1u);
    if (sameText) {
      EXPECT_EQ(+s.c().macros[0].crc, plat::core::Crc32(w.data(), w.size()));
      EXPECT_EQ(+s.c().resultFlags, 0u);
    } else {
      EXPECT_EQ(+s.c().resultFlags, kOle2ReadError) << "the walk ran out of its budget";
    }
  }
}

TEST(Ole2Listing, DamagedFilesListNothing) {
  auto wb = SampleWordBasic();
  Word6Options large;
  large.minSize = 5000;  // its chain runs through the FAT
  Bytes good = BuildCompound(Word6Document(wb, large, nullptr).entries);
  auto patched = [&](size_t at, uint32_t v) {
    Bytes b = good;
    plat::core::PutLe32(b.data() + at, v);
    return b;
  };
  // The WordDocument stream starts after the FAT, directory and mini FAT sectors.
  uint32_t firstDir = plat::core::Le32(good.data() + 48);
  uint32_t wordStart = 0;
  for (uint32_t i = 1; i < 4 && !wordStart; ++i) {
    const uint8_t* e = good.data() + (firstDir + 1) * 512 + i * 128;
    if (plat::core::Le16(e) == 'W') wordStart = plat::core::Le32(e + 116);
  }
  ASSERT_NE(wordStart, 0u);
  Bytes notCompound(3000, 0x41);
  memcpy(notCompound.data(), "\xD0\xCF\x11\xE0", 4);
  struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"not a compound file", notCompound},
      {"short file", Bytes(good.begin(), good.begin() + 300)},
      {"4096-byte sectors", [&] { Bytes b = good; plat::core::PutLe16(b.data() + 30, 12); return b; }()},
      {"FAT sector beyond 16 bits", patched(76, 0x10000)},
      {"directory sector beyond 16 bits", patched(48, 0x12345)},
      {"stream chain looping on itself", patched((0 + 1) * 512 + wordStart * 4, wordStart)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(c.file, nullptr, nullptr);
    s.List();
    EXPECT_EQ(+s.c().macroCount, 0u);
  }
}

TEST(Ole2Listing, VbaProjectLimits) {
  Bytes t60 = OpcodeTable(Dialect::kExcel5), t61 = OpcodeTable(Dialect::kVba97);
  // Excel 5/95 module names: 31 characters are read, 32 stop the project reader.
  for (size_t length : {31u, 32u}) {
    SCOPED_TRACE(length);
    std::vector<Module> x5 = {SampleModule(Dialect::kExcel5, std::string(length, 'M'), 7),
                              SampleModule(Dialect::kExcel5, "Module2", 9)};
    Session s(BuildCompound(Excel5Document(x5).entries), t60.data(), nullptr);
    s.List();
    EXPECT_EQ(+s.c().macroCount, length == 31 ? 4u : 0u);
  }
  // A dir stream that decompresses beyond 4112 bytes names no module.
  for (uint32_t padding : {3000u, 4200u}) {
    SCOPED_TRACE(padding);
    std::vector<Module> w97 = {SampleModule(Dialect::kVba97, "Module1", 7)};
    Document d = Word97Document(w97);
    Bytes records = {0x04, 0, 0, 0, 0, 0};
    plat::core::PutLe32(records.data() + 2, padding);
    records.resize(6 + padding, 'P');
    Bytes name = {0x32, 0, 14, 0, 0, 0};
    for (char ch : std::string("Module1")) name.insert(name.end(), {static_cast<uint8_t>(ch), 0});
    records.insert(records.end(), name.begin(), name.end());
    records.insert(records.end(), {0x10, 0, 0, 0, 0, 0});
    for (auto& e : d.entries)
      if (e.name == "dir") e.data = Compress(records);
    Session s(BuildCompound(d.entries), nullptr, t61.data());
    s.List();
    EXPECT_EQ(+s.c().macroCount, padding < 4112 ? 2u : 0u);
  }
  // The smallest work area has room for one chain entry: nothing can be read, nothing breaks.
  Session tight(BuildCompound(Word97Document({SampleModule(Dialect::kVba97, "Module1", 7)}).entries), nullptr,
                t61.data(), kOle2FixedWorkArea + 2);
  EXPECT_EQ(+tight.c().chainCapacity, 1u);
  tight.List();
  EXPECT_EQ(+tight.c().macroCount, 0u);
}

TEST(Ole2Open, WorkAreaAndVersion) {
  EXPECT_EQ(Ole2Version(), 0x0228u);
  Ole2Context c{};
  FillSlots(&c);
  std::vector<uint8_t> area(kOle2FixedWorkArea + 2);
  EXPECT_EQ(Ole2OpenWithBuffer(&c, 1, area.data(), kOle2FixedWorkArea), 0);
  EXPECT_EQ(Ole2OpenWithBuffer(&c, 1, area.data(), kOle2FixedWorkArea + 2), 1);
  EXPECT_EQ(+c.chainCapacity, 1u);
  EXPECT_EQ(c.chain + 0, reinterpret_cast<uint16_t*>(area.data() + kOle2FixedWorkArea));
  int before = LiveBlocks();
  ASSERT_EQ(Ole2Open(&c, 7), 1);
  EXPECT_EQ(LiveBlocks(), before + 1);
  EXPECT_EQ(+c.handle, 7u);
  EXPECT_EQ(+c.chainCapacity, (0xFFEFu - kOle2FixedWorkArea) / 2);
  Ole2Close(&c);
  EXPECT_EQ(LiveBlocks(), before);
}

}  // namespace
}  // namespace engine::ole2test
