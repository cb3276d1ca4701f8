#include "platform/devices/zoldev_device.h"

#include <cstring>
#include <memory>

#include "platform/core/le.h"
#include "platform/devices/bios_disk.h"
#include "platform/devices/device.h"

namespace plat::devices {
namespace {

constexpr uint32_t kInt13 = 0x80000003, kRegsSize = 36;
// BIOS status codes in AH.
constexpr uint8_t kOk = 0, kBadCommand = 1, kSectorNotFound = 4, kWriteProtected = 3, kTimeout = 0x80;

class ZoldevDevice : public Device {
 public:
  bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t* returned,
               uint32_t* error) override {
    *returned = 0;
    if (code != kInt13) {
      *error = kErrorInvalidFunction;
      return false;
    }
    if (!in || inSize < kRegsSize || !out || outSize < kRegsSize) {
      *error = 87;
      return false;
    }
    uint8_t r[kRegsSize];
    std::memcpy(r, in, kRegsSize);
    uint32_t edx = core::Le32(r), ecx = core::Le32(r + 4), eax = core::Le32(r + 12);
    uint8_t ah = static_cast<uint8_t>(eax >> 8), al = static_cast<uint8_t>(eax);
    int drive = edx & 0xFF;
    uint8_t status = kOk;
    uint32_t newEax = eax, newEcx = ecx, newEdx = edx;
    std::optional<BiosDisk> disk = FindBiosDisk(drive);
    switch (ah) {
      case 0x00:  // reset
        if (!disk) status = kTimeout;
        newEax &= 0xFFFF00FFu;
        break;
      case 0x02: {  // read
        uint32_t cylinder = ((ecx >> 8) & 0xFF) | ((ecx & 0xC0) << 2), sector = ecx & 0x3F;
        uint32_t head = (edx >> 8) & 0xFF;
        uintptr_t address = core::Le32(r + 8);
        if (sizeof(uintptr_t) > 4) address |= static_cast<uintptr_t>(static_cast<uint64_t>(core::Le32(r + 16)) << 32);
        uint32_t size = core::Le16(r + 34);
        if (!disk) {
          status = kTimeout;
        } else if (!address || !ReadBiosSectors(drive, cylinder, head, sector, al, reinterpret_cast<void*>(address), size)) {
          status = kSectorNotFound;
        }
        newEax = (eax & 0xFFFF0000u) | (status == kOk ? al : 0);
        break;
      }
      case 0x03:  // write: this driver never writes
        status = disk ? kWriteProtected : kTimeout;
        newEax &= 0xFFFF00FFu;
        break;
      case 0x08: {  // parameters: maximum cylinder, head and sector number, drive count
        if (!disk || disk->geometry.cylinders == 0) {
          status = kTimeout;
          break;
        }
        uint32_t maxCyl = disk->geometry.cylinders - 1;
        if (maxCyl > 1023) maxCyl = 1023;
        uint32_t spt = disk->geometry.sectorsPerTrack & 0x3F;
        uint32_t count = 0;
        for (int b = disk->fixed ? 0x80 : 0; b < (disk->fixed ? 0x88 : 2) && FindBiosDisk(b); ++b) ++count;
        newEcx = (ecx & 0xFFFF0000u) | ((maxCyl & 0xFF) << 8) | ((maxCyl >> 2) & 0xC0) | spt;
        newEdx = (edx & 0xFFFF0000u) | (((disk->geometry.heads - 1) & 0xFF) << 8) | count;
        newEax &= 0xFFFF00FFu;
        break;
      }
      default:
        status = kBadCommand;
    }
    newEax = (newEax & 0xFFFF00FFu) | (static_cast<uint32_t>(status) << 8);
    core::PutLe32(r, newEdx);
    core::PutLe32(r + 4, newEcx);
    core::PutLe32(r + 12, newEax);
    uint16_t flags = core::Le16(r + 32);
    flags = status == kOk ? (flags & ~1u) : (flags | 1u);
    core::PutLe16(r + 32, flags);
    std::memcpy(out, r, kRegsSize);
    *returned = kRegsSize;
    return true;  // the call itself succeeds; the carry says how the BIOS function went
  }
};

}  // namespace

void RegisterZoldevDevice() {
  RegisterDeviceClass(kZoldevName, [](const OpenRequest&, uint32_t*) -> std::unique_ptr<Device> {
    return std::make_unique<ZoldevDevice>();
  });
}

}  // namespace plat::devices
