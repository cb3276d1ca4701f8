// Whole scan runs over system areas and memory, and the alerts of infected files: boot areas of
// a diskette image and a hard-disk image made by the real tools, the diskette probe, a resident
// virus in the memory image, traps to snmptrapd and IPX alerts through the NetWare stand-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alerts/snmp/tests/snmptrapd_harness.h"
#include "platform/core/le.h"
#include "platform/devices/dos_memory.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "alerts/ipxclient/ipx_alert_client.h"
#include "scanner/tests/scan_run_support.h"

namespace qtx::testing {
namespace {

using engine::testing::AntivirusTestFile;

// Runs complete scans through ScanRunTest::Run and checks what they leave behind: report text,
// answered dialogs, traps and IPX packets. A test first prepares its media or memory image on the
// host, maps drives where it needs them and sets the option globals, then calls Run. Run returns
// once the scan command has ended and the answering thread is joined, so the checks after it see
// the final report and answers. Shell discards a tool's output, which is why callers compare its
// status with 0.
int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }

// Overwrites bytes in place: "r+b" keeps the rest of the file and needs it to exist. A failed
// ASSERT_NE returns from Patch alone, and the calling test goes on.
void Patch(const std::string& path, long offset, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, offset, SEEK_SET);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class ScanAreas : public ScanRunTest {
 protected:
  // The letter names both the section in drives.ini and the host folder: F gets section F and
  // filesF, where a test can place files for that drive. The BIOS number is stored in decimal,
  // 0x80 as "128". An empty image leaves the Image key out, which is how a drive without a
  // diskette is made.
  void MapDisk(char letter, const std::string& image, int bios, const char* type) {
    std::string ini = plat::root::HostPath("drives.ini"), sec(1, letter);
    std::filesystem::create_directories(root_ + "/files" + sec);
    plat::ini::WriteString(ini, sec, "Path", "files" + sec);
    plat::ini::WriteString(ini, sec, "Type", type);
    plat::ini::WriteString(ini, sec, "Bios", std::to_string(bios));
    if (!image.empty()) plat::ini::WriteString(ini, sec, "Image", image);
    // Comes last, so that the reload finds every key of the section already written.
    plat::fs::ReloadDrives();
  }
};

TEST_F(ScanAreas, BootAreasOfADisketteAndAHardDisk) {
  const std::string a = root_ + "/disks/a.img", hd = root_ + "/disks/hd.img";
  ASSERT_EQ(Shell("mformat -C -f 1440 -i " + a + " ::"), 0);
  ASSERT_EQ(Shell("truncate -s 20M " + hd), 0);
  ASSERT_EQ(Shell("echo 'start=2048, type=6, bootable' | sfdisk " + hd), 0);
  // The 20 MiB disk has 40960 sectors of 512 bytes. The offset repeats the partition's start
  // sector, and 9000 blocks of 1 KiB take 18000 sectors, so the file system ends at sector 20048,
  // within the disk.
  ASSERT_EQ(Shell("mkfs.fat -F 16 --offset 2048 " + hd + " 9000"), 0);
  // Patched after the tools have run, since mformat writes the boot sector itself. Offset 62 is
  // where boot code follows the FAT parameter fields; offset 300 below lies in the master boot
  // code, clear of the partition table at 446.
  Patch(a, 62, "ULBREK-BOOT-TEST");
  Patch(hd, 300, "ULBREK BOOT-TEST");
  MapDisk('A', "a.img", 0, "removable");
  MapDisk('F', "hd.img", 0x80, "fixed");
  g_additionalOptions.IgnoreSystemAreas = 0;
  // Makes the second Run start with an empty report. Otherwise the first run's "Searching for
  // files" line would still be there and the check for its absence would fail.
  g_optionFlags.OverwritePreviousReport = 1;
  Run("AF");
  const std::string report = Read("C:\\ULBREK.RPT");
  EXPECT_NE(report.find("<\r\n- Scanning system areas on A:F:\r\n"
                        "**** A possible virus infection has been discovered!! ****\r\n"
                        "A:-> System Boot Sector -> Ulbrek-Test-Boot\r\n"
                        "F:-> Master Boot Sector -> Ulbrek-Test-Boot\r\n"
                        "- Searching for files on A:F:\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("* The Boot area was scanned\r\n"), std::string::npos);
  EXPECT_NE(report.find("\tNumber of infections.........................:      2\r\n"), std::string::npos);

  // Cancel scan in the question about a boot area: no drive is walked.
  g_optionFlags.DontStopOnVirus = 0;
  std::ofstream(root_ + "/filesF/TEST.COM") << AntivirusTestFile();
  Run("AF", nullptr, [](ui::Hwnd, const std::vector<std::string>&) { return ui::IDCANCEL; });
  // After Cancel for A: the infected master boot sector of F: raises no second question.
  ASSERT_EQ(answered_.size(), 1u);
  EXPECT_TRUE(SawText("A:-> System Boot Sector -> Ulbrek-Test-Boot"));
  const std::string stopped = Read("C:\\ULBREK.RPT");
  EXPECT_EQ(stopped.find("Searching for files"), std::string::npos);
  EXPECT_EQ(stopped.find("TEST.COM"), std::string::npos);
  EXPECT_NE(stopped.find("** Scan was aborted"), std::string::npos);
}

TEST_F(ScanAreas, NoDisketteNoScan) {
  MapDisk('B', "", 1, "removable");
  Run("CB");
  ASSERT_EQ(answered_.size(), 1u);
  EXPECT_TRUE(SawText("There is no diskette in B or media could not be recognized. Scanning aborted."));
  // C was selected too, yet there is no report: the diskette check ends the run before the report
  // is opened.
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\ULBREK.RPT")));
}

TEST_F(ScanAreas, AResidentVirusInMemoryStopsTheStart) {
  std::vector<uint8_t> image(0xA0000, 0);
  // The image spans the 640 KB of conventional memory and the text sits at linear address 65576.
  // Its 20 characters are copied without the terminating zero.
  memcpy(&image[0x10000 + 40], "ULBREK-TEST-RESIDENT", 20);
  FILE* f = fopen((root_ + "/dosmem.bin").c_str(), "wb");
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
  g_optionFlags.MemoryScan = 1;
  // The check runs in the dialog's first tick and shows its messages there; the dialog ends at
  // a later tick of its timer, which the clock brings once the last message is answered.
  Run("C", nullptr, [](ui::Hwnd dlg, const std::vector<std::string>& texts) {
    if (ui::DialogTemplateId(dlg) == kMemCheckDlgTemplate) return -1;
    bool last = false;
    for (const std::string& t : texts) last = last || t.find("Then run QTXLEAN C:") != std::string::npos;
    // Pressed here instead of returning IDOK, because the wait and the clock step must follow the
    // press, and the answerer presses only after this callback has returned.
    Press(dlg, ui::IDOK);
    if (last) {
      at::WaitGone(dlg);
      plat::sync::Clock::Advance(1500);
    }
    return -1;
  });
  EXPECT_TRUE(SawText("Low Memory -> Ulbrek-Test-Resident"));
  EXPECT_TRUE(SawText("This virus is DANGEROUS!"));
  EXPECT_TRUE(SawText("Exit Windows immediately, and boot with a clean DOS diskette!"));
  EXPECT_TRUE(SawText("Then run QTXLEAN C:"));
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\ULBREK.RPT")));
}

// One trap and one IPX alert for each infected file.
TEST_F(ScanAreas, AlertsOfInfectedFiles) {
  using alerts::snmp::testing::Child;
  Child trapd;
  uint16_t port = 0;
  ASSERT_TRUE(alerts::snmp::testing::StartTrapd(root_, &trapd, &port));
  Child build;
  ASSERT_TRUE(build.Start({std::string(getenv("ULBREK_TOOLS")) + "/cfgbuild", "tcpip", root_ + "/c/ULBREK/TCP_IP.CFG",
                           "--names", "--text", "scan alert", "--community", "scan-team", "manager"}));
  ASSERT_EQ(build.Wait(), 0);

  std::string path = std::string(getenv("ULBREK_BIN")) + ":" + getenv("PATH");
  setenv("PATH", path.c_str(), 1);
  plat::net::UdpSocket service;
  // Port 0 lets the system choose. The number is known only after Bind, so the "Server" value
  // below has to be built afterwards.
  ASSERT_TRUE(service.Open() && service.Bind(0x7F000001, 0));
  const std::map<std::string, std::string> netware = {
      {"Client", "connected"},        {"ServerName", "FS-MAIN"},   {"ServerNetwork", "0A0B0C0D"},
      {"ServerNode", "112233445566"}, {"LocalNetwork", "01020304"}, {"LocalNode", "00A0C9123456"},
      {"ConnectionNumber", "7"},      {"ConnectionState", "1"},     {"DirectoryServices", "1"},
      {"Tree", "OFFICE"},             {"User", "CN=ADMIN.O=ACME"},
      {"Server", "127.0.0.1:" + std::to_string(service.LocalPort())}};
  for (const auto& [k, v] : netware) plat::ini::WriteString(root_ + "/system.ini", "NetWare", k, v);

  MapFolder('E', "alerts");
  std::ofstream(root_ + "/alerts/ONE.COM") << AntivirusTestFile();
  std::ofstream(root_ + "/alerts/TWO.EXE") << TestExe();
  std::ofstream(root_ + "/alerts/CLEAN.COM") << std::string(100, '\x90');
  Run("", "E:\\");  // the view starts the IPX alert client

  struct Expected {
    const char* path;
    const char* virus;
    const char* specific;
  };
  // Each pass takes one trap and one packet, so the alerts of ONE.COM must arrive before those of
  // TWO.EXE.
  for (const Expected& e : {Expected{"E:\\ONE.COM", "AV-Test-File", "1"}, Expected{"E:\\TWO.EXE", "Ulbrek-Test", "2"}}) {
    SCOPED_TRACE(e.path);
    auto d = alerts::snmp::testing::Decode(trapd.LineWith("TRAP|"));
    ASSERT_EQ(d.values.size(), 4u);
    EXPECT_EQ(d.values[1].substr(0, std::strlen(e.virus)), e.virus);
    EXPECT_EQ(d.values[2], e.path);
    EXPECT_EQ(d.specific, e.specific);

    uint8_t packet[2048];
    long n = service.ReceiveFrom(packet, sizeof packet, 5000);
    ASSERT_EQ(n, 30 + 951);
    // The packet is a 30-byte IPX header and 951 bytes of data. Offset 18 of the layout is the
    // first data byte, so alert + 57 is packet[69].
    const uint8_t* alert = packet + 30 - 18;  // the buffer's layout behind its envelope
    EXPECT_STREQ(reinterpret_cast<const char*>(alert + 57), e.path);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(alert + 869)).substr(0, std::strlen(e.virus)), e.virus);
    EXPECT_EQ(plat::core::Le32(alert + 863), ipxclient::kObjectFile);
  }
  // Nothing more: the clean file raised no alert.
  uint8_t packet[2048];
  EXPECT_LT(service.ReceiveFrom(packet, sizeof packet, 200), 1);
}

}  // namespace
}  // namespace qtx::testing
