// INI text from anywhere. Input: a selector byte, then the text. 0: the text as a document in
// memory: what it writes back reads back the same, and a value set is found again. 1: the
// text as drives.ini (the drive map and the BIOS disks it names). 2: as system.ini (the
// stand-ins' settings: OS version, port remaps, programs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/devices/bios_disk.h"
#include "platform/fs/drives.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/proc/os_version.h"
#include "platform/root/root.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

void Put(const std::string& path, std::string_view text) {
  FILE* f = fopen(path.c_str(), "wb");
  Check(f != nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

void Document(std::string_view text) {
  plat::ini::Document d;
  d.Parse(text);
  std::string written = d.Text();
  plat::ini::Document again;
  again.Parse(written);
  Check(again.Text() == written);
  for (const std::string& section : d.Sections()) {
    for (const std::string& key : d.Keys(section)) Check(d.Find(section, key) != nullptr);
  }
  // Set and Remove act on the first key of the name; a text may hold more of them.
  const bool had = d.Find("Fuzz", "Key") != nullptr;
  d.Set("Fuzz", "Key", "value");
  const std::string* v = d.Find("fuzz", "KEY");
  Check(v && *v == "value");
  Check(d.Remove("Fuzz", "Key"));
  Check(had || !d.Find("Fuzz", "Key"));
  if (!d.Sections().empty()) d.RemoveSection(d.Sections().front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string root = plat::root::MakeTestRoot();
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      Document(text);
      break;
    case 1: {
      const std::string file = root + "/drives.ini";
      Put(file, text);
      plat::fs::ReloadDrives();
      for (const plat::fs::Drive& d : plat::fs::AllDrives()) {
        Check(d.letter >= 'A' && d.letter <= 'Z');
        plat::devices::BiosDiskOfDrive(d.letter);
      }
      for (int bios : {0, 1, 0x80, 0x81}) plat::devices::FindBiosDisk(bios);
      plat::fs::FindDrive('c');
      for (const std::string& s : plat::ini::Sections(file)) plat::ini::Keys(file, s);
      break;
    }
    default: {
      Put(root + "/system.ini", text);
      plat::proc::GetOsVersion();
      plat::proc::PackedOsVersion();
      plat::net::RemapPort(162);
      plat::ini::GetInt(root + "/system.ini", "Version", "Build", 0);
      break;
    }
  }
  return 0;
}
