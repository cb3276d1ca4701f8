#include "platform/sync/wait.h"

#include <sched.h>

#include <vector>

#include "platform/sync/clock.h"
#include "platform/sync/internal.h"

namespace plat::sync {
namespace {

uint32_t WaitObjects(std::span<const Handle> handles, bool all, uint32_t timeoutMs, bool alertable) {
  if (handles.size() > kMaxWaitObjects) return kWaitFailed;
  auto self = detail::Self();
  const uint32_t me = self->id;

  // Declared before the lock so that, should a wait hold the last reference to an object (its
  // handle closed meanwhile), the object dies after the lock is let go.
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(handles.size());
  std::unique_lock<HeldMutex> lk(detail::Lock());
  for (Handle h : handles) {
    auto object = detail::FindObjectLocked(h);
    if (!object) return kWaitFailed;
    if (all) {
      for (const auto& seen : objects) {
        if (seen == object) return kWaitFailed;
      }
    }
    objects.push_back(std::move(object));
  }

  // Index of the first ready object (wait for any), 0 when all are ready (wait for all), or -1.
  auto satisfied = [&]() -> int {
    if (objects.empty()) return -1;
    for (size_t i = 0; i < objects.size(); ++i) {
      bool ready = objects[i]->Ready(me);
      if (!all && ready) return static_cast<int>(i);
      if (all && !ready) return -1;
    }
    return all ? 0 : -1;
  };

  const int64_t deadline = timeoutMs == kInfinite ? INT64_MAX : Clock::MonotonicMs() + timeoutMs;
  for (;;) {
    Clock::WaitUntil(lk, detail::Changed(), deadline,
                     [&] { return satisfied() >= 0 || (alertable && !self->apcs.empty()); });
    // The clock lets go of the lock on its way out, so look again: another thread may have taken
    // the object meanwhile, and then this wait goes on.
    int index = satisfied();
    if (index >= 0) {
      bool abandoned = false;
      if (all) {
        for (auto& object : objects) abandoned |= object->Take(me);
      } else {
        abandoned = objects[index]->Take(me);
      }
      lk.unlock();
      detail::Changed().notify_all();  // a reset or an owner change may matter to other waiters
      return (abandoned ? kWaitAbandoned0 : kWaitObject0) + static_cast<uint32_t>(index);
    }
    if (alertable && !self->apcs.empty()) {
      // APCs queued while one runs run in this same wait, in order.
      while (!self->apcs.empty()) {
        auto apc = std::move(self->apcs.front());
        self->apcs.pop_front();
        lk.unlock();
        apc();
        apc = nullptr;
        lk.lock();
      }
      return kWaitIoCompletion;
    }
    if (Clock::MonotonicMs() >= deadline) break;
  }
  return kWaitTimeout;
}

}  // namespace

uint32_t Wait(Handle object, uint32_t timeoutMs, bool alertable) {
  return WaitObjects(std::span<const Handle>(&object, 1), false, timeoutMs, alertable);
}

uint32_t WaitMany(std::span<const Handle> objects, bool all, uint32_t timeoutMs, bool alertable) {
  if (objects.empty()) return kWaitFailed;
  return WaitObjects(objects, all, timeoutMs, alertable);
}

void Sleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  SleepEx(ms, false);
}

uint32_t SleepEx(uint32_t ms, bool alertable) {
  uint32_t r = WaitObjects({}, false, ms, alertable);
  return r == kWaitIoCompletion ? kWaitIoCompletion : 0;
}

}  // namespace plat::sync
