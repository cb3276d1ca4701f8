#pragma once
// vipxlib: the IPX transport over the NetWare client. Loaded by name at run time; binds the
// client's libraries by ordinal when it is attached, so it does not load without the client.
#include <cstdint>

#include "platform/core/callconv.h"

enum : uint32_t {
  kVipxOk = 0,
  kVipxNoPrimaryConnection = 0x1000012,
  kVipxNotInitialised = 0x1F0FFFF,
  kVipxNoConnection = 0x1F00001,     // the connection or its address cannot be read
  kVipxSendFailed = 0x1F00002,
  kVipxNoSocket = 0x1F00003,
  kVipxTooLong = 0x1F00004,
  kVipxNoSendRequest = 0xFFFFFFFF,
};

constexpr uint32_t kVipxMaxData = 1152;
// Sizes of the three name buffers of iVIPX_GetMostSigServer: user, server, tree.
constexpr uint32_t kVipxUserNameSize = 257;
constexpr uint32_t kVipxServerNameSize = 257;
constexpr uint32_t kVipxTreeNameSize = 33;

extern "C" {
uint32_t PLAT_STDCALL iVIPX_DLLInit();
uint32_t PLAT_STDCALL iVIPX_DLLExit();
// envelope: 18 bytes out; names: null or {user, server, tree} buffers of the sizes above.
uint32_t PLAT_STDCALL iVIPX_GetMostSigServer(uint8_t* envelope, char** names);
// address: 12 bytes out; 0 or -1.
int32_t PLAT_STDCALL iVIPX_GetLocalInetAddr(uint8_t* address);
uint32_t PLAT_STDCALL iVIPX_SendMsg(const uint8_t* destination, uint32_t length, const void* data);
}
