/*
 * Checks the REGEDIT4 text form in both directions, using the registry's public calls and the hive
 * file itself. One test sets values, compares the saved lines, puts the same text back as a new
 * file and reads the values again. The other puts a hand-written file in place before the first
 * call and checks which of its lines become keys and values. Both start with MakeTestRoot, because
 * the path of the hive file depends on the root. Replacing the file by rename is what makes the
 * registry read it again while a key handle is still open.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/tests/hive_files.h"
#include "platform/root/root.h"

namespace reg = plat::registry;
using registry_tests::ReadFile;
using registry_tests::ReplaceFile;

namespace {

// Takes a view so that the caller can give the length. Data with inner or final NUL bytes needs
// that, as a bare literal would end at its first NUL.
std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The position in the table matters too: it is the index under which EnumValue must return the
// value later.
struct ValueCase {
  std::string name;
  uint32_t type;
  std::vector<uint8_t> data;
  const char* line;  // how the value must stand in the file (null: not checked)
};

}  // namespace

// Every kind of value goes into the hive file and comes back byte for byte when the file is
// read again; the file holds the lines the registry editor would write.
TEST(HiveText, RoundTripThroughTheFile) {
  plat::root::MakeTestRoot();
  std::vector<uint8_t> longBinary;
  // The cast wraps past 255, so i = 37 gives 259 - 256 = 3. The first bytes 00, 07, 0e are what
  // the search for the long value looks for.
  for (int i = 0; i < 100; ++i) longBinary.push_back(static_cast<uint8_t>(i * 7));
  // The quoted form is for strings with a single NUL at the end and no line break; other strings
  // become hex(1). A DWORD needs exactly four bytes, lowest first, so 2a 00 00 00 is written as
  // 0000002a, while three bytes become hex(4). Other types carry their number in hexadecimal.
  // "Multi" must stay right after "Long", since it marks where the long value ends.
  const std::vector<ValueCase> cases = {
      {"Path", reg::kTypeString, Bytes(std::string_view("C:\\DIR\\\"x\"\0", 11)), R"("Path"="C:\\DIR\\\"x\"")"},
      {"Empty", reg::kTypeString, {0}, R"("Empty"="")"},
      {"Zero length", reg::kTypeString, {}, R"("Zero length"=hex(1):)"},
      {"", reg::kTypeString, Bytes(std::string_view("default\0", 8)), R"(@="default")"},
      {"n", reg::kTypeDword, {0x2a, 0, 0, 0}, R"("n"=dword:0000002a)"},
      {"Max", reg::kTypeDword, {0xff, 0xff, 0xff, 0xff}, R"("Max"=dword:ffffffff)"},
      {"b", reg::kTypeBinary, {1, 2}, R"("b"=hex:01,02)"},
      {"No bytes", reg::kTypeBinary, {}, R"("No bytes"=hex:)"},
      {"Long", reg::kTypeBinary, longBinary, nullptr},
      {"Multi", reg::kTypeMultiString, Bytes(std::string_view("a\0b\0\0", 5)), R"("Multi"=hex(7):61,00,62,00,00)"},
      {"Expand", reg::kTypeExpandString, Bytes(std::string_view("%W%\0", 4)), R"("Expand"=hex(2):25,57,25,00)"},
      {"Lines", reg::kTypeString, Bytes(std::string_view("a\r\nb\0", 5)), R"("Lines"=hex(1):61,0d,0a,62,00)"},
      {"Inner NUL", reg::kTypeString, Bytes(std::string_view("a\0b\0", 4)), R"("Inner NUL"=hex(1):61,00,62,00)"},
      {"Quote\"d\\name", reg::kTypeString, {'v', 0}, R"("Quote\"d\\name"="v")"},
      {"Short dword", reg::kTypeDword, {1, 2, 3}, R"("Short dword"=hex(4):01,02,03)"},
      {"Ansi", reg::kTypeString, {0xE4, 0xF6, 0}, "\"Ansi\"=\"\xE4\xF6\""},
      {"Odd type", 0x1234, {9}, R"("Odd type"=hex(1234):09)"},
  };
  reg::Key k = 0;
  ASSERT_EQ(reg::CreateKey(reg::kLocalMachine, "Software\\Ulbrek\\Pellix", reg::kAllAccess, &k), reg::kOk);
  for (const ValueCase& c : cases) {
    // For the empty cases data() may be null, so SetValue has to accept a null pointer with size
    // 0.
    ASSERT_EQ(reg::SetValue(k, c.name, c.type, c.data.data(), static_cast<uint32_t>(c.data.size())), reg::kOk);
  }
  const std::string file = plat::root::HostPath("registry/HKLM.reg");
  std::string text = ReadFile(file);
  // rfind with position 0 can match only at the start, which makes this a prefix test. The parent
  // keys get sections of their own, above their children.
  EXPECT_EQ(text.rfind("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Ulbrek]\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix]\r\n",
                       0),
            0u)
      << text;
  for (const ValueCase& c : cases) {
    if (c.line) {
      // The line ends on both sides force a match of the whole line, so extra text before or after
      // it fails.
      EXPECT_NE(text.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << c.line;
    }
  }
  // The long binary value goes on over lines that end in a backslash, none wider than 80.
  size_t longAt = text.find("\"Long\"=hex:00,07,0e,");
  ASSERT_NE(longAt, std::string::npos);
  size_t longEnd = text.find("\r\n\"Multi\"", longAt);
  std::string longText = text.substr(longAt, longEnd - longAt);
  // 100 bytes take 299 characters and the name with "=hex:" takes 11. These 310 do not fit on
  // three lines of 80, so at least four lines and three backslashes are needed.
  EXPECT_GE(std::count(longText.begin(), longText.end(), '\\'), 3);
  for (size_t start = 0, end; start < longText.size(); start = end + 2) {
    end = longText.find("\r\n", start);
    // The slice stops before the last CR LF, so the last line ends at the end of the text. Adding
    // 2 then carries start past the size and ends the loop.
    if (end == std::string::npos) end = longText.size();
    EXPECT_LE(end - start, 80u);
  }

  // Read the file back as if another process had written it.
  ReplaceFile(file, text);
  for (size_t i = 0; i < cases.size(); ++i) {
    const ValueCase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // The handle was opened before the file was replaced and must still lead to the key after the
    // hive is read again.
    ASSERT_EQ(reg::EnumValue(k, static_cast<uint32_t>(i), &name, &type, &data), reg::kOk);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
  }
  // Written again unchanged, the text is the same.
  ASSERT_EQ(reg::SetValue(k, "b", reg::kTypeBinary, "\x01\x02", 2), reg::kOk);
  // Holds only if an overwritten value keeps its place and the long value is wrapped at the same
  // points.
  EXPECT_EQ(ReadFile(file), text);
  reg::CloseKey(k);
}

// Files written by hand or by the registry editor: LF or CR LF line ends, continued hex lines,
// upper-case digits, comments, repeated keys; what does not belong to the hive is skipped.
TEST(HiveText, ReadsWhatTheRegistryEditorWrites) {
  plat::root::MakeTestRoot();
  const std::string file = plat::root::HostPath("registry/HKCU.reg");
  // LF and CR LF are mixed on purpose. The key appears twice in different case, and sections that
  // do not belong stand between the two, so values that stray into the wrong key would show in the
  // count below.
  ReplaceFile(file,
              "REGEDIT4\n"
              "\n"
              "; settings of the scanner\n"
              "[HKEY_CURRENT_USER\\Software\\ULBREK\\QTX]\n"
              "\"RepOptFName\"=\"C:\\\\ULBREK.RPT\"\r\n"
              "\"Blob\"=hex:0A,0b,\\\n"
              "  0C,\\\n"
              "  0d\n"
              "\"Count\"=DWORD:0000003F\n"
              "@=\"top\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
              "\"Lost\"=\"not in this hive\"\n"
              "\n"
              "[-HKEY_CURRENT_USER\\Software\\Removed]\n"
              "\"Gone\"=\"x\"\n"
              "[hkey_current_user\\software\\ulbrek\\qtx]\n"
              "\"Second\"=\"merged\"\n"
              "\"Broken\"=dword:xyz\n"
              "\"Unclosed\"=\"abc\n"
              "garbage line\n");
  reg::Key k = 0;
  // The spelling differs from both section headers, yet must open the one key they were merged
  // into.
  ASSERT_EQ(reg::OpenKey(reg::kCurrentUser, "Software\\Ulbrek\\QTX", reg::kRead, &k), reg::kOk);
  struct Expect {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
  } expected[] = {
      {"RepOptFName", reg::kTypeString, Bytes(std::string_view("C:\\ULBREK.RPT\0", 14))},
      {"Blob", reg::kTypeBinary, {0x0a, 0x0b, 0x0c, 0x0d}},
      {"Count", reg::kTypeDword, {0x3f, 0, 0, 0}},
      {"", reg::kTypeString, {'t', 'o', 'p', 0}},
      {"Second", reg::kTypeString, Bytes(std::string_view("merged\0", 7))},
  };
  reg::KeyInfo info;
  ASSERT_EQ(reg::QueryKeyInfo(k, &info), reg::kOk);
  // Five values: "Broken", "Unclosed" and the garbage line give none. "Lost" or "Gone" would raise
  // the count if it had been added to the key read before it.
  EXPECT_EQ(info.values, std::size(expected));
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(reg::ReadValue(k, e.name, &type, &data), reg::kOk);
    EXPECT_EQ(type, e.type);
    // The three "Blob" lines join into four bytes, and 0000003F comes back as 3f 00 00 00.
    EXPECT_EQ(data, e.data);
  }
  reg::Key other = 0;
  // A section with a minus sign creates no key, although a value follows it.
  EXPECT_EQ(reg::OpenKey(reg::kCurrentUser, "Software\\Removed", reg::kRead, &other), reg::kNotFound);
  EXPECT_EQ(reg::OpenKey(reg::kCurrentUser, "Software\\Elsewhere", reg::kRead, &other), reg::kNotFound);
  reg::CloseKey(k);
}
