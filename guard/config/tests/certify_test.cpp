// The Certified Macros page: the certificate file listed, a Word document's macros certified with
// the known virus macro marked from the test database, comments, saving, and the control words
// around the document reading.
#include <cstring>
#include <memory>

#include "guard/config/cert_file.h"
#include "guard/common/guard_records.h"
#include "guard/config/tests/fixture.h"
#include "platform/core/crc32.h"
#include "platform/devices/device.h"
#include "platform/devices/pelx_device.h"
#include "platform/fs/file.h"
#include "platform/fs/path.h"
#include "platform/ui/shell.h"
#include "tools/defbuild/defbuild.h"
#include "tools/docgen/docgen.h"

namespace pelxcfg::test {
namespace {

namespace fs = plat::fs;
namespace dev = plat::devices;

// The test database names this WordBasic text as the macro of its virus.
const docgen::WordBasicMacro kViral{"AutoOpen", "MsgBox ULBREK-TEST-MACRO", 0x5A, 1};
const docgen::WordBasicMacro kHarmless{"Harmless", "Sub MAIN\r\nBeep\r\nEnd Sub\r\n", 0, 2};
const docgen::WordBasicMacro kNameless{"", "Sub MAIN\r\nEnd Sub\r\n", 0x11, 3};

std::string CrcText(const docgen::WordBasicMacro& m) {
  char s[16];
  snprintf(s, sizeof s, "%08X", plat::core::Crc32(m.text.data(), m.text.size()));
  return s;
}
std::string LengthText(const docgen::WordBasicMacro& m) { return std::to_string(m.text.size()); }

std::string WriteDocument() {
  docgen::WordBasicLayout layout;
  docgen::Bytes doc = docgen::BuildCompound(docgen::Word6Document({kViral, kHarmless, kNameless}, {}, &layout).entries);
  std::string host = HostFile("MACROS.DOC");
  WriteHost(host, std::string(doc.begin(), doc.end()));
  // The real reader of compound files agrees that this is a Word document.
  std::string cmd = "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                    "print(o.exists('WordDocument'))\" '" + host + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char out[32] = {};
  if (p) {
    fgets(out, sizeof out, p);
    pclose(p);
  }
  EXPECT_STREQ(out, "True\n");
  return DosFile("MACROS.DOC");
}

void WriteCertified(const docgen::WordBasicMacro& m, const char* comment) {
  std::vector<uint8_t> b(sizeof(CertFileHeader) + sizeof(CertRecord));
  CertFileHeader h{kCertMagic, 0, kCertFormat, 1};
  CertRecord r{};
  std::strcpy(r.name, m.name.c_str());
  r.kind = 2;
  r.crc = plat::core::Crc32(m.text.data(), m.text.size());
  r.length = static_cast<uint32_t>(m.text.size());
  std::strcpy(r.comment, comment);
  std::memcpy(b.data(), &h, sizeof h);
  std::memcpy(b.data() + sizeof h, &r, sizeof r);
  fs::FileHandle f = fs::OpenFile(DosFile("QTXMACRO.CRT"), fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  ASSERT_EQ(WriteCertFile(f, b.data(), static_cast<uint32_t>(b.size())), 0);
  fs::CloseFile(f);
}

using Rows = std::vector<std::vector<std::string>>;

// Add..., the document chosen in the open dialog; returns the "Certify Macros" dialog.
ui::Hwnd OpenCertify(ui::Hwnd page, const std::string& document) {
  EXPECT_TRUE(au::Click(page, kIdButton1));
  au::WindowQuery fq;
  fq.templateId = ui::kFileDialogId;
  fq.modal = true;
  ui::Hwnd fd = au::WaitForWindow(fq);
  EXPECT_TRUE(fd);
  EXPECT_TRUE(au::SetText(ui::GetDlgItem(fd, ui::kFileNameId), document));
  EXPECT_TRUE(au::Click(fd, ui::IDOK));
  au::WindowQuery cq;
  cq.templateId = kIddCertify;
  cq.modal = true;
  ui::Hwnd dlg = au::WaitForWindow(cq);
  EXPECT_TRUE(dlg && au::WaitIdle(ui::GetWindowThread(dlg)));
  return dlg;
}

void CertifyRow(ui::Hwnd certify, int row) {
  ui::Hwnd list = ui::GetDlgItem(certify, kIdList);
  ASSERT_TRUE(au::Select(list, row));
  ASSERT_TRUE(au::WaitUntil([&] { return au::Enabled(ui::GetDlgItem(certify, kIdButton1)); }));
  ASSERT_TRUE(au::Click(certify, kIdButton1));
  EXPECT_TRUE(au::WaitGone(certify));
}

void RunCertify(ConfigTest& t, bool driverLoaded) {
  // The simulated guard driver, loaded as the agent loads it: by opening its file.
  dev::RegisterPelxDevice();
  WriteHost(HostFile("PELX95.VXD"), "driver");
  dev::DeviceHandle agentLink = dev::kInvalidDevice;
  if (driverLoaded) {
    agentLink = dev::OpenDevice("\\\\.\\" + DosFile("PELX95.VXD"), 0x04000000);
    ASSERT_NE(agentLink, dev::kInvalidDevice);
  }
  dev::ClearRequestLog();
  std::string document = WriteDocument();
  WriteCertified(kHarmless, "pre");
  ui::Hwnd dlg = t.Start();
  ui::Hwnd page = t.ShowPage(dlg, 1);
  ui::Hwnd certList = ui::GetDlgItem(page, kIdList);
  EXPECT_EQ(au::Columns(certList), (std::vector<std::string>{"Name", "Type", "CRC32", "Length", "Comment"}));
  EXPECT_EQ(au::Rows(certList), (Rows{{"Harmless", "WB", CrcText(kHarmless), LengthText(kHarmless), "pre"}}));

  ui::Hwnd certify = OpenCertify(page, document);
  EXPECT_EQ(ui::GetWindowText(certify), "Certify Macros [" + document + "]");
  ui::Hwnd docList = ui::GetDlgItem(certify, kIdList);
  EXPECT_EQ(au::Columns(docList)[4], "Status");
  EXPECT_EQ(au::Rows(docList), (Rows{{"AutoOpen", "WB", CrcText(kViral), LengthText(kViral), "Viral"},
                                     {"Harmless", "WB", CrcText(kHarmless), LengthText(kHarmless), "Certified"},
                                     {"<unknown>", "WB", CrcText(kNameless), LengthText(kNameless), ""}}));
  // A viral row is never certified.
  CertifyRow(certify, 0);
  EXPECT_EQ(au::Rows(certList).size(), 1u);

  certify = OpenCertify(page, document);
  CertifyRow(certify, 2);
  Rows want{{"Harmless", "WB", CrcText(kHarmless), LengthText(kHarmless), "pre"},
            {"<unknown>", "WB", CrcText(kNameless), LengthText(kNameless), ""}};
  EXPECT_EQ(au::Rows(certList), want);
  EXPECT_EQ(ReadString(kOpenFileNameKey, "strFile", std::vector<char>(300).data(), 300), true);

  // A comment on the new row.
  ASSERT_TRUE(au::Select(certList, 1));
  ASSERT_TRUE(au::WaitUntil([&] { return au::Enabled(ui::GetDlgItem(page, kIdComment)); }));
  ASSERT_TRUE(au::Click(page, kIdComment));
  au::WindowQuery q;
  q.templateId = kIddComment;
  q.modal = true;
  ui::Hwnd comment = au::WaitForWindow(q);
  ASSERT_TRUE(comment);
  EXPECT_EQ(ui::GetWindowText(comment), "Comment [<unknown>]");
  au::SetText(ui::GetDlgItem(comment, kIdEdit), "checked by hand");
  ASSERT_TRUE(au::Click(comment, ui::IDOK));
  EXPECT_TRUE(au::WaitGone(comment));
  want[1][4] = "checked by hand";
  EXPECT_EQ(au::Rows(certList), want);
  t.Finish(dlg, kIdOk);

  // The saved file holds the list.
  std::string bytes = ReadHost(HostFile("QTXMACRO.CRT"));
  ASSERT_EQ(bytes.size(), 16u + 2 * 76u);
  std::vector<uint8_t> buf(bytes.size());
  uint32_t length = static_cast<uint32_t>(buf.size());
  fs::FileHandle f = fs::OpenFile(DosFile("QTXMACRO.CRT"), fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  ASSERT_EQ(ReadCertFile(f, buf.data(), &length), 0);
  fs::CloseFile(f);
  CertRecord r;
  std::memcpy(&r, buf.data() + 16 + 76, sizeof r);
  EXPECT_STREQ(r.name, "<unknown>");
  EXPECT_EQ(r.kind, 2u);
  EXPECT_EQ(r.crc, plat::core::Crc32(kNameless.text.data(), kNameless.text.size()));
  EXPECT_EQ(r.length, kNameless.text.size());
  EXPECT_STREQ(r.comment, "checked by hand");

  // The control words bracket each document reading, only when the driver is loaded.
  std::vector<uint32_t> words;
  for (const dev::LoggedRequest& l : dev::RequestLog()) {
    EXPECT_EQ(l.code, guard::kIoctlPelxControl);
    EXPECT_EQ(l.outSize, 0u);
    uint32_t w = 0;
    if (l.input.size() == 4) std::memcpy(&w, l.input.data(), 4);
    words.push_back(w);
  }
  using guard::kPelxControlBeginRead;
  using guard::kPelxControlEndRead;
  const std::vector<uint32_t> bracket{kPelxControlBeginRead, kPelxControlEndRead, kPelxControlBeginRead,
                                      kPelxControlEndRead};
  EXPECT_EQ(words, driverLoaded ? bracket : std::vector<uint32_t>{});
  if (agentLink != dev::kInvalidDevice) dev::CloseDevice(agentLink);
  EXPECT_EQ(dev::OpenDeviceCount(), 0);
}

TEST_F(ConfigTest, CertifiesDocumentMacrosWithDriverLoaded) { RunCertify(*this, true); }
TEST_F(ConfigTest, CertifiesDocumentMacrosWithoutDriver) { RunCertify(*this, false); }

// A certificate file that is there but cannot be read starts the page empty with a beep; OK then
// asks before it saves the list in its place, and keeps the old file beside it.
TEST_F(ConfigTest, AnUnreadableCertificateFileIsReplacedOnlyWithTheUsersSay) {
  for (const char* old : {"QTXMACRO.BAD", "QTXMACRO.B01"}) std::remove(HostFile(old).c_str());
  const struct Case {
    const char* name;
    int spoiled;  // byte changed, or -1: the file is locked while the page reads it
    int answer;
    const char* kept;
  } kCases[] = {
      {"sum does not match, kept as it was", 40, ui::IDNO, nullptr},
      {"wrong magic, replaced", 0, ui::IDYES, "QTXMACRO.BAD"},
      {"unreadable at the start, replaced", -1, ui::IDYES, "QTXMACRO.B01"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteCertified(kHarmless, "x");
    std::string bytes = ReadHost(HostFile("QTXMACRO.CRT"));
    if (c.spoiled >= 0) {
      bytes[c.spoiled] ^= 0x20;
      WriteHost(HostFile("QTXMACRO.CRT"), bytes);
    } else {
      ASSERT_TRUE(fs::SetFileLockedForTests(HostFile("QTXMACRO.CRT"), true));
    }
    int beeps = ui::BeepCount();
    ui::Hwnd dlg = Start();
    EXPECT_EQ(ui::BeepCount() - beeps, 1);
    fs::SetFileLockedForTests(HostFile("QTXMACRO.CRT"), false);
    ui::Hwnd page = ShowPage(dlg, 1);
    EXPECT_TRUE(au::Rows(ui::GetDlgItem(page, kIdList)).empty());
    ASSERT_TRUE(au::Click(dlg, kIdOk));
    // The configuration dialog is of the message box's class too.
    au::WindowQuery q;
    q.cls = ui::kMessageBoxClass;
    q.modal = true;
    ui::Hwnd box = 0;
    ASSERT_TRUE(au::WaitUntil([&] {
      for (ui::Hwnd h : au::Windows(q))
        if (ui::IsMessageBox(h)) box = h;
      return box != 0;
    }));
    std::string text = au::ItemText(box, ui::kMessageBoxTextId);
    std::string kept = DosFile(c.kept ? c.kept : "QTXMACRO.BAD");
    EXPECT_NE(text.find(DosFile("QTXMACRO.CRT") + " could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("kept as " + kept), std::string::npos) << text;
    ASSERT_TRUE(au::Click(box, c.answer));
    WaitForEnd();
    if (!c.kept) {
      EXPECT_EQ(ReadHost(HostFile("QTXMACRO.CRT")), bytes);
      EXPECT_EQ(ReadHost(HostFile("QTXMACRO.BAD")), "<missing>");
      continue;
    }
    // The old bytes beside it, and the (empty) list shown in its place.
    EXPECT_EQ(ReadHost(HostFile(c.kept)), bytes);
    EXPECT_EQ(ReadHost(HostFile("QTXMACRO.CRT")).size(), 16u);
  }
  // Read whole, the new file asks nothing.
  ui::Hwnd dlg = Start();
  Finish(dlg, kIdOk);
  EXPECT_EQ(ReadHost(HostFile("QTXMACRO.CRT")).size(), 16u);
  for (const char* old : {"QTXMACRO.BAD", "QTXMACRO.B01"}) std::remove(HostFile(old).c_str());
}

}  // namespace
}  // namespace pelxcfg::test

namespace pelxcfg::test {
namespace {

// One of the built-in exemptions: 13 bytes whose CRC-32 is 0x234DB12A (the last four bytes
// chosen to give it).
const docgen::WordBasicMacro kExempt{"Exempted", std::string("Beep 1\r\nX)\x08\xFB;", 13), 0x21, 4};

TEST_F(ConfigTest, ExemptMacroListedByTheDatabaseIsNotViral) {
  ASSERT_EQ(plat::core::Crc32(kExempt.text.data(), kExempt.text.size()), 0x234DB12Au);
  // A database that names both macros; the shipped one comes back afterwards.
  std::string source = "macro-prefix 2 WM.\nmacro-virus Pair\n  kind 2\n  minimum 1\n  " +
                       docgen::MacroLine(plat::core::Crc32(kViral.text.data(), kViral.text.size()),
                                         static_cast<uint32_t>(kViral.text.size())) +
                       "\n  " + docgen::MacroLine(0x234DB12A, 13) + "\n";
  defbuild::Output out;
  std::string error;
  ASSERT_TRUE(defbuild::BuildFromText(source, ".", &out, &error)) << error;
  std::string shipped = ReadHost(HostFile("QTXMACRO.DEF"));
  WriteHost(HostFile("QTXMACRO.DEF"), std::string(out.macroDb.begin(), out.macroDb.end()));
  docgen::WordBasicLayout layout;
  docgen::Bytes doc = docgen::BuildCompound(docgen::Word6Document({kViral, kExempt}, {}, &layout).entries);
  WriteHost(HostFile("EXEMPT.DOC"), std::string(doc.begin(), doc.end()));

  ui::Hwnd dlg = Start();
  ui::Hwnd page = ShowPage(dlg, 1);
  ui::Hwnd certify = OpenCertify(page, DosFile("EXEMPT.DOC"));
  EXPECT_EQ(au::Rows(ui::GetDlgItem(certify, kIdList)),
            (Rows{{"AutoOpen", "WB", CrcText(kViral), LengthText(kViral), "Viral"},
                  {"Exempted", "WB", "234DB12A", "13", ""}}));
  CertifyRow(certify, 1);
  EXPECT_EQ(au::Rows(ui::GetDlgItem(page, kIdList)), (Rows{{"Exempted", "WB", "234DB12A", "13", ""}}));
  Finish(dlg, kIdCancel);
  WriteHost(HostFile("QTXMACRO.DEF"), shipped);
  // Cancel left the certificate file alone.
  EXPECT_EQ(ReadHost(HostFile("QTXMACRO.CRT")), "<missing>");
}

}  // namespace
}  // namespace pelxcfg::test
