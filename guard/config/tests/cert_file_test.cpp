// QTXMACRO.CRT's codec: golden bytes, the sum check, short files; and the exemption table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guard/config/cert_file.h"
#include "guard/config/tests/fixture.h"
#include "platform/core/le.h"
#include "platform/fs/file.h"

namespace pelxcfg::test {
namespace {

namespace fs = plat::fs;

// Bytes 4 to 31 of the one-record file below as the format stores them (worked out apart from
// the code, from the format constants).
const char kGoldenAfterMagic[] = "638EC286DEBF47B2D94A1E292E72B612BFE031E610D9A5C8C693D31A";

std::vector<uint8_t> OneRecord() {
  std::vector<uint8_t> b(sizeof(CertFileHeader) + sizeof(CertRecord));
  CertFileHeader h{kCertMagic, 0, kCertFormat, 1};
  CertRecord r{};
  std::strcpy(r.name, "AutoOpen");
  r.kind = 2;
  r.crc = 0x12345678;
  r.length = 42;
  std::strcpy(r.comment, "ok");
  std::memcpy(b.data(), &h, sizeof h);
  std::memcpy(b.data() + sizeof h, &r, sizeof r);
  return b;
}

std::string Hex(const std::vector<uint8_t>& b, size_t n) {
  std::string s;
  char x[4];
  for (size_t i = 0; i < n && i < b.size(); ++i) {
    snprintf(x, sizeof x, "%02X", b[i]);
    s += x;
  }
  return s;
}

int WriteThenRead(std::vector<uint8_t> plain, std::vector<uint8_t>* stored, std::vector<uint8_t>* read,
                  size_t corrupt = 0) {
  std::string path = DosFile("codec.crt");
  fs::FileHandle h = fs::OpenFile(path, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  EXPECT_EQ(WriteCertFile(h, plain.data(), static_cast<uint32_t>(plain.size())), 0);
  fs::CloseFile(h);
  std::string bytes = ReadHost(HostFile("codec.crt"));
  if (corrupt) bytes[corrupt] ^= 0x01;
  WriteHost(HostFile("codec.crt"), bytes);
  stored->assign(bytes.begin(), bytes.end());
  read->assign(plain.size() + 8, 0);
  uint32_t length = static_cast<uint32_t>(read->size());
  h = fs::OpenFile(path, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  int rc = ReadCertFile(h, read->data(), &length);
  fs::CloseFile(h);
  EXPECT_EQ(length, plain.size());
  read->resize(length);
  return rc;
}

TEST(CertFile, GoldenBytesAndRoundTrip) {
  std::vector<uint8_t> plain = OneRecord(), stored, read;
  ASSERT_EQ(WriteThenRead(plain, &stored, &read), 0);
  ASSERT_EQ(stored.size(), 92u);
  // The magic stays plain; everything after it is scrambled (golden bytes of the format).
  EXPECT_EQ(Hex(stored, 4), "4352541A");
  EXPECT_EQ(Hex(stored, 32).substr(8), kGoldenAfterMagic);
  // The reader gives back the plain bytes with the sum in place.
  plat::core::PutLe32(plain.data() + 4, CertSum(plain.data(), static_cast<uint32_t>(plain.size())));
  EXPECT_EQ(read, plain);
}

TEST(CertFile, AnyChangedByteFailsTheSum) {
  std::vector<uint8_t> stored, read;
  for (size_t at : {4u, 8u, 12u, 16u, 50u, 91u}) {
    EXPECT_EQ(WriteThenRead(OneRecord(), &stored, &read, at), -2) << at;
  }
  // A file too short to hold a sum.
  WriteHost(HostFile("short.crt"), "CRT");
  uint8_t buf[16];
  uint32_t length = sizeof buf;
  fs::FileHandle h = fs::OpenFile(DosFile("short.crt"), fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  EXPECT_EQ(ReadCertFile(h, buf, &length), -2);
  EXPECT_EQ(length, 3u);
  fs::CloseFile(h);
}

TEST(CertFile, EmptyListIsSixteenBytes) {
  std::vector<uint8_t> plain(16), stored, read;
  CertFileHeader h{kCertMagic, 0, kCertFormat, 0};
  std::memcpy(plain.data(), &h, sizeof h);
  ASSERT_EQ(WriteThenRead(plain, &stored, &read), 0);
  EXPECT_EQ(stored.size(), 16u);
  plat::core::PutLe32(plain.data() + 4, CertSum(plain.data(), 16));
  EXPECT_EQ(read, plain);
}

TEST(CertFile, Exemptions) {
  EXPECT_EQ(IsMacroExempt(2, 0x234DB12A, 13), 1);
  EXPECT_EQ(IsMacroExempt(4, 0xFAAF5262, 3), 1);
  EXPECT_EQ(IsMacroExempt(0x10004, 0xFAAF5262, 3), 1);  // kind compared as 16 bits
  EXPECT_EQ(IsMacroExempt(2, 0x234DB12A, 14), 0);
  EXPECT_EQ(IsMacroExempt(3, 0x234DB12A, 13), 0);
}

}  // namespace
}  // namespace pelxcfg::test
