// The guard's files from anywhere. Input: one selector byte, then the file. Selector bit 0
// clear: the settings file PELX95.REG, read line by line with buffers of several sizes and
// imported into the registry. Set: the certificate file QTXMACRO.CRT, read and checked, and the
// same bytes written as a certificate file and read back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guard/common/reg_import.h"
#include "guard/common/text_file.h"
#include "guard/config/cert_file.h"
#include "platform/core/le.h"
#include "platform/fs/file.h"
#include "platform/root/root.h"

namespace fs = plat::fs;

namespace {

constexpr char kRegFile[] = "C:\\PELX95.REG";
constexpr char kCertFile[] = "C:\\QTXMACRO.CRT";

void Check(bool ok) {
  if (!ok) abort();
}

void Put(const char* name, const uint8_t* data, size_t size) {
  FILE* f = fopen(plat::root::HostPath(std::string("c/") + name).c_str(), "wb");
  Check(f != nullptr);
  fwrite(data, 1, size, f);
  fclose(f);
}

void SettingsFile(const uint8_t* data, size_t size) {
  Put("PELX95.REG", data, size);
  for (uint32_t room : {1u, 2u, 7u, 256u}) {
    guard::TextFile* f = guard::TextFileOpen(kRegFile, guard::kGenericRead);
    Check(f != guard::kInvalidTextFile);
    std::vector<char> line(room + 1, '\x5A');
    size_t lines = 0;
    for (int n; (n = guard::TextFileReadLine(f, line.data(), room)) >= 0; ++lines) {
      Check(static_cast<uint32_t>(n) < room);
      Check(line[room] == '\x5A');  // nothing written past the room given
      Check(lines <= size);          // each line consumes at least one byte
    }
    Check(guard::TextFileClose(f) == 0);
  }
  // A fresh registry each time, so that imports do not pile up.
  unlink(plat::root::HostPath("registry/HKLM.reg").c_str());
  unlink(plat::root::HostPath("registry/HKCU.reg").c_str());
  guard::ImportRegFile(kRegFile);
}

void CertificateFile(const uint8_t* data, size_t size) {
  Put("QTXMACRO.CRT", data, size);
  fs::FileHandle h = fs::OpenFile(kCertFile, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  Check(h != fs::kInvalidFile);
  std::vector<uint8_t> buffer(size + 1);
  uint32_t length = static_cast<uint32_t>(size);
  int rc = pelxcfg::ReadCertFile(h, buffer.data(), &length);
  fs::CloseFile(h);
  Check(rc == 0 || rc == -2);
  Check(length == size);
  if (rc == 0) Check(pelxcfg::CertSum(buffer.data(), length) == plat::core::Le32(buffer.data() + 4));

  // Written by the writer, the bytes come back as they were (the sum filled in).
  std::vector<uint8_t> plain(data, data + size);
  if (plain.size() < sizeof(pelxcfg::CertFileHeader)) plain.resize(sizeof(pelxcfg::CertFileHeader));
  std::vector<uint8_t> out = plain;
  h = fs::OpenFile(kCertFile, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  Check(h != fs::kInvalidFile);
  Check(pelxcfg::WriteCertFile(h, out.data(), static_cast<uint32_t>(out.size())) == 0);
  fs::CloseFile(h);
  h = fs::OpenFile(kCertFile, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  std::vector<uint8_t> back(plain.size());
  length = static_cast<uint32_t>(back.size());
  Check(pelxcfg::ReadCertFile(h, back.data(), &length) == 0);
  fs::CloseFile(h);
  Check(length == plain.size());
  Check(memcmp(back.data(), plain.data(), 4) == 0 && memcmp(back.data() + 8, plain.data() + 8, plain.size() - 8) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool rooted = [] {
    plat::root::MakeTestRoot();
    return true;
  }();
  (void)rooted;
  if (size < 1) return 0;
  if (data[0] & 1) {
    CertificateFile(data + 1, size - 1);
  } else {
    SettingsFile(data + 1, size - 1);
  }
  return 0;
}
