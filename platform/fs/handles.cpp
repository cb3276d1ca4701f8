/*
 * Hands out handle numbers from one shared atomic counter that wraps round its slots: slot 1 gives
 * 0x46000004, the last 0x46FFFFFC, and 0 means none was free.
 */
#include "platform/fs/handles.h"

#include <atomic>

namespace plat::fs::detail {
namespace {
constexpr uint32_t kBase = 0x46000000;  // 'F'
constexpr uint32_t kSlots = 0x00400000;
std::atomic<uint32_t> g_next{1};
}  // namespace

uint32_t NewHandle(const std::function<bool(uint32_t)>& inUse) {
  for (uint32_t tries = 0; tries < kSlots; ++tries) {
    uint32_t slot = g_next.fetch_add(1) % kSlots;
    if (slot == 0) continue;
    uint32_t h = kBase + slot * 4;
    if (!inUse(h)) return h;
  }
  return 0;
}

}  // namespace plat::fs::detail
