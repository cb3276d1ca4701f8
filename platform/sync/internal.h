#pragma once
// Shared by the files of this module only.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sync/held_mutex.h"
#include "platform/sync/objects.h"

namespace plat::sync::detail {

constexpr uint32_t kStillActive = 259;

// Every object state of the module changes under this lock; Changed() is notified after each.
HeldMutex& Lock();
// Whether the calling thread holds it; what needs it asserts this.
inline bool LockHeld() { return Lock().HeldByMe(); }
std::condition_variable_any& Changed();

// A thread that the module knows: one started here, or any other that has asked for its id.
// It is also the waitable thread object: ready once the thread has ended.
struct ThreadState : Waitable {
  uint32_t id = 0;
  bool finished = false;
  uint32_t exitCode = kStillActive;
  std::deque<std::function<void()>> apcs;  // asynchronous procedure calls, oldest first

  bool Ready(uint32_t) const override { return finished; }
};

// The calling thread's state, registered on first use. Call without the lock.
std::shared_ptr<ThreadState> Self();
// Lock held: the living thread of that id, or null.
std::shared_ptr<ThreadState> FindThreadLocked(uint32_t id);
// Lock held: the object behind a handle, or null.
std::shared_ptr<Waitable> FindObjectLocked(Handle handle);
// Lock held: marks the mutexes that this thread still owns as abandoned.
void AbandonMutexesLocked(uint32_t threadId);

}  // namespace plat::sync::detail
