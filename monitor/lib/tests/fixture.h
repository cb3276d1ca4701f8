/*
 * Builds the host files a monitor test runs against and turns what the simulated drivers received
 * into strings a test can compare. PrepareMonitorFolder and MakeDisk write their files and run
 * outside tools through Shell, and MakeDisk also enters each image in drives.ini, so the test root
 * must be made before it is called. RenderLog walks the request log the drivers share and asks
 * OptionSize how many bytes after a request's header are option data. The environment variables
 * ULBREK_TOOLS and ULBREK_SOURCE must be set for the tools and the golden texts.
 */
#pragma once
// What the monitor tests share: a system root with BIOS disk images made by sfdisk and mkfs.fat,
// a monitor folder with the driver file and a UMXMON.CFG written by cfgbuild, the two simulated
// drivers, and the request log rendered as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/lib/records.h"
#include "platform/core/bounded.h"
#include "platform/core/le.h"
#include "platform/devices/device.h"
#include "platform/devices/umxmon_device.h"
#include "platform/devices/zoldev_device.h"
#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"

namespace umx::test {

// Must equal ClientPass in kCfgText: the monitor sends the pass from the settings, and a driver
// registered with this value expects it.
inline constexpr uint8_t kClientPass = 0x5A;
inline constexpr int64_t kTestTime = 1797620645000;  // Fri 18 Dec 2026 19:04:05 UTC
// 8,225,280 bytes. From 523 cylinders on, an image size no longer fits 32 bits, so MakeDisk
// multiplies in 64.
inline constexpr uint32_t kCylinderBytes = 255 * 63 * 512;

// Returns the raw status of system(), where 0 is success. For a pipeline that is the status of its
// last command.
inline int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }

// A file that cannot be opened reads as an empty string, not as an error.
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteHostFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

// The plain settings that cfgbuild scrambles into UMXMON.CFG.
inline const char* kCfgText =
    "; system settings\n"
    "[SYS|All|Option]\nClientPass = 5A\n"
    "[SYS|Ios|Option]\nCom1 = 1\nInv1 = 10\nRri1 = FF\nCom2 = 2\nInv2 = 20\nRri2 = on\n"
    "[SYS|Ifs|Option]\nIfsTrkMod = 1\nIfsTrkDev = 0\nIfsTrkDel = yes\nIfsTrkRen = 1\nIfsTrkCrt = 0\n"
    "IfsTrkOvr = 1\nIfsTrkOwc = off\nIfsTrkTime = 3E8\n"
    "[SYS|Ios|BootExc]\nSID = EB 3C 90 4D 53 44\n"
    "[SYS|Ios|BootInc]\n"
    "[SYS|Ifs|FileExt]\nSID = COM\nSID = EXE\n"
    "[SYS|Ifs|FileExc]\nSID = COMMAND.COM\n"
    "[SYS|Ifs|FileInc]\n"
    "[SYS|Dos|MemExc]\n[SYS|Dos|MemInc]\n"
    "[SYS|Ios|ComIds]\nSID = 1F, Boot virus\n"
    "[SYS|Ifs|Module]\nSID = KERNEL32\n"
    "[USR|Opt|UmxMonitor]\nProtLevel = 1\nFileIoAcc = 1\nDiskIoAcc = 1\nIoPortAcc = 0\nDosKrnAcc = 1\nUsrIncExc = 0\n"
    "[USR|Opt|UmxOnAlarm]\nInteractive = 1\nContinue = 0\nSoundAlarm = 1\nLogIncident = 1\nDumpBootSect = 1\n"
    "LogFilename = INCIDENT.LOG\nDumpFilename = BOOTDUMP.TXT\n"
    "[USR|Ios|BootExc]\nSID = 33 C0 8E D0 BC 00 7C\n"
    "[USR|Ios|BootInc]\n[USR|Ifs|FileExt]\nSID = BIN\n[USR|Ifs|FileExc]\n[USR|Ifs|FileInc]\n"
    "[USR|Dos|MemExc]\n[USR|Dos|MemInc]\n";

// Writes the driver file and UMXMON.CFG (through cfgbuild) into a host folder.
inline void PrepareMonitorFolder(const std::string& folder, const std::string& cfgText = kCfgText) {
  // The removal also takes away UMXMON.INI and UMXMON.TMP, so no saved settings reach the next
  // test. The star stands outside the quotes for the shell to expand it. A failed ASSERT leaves
  // this helper only; its caller runs on.
  ASSERT_EQ(Shell("mkdir -p '" + folder + "' && rm -f '" + folder + "'/UMXMON.*"), 0);
  WriteHostFile(folder + "/UMXMON32.VXD", "driver\n");
  WriteHostFile(folder + "/umxmon.txt", cfgText);
  std::string tool = std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild";
  ASSERT_EQ(Shell(tool + " umxmon '" + folder + "/UMXMON.CFG' '" + folder + "/umxmon.txt'"), 0);
}

// A hard-disk image of whole 255x63 cylinders partitioned by an sfdisk script; every FAT
// partition (start, size in sectors) is formatted by mkfs.fat.
struct Partition {
  uint32_t start, size;
  const char* type;  // sfdisk type: "6", "b", "5", "83", ...
};
// Compares the type as text, so it must be written in lower case with no leading zero: "b" counts
// as FAT, "0b" does not.
inline bool IsFat(const Partition& p) {
  std::string t = p.type;
  return t == "1" || t == "4" || t == "6" || t == "b" || t == "c" || t == "e";
}

inline void MakeDisk(int bios, char letter, const std::vector<Partition>& parts, uint32_t cylinders = 4) {
  std::string name = "hd" + std::to_string(bios) + ".img";
  std::string image = plat::root::HostPath("disks/" + name);
  // The old image is removed first, so that truncate makes one of zeros with no earlier partition
  // table in it. The number in the name is decimal: 0x80 gives hd128.img.
  ASSERT_EQ(Shell("rm -f " + image + " && truncate -s " + std::to_string(uint64_t(cylinders) * kCylinderBytes) + " " + image), 0);
  std::string script;
  for (const Partition& p : parts)
    script += "start=" + std::to_string(p.start) + ", size=" + std::to_string(p.size) + ", type=" + p.type + "\n";
  ASSERT_EQ(Shell("printf '" + script + "' | sfdisk " + image), 0) << script;
  for (const Partition& p : parts) {
    if (!IsFat(p) || p.size < 64) continue;  // too small for mkfs.fat, and for the monitor
    // The offset is in sectors but the size is in blocks of 1024 bytes, hence the half: 8000
    // sectors are 4000 blocks.
    ASSERT_EQ(Shell("mkfs.fat --offset=" + std::to_string(p.start) + " " + image + " " + std::to_string(p.size / 2)), 0);
  }
  std::string ini = plat::root::HostPath("drives.ini");
  std::string section(1, letter);
  char bios_text[8];
  snprintf(bios_text, sizeof bios_text, "0x%X", bios);
  plat::ini::WriteString(ini, section, "Bios", bios_text);
  plat::ini::WriteString(ini, section, "Image", name);
  plat::ini::WriteString(ini, section, "Cylinders", std::to_string(cylinders));
  plat::ini::WriteString(ini, section, "Heads", "255");
  plat::ini::WriteString(ini, section, "Sectors", "63");
  if (letter != 'C') {
    plat::ini::WriteString(ini, section, "Path", "c");
    plat::ini::WriteString(ini, section, "Type", "fixed");
  }
  // Comes after the last key is written, so that the drive table is read with the section
  // complete.
  plat::fs::ReloadDrives();
}

inline std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}

// Data bytes of the option functions, by (target, function).
inline size_t OptionSize(uint32_t code, uint32_t fn) {
  // The target's place in the function tables. The code must be one of the target codes, because
  // the index is not checked.
  int t = static_cast<int>(code - kIoctlIos);
  if (fn == kFnClientPass[t]) return 1;
  if (fn == kFnMonOpt[t]) return 6;
  // Five flag bytes and two names of 32 bytes each: 5 + 32 + 32 = 69.
  if (fn == kFnAlrOpt[t]) return 69;
  if (code == kIoctlIos && fn == kFnIosOptions) return 25;
  if (code == kIoctlIos && fn == kFnBootLocations) return 22;
  if (code == kIoctlIfs && fn == kFnIfsOptions) return 11;
  return 0;
}

// One line per logged request of the two drivers.
inline std::vector<std::string> RenderLog(uint64_t routine = 0) {
  std::vector<std::string> out;
  for (const auto& r : plat::devices::RequestLog()) {
    char head[64];
    if (r.device == kDiskDevice) {
      // The fields read below reach up to byte 35, so a shorter request cannot be rendered.
      if (r.input.size() < 36) continue;
      const uint8_t* p = r.input.data();
      uint32_t edx = plat::core::Le32(p), ecx = plat::core::Le32(p + 4), eax = plat::core::Le32(p + 12);
      unsigned ah = (eax >> 8) & 0xFF;
      if (ah == 8) {
        snprintf(head, sizeof head, "ZOLDEV parameters drive=%X", edx & 0xFF);
      } else {
        // The registers are packed as for the BIOS disk calls: CH has the low eight bits of the
        // cylinder, and the top two bits of CL are its bits 8 and 9. With CX = 0A41 the cylinder
        // is 10 + 256 = 266 and the sector is 1.
        snprintf(head, sizeof head, "ZOLDEV %s drive=%X c=%u h=%u s=%u n=%u size=%u", ah == 2 ? "read" : "other",
                 edx & 0xFF, ((ecx >> 8) & 0xFF) | ((ecx & 0xC0) << 2), (edx >> 8) & 0xFF, ecx & 0x3F, eax & 0xFF,
                 plat::core::Le16(p + 34));
      }
      out.push_back(head);
      continue;
    }
    if (r.device != kMonitorDevice) continue;
    if (r.code > kIoctlTarget4) {
      snprintf(head, sizeof head, "UMXMON %08X", r.code);
      out.push_back(head);
      continue;
    }
    const uint8_t* p = r.input.data();
    uint32_t command = plat::core::Le32(p), fn = plat::core::Le32(p + 4);
    snprintf(head, sizeof head, "UMXMON %08X %u %u", r.code, command, fn);
    std::string line = head;
    int t = static_cast<int>(r.code - kIoctlIos);
    size_t size = OptionSize(r.code, fn);
    // The routine's address can differ between runs, so the one the caller passed is shown as a
    // word to keep the expected text stable. Another address, or a caller that passed 0, gives the
    // eight raw bytes.
    if (fn == kFnAlertRoutine[t] && command == 2) {
      line += plat::core::Le64(p + 8) == routine && routine ? " routine" : " " + Hex(p + 8, 8);
    } else if (size && command == 2) {
      line += " " + Hex(p + 8, size);
    } else if (command == 2) {
      char number[16];
      // A list record is a 32-bit number and then text up to its zero byte; number 1F with text
      // "Boot virus" gives " 1F:Boot virus".
      snprintf(number, sizeof number, " %X:", plat::core::Le32(p + 8));
      line += number + std::string(reinterpret_cast<const char*>(p + 12));
    }
    out.push_back(line);
  }
  return out;
}

// Splits at LF and keeps a CR in the line. A final LF adds no empty line: "a\nb\n" gives two.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline std::string Golden(const std::string& name) {
  return ReadHostFile(std::string(getenv("ULBREK_SOURCE")) + "/monitor/lib/tests/golden/" + name);
}

}  // namespace umx::test
