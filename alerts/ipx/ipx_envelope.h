#pragma once
// IpxEnvelope: the head of every IPX alert buffer. It stays with the sender; only the bytes
// behind it are sent.
#include <cstdint>

#include "platform/core/packed.h"

namespace alerts::ipx {

constexpr uint32_t kIpxAddressSize = 12;  // network (4), node (6), socket (2), network order

PLAT_PACK_BEGIN
struct IpxEnvelope {
  uint8_t network[4];         // of the primary connection's server
  uint8_t node[6];
  uint8_t socket[2];          // of the alert service, high byte first
  uint16_t connectionNumber;  // of the primary connection
  uint32_t connectionState;   // non-zero when connectionNumber is valid
};
PLAT_PACK_END
PLAT_FIXED_SIZE(IpxEnvelope, 18);
PLAT_FIXED_OFFSET(IpxEnvelope, connectionNumber, 12);
PLAT_FIXED_OFFSET(IpxEnvelope, connectionState, 14);

}  // namespace alerts::ipx
