/*
 * Answers the DOS request for a drive's parameters from the geometry of its BIOS disk image. The
 * control call copies the registers in, has the block at EDX filled through the drive lookup, and
 * copies the registers out with carry as the verdict. The device object keeps no state between
 * calls.
 */
#include "platform/devices/vwin32.h"

#include <cstring>

#include "platform/core/le.h"
#include "platform/devices/bios_disk.h"
#include "platform/devices/device.h"
#include "platform/fs/drives.h"

namespace plat::devices {
namespace {

// The 40-cylinder test must come first: a 40-cylinder disk with 9 sectors per track is 360K, while
// 80 cylinders with 9 sectors is 720K. Sector counts not listed fall back to 1.44M.
uint8_t DisketteType(const DiskGeometry& g) {
  if (g.cylinders == 40) return kDeviceType360K;
  switch (g.sectorsPerTrack) {
    case 9: return kDeviceType720K;
    case 15: return kDeviceType12M;
    case 36: return kDeviceType288M;
    default: return kDeviceType144M;
  }
}

// Fills the parameter block of a drive; false when the drive has no disk.
bool GetDeviceParameters(uint32_t driveNumber, uint8_t* block) {
  if (driveNumber < 1 || driveNumber > 26) return false;
  char letter = static_cast<char>('A' + driveNumber - 1);
  auto disk = BiosDiskOfDrive(letter);
  if (!disk) return false;
  const DiskGeometry& g = disk->geometry;
  // The first byte is the caller's own, so it survives the clearing. The drive checks come before
  // this, so a refused drive leaves the block untouched.
  uint8_t special = block[0];
  memset(block, 0, kDeviceParamsSize);
  block[0] = special;
  block[1] = disk->fixed ? kDeviceTypeFixed : DisketteType(g);
  plat::core::PutLe16(block + 2, disk->fixed ? 1 : 0);  // attributes: bit 0 = not removable
  plat::core::PutLe16(block + 4, static_cast<uint16_t>(g.cylinders));
  block[6] = 0;
  plat::core::PutLe16(block + 7, static_cast<uint16_t>(g.bytesPerSector));
  block[9] = 1;                                          // sectors per cluster
  plat::core::PutLe16(block + 10, 1);                    // reserved sectors
  block[12] = 2;                                         // FATs
  block[17] = disk->fixed ? 0xF8 : 0xF0;                 // media descriptor
  plat::core::PutLe16(block + 20, static_cast<uint16_t>(g.sectorsPerTrack));
  plat::core::PutLe16(block + 22, static_cast<uint16_t>(g.heads));
  // A count below 65536 goes into the 16-bit field at 15, a larger one into the 32-bit field at
  // 28; the other stays zero from the clearing. An image of 1474560 bytes with 512-byte sectors
  // gives 2880, stored at 15.
  uint64_t total = disk->imageSize / g.bytesPerSector;
  if (total < 0x10000) {
    plat::core::PutLe16(block + 15, static_cast<uint16_t>(total));
  } else {
    plat::core::PutLe32(block + 28, static_cast<uint32_t>(total > 0xFFFFFFFFu ? 0xFFFFFFFFu : total));
  }
  return true;
}

class Vwin32 : public Device {
 public:
  bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t* returned,
               uint32_t* error) override {
    if (code != kVwin32DosIoctl) {
      *error = kErrorInvalidFunction;
      return false;
    }
    // A wrong code or a short buffer fails the call itself; later failures show only in carry and
    // AX.
    if (!in || !out || inSize < sizeof(DosIoctlRegisters) || outSize < sizeof(DosIoctlRegisters)) {
      *error = kErrorNotSupported;
      return false;
    }
    DosIoctlRegisters regs;
    memcpy(&regs, in, sizeof regs);
    bool served = false;
    if ((regs.eax & 0xFFFF) == 0x440D && (regs.ecx & 0xFFFF) == 0x0860 && regs.edx != 0) {
      // EDX is a flat address in this process, as the service takes it.
      uint8_t* block = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(regs.edx));
      served = GetDeviceParameters(regs.ebx & 0xFF, block);
    }
    if (served) {
      regs.flags &= ~kCarryFlag;
    } else {
      regs.flags |= kCarryFlag;
      // Only AX is replaced; the upper half of EAX goes back as it came.
      regs.eax = (regs.eax & 0xFFFF0000u) | 0x000F;  // invalid drive
    }
    memcpy(out, &regs, sizeof regs);
    *returned = sizeof regs;
    return true;
  }
};

}  // namespace

void RegisterVwin32Device() {
  RegisterDeviceClass("vwin32", [](const OpenRequest&, uint32_t*) { return std::make_unique<Vwin32>(); });
}

}  // namespace plat::devices
