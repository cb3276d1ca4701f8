/*
 * Drives the device table, VWIN32 drive parameters, BIOS sector reads and the conventional-memory
 * map through their public calls. Each test makes a test root first, because drives.ini, the disk
 * images and dosmem.bin are placed beneath it. The device-table test registers its own echoing
 * driver to check requests, faults and the log. The disk test builds images with host tools and
 * compares what the devices return with bytes read straight from the image file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/le.h"
#include "platform/devices/bios_disk.h"
#include "platform/devices/device.h"
#include "platform/devices/dos_memory.h"
#include "platform/devices/low_memory.h"
#include "platform/devices/vwin32.h"
#include "platform/fs/drives.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace dev = plat::devices;

namespace {

int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }

// Writes one drive section and reloads the drive table so that the mapping takes effect; bios is
// the BIOS disk number, 0 for the first diskette and 0x80 for the first hard disk.
void MapImage(char letter, const std::string& image, int bios, const char* type) {
  std::string ini = plat::root::HostPath("drives.ini");
  std::string sec(1, letter);
  plat::ini::WriteString(ini, sec, "Path", "c");
  plat::ini::WriteString(ini, sec, "Type", type);
  plat::ini::WriteString(ini, sec, "Bios", std::to_string(bios));
  plat::ini::WriteString(ini, sec, "Image", image);
  plat::fs::ReloadDrives();
}

// Bypasses the device code to give the expected bytes; a short read shrinks the vector, so a
// comparison with full sectors then fails.
std::vector<uint8_t> ReadAt(const std::string& path, long offset, size_t n) {
  std::vector<uint8_t> out(n);
  FILE* f = fopen(path.c_str(), "rb");
  fseek(f, offset, SEEK_SET);
  out.resize(fread(out.data(), 1, n, f));
  fclose(f);
  return out;
}

// Copies as much input as fits the output and reports that length plus the control code, so one
// number shows that both arrived.
class Echo : public dev::Device {
 public:
  bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t* returned,
               uint32_t*) override {
    uint32_t n = inSize < outSize ? inSize : outSize;
    // Requests without buffers come with null pointers, which memcpy must not get even for zero
    // bytes.
    if (n) memcpy(out, in, n);
    *returned = n + code;
    return true;
  }
};

}  // namespace

TEST(Devices, OpenControlCloseWithLogAndFaults) {
  plat::root::MakeTestRoot();
  dev::RegisterDeviceClass("ECHO.VXD", [](const dev::OpenRequest& r, uint32_t* error) -> std::unique_ptr<dev::Device> {
    if (r.target.find("MISSING") != std::string::npos) {
      *error = dev::kErrorFileNotFound;
      return nullptr;
    }
    return std::make_unique<Echo>();
  });
  EXPECT_EQ(dev::OpenDevice("\\\\.\\NOSUCH"), dev::kInvalidDevice);
  EXPECT_EQ(dev::LastError(), dev::kErrorFileNotFound);
  EXPECT_EQ(dev::OpenDevice("\\\\.\\MISSING\\ECHO.VXD"), dev::kInvalidDevice);
  int before = dev::OpenDeviceCount();
  // The class is found by the last part of the path, in small letters although it was registered
  // in capitals.
  dev::DeviceHandle h = dev::OpenDevice("\\\\.\\C:\\DRV\\echo.vxd");
  ASSERT_NE(h, dev::kInvalidDevice);
  dev::ClearRequestLog();
  char in[3] = {'a', 'b', 'c'}, out[8] = {};
  uint32_t got = 0;
  EXPECT_TRUE(dev::DeviceIoControl(h, 10, in, 3, out, 8, &got));
  EXPECT_EQ(got, 13u);
  EXPECT_EQ(std::string(out, 3), "abc");
  // Counted from here: code 11 passes, code 12 is the second request and fails with 1167.
  dev::InjectFault("ECHO.VXD", 2, 1167);
  EXPECT_TRUE(dev::DeviceIoControl(h, 11, nullptr, 0, nullptr, 0, &got));
  EXPECT_FALSE(dev::DeviceIoControl(h, 12, nullptr, 0, nullptr, 0, &got));  // the second one fails
  EXPECT_EQ(dev::LastError(), 1167u);
  EXPECT_TRUE(dev::DeviceIoControl(h, 13, nullptr, 0, nullptr, 0, &got));   // once only
  auto log = dev::RequestLog();
  // Codes 10 to 13, the failed one included; the log was cleared after the open.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].device, "echo.vxd");
  EXPECT_EQ(log[0].input, (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(log[2].ok);
  // The log keeps the latest requests only, however many a long run makes.
  for (uint32_t i = 0; i < 3 * dev::kMaxLoggedRequests; ++i) dev::DeviceIoControl(h, 100 + i, nullptr, 0, nullptr, 0, &got);
  log = dev::RequestLog();
  EXPECT_LE(log.size(), dev::kMaxLoggedRequests);
  EXPECT_GE(log.size(), dev::kMaxLoggedRequests / 2);
  EXPECT_EQ(log.back().code, 100 + 3 * dev::kMaxLoggedRequests - 1);
  dev::InjectFault("echo.vxd", 0);
  // Count 0 makes the open itself fail.
  EXPECT_EQ(dev::OpenDevice("\\\\.\\ECHO.VXD"), dev::kInvalidDevice);
  EXPECT_TRUE(dev::CloseDevice(h));
  EXPECT_FALSE(dev::CloseDevice(h));
  EXPECT_EQ(dev::OpenDeviceCount(), before);
}

// Asks VWIN32 for a drive's parameters the way the disk hosts do.
static bool GetParams(uint32_t drive, uint8_t* block) {
  dev::DeviceHandle h = dev::OpenDevice("\\\\.\\vwin32");
  if (h == dev::kInvalidDevice) return false;
  // The block's address travels in a 32-bit register, hence the memory from AllocLow32. Carry is
  // set beforehand, so a driver that leaves the flags alone counts as a failure.
  dev::DosIoctlRegisters regs{drive, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), 0x0860, 0x440D, 0, 0,
                              dev::kCarryFlag};
  uint32_t got = 0;
  block[0] = 1;
  bool ok = dev::DeviceIoControl(h, dev::kVwin32DosIoctl, &regs, sizeof regs, &regs, sizeof regs, &got);
  dev::CloseDevice(h);
  return ok && got == sizeof regs && !(regs.flags & dev::kCarryFlag);
}

TEST(Devices, Vwin32AndBiosReadsOverDiskImages) {
  std::string root = plat::root::MakeTestRoot();
  std::string floppy = root + "/disks/a.img", hd = root + "/disks/hd.img";
  ASSERT_EQ(Shell("mformat -C -f 1440 -v TESTDISK -i " + floppy + " ::"), 0);
  ASSERT_EQ(Shell("truncate -s 20M " + hd), 0);
  ASSERT_EQ(Shell("echo 'start=2048, type=6, bootable' | sfdisk " + hd), 0);
  MapImage('A', "a.img", 0, "removable");
  MapImage('C', "hd.img", 0x80, "fixed");

  uint8_t* block = static_cast<uint8_t*>(dev::AllocLow32(64));
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(GetParams(1, block));
  EXPECT_EQ(block[0], 1);  // special functions kept
  EXPECT_EQ(block[1], dev::kDeviceType144M);
  // 80 cylinders * 2 heads * 18 sectors * 512 bytes = 1474560 bytes, the 1440 KB asked of mformat.
  // The BIOS parameter block starts at offset 7, so sectors per track and heads lie at 7 + 13 and
  // 7 + 15.
  EXPECT_EQ(plat::core::Le16(block + 4), 80);
  EXPECT_EQ(plat::core::Le16(block + 7), 512);
  EXPECT_EQ(plat::core::Le16(block + 20), 18);
  EXPECT_EQ(plat::core::Le16(block + 22), 2);
  ASSERT_TRUE(GetParams(3, block));
  EXPECT_EQ(block[1], dev::kDeviceTypeFixed);
  EXPECT_EQ(plat::core::Le16(block + 22), 255);
  EXPECT_EQ(plat::core::Le16(block + 20), 63);
  EXPECT_FALSE(GetParams(2, block));   // B: has no disk: carry set
  // Drives count from 1 for A:, so 27 is one past Z:.
  EXPECT_FALSE(GetParams(27, block));

  uint8_t sector[1024];
  ASSERT_TRUE(dev::ReadBiosSectors(0x80, 0, 0, 1, 1, sector, 512));
  EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512), ReadAt(hd, 0, 512));
  EXPECT_EQ(sector[510], 0x55);
  EXPECT_EQ(sector[446], 0x80);  // the active entry sfdisk wrote
  // Cylinder 0, head 1, sector 1 of a diskette is sector 18 of the image.
  ASSERT_TRUE(dev::ReadBiosSectors(0, 0, 1, 1, 2, sector, sizeof sector));
  // Head 0 takes sectors 0 to 17 of the image, so the two sectors read are 18 and 19.
  EXPECT_EQ(std::vector<uint8_t>(sector, sector + 1024), ReadAt(floppy, 18 * 512, 1024));
  EXPECT_FALSE(dev::ReadBiosSectors(0, 0, 0, 1, 2, sector, 512));   // does not fit the buffer
  EXPECT_FALSE(dev::ReadBiosSectors(0, 0, 0, 0, 1, sector, 512));   // sectors count from 1
  EXPECT_FALSE(dev::ReadBiosSectors(0, 0, 2, 1, 1, sector, 512));   // no third head
  EXPECT_FALSE(dev::ReadBiosSectors(0, 80, 0, 1, 1, sector, 512));  // past the last cylinder
  EXPECT_FALSE(dev::ReadBiosSectors(1, 0, 0, 1, 1, sector, 512));   // no second diskette
}

TEST(Devices, ConventionalMemoryAtItsLinearAddresses) {
  std::string root = plat::root::MakeTestRoot();
  ASSERT_TRUE(dev::MapDosMemory());  // no image: zeros
  const uint8_t* p = dev::DosMemoryAt(0x20000, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x20000u);
  EXPECT_EQ(p[0], 0);
  std::vector<uint8_t> image(0xA5800, 0);
  memcpy(&image[0x9FFF0], "SIGNATURE", 9);
  FILE* f = fopen((root + "/dosmem.bin").c_str(), "wb");
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
  // Mapped again so that the image just written is taken up.
  ASSERT_TRUE(dev::MapDosMemory());
  EXPECT_EQ(memcmp(dev::DosMemoryAt(0x9FFF0, 9), "SIGNATURE", 9), 0);
  EXPECT_EQ(*dev::DosMemoryAt(0xA5800, 1), 0);  // past the image: zeros
  EXPECT_EQ(dev::DosMemoryAt(0x8000, 4), nullptr);
  // Starts inside the map but would end 2 bytes past it.
  EXPECT_EQ(dev::DosMemoryAt(dev::kDosMemoryEnd - 2, 4), nullptr);
}
