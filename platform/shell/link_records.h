#pragma once
// The fixed-size records of a shortcut (.lnk) file. Every field is little-endian; the variable
// parts (strings, paths) follow the records as the flags say.
#include <cstdint>

#include "platform/core/packed.h"

namespace plat::shell {

PLAT_PACK_BEGIN
struct LinkHeader {
  uint32_t headerSize;  // always kLinkHeaderSize
  uint8_t clsid[16];    // always kLinkClsid
  uint32_t linkFlags;
  uint32_t fileAttributes;
  uint64_t creationTime;  // FILETIME: 100 ns since 1601-01-01 UTC
  uint64_t accessTime;
  uint64_t writeTime;
  uint32_t fileSize;
  int32_t iconIndex;
  uint32_t showCommand;
  uint16_t hotKey;
  uint16_t reserved1;
  uint32_t reserved2;
  uint32_t reserved3;
};

// The location block without its optional Unicode offsets.
struct LinkInfoHeader {
  uint32_t size;        // the whole block
  uint32_t headerSize;  // 0x1C, or at least 0x24 with the Unicode offsets
  uint32_t flags;
  uint32_t volumeIdOffset;
  uint32_t localBasePathOffset;
  uint32_t networkLinkOffset;
  uint32_t commonPathSuffixOffset;
};

struct VolumeIdHeader {
  uint32_t size;
  uint32_t driveType;
  uint32_t serialNumber;
  uint32_t labelOffset;  // 0x14: a Unicode label offset follows
};
PLAT_PACK_END

PLAT_FIXED_SIZE(LinkHeader, 76);
PLAT_FIXED_OFFSET(LinkHeader, linkFlags, 20);
PLAT_FIXED_OFFSET(LinkHeader, creationTime, 28);
PLAT_FIXED_OFFSET(LinkHeader, fileSize, 52);
PLAT_FIXED_OFFSET(LinkHeader, showCommand, 60);
PLAT_FIXED_OFFSET(LinkHeader, hotKey, 64);
PLAT_FIXED_SIZE(LinkInfoHeader, 28);
PLAT_FIXED_SIZE(VolumeIdHeader, 16);

inline constexpr uint32_t kLinkHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as stored.
inline constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
inline constexpr uint32_t kHasTargetIdList = 0x0001;
inline constexpr uint32_t kHasLinkInfo = 0x0002;
inline constexpr uint32_t kHasName = 0x0004;
inline constexpr uint32_t kHasRelativePath = 0x0008;
inline constexpr uint32_t kHasWorkingDir = 0x0010;
inline constexpr uint32_t kHasArguments = 0x0020;
inline constexpr uint32_t kHasIconLocation = 0x0040;
inline constexpr uint32_t kIsUnicode = 0x0080;

// Location block flags.
inline constexpr uint32_t kVolumeIdAndLocalBasePath = 0x0001;
inline constexpr uint32_t kNetworkLinkAndPathSuffix = 0x0002;

inline constexpr uint32_t kLinkInfoHeaderSizeShort = 0x1C;
inline constexpr uint32_t kLinkInfoHeaderSizeUnicode = 0x24;
inline constexpr uint32_t kVolumeLabelOffsetUnicode = 0x14;

}  // namespace plat::shell
