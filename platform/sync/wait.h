#pragma once
// Waits on objects, and sleeps. Every time-out is measured by plat::sync::Clock, so the test
// clock ends them. An alertable wait runs the APCs queued to the calling thread (all of them,
// oldest first, each to its end) and then returns kWaitIoCompletion.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/sync/objects.h"

namespace plat::sync {

// kWaitObject0 (or kWaitAbandoned0 for an abandoned mutex), kWaitTimeout, kWaitIoCompletion,
// or kWaitFailed for an unknown handle.
uint32_t Wait(Handle object, uint32_t timeoutMs = kInfinite, bool alertable = false);
// Waits until one object (all false: result kWaitObject0 + the lowest ready index) or every
// object at once (all true: kWaitObject0) is ready. At most kMaxWaitObjects; an object may not
// appear twice in a wait for all.
uint32_t WaitMany(std::span<const Handle> objects, bool all, uint32_t timeoutMs = kInfinite, bool alertable = false);
inline uint32_t WaitMany(std::initializer_list<Handle> objects, bool all, uint32_t timeoutMs = kInfinite,
                         bool alertable = false) {
  return WaitMany(std::span<const Handle>(objects.begin(), objects.size()), all, timeoutMs, alertable);
}

// Sleep(0) gives up the rest of the time slice.
void Sleep(uint32_t ms);
// 0 when the time passed, kWaitIoCompletion when APCs ran.
uint32_t SleepEx(uint32_t ms, bool alertable);

}  // namespace plat::sync
