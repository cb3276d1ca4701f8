#pragma once
// Handles to the waitable objects of this process (threads, events, mutexes, and objects that
// other modules add), and the one lock under which their states change.
#include <cstdint>
#include <functional>
#include <memory>

namespace plat::sync {

// 0 is never a handle.
using Handle = uint32_t;

// Time-outs and wait results keep the numbers that programs compare against.
constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr uint32_t kWaitObject0 = 0x000;
constexpr uint32_t kWaitAbandoned0 = 0x080;
constexpr uint32_t kWaitIoCompletion = 0x0C0;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
constexpr size_t kMaxWaitObjects = 64;

// An object a wait can watch. Ready and Take run with the sync lock held, so whatever they read
// must only change inside Update().
class Waitable {
 public:
  virtual ~Waitable() = default;
  // Whether a wait by this thread would be satisfied now.
  virtual bool Ready(uint32_t threadId) const = 0;
  // A satisfied wait takes the object (an auto-reset event resets, a mutex is owned). True when
  // the object was abandoned (a mutex whose owner ended without releasing it).
  virtual bool Take(uint32_t threadId) {
    (void)threadId;
    return false;
  }
};

// Adds an object to the handle table; each call gives a new handle to it.
Handle AddObject(std::shared_ptr<Waitable> object);
// The object behind a handle, or null.
std::shared_ptr<Waitable> FindObject(Handle handle);
template <class T>
std::shared_ptr<T> Find(Handle handle) {
  return std::dynamic_pointer_cast<T>(FindObject(handle));
}
// A second handle to the object of this one (0 when the handle is unknown).
Handle Duplicate(Handle handle);
// Closes a handle; the object lives on while other handles or waits hold it.
bool Close(Handle handle);
// Whether the handle belongs to this module (lets a generic close find its owner).
bool IsHandle(Handle handle);

// Runs change with the sync lock held, then wakes every waiter to look again. change must not
// call other functions of this module.
void Update(const std::function<void()>& change);

}  // namespace plat::sync
