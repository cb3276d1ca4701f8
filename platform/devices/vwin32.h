#pragma once
// The VWIN32 device's DOS IOCTL service: control code 1 with a 28-byte block of seven 32-bit
// registers (EBX, EDX, ECX, EAX, EDI, ESI, flags), used in and out. Served: generic block-device
// request 440Dh, function 0860h "get device parameters" for the drive number in EBX (1 = A:),
// into the parameter block at the flat address in EDX. Carry (flags bit 0) comes back clear on
// success and set for a drive without a disk image or a request that is not served.
#include <cstdint>

#include "platform/core/packed.h"

namespace plat::devices {

inline constexpr uint32_t kVwin32DosIoctl = 1;
inline constexpr uint32_t kCarryFlag = 1;

PLAT_PACK_BEGIN
struct DosIoctlRegisters {
  uint32_t ebx, edx, ecx, eax, edi, esi, flags;
};
PLAT_PACK_END
PLAT_FIXED_SIZE(DosIoctlRegisters, 28);

// Bytes of the device-parameter block that the service fills: special functions, device type,
// attributes, cylinders, media type, then the BIOS parameter block from byte 7.
inline constexpr uint32_t kDeviceParamsSize = 32;

// Device types of the parameter block.
inline constexpr uint8_t kDeviceType360K = 0, kDeviceType12M = 1, kDeviceType720K = 2, kDeviceTypeFixed = 5,
                         kDeviceType144M = 7, kDeviceType288M = 9;

void RegisterVwin32Device();

}  // namespace plat::devices
