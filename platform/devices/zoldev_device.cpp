/*
 * Performs BIOS disk functions for a caller that passes its registers in a block. The control call
 * unpacks them, looks the drive up once, lets the function in AH set a status and new register
 * values, then packs status and carry the same way for every function. Disk contents are only
 * read, and no state is kept between calls.
 */
#include "platform/devices/zoldev_device.h"

#include <cstring>
#include <memory>

#include "platform/devices/bios_disk.h"
#include "platform/devices/device.h"
#include "platform/devices/umx_records.h"

namespace plat::devices {
namespace {

// BIOS status codes in AH.
constexpr uint8_t kOk = 0, kBadCommand = 1, kSectorNotFound = 4, kWriteProtected = 3, kTimeout = 0x80;

class ZoldevDevice : public Device {
 public:
  bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t* returned,
               uint32_t* error) override {
    *returned = 0;
    if (code != umx::kIoctlZoldevInt13) return Refuse(error, kErrorInvalidFunction);
    if (!in || inSize < sizeof(umx::DiskRegs) || !out || outSize < sizeof(umx::DiskRegs))
      return Refuse(error, kErrorInvalidParameter);
    umx::DiskRegs r;
    std::memcpy(&r, in, sizeof r);
    uint32_t edx = r.edx, ecx = r.ecx, eax = r.eax;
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
        // CH holds the low eight cylinder bits and the top two bits of CL hold bits 8 and 9. With
        // CX 0541h the cylinder is 5 + 256 = 261 and the sector is 1.
        uint32_t cylinder = ((ecx >> 8) & 0xFF) | ((ecx & 0xC0) << 2), sector = ecx & 0x3F;
        uint32_t head = (edx >> 8) & 0xFF;
        uintptr_t address = r.ebx;
        // The upper address half is used only where pointers are wider than 32 bits.
        if (sizeof(uintptr_t) > 4) address |= static_cast<uintptr_t>(static_cast<uint64_t>(r.bufferHigh) << 32);
        uint32_t size = r.bufferSize;
        if (!disk) {
          status = kTimeout;
        } else if (!address || !ReadBiosSectors(drive, cylinder, head, sector, al, reinterpret_cast<void*>(address), size)) {
          status = kSectorNotFound;
        }
        // AL reports the sectors read, or 0 on failure; AH is filled in below.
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
          // ECX and EDX go back unchanged here.
          break;
        }
        uint32_t maxCyl = disk->geometry.cylinders - 1;
        // The register format has ten cylinder bits, so larger disks report 1023.
        if (maxCyl > 1023) maxCyl = 1023;
        uint32_t spt = disk->geometry.sectorsPerTrack & 0x3F;
        uint32_t count = 0;
        // Counting starts at the first drive of the same kind and stops at the first gap, at most
        // 2 diskette or 8 fixed drives.
        for (int b = disk->fixed ? 0x80 : 0; b < (disk->fixed ? 0x88 : 2) && FindBiosDisk(b); ++b) ++count;
        // The reverse of the packing that a read takes apart: maximum cylinder 300 with 18 sectors
        // gives CH 2Ch and CL 52h.
        newEcx = (ecx & 0xFFFF0000u) | ((maxCyl & 0xFF) << 8) | ((maxCyl >> 2) & 0xC0) | spt;
        newEdx = (edx & 0xFFFF0000u) | (((disk->geometry.heads - 1) & 0xFF) << 8) | count;
        newEax &= 0xFFFF00FFu;
        break;
      }
      default:
        status = kBadCommand;
    }
    newEax = (newEax & 0xFFFF00FFu) | (static_cast<uint32_t>(status) << 8);
    r.edx = newEdx;
    r.ecx = newEcx;
    r.eax = newEax;
    r.flags = static_cast<uint16_t>(status == kOk ? (r.flags & ~1u) : (r.flags | 1u));
    std::memcpy(out, &r, sizeof r);
    *returned = sizeof r;
    return true;  // the call itself succeeds; the carry says how the BIOS function went
  }
};

}  // namespace

void RegisterZoldevDevice() {
  RegisterDeviceClass(umx::kDiskDevice, [](const OpenRequest&, uint32_t*) -> std::unique_ptr<Device> {
    return std::make_unique<ZoldevDevice>();
  });
}

}  // namespace plat::devices
