// The monitor's request logic, settings files and boot locator, driven directly.
#include <algorithm>

#include "monitor/lib/disk_device.h"
#include "monitor/lib/ipc_monitor.h"
#include "monitor/lib/settings.h"
#include "monitor/lib/tests/fixture.h"
#include "platform/fs/attrib.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace umx::test {
namespace {

namespace dev = plat::devices;
namespace ui = plat::ui;

// Gives each test a new root, a fixed clock, freshly registered drivers and no open device. A test
// that talks to the driver calls Open first; one that only reads settings need not.
class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::root::MakeTestRoot();
    plat::sync::Clock::UseTestClock(kTestTime);
    // The root must exist before a path in it is asked for, and PrepareMonitorFolder must have
    // made the folder before it becomes the current directory.
    folder_ = plat::root::HostPath("c/DREVIX");
    PrepareMonitorFolder(folder_);
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\DREVIX"));
    dev::RegisterUmxMonitorDevice(kClientPass);
    dev::RegisterZoldevDevice();
    // Faults and the request log belong to the process, not to the fixture, so what an earlier
    // test left would upset the counts of this one.
    dev::ClearFaults();
    dev::ClearRequestLog();
  }
  void TearDown() override {
    // Handle 0 means nothing is open. A test that closes the device for good has to set it back to
    // 0, or it would be closed twice here.
    if (device_.handle) dev::CloseDevice(device_.handle);
    for (ui::Hwnd h : boxes_) ui::DestroyWindow(h);
  }
  void Open() {
    device_.handle = dev::OpenDevice("\\\\.\\UMXMON32.VXD");
    ASSERT_NE(device_.handle, dev::kInvalidDevice);
  }
  // The box belongs to the fixture, which destroys it in TearDown, so callers can pass the result
  // straight on.
  ui::Hwnd Box(const std::vector<std::string>& items) {
    ui::Hwnd h = ui::CreateWindow(ui::CreateParams{.cls = ui::kListBoxClass});
    for (const auto& s : items) ui::Send(h, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::Lparam>(s.c_str()));
    boxes_.push_back(h);
    return h;
  }
  static std::vector<std::string> Items(ui::Hwnd h) {
    std::vector<std::string> out;
    int n = static_cast<int>(ui::Send(h, ui::LB_GETCOUNT));
    for (int i = 0; i < n; ++i) out.push_back(ui::ListBoxText(h, i));
    return out;
  }
  // Counts the monitor driver's requests alone, because a start also logs requests to the disk
  // driver.
  int MonitorRequests() {
    int n = 0;
    for (const auto& r : dev::RequestLog()) n += r.device == kMonitorDevice;
    return n;
  }
  std::string folder_;
  IpcDevice device_;
  std::vector<ui::Hwnd> boxes_;
};

TEST_F(MonitorTest, AFaultAtEachStartStepEndsTheStartThere) {
  // A start without a hard disk ends at step 2, so the later steps could not be reached without
  // this image.
  MakeDisk(0x80, 'C', {{63, 8000, "6"}});
  // Requests of a full start: 4 passes, 11 to the disk target, 9 to the file-system target, START.
  const struct {
    int nth;
    // The rows take the first and last request of a step: 1 to 4 are step 1, 5 to 15 step 2, 16 to
    // 24 step 3, and START is number 25, step 6. Number 26 is never sent, so that start succeeds
    // with 0. A request added to the sequence shifts the numbers after it.
    int step;
  } kCases[] = {{1, 1}, {4, 1}, {5, 2}, {6, 2}, {15, 2}, {16, 3}, {24, 3}, {25, 6}, {26, 0}};
  for (auto c : kCases) {
    Open();
    dev::ClearRequestLog();
    dev::InjectFault(kMonitorDevice, c.nth);
    EXPECT_EQ(device_.RunStartSequence(0), c.step) << "request " << c.nth;
    // What was sent before the failure stays sent; nothing follows it.
    if (c.step) {
      EXPECT_EQ(MonitorRequests(), c.nth) << "request " << c.nth;
    }
    // A fault that was not reached, as with request 26, would otherwise stay pending and could
    // strike a later start.
    dev::ClearFaults();
    dev::CloseDevice(device_.handle);
    device_.handle = 0;
  }
  // The disk driver cannot be opened: step 2.
  Open();
  // Zero in place of a request number makes the opening fail, not a request.
  dev::InjectFault(kDiskDevice, 0);
  EXPECT_EQ(device_.RunStartSequence(0), 2);
}

TEST_F(MonitorTest, TheDriverRefusesEverythingBeforeTheRightPass) {
  Open();
  MonOpt opt{1, 1, 1, 1, 1, 1};
  EXPECT_EQ(device_.SetMonOpt(&opt), -1);
  dev::RegisterUmxMonitorDevice(0x11);  // a driver that expects another pass
  // The handle was opened on the earlier registration, so it is closed and the device opened again
  // to reach the new driver.
  dev::CloseDevice(device_.handle);
  Open();
  EXPECT_EQ(device_.RunStartSequence(0), 1);
  EXPECT_FALSE(dev::UmxMonitorState().started);
  // Without UMXMON.CFG there is no pass to send.
  dev::RegisterUmxMonitorDevice(kClientPass);
  // The driver expects the usual pass again, so the failure at step 1 is due to the absent file
  // and not to a mismatch.
  ASSERT_EQ(Shell("rm " + folder_ + "/UMXMON.CFG"), 0);
  EXPECT_EQ(device_.RunStartSequence(0), 1);
}

// Follows settings through their whole path: the Sav calls collect sections in the temporary file,
// StopMonitor turns it into UMXMON.INI, and the Get calls read that back.
TEST_F(MonitorTest, OptionsAndListsSurviveSaveCommitAndLoad) {
  Open();
  // No UMXMON.INI: the factory defaults stand in.
  MonOpt mon{};
  ASSERT_EQ(device_.GetMonOpt(&mon), 0);
  EXPECT_EQ(mon.protLevel, 1);
  EXPECT_EQ(mon.ioPortAcc, 0);
  ui::Hwnd factory = Box({});
  ASSERT_EQ(device_.GetLst(factory, kBootExc), 0);
  EXPECT_EQ(Items(factory), std::vector<std::string>{"33 C0 8E D0 BC 00 7C"});

  MonOpt first{1, 0, 0, 0, 0, 0}, second{2, 1, 0, 1, 0, 1};
  AlrOpt alr{};
  alr.interactive = 1;
  alr.logIncident = 1;
  plat::core::CopyBounded(alr.logFilename, "MY.LOG");
  plat::core::CopyBounded(alr.dumpFilename, "MY.DMP");
  ASSERT_EQ(device_.SavMonOpt(&first), 0);
  ASSERT_EQ(device_.SavAlrOpt(&alr), 0);
  ASSERT_EQ(device_.SavMonOpt(&second), 0);  // replaces the first
  const std::string longest(259, 'X');
  // The index is the list's number, and since those start at 1 the first row is only a filler. The
  // rows include an empty list, the longest entry of 259 characters, and entries with percent
  // signs and brackets, which have a meaning of their own in the file.
  std::vector<std::vector<std::string>> lists = {
      {},
      {"EB 3C 90 4D 53 44", "FA 33 C0 8E D0 BC"},
      {"BOOT", "EB 3C 90 4D 53 44"},
      {"COM", "EXE"},
      {"100%.EXE", "%PATH%", "[NOT].COM", "A]B[C"},
      {longest},
      {"EB 3C 90"},
      {},
  };
  for (int l = 1; l <= 7; ++l) ASSERT_EQ(device_.SavLst(l, Box(lists[l])), 0) << l;
  ASSERT_EQ(device_.SavLst(kFileExt, Box({"BAT", "CMD"})), 0);  // replaces the section again
  lists[kFileExt] = {"BAT", "CMD"};
  ASSERT_EQ(device_.StopMonitor(0), 0);
  // The commit leaves no temporary file behind.
  EXPECT_EQ(plat::fs::GetAttributes(settings::kTmpFile), plat::fs::kInvalidAttributes);

  std::string ini = ReadHostFile(folder_ + "/UMXMON.INI");
  EXPECT_NE(ini.find("ProtLevel       = 2\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("ProtLevel       = 1"), std::string::npos) << ini;
  // Names are padded with blanks in the file. The loader has to strip them again, or the byte
  // comparison of the alert records below would fail.
  EXPECT_NE(ini.find("LogFilename     = MY.LOG                          \r\n"), std::string::npos) << ini;
  // The nine headers are two option sections and seven lists. A section saved twice must appear
  // once, or the count would be higher.
  EXPECT_EQ(std::count(ini.begin(), ini.end(), '['), 9 + 2);  // nine headers, two entries with '['

  MonOpt gotMon{};
  AlrOpt gotAlr{};
  ASSERT_EQ(device_.GetMonOpt(&gotMon), 0);
  EXPECT_EQ(memcmp(&gotMon, &second, sizeof second), 0);
  ASSERT_EQ(device_.GetAlrOpt(&gotAlr), 0);
  // Compares the bytes after each name's end too, so the loader must leave them zero as they are
  // in alr.
  EXPECT_EQ(memcmp(&gotAlr, &alr, sizeof alr), 0);
  for (int l = 1; l <= 7; ++l) {
    // The old entry shows that GetLst empties the box before filling it, even when the list is
    // empty.
    ui::Hwnd box = Box({"stale"});
    ASSERT_EQ(device_.GetLst(box, l), 0) << l;
    // A list box is read from its last entry to its first.
    std::vector<std::string> expected(lists[l].rbegin(), lists[l].rend());
    EXPECT_EQ(Items(box), expected) << l;
  }
  // The factory lists are still those of UMXMON.CFG.
  ui::Hwnd def = Box({});
  ASSERT_EQ(device_.DefLst(def, kFileExt), 0);
  EXPECT_EQ(Items(def), std::vector<std::string>{"BIN"});
}

// What is saved must read back at the next start: a record that would not is refused, and the
// file keeps the section of the last save that was taken.
TEST_F(MonitorTest, ARecordThatWouldNotReadBackIsNotSaved) {
  Open();
  // An alert record with this log name, or a monitor record with this level.
  const struct {
    std::string log;
    // Zero marks a row for the alert record; another value makes it a monitor record, and the name
    // is then unused.
    uint8_t protLevel;
    int result;
  } kCases[] = {
      {"MY.LOG", 0, 0},
      {"", 0, -1},
      {"A*B.LOG", 0, -1},
      {" LEAD.LOG", 0, -1},
      {"TRAIL.LOG ", 0, -1},
      {std::string(32, 'L'), 0, -1},  // fills the field with no end
      {"100%.LOG", 0, 0},
      {std::string(31, 'L'), 0, 0},
      {"", 2, 0},
      {"", 3, -1},
      {"", 0xFF, -1},
  };
  MonOpt lastMon{};
  AlrOpt lastAlr{};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.log + " " + std::to_string(c.protLevel));
    // A refused save must leave the file byte for byte as it was, not just without the new record.
    std::string before = ReadHostFile(folder_ + "/UMXMON.TMP");
    MonOpt mon{c.protLevel, 1, 0, 1, 0, 1};
    AlrOpt alr{};
    alr.soundAlarm = 1;
    plat::core::CopyBounded(alr.dumpFilename, "MY.DMP");
    // Copied raw and cut at the field's size, so that 32 characters leave no room for a zero byte.
    // Shorter names end in the zeros alr started with, so 31 characters still fit.
    std::memcpy(alr.logFilename, c.log.data(), std::min(c.log.size(), sizeof alr.logFilename));
    EXPECT_EQ(c.protLevel ? device_.SavMonOpt(&mon) : device_.SavAlrOpt(&alr), c.result);
    if (c.result != 0) {
      EXPECT_EQ(ReadHostFile(folder_ + "/UMXMON.TMP"), before);
    } else if (c.protLevel) {
      lastMon = mon;
    } else {
      lastAlr = alr;
    }
  }
  // By now the last accepted records are the one with level 2 and the one with a name of 31
  // characters; these must come back, not the refused ones tried in between or after.
  ASSERT_EQ(device_.StopMonitor(0), 0);
  MonOpt gotMon{};
  AlrOpt gotAlr{};
  ASSERT_EQ(device_.GetMonOpt(&gotMon), 0);
  ASSERT_EQ(device_.GetAlrOpt(&gotAlr), 0);
  EXPECT_EQ(memcmp(&gotMon, &lastMon, sizeof lastMon), 0);
  EXPECT_EQ(memcmp(&gotAlr, &lastAlr, sizeof lastAlr), 0);
}

TEST_F(MonitorTest, UserListsGoToTheirTargetsInReverseOrder) {
  Open();
  // Run for its passes alone: until they are through, the driver would refuse the list requests
  // below.
  EXPECT_EQ(device_.RunStartSequence(0), 2);  // no hard disk; the passes went through
  dev::ClearRequestLog();
  ASSERT_EQ(device_.SetLst(kFileExc, Box({"AAA.EXE", "BBB.EXE"})), 0);
  // One request with command 1 precedes the entries, which follow with command 2. BBB.EXE comes
  // before AAA.EXE because the box is read from its end.
  EXPECT_EQ(RenderLog(), (std::vector<std::string>{"UMXMON 80000002 1 5", "UMXMON 80000002 2 5 0:BBB.EXE",
                                                   "UMXMON 80000002 2 5 0:AAA.EXE"}));
  dev::ClearRequestLog();
  EXPECT_EQ(device_.SetLst(kMemExc, Box({"EB 3C 90"})), -1);  // no target
  // An entry can have 259 characters. One more is refused before a request goes out, which the
  // empty log proves.
  EXPECT_EQ(device_.SetLst(kFileExc, Box({std::string(260, 'Y')})), -1);
  EXPECT_EQ(device_.SavLst(kFileExc, Box({std::string(260, 'Y')})), -1);
  EXPECT_TRUE(dev::RequestLog().empty());
  EXPECT_EQ(device_.SetLst(kFileExc, Box({std::string(259, 'Y')})), 0);
  std::vector<std::string> full;
  // A list holds 128 entries: 129 are refused, and after the pop_back the remaining 128 are taken.
  for (int i = 0; i < 129; ++i) full.push_back("F" + std::to_string(i));
  EXPECT_EQ(device_.SetLst(kFileExc, Box(full)), -1);
  full.pop_back();
  EXPECT_EQ(device_.SetLst(kFileExc, Box(full)), 0);
}

TEST_F(MonitorTest, SettingsFileRules) {
  const struct {
    const char* section;
    int result;
    // The level is checked after a failure too, since fields already read stay in the record. It
    // is 0 where the section ended before the key, 3 for a level out of range, and 16 for "10",
    // because values are hexadecimal.
    uint8_t protLevel;
  } kCases[] = {
      {"[usr|opt|umxmonitor]\n; keys in another order\nusrincexc=1\n  DosKrnAcc = 0\nIOPORTACC = 1\n"
       "[not this one]\nProtLevel = 2\n",
       -1, 0},
      {"[usr|opt|umxmonitor]\nusrincexc=1\n; comment\n  DosKrnAcc = 0\nIOPORTACC = 1\nDiskIoAcc=0\rFileIoAcc=1\n\rProtLevel = on\n", 0, 1},
      {"[USR|Opt|UmxMonitor]\nProtLevel = 3\nFileIoAcc=1\nDiskIoAcc=1\nIoPortAcc=1\nDosKrnAcc=1\nUsrIncExc=1\n", -1, 3},
      {"[USR|Opt|UmxMonitor]\nProtLevel = 10\nFileIoAcc=1\nDiskIoAcc=1\nIoPortAcc=1\nDosKrnAcc=1\nUsrIncExc=1\n", -1, 16},
  };
  for (const auto& c : kCases) {
    WriteHostFile(folder_ + "/UMXMON.INI", c.section);
    MonOpt m{};
    EXPECT_EQ(settings::LoadMonOpt(&m, false), c.result) << c.section;
    EXPECT_EQ(m.protLevel, c.protLevel) << c.section;
  }
  // Gives the loader a variable to expand in the entry below, so the result does not depend on the
  // environment of the run.
  setenv("UMX_TEST_DIR", "C:\\WINDOWS", 1);
  WriteHostFile(folder_ + "/UMXMON.INI",
                "[USR|Ifs|FileExc]\nSID = %UMX_TEST_DIR%\\X\nSID = %UMX_NOT_SET%\\Y\nSID = 50%%\nSID = 50%\nSID\n"
                "[USR|Opt|UmxOnAlarm]\nInteractive=1\nContinue=1\nSoundAlarm=0\nLogIncident=1\nDumpBootSect=0\n"
                "LogFilename = LOG                             \nDumpFilename = C:DUMP\n");
  RecordArray list(kMaxListEntries, sizeof(ListEntry));
  ASSERT_EQ(settings::LoadUserList(kFileExc, list, false), 0);
  // Five SID lines give two entries. The line with the unset variable and the bare SID are dropped
  // without failing the list.
  ASSERT_EQ(list.Count(), 2u);
  ListEntry e;
  list.Get(0, &e);
  EXPECT_STREQ(e.text, "C:\\WINDOWS\\X");
  list.Get(1, &e);
  EXPECT_STREQ(e.text, "50%");
  AlrOpt a{};
  EXPECT_EQ(settings::LoadAlrOpt(&a, false), -1);  // C:DUMP is no bare name
  // The name is filled in although the load failed, with its padding removed.
  EXPECT_STREQ(a.logFilename, "LOG");
  std::string many = "[USR|Ifs|FileExt]\n";
  // The texts repeat from the eleventh on, and repeats count towards the limit: 128 lines load,
  // and one more fails the list.
  for (int i = 0; i < 128; ++i) many += "SID = E" + std::to_string(i % 10) + "\n";
  WriteHostFile(folder_ + "/UMXMON.INI", many);
  EXPECT_EQ(settings::LoadUserList(kFileExt, list, false), 0);
  WriteHostFile(folder_ + "/UMXMON.INI", many + "SID = LST\n");
  EXPECT_EQ(settings::LoadUserList(kFileExt, list, false), -1);
  // ComIds: a line without a comma ends the list; a number that is not hexadecimal fails it.
  RecordArray ids(kMaxListEntries, sizeof(ListEntry));
  // The entry "1F, Boot virus" in kCfgText is split at the comma into a hexadecimal number and a
  // text without the leading blank.
  ASSERT_EQ(settings::ReadSysList(kComIds, ids), 0);
  ASSERT_EQ(ids.Count(), 1u);
  ids.Get(0, &e);
  EXPECT_EQ(uint32_t{e.number}, 0x1Fu);
  EXPECT_STREQ(e.text, "Boot virus");
}

TEST(VerStr, ListSyntax) {
  IpcDevice d;
  std::string twelve, thirteen;
  // Joins single bytes with gaps, as in "AA #1 AA", to get one pattern of twelve elements and one
  // of thirteen; twelve is the most that is accepted.
  for (int i = 0; i < 13; ++i) {
    std::string element = (i ? " #1 " : "") + std::string("AA");
    if (i < 12) twelve += element;
    thirteen += element;
  }
  const struct {
    // The list decides the syntax. The boot rows need six bytes and the memory rows three, not
    // counting gaps. A gap must stand between bytes and not be zero; its upper limit depends on
    // the sign, FFFF for # but FFFE for @. File names end at 63 characters and extensions at
    // three.
    int list;
    std::string text;
    int result;
  } kCases[] = {
      {kBootExc, "EB 3C 90 4D 53 44", 0},
      {kBootInc, "EB 3C 90 4D 53", -1},
      {kMemExc, "EB 3C 90", 0},
      {kMemInc, "EB #10 90", -1},
      {kBootExc, "EB 3C #10 90 4D *20 53 4E", 0},
      {kMemExc, "EB 3C #10 90 4D *20 53 4E", 0},
      {kBootExc, "EB  3C   90 4D 53 44", 0},
      {kBootExc, "eb 3c 90 4d 53 44", 0},
      {kMemExc, "EB 3C #", -1},
      {kMemExc, "EB 3C #0 90", -1},
      {kMemExc, "EB 3C #10", -1},
      {kMemExc, "#10 EB 3C 90", -1},
      {kMemExc, "EB 3C 190", -1},
      {kMemExc, "EB 3C #10000 90", -1},
      {kMemExc, "EB 3C #FFFF 90", 0},
      {kMemExc, "EB 3C *FFFF 90", -1},
      {kMemExc, "EB 3C @FFFF 90", -1},
      {kMemExc, "EB 3C @FFFE 90", 0},
      {kMemExc, "EB 3C XY 90", -1},
      {kMemExc, twelve, 0},
      {kMemExc, thirteen, -1},
      {kFileExc, "COMMAND", 0},
      {kFileExc, "C:COMMAND", -1},
      {kFileInc, std::string(63, 'N'), 0},
      {kFileInc, std::string(64, 'N'), -1},
      {kFileExt, "COM", 0},
      {kFileExt, "EXE", 0},
      {kFileExt, "EXEC", -1},
      {kFileExt, ".EXE", -1},
      {kFileExt, "", -1},
      {kComIds, "1F", -1},
      {0, "COM", -1},
  };
  for (const auto& c : kCases) EXPECT_EQ(d.VerStr(c.list, c.text.c_str()), c.result) << c.list << " " << c.text;
  // 17 characters and 242 blanks make 259, the longest text accepted; the blanks at the end do no
  // harm.
  std::string longest = "EB 3C 90 4D 53 44" + std::string(242, ' ');
  EXPECT_EQ(d.VerStr(kBootExc, longest.c_str()), 0);
  EXPECT_EQ(d.VerStr(kBootExc, (longest + " ").c_str()), -1);  // 260 characters
}

TEST(Pattern, MatcherPlacesElementsByTheirGaps) {
  uint8_t buffer[64] = {};
  const uint8_t body[] = {0xEB, 0x3C, 0x90, 0, 0, 0x4D, 0x53, 0, 0, 0, 0, 0x44};
  // Puts EB 3C 90 at offsets 10 to 12, 4D 53 at 15 and 16, and 44 at 21.
  memcpy(buffer + 10, body, sizeof body);
  const struct {
    // Two bytes lie between 90 and 4D, so #2 fits and #3 does not. From EB to 4D there are four,
    // which *4 covers and *3 does not. With @ the next element is sought before the current one:
    // 90 is within reach of @5 but not of @2.
    const char* pattern;
    int result;
  } kCases[] = {{"EB 3C 90", 0}, {"EB 3C 90 #2 4D 53", 0}, {"EB 3C 90 #3 4D 53", -1}, {"EB *4 4D 53", 0},
                {"EB *3 4D 53", -1}, {"4D 53 @5 90", 0}, {"4D 53 @2 90", -1}, {"4D 53 #4 44", 0}, {"44 45", -1}};
  for (const auto& c : kCases) {
    uint8_t compiled[64];
    ASSERT_GT(CompilePattern(c.pattern, compiled, sizeof compiled), 0) << c.pattern;
    EXPECT_EQ(MatchPattern(compiled, buffer, sizeof buffer), c.result) << c.pattern;
  }
}

// The boot locator over disk images made by sfdisk and mkfs.fat; every location it reports is
// checked against the image itself.
struct Disk {
  int bios;
  char letter;
  std::vector<Partition> parts;
};

// A location as the locator reports it, with the sector counted from the start of the disk.
struct Found {
  int drive, kind;
  uint32_t linear;
};

std::vector<Found> Locate(bool* ready) {
  BootLocator locator;
  *ready = locator.Status() == 0;
  std::vector<Found> out;
  locator.Rewind();
  DiskLocation at;
  LinearLocation linear;
  // The limit ends the loop even if Next never reported the end.
  for (int i = 0; i < 64 && locator.Next(&at, &linear) == 0; ++i) {
    // Hard disks start at BIOS number 0x80, which gives index 2.
    EXPECT_EQ(int{linear.driveIndex}, at.drive - 0x7E);
    EXPECT_EQ(int{at.kind}, int{linear.kind});
    out.push_back({at.drive, at.kind, linear.sector});
  }
  return out;
}

std::string SectorOf(int bios, uint32_t linear) {
  std::string image = ReadHostFile(plat::root::HostPath("disks/hd" + std::to_string(bios) + ".img"));
  // The 64-bit factor keeps the offset from overflowing; sector 63 starts at byte 32,256. A sector
  // beyond the image gives an empty string, which the caller's size check catches.
  return image.size() >= (linear + 1) * 512ull ? image.substr(linear * 512ull, 512) : std::string();
}

TEST_F(MonitorTest, BootLocatorOnPartitionedImages) {
  const struct {
    const char* name;
    std::vector<Disk> disks;
    // Without a FAT partition that is large enough the locator is not ready and reports nothing,
    // not even the partition table of the disk.
    bool ready;
    // Expected (drive, kind) in order; linear sectors of kind 3 are the FAT partitions' starts.
    std::vector<std::pair<int, int>> kinds;
    std::vector<uint32_t> fatStarts;
  } kCases[] = {
      {"one FAT disk", {{0x80, 'C', {{63, 8000, "6"}}}}, true, {{0x80, 1}, {0x80, 3}}, {63}},
      {"no FAT partition", {{0x80, 'C', {{63, 8000, "83"}, {9000, 8000, "7"}}}}, false, {}, {}},
      {"FAT partition of 63 sectors", {{0x80, 'C', {{63, 63, "6"}, {200, 8000, "83"}}}}, false, {}, {}},
      {"extended chain",
       {{0x80, 'C', {{63, 8000, "6"}, {10000, 40000, "5"}, {10063, 8000, "6"}, {20000, 8000, "b"}, {30000, 8000, "83"}}}},
       true,
       {{0x80, 1}, {0x80, 2}, {0x80, 2}, {0x80, 2}, {0x80, 3}, {0x80, 3}, {0x80, 3}},
       {63, 10063, 20000}},
      {"two disks",
       {{0x80, 'C', {{63, 8000, "83"}}}, {0x81, 'E', {{2048, 8000, "c"}, {12000, 20000, "5"}, {12100, 8000, "6"}}}},
       true,
       {{0x80, 1}, {0x81, 1}, {0x81, 2}, {0x81, 3}, {0x81, 3}},
       {2048, 12100}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new root for each case drops the images of the one before; a second disk left over would
    // add locations.
    plat::root::MakeTestRoot();
    for (const Disk& d : c.disks) MakeDisk(d.bios, d.letter, d.parts);
    bool ready = false;
    std::vector<Found> found = Locate(&ready);
    EXPECT_EQ(ready, c.ready);
    if (!c.ready) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    // Has to stop the test on a mismatch, because the loop uses the index of found in c.kinds.
    ASSERT_EQ(found.size(), c.kinds.size());
    std::vector<uint32_t> fat;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].drive, c.kinds[i].first) << i;
      EXPECT_EQ(found[i].kind, c.kinds[i].second) << i;
      std::string sector = SectorOf(found[i].drive, found[i].linear);
      ASSERT_EQ(sector.size(), 512u);
      // The last two bytes of a partition table or boot sector are its signature, 55 AA.
      EXPECT_EQ(sector.substr(510), "\x55\xAA") << i;
      if (found[i].kind == kKindPartitionBoot) {
        fat.push_back(found[i].linear);
        // FAT12 and FAT16 keep their type label at offset 0x36, while FAT32 has it elsewhere. The
        // partitions must therefore stay small enough for mkfs.fat to choose one of the first two,
        // whatever their sfdisk type.
        EXPECT_EQ(sector.substr(0x36, 3), "FAT") << i;  // mkfs.fat wrote a boot sector here
      } else {
        EXPECT_NE(sector.substr(0x36, 3), "FAT") << i;  // a partition table, not a boot sector
      }
    }
    EXPECT_EQ(fat, c.fatStarts);
  }
}

TEST(DiskDevice, ParametersAreCountsAndWritesAreRefused) {
  plat::root::MakeTestRoot();
  // This test does not use the fixture, so it makes its own root and registers the disk driver
  // before opening it.
  dev::RegisterZoldevDevice();
  MakeDisk(0x80, 'C', {{63, 8000, "6"}}, 5);
  DiskDevice disk;
  ASSERT_EQ(disk.Status(), 0);
  DiskLocation g{};
  ASSERT_EQ(disk.Parameters(0x80, &g), 0);
  // The BIOS call reports the highest numbers, counted from 0 for cylinders and heads. Parameters
  // has to return counts, so 255 heads and not 254.
  EXPECT_EQ(int{g.cylinder}, 5);
  EXPECT_EQ(int{g.head}, 255);
  EXPECT_EQ(int{g.sector}, 63);
  EXPECT_EQ(disk.Parameters(0x81, &g), -1);
  uint8_t sector[512];
  uint8_t status = 0;
  EXPECT_EQ(disk.Read(sector, sizeof sector, DiskLocation{0x80, 0, 0, 1, 1}, &status), 0);
  EXPECT_EQ(disk.Write(sector, sizeof sector, DiskLocation{0x80, 0, 0, 1, 1}, &status), -1);
  // Status 3 is the BIOS code for a write-protected disk.
  EXPECT_EQ(status, 3);
  // Two sectors need 1024 bytes and the buffer has 512, so the read must be refused instead of
  // running past its end.
  EXPECT_EQ(disk.Read(sector, sizeof sector, DiskLocation{0x80, 0, 0, 1, 2}, &status), -1);  // 2 do not fit
  char name[16];
  ASSERT_EQ(BootLocator::FileNameOf(DiskLocation{0x80, 10, 1, 1, 1}, name, sizeof name), 0);
  // The name is the cylinder in four hexadecimal digits, then head and sector in two each:
  // cylinder 10 gives 000A. With the extension and the zero byte it takes 13 of the 16 bytes.
  EXPECT_STREQ(name, "000A0101.SRA");
  EXPECT_EQ(BootLocator::FileNameOf(DiskLocation{0x00, 0, 0, 1, 4}, name, sizeof name), -1);
}

}  // namespace
}  // namespace umx::test
