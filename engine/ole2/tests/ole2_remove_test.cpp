// Removal: a macro that a test database names is found, matched and erased in place; olefile
// then reads the removed bytes as zeros and every other stream unchanged.
#include <cstring>
#include <functional>

#include "engine/ole2/tests/ole2_test_support.h"
#include "platform/core/le.h"
#include "tools/docgen/samples.h"

namespace engine::ole2test {
namespace {

using namespace docgen;
using plat::core::PutLe16;
using plat::core::PutLe32;

// The tests build a document from sample macros, list, match and remove in a session over the
// compound file made from it, and then compare its streams with the generator's entries by size
// and CRC-32. Where the removal is complete, the same erasures are first made by hand in the
// entries, at offsets the builders report through a layout. The compound file is built before the
// entries are edited, so these edits describe the expected result and do not reach the file under
// test. The database names its macro by a CRC and a length taken from the same sample.
std::string DatabaseSource(uint32_t kind, const std::vector<std::string>& macroLines, bool removeAll = false) {
  std::string s = "macro-prefix 2 WM.\nmacro-prefix 3 XM.\nmacro-prefix 4 W97M.\nmacro-prefix 5 X97M.\n";
  s += OpcodeLines(Dialect::kExcel5) + OpcodeLines(Dialect::kVba97);
  s += "macro-virus Testvirus\n  kind " + std::to_string(kind) + "\n  minimum 1\n";
  if (removeAll) s += "  remove-all\n";
  for (const auto& l : macroLines) s += "  " + l + "\n";
  return s;
}

// The reference lets a test edit the entry inside the document. For a missing name the failure is
// recorded and the static empty buffer gives the reference something to refer to.
Bytes& Stream(Document& d, const std::string& name) {
  for (auto& e : d.entries)
    if (e.name == name) return e.data;
  ADD_FAILURE() << "no stream " << name;
  static Bytes none;
  return none;
}

void Zero(Bytes& b, size_t at, size_t n) { memset(b.data() + at, 0, n); }

// Lists, matches against the database and removes; the context's results after the removal.
void ListMatchRemove(Session& s, const TestDatabase& db, uint32_t extraMode = 0) {
  // Matching works on the list, so listing comes first. The ASSERT lines leave only this helper:
  // if one fails, the removal is skipped but the calling test still runs its own checks.
  s.List();
  ASSERT_NE(+s.c().macroCount, 0u);
  ASSERT_TRUE(MatchMacros(&s.c(), &db.db) & kMacroMatchFound);
  // The reported name carries the prefix of its kind, such as WM. for kind 2, so it is searched
  // for the name and not compared whole.
  EXPECT_TRUE(strstr(s.m.match.name, "Testvirus")) << s.m.match.name;
  s.Remove(extraMode);
}

TEST(Ole2Removal, WordBasicMacroErasedAndTemplateBitCleared) {
  auto wb = SampleWordBasic();
  const std::string& viral = wb[0].text;
  for (bool only : {false, true}) {
    for (uint32_t templateMode : {0u, kOle2Template}) {
      SCOPED_TRACE(std::to_string(only) + " " + std::to_string(templateMode));
      auto macros = only ? std::vector<WordBasicMacro>{wb[0]} : wb;
      Word6Options o;
      o.isTemplate = true;
      WordBasicLayout l;
      Document doc = Word6Document(macros, o, &l);
      TestDatabase db(DatabaseSource(2, {MacroLine(plat::core::Crc32(viral.data(), viral.size()),
                                                   static_cast<uint32_t>(viral.size()))}));
      Session s(BuildCompound(doc.entries), db.Excel5(), db.Vba97());
      ListMatchRemove(s, db, templateMode);
      EXPECT_EQ(+s.c().resultFlags, 0u);
      EXPECT_EQ(+s.c().markedCount, 0u);

      Bytes& w = Stream(doc, "WordDocument");
      // The descriptor itself stays, with its second byte and the 32-bit value at offset 16
      // cleared. The name is wiped over one byte more than its characters.
      w[l.descriptor[0] + 1] = 0;
      PutLe32(w.data() + l.descriptor[0] + 16, 0);
      Zero(w, l.name[0], macros[0].name.size() + 1);
      Zero(w, l.text[0], viral.size());
      // The bit goes only when no macro is left and kOle2Template was not passed, so just one of
      // the four runs expects it cleared.
      if (only && !templateMode) w[10] &= ~1;  // nothing left: a plain document again
      EXPECT_EQ(OlefileStreams(s.File()), GeneratedStreams(doc.entries));

      s.List();  // a name without macro text stays listed with CRC 0
      size_t withText = 0;
      for (const auto& e : s.Macros()) withText += e.crc != 0;
      EXPECT_EQ(withText, only ? 0u : 1u);
    }
  }
}

// The build member takes the modules alone, so a lambda can hide further parameters, such as the
// extra PROJECT text that Word97Document also accepts.
struct VbaCase {
  const char* what;
  uint32_t kind;
  std::function<Document(const std::vector<Module>&)> build;
  const char* documentStream;
};

TEST(Ole2Removal, VbaProjectCodeSourceAndProjectLinesErased) {
  VbaCase cases[] = {
      {"word97", kMacroWord97, [](const std::vector<Module>& m) { return Word97Document(m); }, "WordDocument"},
      {"excel97", kMacroExcel97, [](const std::vector<Module>& m) { return Excel97Document(m); }, "Workbook"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Module> modules = {SampleModule(Dialect::kVba97, "Module1", 7), SampleModule(Dialect::kVba97, "Helpers", 30)};
    Document doc = c.build(modules);
    const Procedure& viral = modules[0].procedures[0];
    // The database knows one procedure of Module1, yet both modules are expected to be erased: a
    // single match condemns the whole project.
    TestDatabase db(DatabaseSource(c.kind, {MacroLine(ProcedureCrc(viral), static_cast<uint32_t>(viral.lines.size()))}));
    Session s(BuildCompound(doc.entries), db.Excel5(), db.Vba97());
    ListMatchRemove(s, db);
    EXPECT_EQ(+s.c().resultFlags, 0u);
    EXPECT_EQ(+s.c().macroCount, 0u);

    // Every procedure line between its first and last loses its p-code; the source goes.
    for (const Module& m : modules) {
      ModuleLayout l;
      Bytes& stream = Stream(doc, m.name);
      // Building the module again gives the offsets of its parts, which the document builder does
      // not hand out.
      stream = BuildVba97Module(m, &l);
      for (uint32_t at : l.lineEntry) {
        uint8_t* e = stream.data() + at;
        bool inner = e[0] == 0 && at != l.lineEntry[0];  // line 0 lies outside any procedure
        if (!inner) continue;
        // The p-code is wiped first because its place and length are read from the entry, whose
        // length the next line clears.
        Zero(stream, l.pcodeStart + plat::core::Le32(e + 8), plat::core::Le16(e + 4));
        PutLe16(e + 4, 0);
        PutLe16(e + 6, 0);
        e[1] = 0x80;
      }
      Zero(stream, l.sourceStart, stream.size() - l.sourceStart);
    }
    Bytes& project = Stream(doc, "PROJECT");
    std::string text(project.begin(), project.end());
    std::string cleaned;
    // The remaining lines close up and zeros fill the end, since the stream must keep its size.
    // The loop relies on the generated text ending in a newline.
    for (size_t pos = 0; pos < text.size();) {
      size_t nl = text.find('\n', pos);
      std::string line = text.substr(pos, nl - pos + 1);
      if (line.compare(0, 4, "Modu") != 0) cleaned += line;
      pos = nl + 1;
    }
    cleaned.resize(text.size(), '\0');
    project.assign(cleaned.begin(), cleaned.end());
    Bytes& document = Stream(doc, c.documentStream);
    // In the workbook the type lies at offset 26: a 4-byte header and 16 bytes of data, then
    // another header and 2 bytes of data.
    if (c.kind == kMacroWord97) PutLe32(document.data() + 0x15C, 0);
    else PutLe16(document.data() + 4 + 16 + 4 + 2, 0x0040);  // the third record's type
    EXPECT_EQ(OlefileStreams(s.File()), GeneratedStreams(doc.entries));

    s.List();
    EXPECT_EQ(+s.c().macroCount, 4u) << "the procedures stay as empty shells";
    for (const auto& e : s.Macros()) EXPECT_NE(+e.crc, ProcedureCrc(viral));
  }
}

// A PROJECT text or a source text too long to erase stays: the removal is not reported done.
TEST(Ole2Removal, TextLeftBehindReportsMarkedMacrosRemaining) {
  std::string noise;
  // Text with little repetition stays long even when it is stored compressed. The characters run
  // from 33 to 122: x = 1 gives '!', and the next x, 1103527590, gives 16838 % 90 = 8 and so ')'.
  for (uint32_t x = 1; noise.size() < 6000; x = x * 1103515245u + 12345u) noise += static_cast<char>('!' + (x >> 16) % 90);
  struct {
    const char* what;
    std::string projectExtra, source;
    bool projectKept;
  } cases[] = {
      {"long PROJECT text", std::string(5000, 'c'), "Sub A()\r\nEnd Sub\r\n", true},
      {"long source text", "", noise, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Module> modules = {SampleModule(Dialect::kVba97, "Module1", 7)};
    // The macro's CRC is computed from its procedure lines, so another source text does not stop
    // the match.
    modules[0].source = c.source;
    Document doc = Word97Document(modules, c.projectExtra);
    const Procedure& viral = modules[0].procedures[0];
    TestDatabase db(DatabaseSource(kMacroWord97, {MacroLine(ProcedureCrc(viral), static_cast<uint32_t>(viral.lines.size()))}));
    Session s(BuildCompound(doc.entries), db.Excel5(), db.Vba97());
    ListMatchRemove(s, db);
    EXPECT_EQ(s.c().resultFlags & kOle2MarkedRemain, kOle2MarkedRemain);
    // The entries are left unedited here, so they still show the document as built. With the long
    // source text, PROJECT must differ, because its module lines are erased as usual.
    StreamMap after = OlefileStreams(s.File()), before = GeneratedStreams(doc.entries);
    EXPECT_EQ(after["Macros/PROJECT"] == before["Macros/PROJECT"], c.projectKept);
    EXPECT_NE(after["Macros/VBA/Module1"], before["Macros/VBA/Module1"]) << "the p-code goes all the same";
  }
}

// Excel 5/95: each marked procedure's lines are erased in its own module, nothing else.
TEST(Ole2Removal, Excel5ProcedureErasedInItsOwnModule) {
  std::vector<Module> modules = {SampleModule(Dialect::kExcel5, "Module1", 7), SampleModule(Dialect::kExcel5, "Sheet2", 40)};
  Procedure viral = modules[1].procedures[0];
  // The extra literal gives this procedure a CRC of its own, so that only Sheet2 is matched. It
  // must be in the module before the document is built.
  viral.lines[1].push_back(Literal("only in Sheet2"));
  modules[1].procedures[0] = viral;
  Document doc = Excel5Document(modules);
  TestDatabase db(DatabaseSource(kMacroExcel5, {MacroLine(ProcedureCrc(viral), static_cast<uint32_t>(viral.lines.size()))}));
  Session s(BuildCompound(doc.entries), db.Excel5(), db.Vba97());
  ListMatchRemove(s, db);
  EXPECT_EQ(+s.c().resultFlags, 0u);
  EXPECT_EQ(+s.c().markedCount, 0u);

  ModuleLayout l;
  Bytes& stream = Stream(doc, "Sheet2");
  stream = BuildExcel5Module(modules[1], &l);
  for (size_t line = 1; line <= viral.lines.size(); ++line) {  // line 0 is outside the procedure
    uint8_t* e = stream.data() + l.lineEntry[line];
    // These entries hold a 16-bit length at offset 6 and a 16-bit code offset at 10, unlike the
    // VBA 97 entries with their length at 4 and a 32-bit offset at 8.
    Zero(stream, l.pcodeStart + plat::core::Le16(e + 10), plat::core::Le16(e + 6));
    PutLe16(e + 6, 0);
  }
  EXPECT_EQ(OlefileStreams(s.File()), GeneratedStreams(doc.entries));
}

}  // namespace
}  // namespace engine::ole2test
