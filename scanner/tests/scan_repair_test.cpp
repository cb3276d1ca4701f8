// The repair pass of the file check: a Word 6 document that docgen writes, a test database built
// from the macro line docgen prints for its viral macro, and python3-olefile reading the
// document's WordDocument stream back after the check.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "platform/core/tests/command_output.h"
#include "scanner/app/app.h"
#include "scanner/tests/scan_test_support.h"
#include "scanner/walk/scan_walk.h"
#include "tools/defbuild/defbuild.h"

namespace qtx::testing {
namespace {

std::string Slurp(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The two macros of docgen's sample document: the viral one is stored XORed with 0x5A.
const char kViralText[] = "Sub MAIN\r\nMsgBox \"ULBREK-TEST-VIRUS\"\r\nEnd Sub\r\n";
const char kHarmlessText[] = "Sub MAIN\r\nBeep\r\nEnd Sub\r\n";

std::string Keyed(const std::string& text, char key) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(c ^ key);
  return s;
}

class ScanRepair : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    std::string doc = root_ + "/generated.doc";
    std::string lines = plat::core::test::CommandOutput(std::string(getenv("ULBREK_TOOLS")) + "/docgen word6 '" + doc + "'");
    // docgen prints "# NAME" and then the macro line of each macro; the first is the viral one.
    size_t at = lines.find("# AutoOpen\n");
    ASSERT_NE(at, std::string::npos) << lines;
    std::string viralLine = lines.substr(at + 11, lines.find('\n', at + 11) - at - 11);
    document_ = Slurp(doc);
    ASSERT_GT(document_.size(), 512u);

    std::string source = "record Filler\n  flags com\n  second com1\n  search 16\n  pattern \"ZZZZ-FILLER\"\n"
                         "macro-prefix 2 WM.\nmacro-virus Docgen\n  kind 2\n  minimum 1\n  " + viralLine + "\n";
    defbuild::Output out;
    std::string error;
    ASSERT_TRUE(defbuild::BuildFromText(source, ".", &out, &error)) << error;
    engine::UnloadDatabase(&g_engineInfo);
    std::ofstream(root_ + "/c/ULBREK/QTX95/QTXBIN.DEF", std::ios::binary)
        .write(reinterpret_cast<const char*>(out.signatureDb.data()), static_cast<std::streamsize>(out.signatureDb.size()));
    std::ofstream(root_ + "/c/ULBREK/QTX95/QTXMACRO.DEF", std::ios::binary)
        .write(reinterpret_cast<const char*>(out.macroDb.data()), static_cast<std::streamsize>(out.macroDb.size()));
    PrepareProcessValues("", "C:\\ULBREK\\QTX95");
    ASSERT_EQ(static_cast<int>(g_engineInfo.status), 0);
  }

  // The WordDocument stream as olefile reads it.
  std::string WordDocument(const std::string& dos) {
    return plat::core::test::CommandOutput("/usr/bin/python3 -c \"import olefile, sys; "
                   "sys.stdout.buffer.write(olefile.OleFileIO(sys.argv[1]).openstream('WordDocument').read())\" '" +
                   Host(dos) + "'");
  }

  std::string document_;
};

TEST_F(ScanRepair, RepairRemovesTheViralMacroOnlyWhenTheOptionIsOn) {
  for (int repair : {0, 1}) {
    SCOPED_TRACE(repair ? "repair on" : "repair off");
    const std::string path = repair ? "C:\\DOCS\\ON.DOC" : "C:\\DOCS\\OFF.DOC";
    Make(path, document_);
    g_optionFlags.RepairFiles = repair;
    ASSERT_EQ(CheckFile(path.c_str(), static_cast<uint32_t>(document_.size()), g_optionFlags), FileCheckResult::kSeeStatus);
    EXPECT_EQ(static_cast<int>(g_fileCheckRecord.status), engine::kStatusVirusFound);
    EXPECT_STREQ(g_virusResult.name, "WM.Docgen");
    EXPECT_EQ(static_cast<uint32_t>(g_virusResult.resultFlags) & engine::kResultUpdate,
              repair ? engine::kResultUpdate : 0u) << "the report's \"Repaired\" follows this flag";

    std::string stream = WordDocument(path);
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream.find(Keyed(kViralText, 0x5A)) != std::string::npos, !repair) << "the viral text";
    EXPECT_NE(stream.find(kHarmlessText), std::string::npos) << "the other macro stays";
    if (!repair) EXPECT_EQ(Read(path), document_) << "nothing written";

    // Checked again: the repaired document is clean, the other still infected.
    g_optionFlags.RepairFiles = 0;
    EXPECT_EQ(CheckFile(path.c_str(), static_cast<uint32_t>(document_.size()), g_optionFlags),
              repair ? FileCheckResult::kClean : FileCheckResult::kSeeStatus);
  }
}

}  // namespace
}  // namespace qtx::testing
