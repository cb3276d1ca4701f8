// The file check over a generated Word 6 document with the real OLE2 module behind it: the
// macro virus is named, removed on the update road, and the document is clean afterwards.
#include "engine/file_check.h"
#include "engine/ole2/tests/ole2_test_support.h"
#include "engine/tests/db_fixture.h"
#include "tools/docgen/samples.h"

namespace engine::testing {
namespace {

using namespace docgen;

class ScanDocument : public EngineDbTest {
 protected:
  // Found, removed on the update road (the streams read back by olefile as expected), then clean.
  void CheckFindRemovePass(const Bytes& file, Document& doc, const WordBasicLayout& layout,
                           const std::vector<WordBasicMacro>& macros);
};

// The directory entry's start sector of the named stream (names of ASCII letters only).
uint32_t StartSector(const Bytes& file, const std::string& name) {
  uint32_t dir = plat::core::Le32(file.data() + 48);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t* e = file.data() + (dir + 1) * 512 + i * 128;
    std::string n;
    for (uint32_t k = 0; k < 32 && plat::core::Le16(e + k * 2); ++k) n += static_cast<char>(e[k * 2]);
    if (n == name) return plat::core::Le32(e + 116);
  }
  ADD_FAILURE() << "no " << name;
  return 0;
}

// A small document, and one whose WordDocument lies past sector 0xFFFD (beyond 32 MiB), where
// 16-bit sector numbers no longer reach.
TEST_F(ScanDocument, FindsRemovesAndThenPassesTheDocument) {
  auto macros = SampleWordBasic();
  const std::string& viral = macros[0].text;
  std::string source = "record Filler\n  flags com\n  second com1\n  search 16\n  pattern \"ZZZZ-FILLER\"\n"
                       "macro-prefix 2 WM.\nmacro-virus Testvirus\n  kind 2\n  " +
                       MacroLine(plat::core::Crc32(viral.data(), viral.size()), static_cast<uint32_t>(viral.size())) + "\n";
  ASSERT_EQ(Load(BuildDb(source)), 1);
  for (uint32_t filler : {0u, 40u << 20}) {
    SCOPED_TRACE(filler);
    WordBasicLayout layout;
    Word6Options o;
    o.minSize = filler ? 5000 : 0;  // a stream of its own behind the filler, not in the mini stream
    Document doc = Word6Document(macros, o, &layout);
    if (filler) doc.entries.insert(doc.entries.begin(), {"Filler", false, 0, Bytes(filler, 0x5A)});
    Bytes file = BuildCompound(doc.entries);
    if (filler) ASSERT_GT(StartSector(file, "WordDocument"), 0xFFFDu);
    CheckFindRemovePass(file, doc, layout, macros);
  }
}

void ScanDocument::CheckFindRemovePass(const Bytes& file, Document& doc, const WordBasicLayout& layout,
                                       const std::vector<WordBasicMacro>& macros) {
  const std::string& viral = macros[0].text;
  const char kPath[] = "C:\\A.DOC";
  host().PutFile(kPath, file);

  auto check = [&](uint32_t flags, VirusResult* v) {
    FileCheckRecord r{};
    r.path = kPath;
    v->resultFlags = flags;
    int result = ScanFileRecord(&r, v);
    EXPECT_EQ(result, r.status == kStatusVirusFound ? 0 : 1);
    return r.status;
  };
  VirusResult v{};
  EXPECT_EQ(check(0, &v), kStatusVirusFound);
  EXPECT_STREQ(v.name, "WM.Testvirus");
  EXPECT_NE(v.resultFlags & kResultUpdate, 0u) << "the macros can be removed";
  EXPECT_EQ(ole2test::OlefileStreams(host().File(kPath)), ole2test::GeneratedStreams(doc.entries)) << "only read";

  v = VirusResult{};
  EXPECT_EQ(check(kResultUpdate, &v), kStatusVirusFound);
  EXPECT_NE(v.resultFlags & kResultUpdate, 0u) << "removed";
  Bytes& w = doc.entries[doc.entries.size() - 2].data;  // the WordDocument
  w[layout.descriptor[0] + 1] = 0;
  plat::core::PutLe32(w.data() + layout.descriptor[0] + 16, 0);
  memset(w.data() + layout.name[0], 0, macros[0].name.size() + 1);
  memset(w.data() + layout.text[0], 0, viral.size());
  EXPECT_EQ(ole2test::OlefileStreams(host().File(kPath)), ole2test::GeneratedStreams(doc.entries));

  v = VirusResult{};
  EXPECT_EQ(check(0, &v), 0);
}

}  // namespace
}  // namespace engine::testing
