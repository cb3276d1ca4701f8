// The file check over a generated Word 6 document with the real OLE2 module behind it: the
// macro virus is named, removed on the update road, and the document is clean afterwards.
#include "engine/file_check.h"
#include "engine/ole2/tests/ole2_test_support.h"
#include "engine/tests/db_fixture.h"
#include "tools/docgen/samples.h"

namespace engine::testing {
namespace {

using namespace docgen;

class ScanDocument : public EngineDbTest {};

TEST_F(ScanDocument, FindsRemovesAndThenPassesTheDocument) {
  auto macros = SampleWordBasic();
  const std::string& viral = macros[0].text;
  std::string source = "record Filler\n  flags com\n  second com1\n  search 16\n  pattern \"ZZZZ-FILLER\"\n"
                       "macro-prefix 2 WM.\nmacro-virus Testvirus\n  kind 2\n  " +
                       MacroLine(plat::core::Crc32(viral.data(), viral.size()), static_cast<uint32_t>(viral.size())) + "\n";
  ASSERT_EQ(Load(BuildDb(source)), 1);
  WordBasicLayout layout;
  Document doc = Word6Document(macros, {}, &layout);
  const char kPath[] = "C:\\A.DOC";
  host().PutFile(kPath, BuildCompound(doc.entries));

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
  Bytes& w = doc.entries[0].data;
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
